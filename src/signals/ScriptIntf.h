#pragma once
// The signals of an element script: one per STL line with an operand, so that script
// operands are bound and checked like element signals. They never enter the address table.

#include <memory>
#include <string>

#include "plc/types/S7Line.h"
#include "signals/IntfInfo.h"

class TS7LineIntf : public TIntfInfo {
public:
    TS7LineIntf(TModul* owner, TLAN_Func name) : TIntfInfo(owner, std::move(name)) {}
    // The line takes the signal's symbols (and its error number for an erroneous operand);
    // the owner compiles its script network again.
    void ArguChanged(int32_t errCode) override;
    bool IsScriptIntf() const override { return true; }
    std::shared_ptr<TLocation> MyLocation() const override;
    void MyLocation(korvex::TLocationList& list, const std::string& sym) const override;

    TS7Line* S7Line() const noexcept { return FS7Line; }
    int32_t LineNr() const noexcept { return FLineNr; }

private:
    friend class TScriptInfoList;
    TS7Line* FS7Line = nullptr;
    int32_t FLineNr = 0;
};

// The script-line signals of one element script (owning).
class TScriptInfoList {
public:
    explicit TScriptInfoList(TModul* owner) : FOwnerModul(owner) {}
    // Adds the signal of one STL line; a line whose operand kind is no script operand adds
    // none (nil). An operand that cannot be set marks the line with error 30021.
    TS7LineIntf* AddScriptIntf(const std::string& arguTok, TS7Line* line, int32_t lineNr);
    // The first signal of that line, or nil.
    TS7LineIntf* ScriptInfo(const TS7Line* line) const;
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TS7LineIntf* Get(int32_t i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }

private:
    TModul* FOwnerModul;
    std::vector<std::unique_ptr<TS7LineIntf>> FItems;
};

namespace korvex {
// Compiles the owner's script network again without parsing (installed by the scripts).
void SetScriptRecompile(std::function<void(TModul&)> recompile);
}  // namespace korvex
