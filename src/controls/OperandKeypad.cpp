/*
 * Replaces a character just typed on the numeric keypad by its operand letter, chosen by key and
 * by the letter set in force. The exchange is one for one, so text length and cursor position stay
 * valid.
 */
#include "controls/OperandKeypad.h"

#include "plc/types/LetterSet.h"

namespace korvex::controls {

bool OperandEditKeypadKey(std::string& text, int32_t cursor, int32_t key) {
    if (cursor <= 0 || cursor > static_cast<int32_t>(text.size())) return false;
    char& c = text[static_cast<size_t>(cursor - 1)];
    const bool iec = IecLetters();
    char typed = 0, letter = 0;
    switch (key) {
        case VkMultiply: typed = '*', letter = iec ? 'Q' : 'A'; break;
        case VkSubtract: typed = '-', letter = 'M'; break;
        case VkDivide: typed = '/', letter = iec ? 'I' : 'E'; break;
        case VkDecimal:
            // A keypad of a locale with a decimal comma types ",".
            if (c == ',') {
                c = '.';
                return true;
            }
            return false;
        default: return false;
    }
    // The key alone is not enough: the character before the cursor must be the one it types.
    if (c != typed) return false;
    c = letter;
    return true;
}

}  // namespace korvex::controls
