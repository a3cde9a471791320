#pragma once
// The undo steps that features record. Each lives in the collecting edit step of the
// feature's owner and, when it runs, finds the owner again by its persistent id, marks it
// changed, takes the feature from the owner's field (and the list from the feature's field)
// and applies its operation to what it found there. Without owner nothing happens.
//
// The generic steps of one value are named ...Val here: C++ cannot give a class template
// the name of a class.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/VectU.h"
#include "elements/features/Feature.h"
#include "plant/UnDoEdit.h"

// A step on a feature of the owner.
class TUnDoFeature : public TUnDoEdit {
public:
    TUnDoFeature(TUnDoEditColl* coll, int32_t feaOffset) : TUnDoEdit(coll, nullptr), FFeaOffset(feaOffset) {}
    const char* ClassName() const override { return "TUnDoFeature"; }

protected:
    // The feature as the owner holds it now (the owner is marked changed); nil without one.
    TFeature* FindFeature() const;
    int32_t FFeaOffset;
};

// A step on a list of a feature.
class TUnDoFeatureSub : public TUnDoFeature {
public:
    TUnDoFeatureSub(TUnDoEditColl* coll, int32_t feaOffset, int32_t feaSubOffset)
        : TUnDoFeature(coll, feaOffset), FFeaSubOffset(feaSubOffset) {}
    const char* ClassName() const override { return "TUnDoFeatureSub"; }

protected:
    TFeatureSub* FindSub() const;
    int32_t FFeaSubOffset;
};

// Insert and cut operations of a list, with the name the step shows.
struct TFeaSubIdxOps {
    std::function<void(TFeatureSub&, int32_t, std::unique_ptr<TFeatureSubItem>)> Ins;
    std::function<std::unique_ptr<TFeatureSubItem>(TFeatureSub&, int32_t)> Cut;
    std::string InsName;
    // The list's own virtual insert and cut.
    static TFeaSubIdxOps OfList(std::string insName = "InsFeatureSubItem");
};

// An item at an index, held by the step while it is out of the list.
class TUnDoFeaSubIdxObj : public TUnDoFeatureSub {
public:
    TUnDoFeaSubIdxObj(TUnDoEditColl* coll, const TFeatureSub& sub, int32_t idx, TFeaSubIdxOps ops)
        : TUnDoFeatureSub(coll, sub.Feature()->FeaOffset(), sub.FeaSubOffset()), FOps(std::move(ops)), FIdx(idx) {}
    void UnDo() override {}
    void ReDo() override {}
    const char* ClassName() const override { return "TUnDoFeaSubIdxObj"; }
    std::string Erklaerung() const override { return FOps.InsName; }
    const TFeatureSubItem* HeldItem() const noexcept { return FObj.get(); }

protected:
    void CutIntoStep();
    void InsertFromStep();
    TFeaSubIdxOps FOps;
    int32_t FIdx;
    std::unique_ptr<TFeatureSubItem> FObj;
};

// An insertion: undo cuts the item out, redo puts it back.
class TUnDoFeaSubIdxIns : public TUnDoFeaSubIdxObj {
public:
    using TUnDoFeaSubIdxObj::TUnDoFeaSubIdxObj;
    // Records the insertion of the item now at idx; nil when no step may be recorded.
    static TUnDoFeaSubIdxIns* Create(TUnDoEditColl* coll, const TFeatureSub& sub, int32_t idx,
                                     TFeaSubIdxOps ops = TFeaSubIdxOps::OfList());
    void UnDo() override { CutIntoStep(); }
    void ReDo() override { InsertFromStep(); }
    const char* ClassName() const override { return "TUnDoFeaSubIdxIns"; }
};

// A deletion: making the step cuts the item into it; undo puts it back, redo cuts again.
class TUnDoFeaSubIdxDel : public TUnDoFeaSubIdxObj {
public:
    using TUnDoFeaSubIdxObj::TUnDoFeaSubIdxObj;
    // Cuts the item at idx into a new step; nil (and the item stays) when no step may be
    // recorded.
    static TUnDoFeaSubIdxDel* Create(TUnDoEditColl* coll, TFeatureSub& sub, int32_t idx,
                                     TFeaSubIdxOps ops = TFeaSubIdxOps::OfList());
    void UnDo() override { InsertFromStep(); }
    void ReDo() override { CutIntoStep(); }
    const char* ClassName() const override { return "TUnDoFeaSubIdxDel"; }
};

