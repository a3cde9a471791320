#pragma once
// The controller tags and aliases of an RSLogix 5000 project as Korvex knows them from the
// project's L5K file: one TRslTagOf per tag or alias, and the project's list of them with
// the resolution of alias chains, the Korvex names of base tags and the look-ups that the
// operand reader and the alias table use.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvex::symbols {

// The value behind a tag: bound to a Korvex operand text by the layer that owns signals.
class TRslTagSignal {
public:
    virtual ~TRslTagSignal() = default;
    // Binds the signal to the operand; false when the text names no data-block access
    // (the signal is then unused).
    virtual bool Bind(const std::string& operand) = 0;
    virtual bool Used() const = 0;
    virtual bool IsBit() const = 0;
    // False when the value cannot be read.
    virtual bool ReadBit(bool& value) const = 0;
    virtual void WriteBit(bool value) = 0;
    virtual void SetParaTyp(const std::string& typeName) = 0;
};
// Makes the signal of every new tag; empty: tags have no signal (the value shows "...").
void SetRslTagSignalFactory(std::function<std::unique_ptr<TRslTagSignal>()> factory);
// Who shows the list (the alias table) is told when the tags' places in the data blocks
// changed, on the thread that changed them; empty: nobody is told.
void SetTagAliasListWatcher(std::function<void()> watcher);
void TellTagAliasListChanged();

class TRslTagOf {
public:
    explicit TRslTagOf(std::string tagName);

    std::string FVollQualBaseX;  // the base tag's place in a data block
    int32_t FNum = 0;
    std::string FTagName;
    std::string FTypeName;
    std::string FOriTypeName;
    std::string FSpeciName;
    std::string FDescription;
    TRslTagOf* FAliasedBy = nullptr;  // not owned
    std::string FAbgetrenntesBit;
    bool FAreMyOwnAlias = false;
    std::unique_ptr<TRslTagSignal> FIntfInfo;
    bool Error = false;

    const std::string& VollQualBase() const noexcept { return FVollQualBaseX; }
    void SetVollQualBase(const std::string& s) { FVollQualBaseX = s; }
    std::string GetKorvexBaseName() const;
    // The fully qualified operand; binds the signal on the way.
    std::string GetVollQualTag();
    std::string GetIntfInfoRes() const;
    void SetIntfToTrue();
    void SetIntfToFalse();
    std::string SplitSpeciBit();
    std::string SplitOwnAliasName();
    // The end of the FAliasedBy chain; the tag itself without one. A chain is walked at most
    // `limit` steps, so a broken (cyclic) chain ends.
    TRslTagOf* GetAliasRoot(std::size_t limit = 1u << 20);
    // One line per sub tag of a structured tag (format "%-24s %-24s %-24s %-24s"); the sub
    // tags go to `subTags` in order. `comments` holds "member=text" entries.
    void MakeSubTags(std::vector<std::string>& lines, std::vector<std::unique_ptr<TRslTagOf>>& subTags,
                     const std::vector<std::string>& comments);
};

// The listing line of a tag.
std::string RslTagListLine(const TRslTagOf& tag);

class TTagAliasListNew {
public:
    TTagAliasListNew();
    // Tells this list from every other list of the program's run (a freed list's address
    // may come back with another one).
    uint64_t Serial() const noexcept { return FSerial; }
    std::size_t Count() const noexcept { return FItems.size(); }
    TRslTagOf* Item(std::size_t i) const { return FItems.at(i).get(); }
    void Add(std::unique_ptr<TRslTagOf> tag);
    // Resolves the alias chains. A chain that comes back to itself (A OF A, A OF B with B
    // OF A) is left unresolved and its tags named in Cycles().
    void SetzeAliase();
    TRslTagOf* EntryOfName(const std::string& name) const;
    void FillTagNameList(std::vector<std::string>& names) const;
    // Only the flag; the tags stay.
    void Clear() { FVollQualsGesetzt = false; }
    bool VollQualsGesetzt() const noexcept { return FVollQualsGesetzt; }
    void SetVollQualsGesetzt(bool v) { FVollQualsGesetzt = v; }
    const std::vector<std::string>& Cycles() const noexcept { return FCycles; }
    // Removes the tag from the list (the alias table's delete); the tag is freed.
    void Remove(TRslTagOf* tag);
    void Renumber();

private:
    std::vector<std::unique_ptr<TRslTagOf>> FItems;
    std::unordered_map<std::string, TRslTagOf*> FByName;  // the first tag of each name
    std::vector<std::string> FCycles;
    bool FVollQualsGesetzt = false;
    uint64_t FSerial = 0;
};

// The project's one list; null when none has been read.
TTagAliasListNew* TagAliasList();
// The list, made empty when there is none.
TTagAliasListNew& EnsureTagAliasList();
void SetTagAliasList(std::unique_ptr<TTagAliasListNew> list);
// Posts 3152 (the alias table closes) and frees the list.
void FreeTagAliasList();

bool IsRslAlias(const std::string& name);
bool GetRslAliasInfo(const std::string& name, std::string& operand, std::string& comment);
// Tags of the type (ignoring case): the type name takes the tag's spelling; each tag adds
// its name and description.
void AddRslAliasSyms(std::string& typeName, std::vector<std::pair<std::string, std::string>>& syms);

}  // namespace korvex::symbols
