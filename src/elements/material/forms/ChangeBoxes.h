#pragma once
// The change boxes of the elements that set properties of the products they handle (the
// stacker, the converter): per property whether it is changed and to which value, kept in
// the element's own product data and its change flags.

#include <string>

#include "controls/forms/FormControls.h"
#include "plant/El.h"
#include "plant/ElDyn.h"
#include "plant/UnDoEdit.h"

namespace korvex::forms {

// The element's own product data record (every caller's class has one).
inline TDynBaseData& OwnBaseData(const TEl& el) { return *const_cast<TEl&>(el).GetGenBaseData(); }

// "Unverändert", or changed to the first (`on`, the value true) or the second value.
inline TControlDecl ChangeBox(const char* name, const char* caption, const char* on, const char* off, TChgFlag flag,
                              bool TDynBaseData::*field) {
    enum : int32_t { kKeep, kOn, kOff };
    return Radio(name, caption, {{"Unverändert", kKeep, {}}, {on, kOn, {}}, {off, kOff, {}}},
                 BindFn<TEl>(
                     [flag, field](const TEl& e) -> int32_t {
                         const TDynBaseData& d = OwnBaseData(e);
                         if (!d.PChgDat || !d.PChgDat->Get(flag)) return kKeep;
                         return d.*field ? kOn : kOff;
                     },
                     [flag, field, name](TEl& e, int32_t v) {
                         TDynBaseData& d = OwnBaseData(e);
                         if (!d.PChgDat) return;
                         d.PChgDat->Set(flag, v != kKeep);
                         if (v == kKeep) return;
                         SetWithUnDo(e, d.*field, v == kOn,
                                     TUnDoSetter<bool>{[field](TModul& m, const bool& x) {
                                                           if (auto* el = dynamic_cast<TEl*>(&m)) OwnBaseData(*el).*field = x;
                                                       },
                                                       name});
                     }))
        .InGroup(caption);
}

// The four behaviour flags of the products.
inline void AddBehaviourChangeBoxes(TFormDecl& d, const std::string& page, const std::string& pageCaption) {
    d.Page(page, pageCaption)
        .Add(ChangeBox("GbVisibility", "Visibility", "Unsichtbar machen ", "Sichtbar machen", ChgInVisible,
                       &TDynBaseData::DynInVisible))
        .Add(ChangeBox("GbSensibility", "Effect on Sensors", "Deactivate Sensors", "Activate Sensors", ChgInSensitiv,
                       &TDynBaseData::DynInSensitiv))
        .Add(ChangeBox("GbGreifbarkeit", "Hooks", "Can't grab ", "Can grab", ChgUnGreifbar, &TDynBaseData::DynUnGreifbar))
        .Add(ChangeBox("GbInteractivity", "Contact to Other Dynamics", "Ignore Dynamics", "Behave as ususal",
                       ChgInaktivDyn, &TDynBaseData::DynInaktivDyn));
}

}  // namespace korvex::forms
