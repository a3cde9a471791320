/*
 * Holds the project's tags and works out which base tag each alias stands for and what operand
 * text that gives. The list owns the tags, while the alias links and the name index are bare
 * pointers into it, so a tag has to be unlinked before it is freed. SetzeAliase splits each
 * specifier into a target name and a suffix and links the tag to its target; GetVollQualTag later
 * follows the links and puts the suffixes behind the base tag's data-block place. The useful order
 * is therefore to fill the list, resolve the aliases, set the base places and only then ask for
 * operands.
 */
#include "symbols/RslTagAliasList.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/TextUtils.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "symbols/RslTagDataSets.h"

namespace korvex::symbols {

namespace {

std::function<std::unique_ptr<TRslTagSignal>()>& SignalFactory() {
    static std::function<std::unique_ptr<TRslTagSignal>()> f;
    return f;
}

std::unique_ptr<TTagAliasListNew>& GlobalList() {
    static std::unique_ptr<TTagAliasListNew> list;
    return list;
}

bool IsSmallInt031(std::string_view s) {
    // The length test comes first, so std::stoi sees one or two digits and cannot overflow. "7"
    // and "31" pass, "32" and "100" do not.
    if (s.empty() || s.size() > 2) return false;
    for (char c : s)
        if (!korvex::IsDigit(c)) return false;
    return std::stoi(std::string(s)) <= 31;
}

// Operands are composed along the chain; a chain deeper than the list is broken.
constexpr std::size_t MaxChain = 1u << 16;

}  // namespace

void SetRslTagSignalFactory(std::function<std::unique_ptr<TRslTagSignal>()> factory) { SignalFactory() = std::move(factory); }

namespace {
std::function<void()>& Watcher() {
    static std::function<void()> w;
    return w;
}
}  // namespace

void SetTagAliasListWatcher(std::function<void()> watcher) { Watcher() = std::move(watcher); }

void TellTagAliasListChanged() {
    if (Watcher()) Watcher()();
}

TRslTagOf::TRslTagOf(std::string tagName) : FTagName(std::move(tagName)) {
    // Without a factory FIntfInfo stays null, which is why the methods that use the signal test it
    // first.
    if (SignalFactory()) FIntfInfo = SignalFactory()();
}

// Cuts a trailing bit number off the specifier and leaves it in FAbgetrenntesBit: "Word.5" returns
// "Word" and keeps ".5". "Word.32" and "Arr[3]" come back whole with an empty suffix.
std::string TRslTagOf::SplitSpeciBit() {
    FAbgetrenntesBit.clear();
    const std::size_t dot = FSpeciName.rfind('.');
    if (dot == std::string::npos || (!FSpeciName.empty() && FSpeciName.back() == ']')) return FSpeciName;
    const std::string tail = FSpeciName.substr(dot + 1);
    if (!IsSmallInt031(tail)) return FSpeciName;
    FAbgetrenntesBit = "." + tail;
    return FSpeciName.substr(0, dot);
}

// Takes whatever tail the split gives, not just a bit number, so a member name can become the
// suffix that GetVollQualTag appends.
std::string TRslTagOf::SplitOwnAliasName() {
    std::string head, tail;
    HeadPunktTail(FSpeciName, head, tail);
    FAbgetrenntesBit = "." + tail;
    return head;
}

std::string TRslTagOf::GetKorvexBaseName() const {
    if (FSpeciName.empty()) return FTagName;
    // SplitSpeciBit overwrites FAbgetrenntesBit, so it runs on a scratch tag and this method can
    // stay const. With the specifier "Local:1:I.Data.3" the bit is cut off and the rest becomes
    // "Local_1_I_Data"; "Arr[2].X" becomes "Arr_2I_X".
    TRslTagOf copy(FTagName);
    copy.FSpeciName = FSpeciName;
    std::string s = copy.SplitSpeciBit();
    bool replaced = false;
    for (char& c : s) {
        if (c == ':' || c == '.' || c == '[') {
            c = '_';
            replaced = true;
        } else if (c == ']') {
            c = 'I';
        }
    }
    // Double underscores are broken up only when a separator was replaced; a name that had none
    // keeps its own. Every pass removes one underscore, so the loop ends: "A_:B" turns into "A__B"
    // and then "Ax_B".
    if (replaced)
        for (std::size_t at = s.find("__"); at != std::string::npos; at = s.find("__")) s.replace(at, 2, "x_");
    return s;
}

TRslTagOf* TRslTagOf::GetAliasRoot(std::size_t limit) {
    TRslTagOf* t = this;
    for (std::size_t n = 0; t->FAliasedBy && n < limit; ++n) t = t->FAliasedBy;
    return t;
}

std::string TRslTagOf::GetVollQualTag() {
    // The suffixes along the chain, innermost last; the walk is bounded.
    std::string suffix;
    TRslTagOf* t = this;
    for (std::size_t n = 0; t->FAliasedBy && n < MaxChain; ++n) {
        // The walk goes from the alias towards the base, so each further suffix belongs in front.
        // A tag with ".3" whose target carries ".Data" ends in ".Data.3" behind the base place.
        suffix = t->FAbgetrenntesBit + suffix;
        t = t->FAliasedBy;
    }
    if (t == this) return FVollQualBaseX;
    const std::string operand = t->FVollQualBaseX + suffix;
    if (FIntfInfo) {
        try {
            // A bit of a member word has no symbolic operand: the signal takes its absolute bit.
            const std::string bit = AbsoluteBitOperand(operand);
            FIntfInfo->Bind(bit.empty() ? operand : bit);
        } catch (const EMakroException&) {
            // A text the signal cannot take leaves the signal unused; the operand still shows.
        }
    }
    return operand;
}

// The number of dots tells why there is no value: three for no signal in use, four for a signal
// that is not a bit, two for a failed read. A bit that was read shows "X" or "-".
std::string TRslTagOf::GetIntfInfoRes() const {
    if (!FIntfInfo || !FIntfInfo->Used()) return "...";
    if (!FIntfInfo->IsBit()) return "....";
    bool v = false;
    if (!FIntfInfo->ReadBit(v)) return "..";
    return v ? "X" : "-";
}

void TRslTagOf::SetIntfToTrue() {
    // A missing, unused or non-bit signal makes the write a silent no-op; the caller gets no word
    // of it.
    if (FIntfInfo && FIntfInfo->Used() && FIntfInfo->IsBit()) FIntfInfo->WriteBit(true);
}
void TRslTagOf::SetIntfToFalse() {
    if (FIntfInfo && FIntfInfo->Used() && FIntfInfo->IsBit()) FIntfInfo->WriteBit(false);
}

void TRslTagOf::MakeSubTags(std::vector<std::string>& lines, std::vector<std::unique_ptr<TRslTagOf>>& subTags,
                            const std::vector<std::string>& comments) {
    // Elementary types and arrays have no members: no look-up (which would search files).
    static const char* const elementary[] = {"BOOL", "SINT", "INT", "DINT", "LINT", "REAL", "LREAL", "STRING",
                                             "USINT", "UINT", "UDINT", "ULINT", "BYTE", "WORD", "DWORD", "LWORD", "TIMER",
                                             "COUNTER", "CONTROL"};
    bool plain = FTypeName.empty() || FTypeName.find('[') != std::string::npos;
    for (const char* e : elementary) plain = plain || korvex::SameTextAscii(FTypeName, e);
    TUdt* udt = plain ? nullptr : UdtList().GetUserDefinedType(FTypeName);
    if (udt && udt->DekloB()) {
        const TS7DeklaB& d = *udt->DekloB();
        const std::size_t n = d.Count();
        // A structure made up of bits is treated as one integer, which has room for at most 32 of
        // them. Ten members give "INT". The changed type is elementary, so a second call on the
        // same tag makes no sub tags.
        const bool bits = n > 0 && n <= 32 && IsQuasiBoolArr(d);
        if (bits) FTypeName = n <= 8 ? "SINT" : n <= 16 ? "INT" : "DINT";
        for (std::size_t i = 0; i < n; ++i) {
            const std::string member = d.GetLine(i)->FDeklaName;
            auto sub = std::make_unique<TRslTagOf>(FTagName + "." + member);
            for (const std::string& c : comments) {
                // Only the first '=' separates, so "Start=a=b" gives the member Start the text
                // "a=b". The first matching entry wins.
                const std::size_t eq = c.find('=');
                if (eq != std::string::npos && korvex::SameTextAscii(c.substr(0, eq), member)) {
                    sub->FDescription = c.substr(eq + 1);
                    break;
                }
            }
            if (bits) {
                // The member's position is its bit number: the second member of Flags gets
                // "Flags.1", which SplitSpeciBit later takes apart into "Flags" and ".1".
                sub->FSpeciName = FTagName + "." + std::to_string(i);
            } else {
                sub->FSpeciName = sub->FTagName;
                // The specifier equals the tag's own name, so looking it up whole would find this
                // tag itself. The flag makes SetzeAliase look up the split-off head instead.
                sub->FAreMyOwnAlias = true;
            }
            lines.push_back(RslTagListLine(*sub));
            subTags.push_back(std::move(sub));
        }
    }
    // Comes last because the type may have been changed to an integer above.
    if (FIntfInfo) FIntfInfo->SetParaTyp(FTypeName);
}

std::string RslTagListLine(const TRslTagOf& tag) {
    char buf[512];
    // A field longer than 24 characters pushes the next ones to the right instead of being cut;
    // the whole line ends at 511 bytes.
    std::snprintf(buf, sizeof buf, "%-24s %-24s %-24s %-24s", tag.FTagName.c_str(), tag.FTypeName.c_str(),
                  tag.FSpeciName.c_str(), tag.FDescription.c_str());
    return buf;
}

// ---- TTagAliasListNew ---------------------------------------------------------------------

TTagAliasListNew::TTagAliasListNew() {
    static uint64_t serials = 0;  // lists are made on the main thread only
    // Counting starts at 1, which leaves 0 free to mean that no list is matched, as
    // TMetaBaseTag::Unmatch uses it.
    FSerial = ++serials;
}

void TTagAliasListNew::Add(std::unique_ptr<TRslTagOf> tag) {
    // The name is indexed before the pointer is moved away. emplace keeps an existing entry, so a
    // later tag of the same name is in the list but not found by name.
    FByName.emplace(tag->FTagName, tag.get());
    FItems.push_back(std::move(tag));
}

TRslTagOf* TTagAliasListNew::EntryOfName(const std::string& name) const {
    const auto it = FByName.find(UnquoteIfPlain(name));
    return it == FByName.end() ? nullptr : it->second;
}

void TTagAliasListNew::FillTagNameList(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& t : FItems) names.push_back(t->FTagName);
    std::sort(names.begin(), names.end());
}

