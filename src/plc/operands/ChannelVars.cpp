/*
 * Keeps the look-ups of the couplings in one list and resolves channel variables through it.
 * ChannelOfVarName filters first, so look-ups are asked only for names with a valid channel head.
 */
#include "plc/operands/ChannelVars.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/AsciiText.h"
#include "plc/types/OperandScanner.h"

namespace korvex {

namespace {
// Guards the list returned by Lookups(); take it before touching the list.
std::mutex GLock;
std::vector<IChannelVarLookup*>& Lookups() {
    static std::vector<IChannelVarLookup*> l;
    return l;
}
}  // namespace

void AddChannelVarLookup(IChannelVarLookup* lookup) {
    std::lock_guard g(GLock);
    auto& l = Lookups();
    // Null and a look-up already in the list are ignored.
    if (lookup && std::find(l.begin(), l.end(), lookup) == l.end()) l.push_back(lookup);
}

void RemoveChannelVarLookup(IChannelVarLookup* lookup) {
    std::lock_guard g(GLock);
    std::erase(Lookups(), lookup);
}

int32_t ChannelOfVarName(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '%') ++i;
    // The head needs four characters: "%I05.x" gives 0 * 10 + 5 = 5, "I5.x" gives -1.
    if (i + 3 >= text.size() || (text[i] != 'I' && text[i] != 'i')) return -1;
    if (!IsDigit(text[i + 1]) || !IsDigit(text[i + 2]) || text[i + 3] != '.') return -1;
    const int32_t ch = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    return ch < CdsChannelCount ? ch : -1;
}

bool LookUpChannelVar(std::string_view text, TAdrs& adr, TSyms& syms, TParaTyp& typ) {
    const int32_t ch = ChannelOfVarName(text);
    if (ch < 0) return false;
    std::vector<IChannelVarLookup*> copy;
    {
        std::lock_guard g(GLock);
        // Asking works on a copy, so a look-up may itself add or remove one without a deadlock.
        copy = Lookups();
    }
    for (IChannelVarLookup* l : copy)
        if (l->GiveAdr(ch, text, adr, syms, typ)) return true;
    return false;
}

}  // namespace korvex
