#include "plant/IntfInfo.h"

#include "core/RunModes.h"

#include <algorithm>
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

TLanguageDependentName korvex::Caption4(std::string de, std::string en, std::string fr, std::string es) {
    return [de = std::move(de), en = std::move(en), fr = std::move(fr), es = std::move(es)] {
        switch (UiLanguage.load()) {
            case 2: return en;
            case 3: return fr;
            case 4: return es;
            default: return de;
        }
    };
}
