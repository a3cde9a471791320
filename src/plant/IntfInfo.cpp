#include "plant/IntfInfo.h"

#include "core/RunModes.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_set>
#include <atomic>

namespace {
std::atomic<uint64_t> ListsGeneration{1};
}  // namespace

uint64_t korvex::IntfInfoListsGeneration() noexcept { return ListsGeneration.load(std::memory_order_relaxed); }
void korvex::NoteIntfInfoListChanged() noexcept { ListsGeneration.fetch_add(1, std::memory_order_relaxed); }

TIntfInfoBase* TIntfInfoList::Add(std::unique_ptr<TIntfInfoBase> info) {
    FItems.push_back(std::move(info));
    korvex::NoteIntfInfoListChanged();
    return FItems.back().get();
}

int32_t TIntfInfoList::IndexOf(const TIntfInfoBase* info) const {
    auto it = std::find_if(FItems.begin(), FItems.end(), [info](const auto& p) { return p.get() == info; });
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

namespace {
TIntfInfoMaker& Maker() {
    static TIntfInfoMaker maker;
    return maker;
}
}  // namespace

namespace korvex {
void SetIntfInfoMaker(TIntfInfoMaker maker) { Maker() = std::move(maker); }
bool HasIntfInfoMaker() { return static_cast<bool>(Maker()); }
}  // namespace korvex

// Used by TModul::NewIntfInfo.
std::unique_ptr<TIntfInfoBase> MakeIntfInfoFor(TModul& owner, TLanguageDependentName caption);
std::unique_ptr<TIntfInfoBase> MakeIntfInfoFor(TModul& owner, TLanguageDependentName caption) {
    if (!Maker()) return nullptr;
    return Maker()(owner, std::move(caption));
}

namespace {
// The captions of the signals, each four texts kept once for the program's run: a plant has
// tens of thousands of signals but a few hundred captions, and a caption that names its
// texts by one pointer is copied and freed without the heap (the function keeps it in
// place), where four texts of its own made every signal allocate and copy them.
using TCaptionTexts = std::array<std::string, 4>;
// The German text and the others' lengths: captions that differ only in a translation are
// rare, and every new signal asks for its caption (hashing all four texts took a tenth of a
// plant's load).
struct TCaptionHash {
    std::size_t operator()(const TCaptionTexts& t) const noexcept {
        std::size_t h = std::hash<std::string>{}(t[0]);
        for (std::size_t i = 1; i < t.size(); ++i) h = h * 1000003u ^ t[i].size();
        return h;
    }
};
const TCaptionTexts* InternCaption(TCaptionTexts&& texts) {
    static std::mutex lock;
    static std::unordered_set<TCaptionTexts, TCaptionHash> captions;
    std::lock_guard<std::mutex> hold(lock);
    // Elements of an unordered set keep their addresses when it grows.
    return &*captions.insert(std::move(texts)).first;
}
}  // namespace

TLanguageDependentName korvex::Caption4(std::string de, std::string en, std::string fr, std::string es) {
    const TCaptionTexts* texts = InternCaption({std::move(de), std::move(en), std::move(fr), std::move(es)});
    return [texts] {
        switch (UiLanguage.load()) {
            case 2: return (*texts)[1];
            case 3: return (*texts)[2];
            case 4: return (*texts)[3];
            default: return (*texts)[0];
        }
    };
}
