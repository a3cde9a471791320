#pragma once
// Small fields of the base property forms: a colour, a choice among plant objects and a
// read-only text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/ControlModel.h"
#include "controls/MonitorList.h"

class TModul;

namespace korvex::controls {

// A colour (0x00BBGGRR); mixed when the selected objects differ.
class ColorFieldModel : public ControlModel {
public:
    void SetColorData(uint32_t c) {
        FColor = FSetDataVal = c;
        FMixed = false;
        Show();
    }
    void SetDummy(uint32_t c) {
        if (c == FSetDataVal) return;
        FMixed = true;
        Show();
    }
    // The colour, unless it is mixed.
    void GetColorData(const std::function<void(uint32_t)>& setter) const {
        if (!FMixed && setter) setter(FColor);
    }
    void GetDummy(const std::function<void(uint32_t)>& setter) const { GetColorData(setter); }
    // The user chose a colour: it counts for every selected object.
    void UserChoose(uint32_t c) {
        FColor = c;
        FMixed = false;
        Show();
    }
    uint32_t Color() const noexcept { return FColor; }
    bool Mixed() const noexcept { return FMixed; }
    bool NoDummy() const noexcept { return !FMixed; }

private:
    uint32_t FColor = 0;
    uint32_t FSetDataVal = 0;
    bool FMixed = false;
};

// A choice of one plant object from a list (a master, a friend); index -1 is none or
// mixed, and then nothing is written.
class ElemChoiceModel : public ControlModel {
public:
    struct Item {
        std::string Text;
        TModul* Object;
    };
    void SetItems(std::vector<Item> items) {
        FItems = std::move(items);
        Show();
    }
    const std::vector<Item>& Items() const noexcept { return FItems; }
    void SetChoiceData(const TModul* m) {
        FSetDataVal = m;
        FItemIndex = IndexOf(m);
        Show();
    }
    void SetDummy(const TModul* m) {
        if (m == FSetDataVal) return;
        FItemIndex = -1;
        Show();
    }
    void GetChoiceData(const std::function<void(TModul*)>& setter) const {
        if (FItemIndex >= 0 && setter) setter(FItems[static_cast<size_t>(FItemIndex)].Object);
    }
    void GetDummy(const std::function<void(TModul*)>& setter) const { GetChoiceData(setter); }
    int32_t ItemIndex() const noexcept { return FItemIndex; }
    // The form moves the choice (no user change); -1 or an index beyond the items is none.
    void SetItemIndex(int32_t index) {
        FItemIndex = index >= 0 && index < static_cast<int32_t>(FItems.size()) ? index : -1;
        Show();
    }
    // The user picked an item.
    void UserSelect(int32_t index) {
        FItemIndex = index >= 0 && index < static_cast<int32_t>(FItems.size()) ? index : -1;
        Show();
        if (OnUserChange) OnUserChange();
    }
    TModul* Selected() const { return FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)].Object : nullptr; }
    std::function<void()> OnUserChange;
    // The user double-clicked the choice.
    std::function<void()> OnDoubleClick;
    void UserDoubleClick() {
        if (OnDoubleClick) OnDoubleClick();
    }

private:
    int32_t IndexOf(const TModul* m) const {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].Object == m) return static_cast<int32_t>(i);
        return -1;
    }
    std::vector<Item> FItems;
    const TModul* FSetDataVal = nullptr;
    int32_t FItemIndex = -1;
};

// A caption and a text that the form shows (the parent's name, a class name).
class TextLabelModel : public ControlModel, public korvex::IMonitorVals {
public:
    ~TextLabelModel() override {
        if (FMonitorList) FMonitorList->Remove(this);
    }
    std::string Caption;
    void SetText(const std::string& t) {
        FText = t;
        Show();
    }
    const std::string& Text() const noexcept { return FText; }
    // A live text: each refresh of the list shows the source's text (none keeps the text).
    void RegisterMonitor(std::function<std::optional<std::string>()> source, TEditedIntfsList* list) {
        FSource = std::move(source);
        if (FMonitorList) FMonitorList->Remove(this);
        FMonitorList = list;
        if (list) list->Add(this);
        RefreshMonitorVals();
    }
    void RefreshMonitorVals() override {
        if (!FSource) return;
        std::optional<std::string> t = FSource();
        if (t && *t != FText) SetText(*t);
    }

private:
    std::string FText;
    std::function<std::optional<std::string>()> FSource;
    TEditedIntfsList* FMonitorList = nullptr;
};

}  // namespace korvex::controls
