#pragma once
// Source text of declaration lines in a block's VAR sections, and the reader of one
// variable node of a CoDeSys / PLCopen XML export.

#include <memory>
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

// The structure lines of a global data block's or a type's source; `indent` grows inside
// structures. With `udtAsNum` a UDT line names its type by the number the symbol table
// gives it, asking the user for one when it has none.
std::string SaveStructToQuelle(TS7List& list, std::string& indent, bool udtAsNum);
// The actual-value lines of a data block's source (the lines before the first TEMP line).
std::string SaveValueToQuelle(const TS7List& list);

// A counted reference to a node of a shared document: the document lives as long as a
// reference to one of its nodes. Raises EMakroException for a node of another document.
std::shared_ptr<pugi::xml_node_struct> XmlNodeRef(const std::shared_ptr<const pugi::xml_document>& doc,
                                                  const pugi::xml_node& node);

// Reads one PLCopen "variable" element into a new STAT line of `list`, which keeps the node
// (`CdsNode`). A type that does not resolve leaves an untyped line; its text goes to
// `unresolvedTypes` and a message to `importFehler` (once each). A node without "type"
// raises EMakroException.
void LoadFromCoDeSysXml(const std::shared_ptr<pugi::xml_node_struct>& variableNode, TS7List& list,
                        const std::string& listName,
                        const std::string& cdsGvlPrefix, std::vector<std::string>& unresolvedTypes,
                        std::vector<std::string>& importFehler);
// The Omron variant is not there: raises "#150105_1801 Not implemented yet".
[[noreturn]] void LoadFromOmronXml(const pugi::xml_node& variableNode, TS7List& list);
