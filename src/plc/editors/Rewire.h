#pragma once
// Rewiring: one operand address replaced by another in every code block of the program,
// each changed block saved and compiled. All or nothing: when a changed block does not
// compile, every changed block and its file are restored, and the error names the block.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/MakroExceptionBase.h"
#include "plc/types/OperandRecords.h"

namespace korvex::editors {

// A rewired block that does not compile; everything was restored.
class ERewireFailed : korvex::TNotedAs<ERewireFailed>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// Whether a code block of the program holds a line with exactly this direct operand.
bool OperExistsInProgram(const TAdrs& adr);
// The operand of a text (absolute, or a symbol of the table) and whether the program uses
// its address. An unreadable text gives the empty operand and false.
bool ParseRewireOperand(std::string_view text, TOper& oper);
// Replaces every direct use of old's address by `neu` in all code blocks; the number of
// changed lines. Blocks without a use are neither saved nor compiled.
int32_t RewireOperand(const TOper& old, const TOper& neu);

// Turns every comma of the text into a point ("E 1,0" is meant as "E 1.0"); true when it
// found one.
bool CommaToPoint(std::string& text);

// One run of the rewiring tool window ("Alter Operand", "Neuer Operand", "Start"): both
// texts with commas read as points; an unreadable text gives its error and changes nothing;
// a new operand the program already uses asks `cancelOnConflict` first (true: nothing is
// changed). `Count` is the number of rewired lines, -1 when nothing ran; `Error` the text of
// the error box (a block that does not compile rewired leaves every block as it was).
struct TRewireToolRun {
    std::string OldText, NewText;
    bool OldCorrected = false, NewCorrected = false;
    int32_t Count = -1;
    std::string Error;
};
TRewireToolRun RunRewireTool(std::string oldText, std::string newText, const std::function<bool()>& cancelOnConflict);

// The remembered answer of the question "Sollen die Verwendungen dieser Adresse auch im
// Programm umverdrahtet werden?" (CPU settings: ask, always yes, always no). `ask` puts the
// question: its answer, and whether "Diese Frage nicht mehr stellen" was ticked.
struct TRewireQuestion {
    bool Yes = false;
    bool DontAskAgain = false;
};
bool AskUmverdrahten(const std::function<TRewireQuestion()>& ask);

}  // namespace korvex::editors
