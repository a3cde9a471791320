#pragma once
// Questions that compiler, operand reader, editors and couplings ask of declarations: the
// line a dotted name denotes, its position and type, the name at a position, parameter
// counts, full and qualified names.

#include "core/Notification.h"
#include "plc/blocks/S7DL.h"

#include <string>
#include <string_view>

// Names and positions.
std::string FullName(const TS7DL& line);
std::string VollQualName(const TS7DL& line);
std::string GetArrName(const TS7DL& line);
// Byte number summed over the owner lines; the DB number is the top list's block number.
TAdrs FullAdr(const TS7DL& line);
std::string GiveUdtName(const TS7List& list, int32_t byteNr, int32_t size);

// Look-ups. -1 / nullptr when nothing is found.
int32_t IndexOfName(const TS7List& list, std::string_view name);
int32_t IndexOfNameUpper(const TS7List& list, std::string_view name);
// Raises EFirstCharNumberForbidden "#141202_1811 ..." when a tail that begins with a digit
// finds nothing.
TS7DL* SymToS7DL(TS7List& list, std::string_view sym, TNotifyTreaty* treaty);
TS7DL* HeadTailToDeklaL(TS7DL& line, std::string_view headSym, std::string_view tailSym, TNotifyTreaty* treaty);
// Resolves the symbol (or the absolute text when the symbol is empty) of `symByteBit`.
void SymToByteBitTyp(TS7List& list, TSymByteBitTyp& symByteBit, TNotifyTreaty* treaty);
bool ByteBitTyp_To_Sym(TS7List& list, const TSymByteBitTyp& such, TSyms& resultSyms, TS7DL*& foundDL);
bool HeadTailToStr(TS7DL& line, std::string_view headSym, std::string_view tailSym, TSymByteBitTyp& byteBitTyp,
                   TNotifyTreaty* treaty);
int32_t NameToStructSize(TS7List& list, std::string_view argu);
int32_t HeadTailToStructSize(TS7DL& line, std::string_view headSym, std::string_view tailSym);
TS7DL* NameToDeklaLFlat(const TS7List& list, std::string_view argu);
TParaTyp NameToParaTypFlat(const TS7List& list, std::string_view argu);
TParaTyp OperToParaTyp(TS7List& list, const TAdrs& adr);

// The symbol text of an address inside a user-defined type's declaration, the lines taken as
// lines of section `deklaTyp` for the look-up (they are STAT afterwards).
std::string OperToStrUDT(TS7DeklaB& udt, const TAdrs& adr, bool tempVsNotTemp, TDeklaTyp deklaTyp, TSyms& arguSyms);

// Counts and parameters.
int32_t StatAnz(const TS7List& list);
int32_t InParAnz(const TS7List& list);
int32_t OutParAnz(const TS7List& list);
int32_t SchnittAnz(const TS7List& list);
TS7DL* InParas(const TS7List& list, int32_t nr, int32_t& idx);
TS7DL* OutParas(const TS7List& list, int32_t nr, int32_t& idx);
int32_t MaxLength(const TS7List& list);

namespace korvex::blocks {
bool IsInputSection(TDeklaTyp d) noexcept;   // IN, IN_OUT, FIN, FIN_OUT
bool IsOutputSection(TDeklaTyp d) noexcept;  // OUT, FOUT
// Bits of an elementary code for matching a declaration to an address and type: 1, 8, 16,
// 32 or 64; -100 for anything else, so that no width matches it.
int32_t SizeClassBits(TParaTypI t) noexcept;
}  // namespace korvex::blocks
