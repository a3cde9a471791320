#pragma once
// Element features: add-on data objects that an element or a drive holds in one of its
// fields and that several element kinds share (the poly-line of movers, the flush alignment
// of generators). The owner creates, streams and frees its features; a feature edits itself
// through a control of the owner's property form and records its own undo steps.
//
// Undo steps never keep a pointer to a feature: they keep the owner's persistent identity
// (through the owner's collecting edit step) and the number of the owner's field, because
// undo and redo may run after the owner was deleted and brought back.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/VectU.h"

class TModul;
class TEl;
class TAntrBase;
class TZStream;
class TUnDoEditColl;
class TEditedIntfsList;
class TFeature;
class TFeatureSub;

namespace korvex::controls {
class ControlModel;
}

namespace korvex {

// What a holder of features offers them: its features by field number, and the
// notifications a feature sends to its element.
class IFeatureOwner {
public:
    // The feature held in the field with that number; nullptr for an unknown number.
    virtual TFeature* FeatureAt(int32_t feaOffset) = 0;
    // The selected sub-item of a feature changed (-1: none); the pictures highlight it.
    virtual void FeatureIndexChanged(int32_t /*newIndex*/) {}
    // A feature changed what the element looks like: its pictures are set up again (the
    // views' re-register queue takes the element that holds the feature).
    virtual void FeatureReRegisterBilder();

protected:
    ~IFeatureOwner() = default;
};

// The feature in a field of a plant object; nullptr when the object holds none there.
TFeature* FeatureOf(TModul& owner, int32_t feaOffset);

}  // namespace korvex

// The base of features. Its stored form: eight Int32, the version and seven reserves;
// subclasses append theirs. The stored form carries no class name: the owner knows which
// feature each of its fields holds.
class TFeature {
public:
    // create: the owner and the number of its field that holds the feature.
    TFeature(TModul* ownerModul, int32_t feaOffset);
    virtual ~TFeature();
    TFeature(const TFeature&) = delete;
    TFeature& operator=(const TFeature&) = delete;

    // Reads the stored form (the base's eight integers; subclasses read theirs after it).
    virtual void LoadData(TZStream& s);
    // The stream constructor's work on an existing object: LoadData.
    void LoadFeature(TZStream& s) { LoadData(s); }
    virtual void StoreFeature(TZStream& s) const;
    // Becomes a copy of another feature of the same kind through the temporary file
    // "Feature.tmp" in the current folder. Nothing of this feature changes when the copy
    // cannot be read.
    virtual void AssignFeature(const TFeature& ori);

    // Exchange with the editing control; the dummy pair serves a multi-selection: the
    // control is filled from this feature and marks what differs in the other as mixed,
    // and only what is not mixed is written into the other.
    virtual void SetFeatureData(korvex::controls::ControlModel* control) { FMyControl = control; }
    virtual void GetFeatureData(korvex::controls::ControlModel* /*control*/) {}
    virtual void SetFeatureDummyData(korvex::controls::ControlModel* /*control*/, TFeature& /*other*/) {}
    virtual void GetFeatureDummyData(korvex::controls::ControlModel* /*control*/, TFeature& /*other*/) {}
    virtual void RegisterControl(korvex::controls::ControlModel* control) { FEditControl = control; }
    virtual void RegisterMonitor(TFeature* /*feature*/, TEditedIntfsList* /*monitorList*/) {}
    // Follows a mirror or turn of the element.
    virtual void FlipEdit(const TMatrixx& /*flip*/) {}
    // Tells the element the selected sub-item (-1: none).
    virtual void IndexChanged(int32_t newIndex);

    // The owner's open collecting edit step; nil when undo may not be recorded.
    TUnDoEditColl* NeedUnDoEditColl() const;

    TModul* MyModul() const noexcept { return FOwnerModul; }
    // The owner as element / as drive; an owner of the other kind raises, none gives nil.
    TEl* MyEl() const;
    TAntrBase* MyAntr() const;
    // The reference point of vector panels that show relative values.
    static TVect NullVectFunc() noexcept { return {}; }

    int32_t FeaOffset() const noexcept { return FFeaOffset; }
    // The list held in the feature's field with that number; nullptr for an unknown one.
    virtual TFeatureSub* FeatureSubAt(int32_t /*feaSubOffset*/) { return nullptr; }

    int32_t FFeatureVersion = 0;
    std::array<int32_t, 7> FFeatureRes{};  // FFeatureRes1 .. FFeatureRes7, kept as read
    korvex::controls::ControlModel* FEditControl = nullptr;
    korvex::controls::ControlModel* FMyControl = nullptr;

protected:
    TModul* FOwnerModul;
    int32_t FFeaOffset;
};

// An item of a feature's list.
class TFeatureSubItem {
public:
    virtual ~TFeatureSubItem() = default;
    TFeatureSubItem() = default;
    TFeatureSubItem(const TFeatureSubItem&) = delete;
    TFeatureSubItem& operator=(const TFeatureSubItem&) = delete;
    virtual std::unique_ptr<TFeatureSubItem> CopyFeatureSubItem() const { return std::make_unique<TFeatureSubItem>(); }
};

// A feature's list of items; the list owns them.
class TFeatureSub {
public:
    // CreaFeatureSub: the feature and the number of its field that holds the list.
    TFeatureSub(TFeature* feature, int32_t feaSubOffset) : FFeature(feature), FFeaSubOffset(feaSubOffset) {}
    virtual ~TFeatureSub();
    TFeatureSub(const TFeatureSub&) = delete;
    TFeatureSub& operator=(const TFeatureSub&) = delete;

    // Inserts at idx (0 .. Count); raises for another index.
    virtual void InsFeatureSubItem(int32_t idx, std::unique_ptr<TFeatureSubItem> item);
    // Takes the item at idx out of the list and hands it over; raises for an index outside.
    virtual std::unique_ptr<TFeatureSubItem> CutFeatureSubItem(int32_t idx);

    // Inserts and records the step that cuts it out again.
    void InsertWithUnDo(int32_t idx, std::unique_ptr<TFeatureSubItem> item);
    // Deletes the item with a step that can put it back; when no step may be recorded
    // (undo switched off, no open edit step) the item is deleted all the same.
    void DeleteWithUnDo(int32_t idx);

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TFeatureSubItem* Item(int32_t idx) const;
    TFeature* Feature() const noexcept { return FFeature; }
    int32_t FeaSubOffset() const noexcept { return FFeaSubOffset; }

protected:
    void CheckIndex(int32_t idx, int32_t last) const;
    std::vector<std::unique_ptr<TFeatureSubItem>> FItems;
    TFeature* FFeature;
    int32_t FFeaSubOffset;
};
