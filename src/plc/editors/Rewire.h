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
class ERewireFailed : public EMakroException {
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

// The remembered answer of the question "Sollen die Verwendungen dieser Adresse auch im
// Programm umverdrahtet werden?" (CPU settings: ask, always yes, always no). `ask` puts the
// question: its answer, and whether "Diese Frage nicht mehr stellen" was ticked.
struct TRewireQuestion {
    bool Yes = false;
    bool DontAskAgain = false;
};
bool AskUmverdrahten(const std::function<TRewireQuestion()>& ask);

}  // namespace korvex::editors
