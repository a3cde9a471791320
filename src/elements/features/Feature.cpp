#include "elements/features/Feature.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <typeinfo>

#include "core/MakroExceptionBase.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "drives/AntrBase.h"
#include "elements/features/FeatureUnDo.h"
#include "plant/El.h"
#include "plant/UnDoEdit.h"

namespace korvex {

void IFeatureOwner::FeatureReRegisterBilder() {
    if (auto* el = dynamic_cast<TEl*>(this)) el->VisOrderReRegister();
}

TFeature* FeatureOf(TModul& owner, int32_t feaOffset) {
    auto* holder = dynamic_cast<IFeatureOwner*>(&owner);
    return holder ? holder->FeatureAt(feaOffset) : nullptr;
}

}  // namespace korvex

// ---- TFeature ----------------------------------------------------------------------------

TFeature::TFeature(TModul* ownerModul, int32_t feaOffset) : FOwnerModul(ownerModul), FFeaOffset(feaOffset) {}

TFeature::~TFeature() = default;

void TFeature::LoadData(TZStream& s) {
    FFeatureVersion = s.ReadInteger();
    for (int32_t& r : FFeatureRes) r = s.ReadInteger();
}

void TFeature::StoreFeature(TZStream& s) const {
    s.WriteInteger(FFeatureVersion);
    for (int32_t r : FFeatureRes) s.WriteInteger(r);
}

void TFeature::AssignFeature(const TFeature& ori) {
    if (typeid(ori) != typeid(*this))
        throw EMakroException(std::string("AssignFeature: ") + typeid(ori).name() + " cannot be copied into " +
                              typeid(*this).name());
    if (&ori == this) return;
    namespace fs = std::filesystem;
    const fs::path file = "Feature.tmp";
    korvex::ScopeExit removeFile([&] {
        std::error_code ec;
        fs::remove(file, ec);
    });
    {
        TZStream out;
        out.WriteOpen(file.string());
        ori.StoreFeature(out);
        out.Close();
    }
    // What this feature was, to be put back when the copy cannot be read.
    TZStream before;
    before.WriteOpenMemory("Feature");
    StoreFeature(before);
    before.Close();
    try {
        TZStream in;
        in.ReadOpen(file.string());
        // Meanwhile signals do not bind and no location dialogs appear.
        ++StreamLoadCounter;
        korvex::ScopeExit lower([] { --StreamLoadCounter; });
        LoadData(in);
        in.Close();
    } catch (...) {
        TZStream back;
        back.ReadOpenMemory(before.TakeBytes(), "Feature");
        ++StreamLoadCounter;
        korvex::ScopeExit lower([] { --StreamLoadCounter; });
        LoadData(back);
        throw;
    }
}

void TFeature::IndexChanged(int32_t newIndex) {
    if (!FOwnerModul) return;
    if (auto* holder = dynamic_cast<korvex::IFeatureOwner*>(FOwnerModul)) holder->FeatureIndexChanged(newIndex);
}

TUnDoEditColl* TFeature::NeedUnDoEditColl() const { return FOwnerModul ? FOwnerModul->NeedUnDoEditColl() : nullptr; }

namespace {

// The owner as T; an owner of another kind raises, none gives nil.
template <class T>
T* OwnerAs(TModul* owner, const char* kind) {
    if (!owner) return nullptr;
    auto* t = dynamic_cast<T*>(owner);
    if (!t)
        throw EMakroException("Invalid class typecast: the feature's owner " + owner->Debug_Name() + " is no " + kind);
    return t;
}

}  // namespace

TEl* TFeature::MyEl() const { return OwnerAs<TEl>(FOwnerModul, "element"); }

TAntrBase* TFeature::MyAntr() const { return OwnerAs<TAntrBase>(FOwnerModul, "drive"); }

// ---- TFeatureSub -------------------------------------------------------------------------

TFeatureSub::~TFeatureSub() = default;

