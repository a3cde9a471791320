#pragma once
// Element scripts as the plant carries them: the program-wide numbering of script blocks,
// and the service through which the libraries above the plant (declarations, compiler, CPU)
// serve a static element's script. The element owns its script lines and VAR text (stored
// in the plant file) and, while a service is installed, the state the service made of them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class IPlainPrinter;
class TElStatik;
class TIntfInfo;
class TScriptDeklaB;

// The CPU memory holds script blocks with numbers below this; a higher number can be
// handed out, but its script cannot be compiled.
inline constexpr int32_t ElemScriptNumLimit = 4096;

// Entry n is the element whose script number is n, nil while n is free; entry 0 is never
// handed out, so that scripts are numbered from 1. Any thread may ask (the CPU maps the
// number of a failing script block back to its element).
class TElemScriptNums {
public:
    TElemScriptNums() { ClearUpElemScriptNums(); }
    // The element's number: its entry when listed, else the first free entry, else a new one.
    int32_t GetSibNum(TElStatik* el);
    // Nil for 0, for a free entry and at or above the count.
    TElStatik* GetElFromSibNum(int32_t nr) const;
    void DeleteEl(const TElStatik* el);
    // One line "%-5x %-20s " (code start in hex, element name) per numbered element whose
    // code start `codeStart` can give (it answers false for the others).
    void FillList(std::vector<std::string>& lines,
                  const std::function<bool(int32_t nr, uint32_t& start)>& codeStart) const;
    // Empty again: the next element gets number 1.
    void ClearUpElemScriptNums();
    int32_t Count() const;

private:
    mutable std::mutex FLock;
    std::vector<TElStatik*> FItems;
    // The entries by element and the free entries in ascending order, so that a large
    // plant numbers each element without searching all entries.
    std::unordered_map<const TElStatik*, int32_t> FIndex;
    std::set<int32_t> FFree;
};

TElemScriptNums& ElemScriptNums();

namespace korvex {
// Told whenever an element's script becomes compiled or stops being so (any thread): the
// scan asks the elements of its Tn8 list again which of them have work for that tick.
void NoteElemScriptsChanged() noexcept;
uint64_t ElemScriptsGeneration() noexcept;
}  // namespace korvex

// What the service keeps of one element's script (its declaration block, its network).
class TElemScriptState {
public:
    virtual ~TElemScriptState() = default;
    virtual TScriptDeklaB* DeklaB() = 0;
    // The declarations back into the element's VAR text (before the element is stored).
    virtual void WriteVarText(std::vector<std::string>& varText) = 0;
    // Compiles the element's script lines into its script block; false when the script has
    // errors (reported to the user, loudly unless `silent`) or cannot be stored.
    virtual bool Compile(bool silent) = 0;
    // True while a compiled script block of the element is in the CPU memory.
    virtual bool Compiled() const = 0;
    // Runs the compiled script block once (simulation thread).
    virtual void Run() = 0;
    // The signal of the operand of a script line (counted from 0 in the element's script
    // lines) as the last compile made it; nil when that line has no operand signal.
    virtual TIntfInfo* LineSignal(int32_t line) const {
        (void)line;
        return nullptr;
    }
    // One watcher is told before the line signals go (the next compile, the state's end),
    // so that nothing shows a signal that is gone.
    virtual void SetLineSignalsGone(std::function<void()> gone) { (void)gone; }
    // Prints the symbols the compiled script uses (nothing without a compiled network).
    virtual void PrintSymbols(IPlainPrinter& printer) const { (void)printer; }
};

struct TMethRec;
class TMethInfoList;

namespace korvex {
// Matches the script names every static element has (position, size, colour); installed
// with the keyword vocabulary, which lives above the plant. See TModul::EdiElemDeklaNameToOper.
using TStatikDeklaNames =
    std::function<bool(const TElStatik& el, const std::string& nameUpper, TMethRec& rec, TMethInfoList* list)>;
void SetStatikDeklaNames(TStatikDeklaNames names);
const TStatikDeklaNames& StatikDeklaNames();

// Makes the state of an element's script from its VAR text, script lines and number.
// Without a factory (the plant's own tests) elements carry their texts only.
using TElemScriptFactory = std::function<std::unique_ptr<TElemScriptState>(TElStatik&)>;
void SetElemScriptFactory(TElemScriptFactory factory);
const TElemScriptFactory& ElemScriptFactory();
}  // namespace korvex
