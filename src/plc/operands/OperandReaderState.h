#pragma once
// The state of one operand read, shared by the reader and its address and constant forms.
// Internal to the operand reader.

#include "core/AsciiText.h"
#include "plc/operands/S7OperandReader.h"

#include <cstdint>
#include <string_view>

namespace korvex::operands {

struct TOperandRead {
    std::string_view Text;  // at most 255 characters
    int32_t Pos = 1;        // 1-based
    TS7Line& L;
    TS7List* List;
    TNotifyTreaty* Treaty;
    RCorrName& Corr;
    TParaTyp& Typ;
    uint8_t SymOderAbs;
    int32_t Err = 0;  // what the last failing form left

    char Cur() const noexcept { return Pos >= 1 && static_cast<std::size_t>(Pos) <= Text.size() ? Text[Pos - 1] : '\0'; }
    bool End() const noexcept { return static_cast<std::size_t>(Pos) > Text.size(); }
    void SkipBlanks() noexcept {
        while (!End() && IsBlank(Cur())) ++Pos;
    }
    bool OnlyBlanksLeft() noexcept {
        int32_t keep = Pos;
        SkipBlanks();
        bool r = End();
        Pos = keep;
        return r;
    }
    bool Fail(int32_t err) noexcept {
        Err = err;
        return false;
    }
    // Puts the position back to where the form began.
    bool FailAt(int32_t start, int32_t err) noexcept {
        Pos = start;
        return Fail(err);
    }

    // Address forms; each puts Pos back when it fails and leaves its error in Err.
    bool Bracket(int32_t start);
    bool BitAddress();
    bool ByteAddress();
    bool NumberOrWordPointer();
    bool PointerBracket(bool dword);
    bool RegisterIndirect();
    bool DbMember();
    bool InstanceDb();
    bool AnyPointer();
    bool PointerConst();
    bool NumberConst();
    bool ByteTuple();
    bool LRealConst();
};

// Kinds of the pointer brackets.
bool IsDWordPointerKind(TOpt o) noexcept;
bool IsWordPointerKind(TOpt o) noexcept;

}  // namespace korvex::operands
