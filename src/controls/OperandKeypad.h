#pragma once
// Operands typed on the numeric keypad: the keypad's "*", "/" and "-" stand for the output,
// input and flag letters and its decimal key for the point, so that "*4.0" becomes "A4.0"
// ("Q4.0" in international letters) as it is typed.

#include <cstdint>
#include <string>

namespace korvex::controls {

// Virtual key codes of the four keypad keys.
inline constexpr int32_t VkMultiply = 106, VkSubtract = 109, VkDecimal = 110, VkDivide = 111;

// After the keypad key `key` was released in an operand edit: the character it typed just
// before the cursor (a byte offset) is replaced by its operand letter. True when the text
// changed; other keys and other characters leave it alone.
bool OperandEditKeypadKey(std::string& text, int32_t cursor, int32_t key);

}  // namespace korvex::controls