// Two operations of a list with one integer (divide and merge at a line ...).
class TUnDoFeaSubProc : public TUnDoFeatureSub {
public:
    using TProc = std::function<void(TFeatureSub&, int32_t)>;
    TUnDoFeaSubProc(TUnDoEditColl* coll, const TFeatureSub& sub, int32_t para, TProc unDoProc, TProc reDoProc)
        : TUnDoFeatureSub(coll, sub.Feature()->FeaOffset(), sub.FeaSubOffset()),
          FReDoProc(std::move(reDoProc)),
          FUnDoProc(std::move(unDoProc)),
          FPara(para) {}
    static TUnDoFeaSubProc* Create(TUnDoEditColl* coll, const TFeatureSub& sub, int32_t para, TProc unDoProc,
                                   TProc reDoProc) {
        return TUnDoBase::Create<TUnDoFeaSubProc>(coll, coll, sub, para, std::move(unDoProc), std::move(reDoProc));
    }
    void UnDo() override { Run(FUnDoProc); }
    void ReDo() override { Run(FReDoProc); }
    const char* ClassName() const override { return "TUnDoFeaSubProc"; }
    std::string Erklaerung() const override { return TUnDoBase::Erklaerung(); }

private:
    void Run(const TProc& proc) {
        if (TFeatureSub* sub = FindSub(); sub && proc) proc(*sub, FPara);
    }
    TProc FReDoProc;
    TProc FUnDoProc;
    int32_t FPara;
};

// A value of a list set through its setter (TUnDoFeatureSub<Boolean>, <TVect>).
template <class T>
class TUnDoFeatureSubVal : public TUnDoFeatureSub {
public:
    using TSetProc = std::function<void(TFeatureSub&, const T&)>;
    TUnDoFeatureSubVal(TUnDoEditColl* coll, const TFeatureSub& sub, TSetProc setProc, T oldValue, T newValue)
        : TUnDoFeatureSub(coll, sub.Feature()->FeaOffset(), sub.FeaSubOffset()),
          FSetProc(std::move(setProc)),
          FOld(std::move(oldValue)),
          FNew(std::move(newValue)) {}
    static TUnDoFeatureSubVal* Create(TUnDoEditColl* coll, const TFeatureSub& sub, TSetProc setProc, T oldValue,
                                      T newValue) {
        return TUnDoBase::Create<TUnDoFeatureSubVal>(coll, coll, sub, std::move(setProc), std::move(oldValue),
                                                     std::move(newValue));
    }
    void UnDo() override { Apply(FOld); }
    void ReDo() override { Apply(FNew); }
    const char* ClassName() const override { return "TUnDoFeatureSub"; }
    std::string Erklaerung() const override { return {}; }

protected:
    virtual void Apply(const T& v) {
        if (TFeatureSub* sub = FindSub(); sub && FSetProc) FSetProc(*sub, v);
    }
    TSetProc FSetProc;
    T FOld;
    T FNew;
};

// An indexed vector of a list (a line's vector).
template <class I>
class TUnDoFeatureSubIdx : public TUnDoFeatureSubVal<TVect> {
public:
    using TSetProcIdx = std::function<void(TFeatureSub&, I, const TVect&)>;
    TUnDoFeatureSubIdx(TUnDoEditColl* coll, const TFeatureSub& sub, I idx, TSetProcIdx setProcIdx,
                       std::string setterName, TVect oldValue, TVect newValue)
        : TUnDoFeatureSubVal<TVect>(coll, sub, {}, oldValue, newValue),
          FSetProcIdx(std::move(setProcIdx)),
          FSetterName(std::move(setterName)),
          FIdx(idx) {}
    static TUnDoFeatureSubIdx* Create(TUnDoEditColl* coll, const TFeatureSub& sub, I idx, TSetProcIdx setProcIdx,
                                      std::string setterName, TVect oldValue, TVect newValue) {
        return TUnDoBase::Create<TUnDoFeatureSubIdx>(coll, coll, sub, idx, std::move(setProcIdx),
                                                     std::move(setterName), oldValue, newValue);
    }
    const char* ClassName() const override { return "TUnDoFeatureSubIdx"; }
    std::string Erklaerung() const override { return TUnDoBase::Erklaerung() + " " + FSetterName; }

protected:
    void Apply(const TVect& v) override {
        if (TFeatureSub* sub = FindSub(); sub && FSetProcIdx) FSetProcIdx(*sub, FIdx, v);
    }

private:
    TSetProcIdx FSetProcIdx;
    std::string FSetterName;
    I FIdx;
};

// A value of a feature set through its setter (TUnDoFeature<TBuendig2> ...).
template <class T>
class TUnDoFeatureVal : public TUnDoFeature {
public:
    using TSetProc = std::function<void(TFeature&, const T&)>;
    TUnDoFeatureVal(TUnDoEditColl* coll, const TFeature& feature, TSetProc setProc, T oldValue, T newValue)
        : TUnDoFeature(coll, feature.FeaOffset()),
          FSetProc(std::move(setProc)),
          FOld(std::move(oldValue)),
          FNew(std::move(newValue)) {}
    static TUnDoFeatureVal* Create(TUnDoEditColl* coll, const TFeature& feature, TSetProc setProc, T oldValue,
                                   T newValue) {
        return TUnDoBase::Create<TUnDoFeatureVal>(coll, coll, feature, std::move(setProc), std::move(oldValue),
                                                  std::move(newValue));
    }
    void UnDo() override { Apply(FOld); }
    void ReDo() override { Apply(FNew); }
    const char* ClassName() const override { return "TUnDoFeature"; }

private:
    void Apply(const T& v) {
        if (TFeature* f = FindFeature(); f && FSetProc) FSetProc(*f, v);
    }
    TSetProc FSetProc;
    T FOld;
    T FNew;
};
