#pragma once
// Source text of declaration lines in a block's VAR sections, and the reader of one
// variable node of a CoDeSys / PLCopen XML export.

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"

// The name written for a line: with the option "_24Zeichen" (section "Options", default
// on) an identifier of at most 24 characters, else an identifier with "_" before a
// leading digit.
std::string DbExportDeklaName(const TS7DL& line);

// One line of a VAR section, ended by CR LF. `indent` is the nesting text: a STRUCT line
// adds a blank, END_STRUCT takes one away; the caller empties it before a declaration.
void SaveDeklaToQuelle(const TS7DL& line, std::string& indent, std::string& out);

// The line writer for TS7DeklaB::SaveToQuelle2: writes a line and, for a STRUCT, its
// members down to their END_STRUCT. `indent` must outlive the writer.
TS7DeklaB::TLineSource DeklaQuellLines(std::string& indent);

// Reads one PLCopen "variable" element into a new STAT line of `list`. A type that does
// not resolve leaves an untyped line; its text goes to `unresolvedTypes` and a message
// to `importFehler` (once each). A node without "type" raises EMakroException.
void LoadFromCoDeSysXml(const pugi::xml_node& variableNode, TS7List& list, const std::string& listName,
                        const std::string& cdsGvlPrefix, std::vector<std::string>& unresolvedTypes,
                        std::vector<std::string>& importFehler);
// The Omron variant is not there: raises "#150105_1801 Not implemented yet".
[[noreturn]] void LoadFromOmronXml(const pugi::xml_node& variableNode, TS7List& list);