void TFeatureSub::CheckIndex(int32_t idx, int32_t last) const {
    if (idx < 0 || idx > last)
        throw EMakroException("Feature list: index " + std::to_string(idx) + " outside 0.." + std::to_string(last));
}

TFeatureSubItem* TFeatureSub::Item(int32_t idx) const {
    CheckIndex(idx, Count() - 1);
    return FItems[static_cast<size_t>(idx)].get();
}

void TFeatureSub::InsFeatureSubItem(int32_t idx, std::unique_ptr<TFeatureSubItem> item) {
    CheckIndex(idx, Count());
    if (!item) throw EMakroException("Feature list: no item to insert");
    FItems.insert(FItems.begin() + idx, std::move(item));
}

std::unique_ptr<TFeatureSubItem> TFeatureSub::CutFeatureSubItem(int32_t idx) {
    CheckIndex(idx, Count() - 1);
    auto item = std::move(FItems[static_cast<size_t>(idx)]);
    FItems.erase(FItems.begin() + idx);
    return item;
}

void TFeatureSub::InsertWithUnDo(int32_t idx, std::unique_ptr<TFeatureSubItem> item) {
    InsFeatureSubItem(idx, std::move(item));
    TUnDoFeaSubIdxIns::Create(FFeature->NeedUnDoEditColl(), *this, idx);
}

void TFeatureSub::DeleteWithUnDo(int32_t idx) {
    CheckIndex(idx, Count() - 1);
    if (TUnDoFeaSubIdxDel::Create(FFeature->NeedUnDoEditColl(), *this, idx)) return;
    // Without a step the user still wants the item gone.
    CutFeatureSubItem(idx);
}

// ---- undo steps ----------------------------------------------------------------------------

TFeature* TUnDoFeature::FindFeature() const {
    TModul* owner = OwnerModul();
    if (!owner) return nullptr;
    owner->SimChangedProp();
    return korvex::FeatureOf(*owner, FFeaOffset);
}

TFeatureSub* TUnDoFeatureSub::FindSub() const {
    TFeature* f = FindFeature();
    return f ? f->FeatureSubAt(FFeaSubOffset) : nullptr;
}

TFeaSubIdxOps TFeaSubIdxOps::OfList(std::string insName) {
    return {[](TFeatureSub& sub, int32_t idx, std::unique_ptr<TFeatureSubItem> item) {
                sub.InsFeatureSubItem(idx, std::move(item));
            },
            [](TFeatureSub& sub, int32_t idx) { return sub.CutFeatureSubItem(idx); }, std::move(insName)};
}

void TUnDoFeaSubIdxObj::CutIntoStep() {
    if (FObj) return;  // already out
    if (TFeatureSub* sub = FindSub(); sub && FOps.Cut) FObj = FOps.Cut(*sub, FIdx);
}

void TUnDoFeaSubIdxObj::InsertFromStep() {
    if (!FObj) return;
    if (TFeatureSub* sub = FindSub(); sub && FOps.Ins) FOps.Ins(*sub, FIdx, std::move(FObj));
}

TUnDoFeaSubIdxIns* TUnDoFeaSubIdxIns::Create(TUnDoEditColl* coll, const TFeatureSub& sub, int32_t idx,
                                             TFeaSubIdxOps ops) {
    return TUnDoBase::Create<TUnDoFeaSubIdxIns>(coll, coll, sub, idx, std::move(ops));
}

TUnDoFeaSubIdxDel* TUnDoFeaSubIdxDel::Create(TUnDoEditColl* coll, TFeatureSub& sub, int32_t idx, TFeaSubIdxOps ops) {
    if (TUnDoBase::CreateForbidden(coll)) return nullptr;
    // Cut before the step joins its owner, so that a failing cut records nothing.
    auto step = std::make_unique<TUnDoFeaSubIdxDel>(coll, sub, idx, std::move(ops));
    step->FObj = step->FOps.Cut(sub, idx);
    TUnDoFeaSubIdxDel* raw = step.get();
    coll->AttachStep(std::move(step));
    return raw;
}