void TTagAliasListNew::SetzeAliase() {
    FCycles.clear();
    const std::size_t count = FItems.size();  // tags made during the pass are not visited
    for (std::size_t i = 0; i < count; ++i) {
        TRslTagOf* tag = FItems[i].get();
        // Both splits also store the suffix in the tag, so this line prepares GetVollQualTag as
        // well as the look-up.
        const std::string target = tag->FAreMyOwnAlias ? tag->SplitOwnAliasName() : tag->SplitSpeciBit();
        if (target.empty()) continue;
        if (TRslTagOf* found = EntryOfName(target)) {
            TRslTagOf* root = found->GetAliasRoot(count + 1);
            // Linking a tag to itself would close a ring, and a root that still has a link means
            // that the walk ran out of steps. Both cases count as a cycle.
            if (root != tag && !root->FAliasedBy) {
                tag->FAliasedBy = root;
                continue;
            }
            // The chain comes back to this tag: every tag on it stays unresolved.
            std::unordered_set<TRslTagOf*> seen;
            for (TRslTagOf* t = found; t && seen.insert(t).second; t = t->FAliasedBy) FCycles.push_back(t->FTagName);
            for (TRslTagOf* t : seen) t->FAliasedBy = nullptr;
            if (!seen.count(tag)) FCycles.push_back(tag->FTagName);
            tag->FAliasedBy = nullptr;
            continue;
        }
        // A plain name that no tag bears gives nothing to build a base from, so the alias stays
        // unresolved.
        if (target.find_first_of(".[:") == std::string::npos) {
            tag->FAliasedBy = nullptr;
            continue;
        }
        const std::string base = tag->GetKorvexBaseName();
        if (TRslTagOf* b = EntryOfName(base)) {
            tag->FAliasedBy = b->GetAliasRoot(count + 1);
        } else {
            // A structured target without a tag gets a base tag of its own. It is added under its
            // derived name, so the next alias into the same word finds it through EntryOfName
            // instead of making another. The link stays valid after the move because the tag
            // itself does not change its address.
            auto made = std::make_unique<TRslTagOf>(base);
            made->FOriTypeName = "DINT";
            tag->FAliasedBy = made.get();
            Add(std::move(made));
        }
    }
    std::sort(FCycles.begin(), FCycles.end());
    // std::unique drops only neighbours, so it needs the sort before it.
    FCycles.erase(std::unique(FCycles.begin(), FCycles.end()), FCycles.end());
}

