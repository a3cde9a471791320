/*
 * Finds a free number for a new type and checks the name and number entered for it.
 */
#include "plc/editors/SaveAsUdt.h"

#include "core/AsciiText.h"
#include "plc/types/SymbolRecords.h"

namespace korvex::editors {

int32_t ProposeUdtNumber(const std::function<bool(int32_t nr)>& taken) {
    for (int32_t n = 1; n <= 65535; ++n)
        if (!taken(n)) return n;
    return -1;
}

std::string CheckSaveAsUdt(const std::string& name, const std::string& nrText, int32_t& nr) {
    std::string message;
    if (!CheckSymbolName(TrimBlanks(name), message)) return "#110718_0833\r\nKein gültiges Symbol: \r\n" + message;
    const std::string t = TrimBlanks(nrText);
    // The length is checked before stoi, so it cannot overflow: "70000" converts and fails the
    // range test below, "123456" becomes 0 at once.
    nr = t.empty() || t.size() > 5 || !IsDigits(t) ? 0 : std::stoi(t);
    // Number 0 names no type.
    if (nr < 1 || nr > 65535) return "#110713_0840\r\nUngültige UDT Nr";
    return {};
}

}  // namespace korvex::editors
