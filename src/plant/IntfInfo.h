#pragma once
// The signals of a plant object as the plant model sees them. The signal class itself
// (binding to a PLC operand, process image, panels) belongs to the signals library, which
// installs its maker with SetIntfInfoMaker when it registers; the plant model only owns,
// orders, stores and loads signals.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TIntfInfo;
class TModul;
class TZStream;

// A function without arguments that gives a caption in the current language.
using TLanguageDependentName = std::function<std::string()>;

namespace korvex {
// A caption in German, English, French and Spanish, chosen by the language setting at each call.
TLanguageDependentName Caption4(std::string de, std::string en, std::string fr, std::string es);
// Grows with every change of any signal list (a signal added, the list cleared or
// shortened; a list that goes with its owner leaves it): a signal looked up in a list and
// kept is valid while this is unchanged.
uint64_t IntfInfoListsGeneration() noexcept;
void NoteIntfInfoListChanged() noexcept;

// A signal looked up in a list and kept while no signal list changed: a tick that asks it
// every scan reads it here instead of in the list.
class TKeptSignal {
public:
    template <class Find>
    TIntfInfo* Get(Find find) {
        const uint64_t generation = IntfInfoListsGeneration();
        if (FGeneration != generation) {
            FSignal = find();
            FGeneration = generation;
        }
        return FSignal;
    }

private:
    TIntfInfo* FSignal = nullptr;
    uint64_t FGeneration = 0;  // 0: not looked up
};
}  // namespace korvex

// Objects that a plant object owns privately and that undo steps address by (class, index)
// instead of by pointer (signals, features ...).
class TPrivObject {
public:
    virtual ~TPrivObject() = default;
    virtual const char* PrivClassName() const = 0;
};

// Declaration phases of a plant object's signals.
enum TIntfInfoPhase : uint8_t {
    iiCreate,  // create the signal entries (creation order = list order = stream order)
    iiInit,    // caption, format and direction of each
    iiPanel,   // bind them to the open property form's panels
};

class TIntfInfoBase : public TPrivObject {
public:
    const char* PrivClassName() const override { return "TIntfInfo"; }
    // The signal of the signals library, nil for any other entry (cheaper than a
    // dynamic_cast in the scan's signal look-ups).
    virtual TIntfInfo* AsSignal() noexcept { return nullptr; }
    // The signal record inside its owner's record.
    virtual void SaveIntfInfo(TZStream& s) const = 0;
    virtual void LoadIntfInfo(TZStream& s) = 0;
    virtual std::string Caption() const = 0;
    // Appends the signal's part of its element's hint (nothing for an unbound signal).
    virtual void AddHintStr(std::string& /*hint*/) const {}
    // The value as element scripts peek and poke it (32 and 64 bits); none in the base.
    virtual void PeekValue(uint32_t& v) const { v = 0; }
    virtual void PokeValue(uint32_t) {}
    virtual void PeekValueOkto(uint64_t& v) const { v = 0; }
    virtual void PokeValueOkto(uint64_t) {}
    // Resolves the operand again when the process image's areas moved since it was
    // resolved (the shared image opened or made anew); none in the base.
    virtual void FollowImageAreas() {}
};

class TIntfInfoList {
public:
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    // nil beyond the count.
    TIntfInfoBase* GetIntfInfo(int32_t i) const {
        return i >= 0 && i < Count() ? FItems[static_cast<std::size_t>(i)].get() : nullptr;
    }
    TIntfInfoBase* Add(std::unique_ptr<TIntfInfoBase> info);
    // -1 when the signal is not in the list.
    int32_t IndexOf(const TIntfInfoBase* info) const;
    void Clear() {
        FItems.clear();
        korvex::NoteIntfInfoListChanged();
    }
    // Drops the signals from index `count` on (the last first).
    void Truncate(int32_t count) {
        while (Count() > count && count >= 0) FItems.pop_back();
        korvex::NoteIntfInfoListChanged();
    }

private:
    std::vector<std::unique_ptr<TIntfInfoBase>> FItems;
};

using TIntfInfoMaker = std::function<std::unique_ptr<TIntfInfoBase>(TModul& owner, TLanguageDependentName caption)>;

namespace korvex {

// Installed by the signals library at registration (tests install their own).
void SetIntfInfoMaker(TIntfInfoMaker maker);
bool HasIntfInfoMaker();

}  // namespace korvex