void TTagAliasListNew::Remove(TRslTagOf* tag) {
    const auto it = std::find_if(FItems.begin(), FItems.end(), [tag](const auto& p) { return p.get() == tag; });
    if (it == FItems.end()) return;
    // Links to the tag are cleared while it still exists, so none is left dangling. Aliases that
    // pointed at it become unresolved.
    for (auto& t : FItems)
        if (t->FAliasedBy == tag) t->FAliasedBy = nullptr;
    std::unique_ptr<TRslTagOf> gone = std::move(*it);
    FItems.erase(it);
    // The index is built anew because another tag of the same name may now be the first one.
    FByName.clear();
    for (const auto& t : FItems) FByName.emplace(t->FTagName, t.get());
}

void TTagAliasListNew::Renumber() {
    int32_t n = 0;
    for (auto& t : FItems) t->FNum = ++n;
}

// ---- the project's list -------------------------------------------------------------------

TTagAliasListNew* TagAliasList() { return GlobalList().get(); }

TTagAliasListNew& EnsureTagAliasList() {
    if (!GlobalList()) GlobalList() = std::make_unique<TTagAliasListNew>();
    return *GlobalList();
}

void SetTagAliasList(std::unique_ptr<TTagAliasListNew> list) { GlobalList() = std::move(list); }

