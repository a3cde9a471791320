#pragma once
// The operand texts of an STL line (symbol, absolute text and comment in `Arga`) built from
// its address fields, the label column, and the CoDeSys address texts. Nothing is raised:
// impossible data shows an error box and leaves the texts as described.

#include "plc/types/OperandRecords.h"
#include "plc/types/S7Line.h"

#include <string>

struct TNotifyTreaty;
class TS7List;

// `list` is the declaration of the block that owns the line (or nullptr); `knownSize` the
// bit size of the addressed item when the caller knows it, else -1. False when nothing was
// done or the addressing kind cannot be shown.
bool LineOperToStr(TS7Line& line, TS7List* list, int32_t knownSize, TNotifyTreaty* treaty);
void AnySubLineText(TS7Line* subLine, TS7List* list, std::string& text);
void LineOperToShortStr(TS7Line& line, TS7List* list, std::string& text);
void LineOperToSourceStr(TS7Line& line, TS7List* list, std::string& text);
void OperToLineText(const TOper& oper, TS7List* list, TSyms& syms);
void LineLabelToStr(const TS7Line& line, std::string& text);
void CdsAdrToStr(const TAdrs& adrs, std::string& text);
