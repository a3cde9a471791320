#pragma once
// Error lists of compilers and parsers: text, help context and character position.

#include <cstdint>
#include <string>
#include <vector>

struct TErrInfo {
    std::string FText;
    int32_t FHelpContext = 0;
    int32_t FCharPos = -1;  // -1: the message belongs to no position
};

class TErrList {
public:
    void AddErr(const std::string& text, int32_t helpContext, int32_t charPos) {
        FItems.push_back({text, helpContext, charPos});
    }
    void AddMeldOhneLine(const std::string& text) { FItems.push_back({text, 0, -1}); }

    size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    const TErrInfo& operator[](size_t i) const { return FItems.at(i); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TErrInfo> FItems;
};