void FreeTagAliasList() {
    if (!GlobalList()) return;
    // The close message goes out before the list is freed, since the table's data set holds a bare
    // pointer to it.
    platform::MainFormQueue().Send({korvex::msg::CmHptCloseAliasTable, 0, 0, {}});
    GlobalList().reset();
}

bool IsRslAlias(const std::string& name) { return TagAliasList() && TagAliasList()->EntryOfName(name); }

bool GetRslAliasInfo(const std::string& name, std::string& operand, std::string& comment) {
    TRslTagOf* t = TagAliasList() ? TagAliasList()->EntryOfName(name) : nullptr;
    if (!t) return false;
    try {
        // When this throws, the comment has not been touched, and for an unknown name neither
        // output is.
        operand = t->GetVollQualTag();
    } catch (const EMakroException&) {
        return false;  // no full tag name
    }
    comment = t->FDescription;
    return true;
}

void AddRslAliasSyms(std::string& typeName, std::vector<std::pair<std::string, std::string>>& syms) {
    if (!TagAliasList()) return;
    for (std::size_t i = 0; i < TagAliasList()->Count(); ++i) {
        TRslTagOf* t = TagAliasList()->Item(i);
        if (!korvex::SameTextAscii(t->FTypeName, typeName)) continue;
        // The comparison ignores case, so taking over this spelling does not disturb later
        // matches; the last matching tag decides the spelling.
        typeName = t->FTypeName;
        syms.emplace_back(t->FTagName, t->FDescription);
    }
}

}  // namespace korvex::symbols
