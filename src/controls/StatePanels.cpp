/*
 * Shows live values in panels that are refreshed through a monitor list. A RegisterMonitor call
 * stores where the value comes from and then passes the list to the base class; RefreshMonitorVals
 * reads that source anew and ends with Show. Sources given as pointers are not owned and must
 * outlive the refreshes.
 */
#include "controls/StatePanels.h"

#include "core/MakroException.h"
#include "plant/Modul.h"

namespace korvex::controls {

void AmorphPanelModel::SetAmorphType(TAmorphType) { RaiseAbstractError("#140619_0800\r\nTAmorphPanel.SetAmorphType"); }
TAmorphType AmorphPanelModel::GetAmorphType() const {
    RaiseAbstractError("#140619_0801\r\nTAmorphPanel.GetAmorphType :");
}

std::string SewModeText(uint8_t mode) {
    static const char* const kTexts[] = {"NoSewMode", "Jog",     "Jog +",   "Jog -",
                                         "Ref Sofort", "Ref Zur", "Ref Vor", "Positierung"};
    // Guards the table of eight texts. From RefreshMonitorVals the exception leaves before the
    // caption changes or Show runs.
    if (mode > 7) throw EMakroException("Unknown TSewMode in TServoModePanel #110503_0858");
    return kTexts[mode];
}

void ServoModePanelModel::RegisterMonitor(const uint8_t* pSewMode, TEditedIntfsList* list) {
    FPSewMode = pSewMode;
    TavuPanelModel::RegisterMonitor(list);
}

void ServoModePanelModel::RefreshMonitorVals() {
    if (!FPSewMode) {
        FRed = true;
    } else {
        FCaption = SewModeText(*FPSewMode);
    }
    Show();
}

void BooleanPanelModel::RegisterMonitor_A(const bool* pBoolean, TEditedIntfsList* list) {
    FPBoolean = pBoolean;
    TavuPanelModel::RegisterMonitor(list);
}

void BooleanPanelModel::RegisterMonitor_B(GetBoolFunc func, TEditedIntfsList* list) {
    FGetBooleanFunc = std::move(func);
    TavuPanelModel::RegisterMonitor(list);
}

void BooleanPanelModel::RefreshMonitorVals() {
    const bool v = FPBoolean ? *FPBoolean : FGetBooleanFunc ? FGetBooleanFunc() : false;
    const std::string& caption = v ? CaptionTrue : CaptionFalse;
    // An empty caption for the current value leaves just the coloured field.
    FCaptionShown = !caption.empty();
    FColor = v ? ColorTrue : ColorFalse;
    FCaption = caption;
    if (FontColorAsVal) FFontColor = v ? 0x000000 : 0x808080;
    Show();
}

ElemPanelModel::ElemPanelModel() { SetPanelName("ElementPanel"); }

// Takes the address of the reference, so the panel follows the variable when it later points to
// another element.
void ElemPanelModel::RegisterMonitor_A(const TModul* const* pEl, TEditedIntfsList* list) {
    FPElement = pEl;
    TavuPanelModel::RegisterMonitor(list);
}
void ElemPanelModel::RegisterMonitor_B(std::function<std::string()> nameFunc, TEditedIntfsList* list) {
    FNameFunc = std::move(nameFunc);
    TavuPanelModel::RegisterMonitor(list);
}
void ElemPanelModel::RegisterMonitor_C(const void* const* pObject, GetQuarkOfFunc func, TEditedIntfsList* list) {
    FObject = pObject;
    FGetQuarkOfFunc = std::move(func);
    TavuPanelModel::RegisterMonitor(list);
}
void ElemPanelModel::RegisterMonitor_A_C(const TModul* const* pEl, const void* const* pObject, GetQuarkOfFunc func,
                                         TEditedIntfsList* list) {
    FPElement = pEl;
    FObject = pObject;
    FGetQuarkOfFunc = std::move(func);
    TavuPanelModel::RegisterMonitor(list);
}
void ElemPanelModel::RegisterMonitor_D(GetQuarkFunc func, TEditedIntfsList* list) {
    FGetQuarkFunc = std::move(func);
    // Dropping the other element sources leaves this getter as the only one; a name function
    // registered earlier still serves as fallback.
    FPElement = nullptr;
    FObject = nullptr;
    TavuPanelModel::RegisterMonitor(list);
}

void ElemPanelModel::RefreshMonitorVals() {
    // A getter that finds no element falls through to the next source.
    const TModul* el = nullptr;
    // Both the variable's address and the object it holds may be null; either way the next source
    // is tried. After RegisterMonitor_A_C, the element variable is therefore used when the
    // object's getter finds nothing.
    if (FObject && *FObject && FGetQuarkOfFunc) el = FGetQuarkOfFunc(*FObject);
    if (!el && FGetQuarkFunc) el = FGetQuarkFunc();
    if (!el && FPElement) el = *FPElement;
    // The name function is asked only when no source gave an element, and its text is shown even
    // if empty; NullMeldung needs both to be absent.
    if (el) FElemText = el->GetElName();
    else if (FNameFunc) FElemText = FNameFunc();
    else FElemText = NullMeldung;
    Show();
}

}  // namespace korvex::controls
