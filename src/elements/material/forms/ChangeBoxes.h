#pragma once
// The change boxes of the elements that set properties of the products they handle (the
// stacker, the converter): per property whether it is changed and to which value, kept in
// the element's own product data and its change flags.

#include <initializer_list>
#include <string>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "plant/El.h"
#include "plant/ElDyn.h"
#include "plant/UnDoEdit.h"

namespace korvex::forms {

// The element's own product data record (every caller's class has one).
inline TDynBaseData& OwnBaseData(const TEl& el) { return *const_cast<TEl&>(el).GetGenBaseData(); }

// A change box: the check box (captioned like the box) says whether the property is
// changed, its two choices to which value (`on` is the value true); the choices are enabled
// while the box is checked. Flag and value are set with their undo steps.
inline void AddChangeBox(TFormDecl& d, const char* name, const char* caption, const char* on, const char* off,
                         TChgFlag flag, bool TDynBaseData::*field) {
    const std::string box = name;
    d.Add(Check(box, caption,
                BindFn<TEl>(
                    [flag](const TEl& e) {
                        const TDynBaseData& b = OwnBaseData(e);
                        return b.PChgDat && b.PChgDat->Get(flag);
                    },
                    [flag, box](TEl& e, bool v) {
                        TDynBaseData& b = OwnBaseData(e);
                        if (!b.PChgDat) return;
                        SetWithUnDo(e, b.PChgDat->Flags[flag], v,
                                    TUnDoSetter<bool>{[flag](TModul& m, const bool& x) {
                                                          if (auto* el = m.AsEl())
                                                              if (TChangeBaseData* c = OwnBaseData(*el).PChgDat.get()) c->Set(flag, x);
                                                      },
                                                      box});
                    }))
              .InGroup(caption))
        .Add(Radio(box + "Wert", "", {{on, 1, {}}, {off, 0, {}}},
                   BindFn<TEl>([field](const TEl& e) -> int32_t { return OwnBaseData(e).*field ? 1 : 0; },
                               [field, box](TEl& e, int32_t v) {
                                   SetWithUnDo(e, OwnBaseData(e).*field, v == 1,
                                               TUnDoSetter<bool>{[field](TModul& m, const bool& x) {
                                                                     if (auto* el = m.AsEl())
                                                                         OwnBaseData(*el).*field = x;
                                                                 },
                                                                 box + "Wert"});
                               }))
                 .InGroup(caption)
                 .EnabledIf({box}, [box](const TFormState& f) {
                     auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model(box));
                     return c && c->State() == controls::TCheckState::Checked;
                 }));
}

// The four behaviour flags of the products.
inline void AddBehaviourChangeBoxes(TFormDecl& d, const std::string& page, const std::string& pageCaption) {
    d.Page(page, pageCaption);
    AddChangeBox(d, "GbVisibility", "Visibility", "Unsichtbar machen ", "Sichtbar machen", ChgInVisible,
                 &TDynBaseData::DynInVisible);
    AddChangeBox(d, "GbSensibility", "Effect on Sensors", "Deactivate Sensors", "Activate Sensors", ChgInSensitiv,
                 &TDynBaseData::DynInSensitiv);
    AddChangeBox(d, "GbGreifbarkeit", "Hooks", "Can't grab ", "Can grab", ChgUnGreifbar, &TDynBaseData::DynUnGreifbar);
    AddChangeBox(d, "GbInteractivity", "Contact to Other Dynamics", "Ignore Dynamics", "Behave as ususal",
                 ChgInaktivDyn, &TDynBaseData::DynInaktivDyn);
}

// The change boxes of turnable products (edge points, centre points, turning in the x-y
// plane only), in the order the form lists them.
inline void AddTurnableChangeBoxes(TFormDecl& d, std::initializer_list<TChgFlag> order) {
    struct Box {
        TChgFlag Flag;
        const char* Name;
        const char* Caption;
        const char* On;
        const char* Off;
        bool TDynBaseData::*Field;
    };
    static const Box kBoxes[] = {
        {ChgEdgePoints, "GbEdgePoints", "Turnable Dyns with Edge Points, defekt", "Use edge points",
         "Don't use edge points", &TDynBaseData::DynEdgePoints},
        {ChgCenterPoints, "GbCenterPoints", "Turnable Dyns , defekt", "Use center points", "Don't use center points",
         &TDynBaseData::DynCenterPoints},
        {ChgOnlyZ, "GbOnlyZ", "Turnable Dyns: turns in X-Y plane only", "X-Y plane", "All directions",
         &TDynBaseData::DynOnlyZ},
    };
    for (TChgFlag f : order)
        for (const Box& b : kBoxes)
            if (b.Flag == f) AddChangeBox(d, b.Name, b.Caption, b.On, b.Off, b.Flag, b.Field);
}

}  // namespace korvex::forms
