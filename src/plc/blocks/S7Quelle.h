#pragma once
// STL source text of code blocks: the block head, the header lines, the VAR sections,
// "BEGIN", one NETWORK section per network and the END keyword; and the reduced micro form
// of networks (the statements an FBD/LAD control derived). Lines end with CR LF; files are
// written in Windows-1252.

#include <string>
#include <string_view>
#include <vector>

#include "plc/blocks/S7Bau.h"

// The comment form of a line comment: "//" in front unless it has one already.
std::string SourceComment(std::string_view text);

// The text line(s) of the statement at znr, appended to strings; znr moves past what was
// consumed (a CALL takes its parameter lines along; the block end stays).
void QuellEineAwlZeile(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, bool micro,
                       TAdrDar quellSymDar);
void QuellEineNormaleZeile(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, bool micro);
// A CALL with its parameter list. warnings gets "Baustein nicht im Programm" when the
// callee's declaration is missing. Raises EMakroException when the network holds fewer
// parameter lines than the callee has interface entries.
void QuellEinFBCall(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, TAdrDar quellSymDar,
                    std::vector<std::string>* warnings = nullptr);

// One NETWORK section.
void WriteNetzToQuelle(const TS7Netz& netz, std::string& out, TAdrDar quellSymDar, bool micro);

// The whole source of a block (the declaration's display is symbolic while the networks are
// written and restored afterwards).
std::string QuelleText(TS7Bau& bau, bool fuerSie);
// The micro source of the given micro networks.
std::string MicroQuelleText(const std::vector<const TS7Netz*>& microNetze);

// Writes the block's source: appended to quellName when given (the file must exist),
// else into the block's own source file in the block folder, created or emptied.
void QuelleGenerieren(TS7Bau& bau, const std::string& quellName, bool fuerSie);
void QuelleGenerierenMicro(TS7Bau& bau, const std::vector<const TS7Netz*>& microNetze);
