/*
 * Builds the edit forms of the material elements as data and files them in the form registry under
 * the element's class name. Each maker takes a base declaration (driven, bit, address, static or
 * plain module), adds pages of controls and returns the result by value. A control carries a
 * binding, whose getter fills it from the element and whose setter writes the typed value back,
 * and sometimes a behaviour that runs with a flag telling filling from a user's change. Setters
 * that touch what the scan works on take a simulation hold first, and many give up when it is not
 * granted. RegisterMaterialForms ties it together: it runs the registrations of the neighbouring
 * form files first and then adds its own.
 */
#include "elements/material/forms/MaterialForms.h"
#include "elements/material/forms/ChainForms.h"
#include "elements/material/forms/ChangeBoxes.h"
#include "elements/material/forms/ChangerForms.h"
#include "elements/material/forms/RiderForms.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "drives/Antr.h"
#include "drives/AntrGelenk.h"
#include "drives/forms/AntrForms.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElMangelTemp.h"
#include "elements/material/ElSaege.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElStacker.h"
#include "elements/material/ElUmlenk.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSticker.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/ElemList.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"
#include "signals/AmorphType.h"

namespace korvex::forms {

namespace {

using controls::ComPanelModel;
using controls::IntfPanelModel;

// A way typed in metres as whole micrometres.
int32_t MyOf(double si) { return static_cast<int32_t>(std::nearbyint(korvex::SiToMy(si))); }

// ---- belts -------------------------------------------------------------------------------------

TFBDirection DirectionOf(const TVect& v) {
    // The table below covers the horizontal plane only, so a vector with a part along z has no
    // direction to show.
    if (v.kz != 0) return fdNone;
    // Rows are kx + 1 and columns are ky + 1. The vector {1, -1, 0} picks row 2, column 0, which
    // is fdRightDown; {0, 0, 0} lands in the middle on fdNone.
    static const TFBDirection table[3][3] = {
        {fdLeftDown, fdLeft, fdLeftUp},
        {fdDown, fdNone, fdUp},
        {fdRightDown, fdRight, fdRightUp},
    };
    // The table has three rows and three columns, so this test must stay ahead of the lookup: a
    // component of 2 would index row or column 3, outside the array.
    if (v.kx < -1 || v.kx > 1 || v.ky < -1 || v.ky > 1) return fdNone;
    return table[v.kx + 1][v.ky + 1];
}

// The inverse of DirectionOf for the eight straight and diagonal directions. Every other value,
// fdNone and the curve directions included, falls to the default vector, which BeltDirection reads
// as "leave the belt alone". A direction added to one of the two functions has to be added to the
// other, or a belt would show one thing and store another.
TVect VectOf(TFBDirection d) {
    switch (d) {
        case fdRight: return {1, 0, 0};
        case fdRightDown: return {1, -1, 0};
        case fdDown: return {0, -1, 0};
        case fdLeftDown: return {-1, -1, 0};
        case fdLeft: return {-1, 0, 0};
        case fdLeftUp: return {-1, 1, 0};
        case fdUp: return {0, 1, 0};
        case fdRightUp: return {1, 1, 0};
        default: return {};
    }
}

// The belt's direction as the direction control shows it; "no direction" changes nothing.
TProp<TElFBand, TFBDirection> BeltDirection() {
    // Getter and setter go through DirectionOf and VectOf, so the belt stores only its corner
    // vector and the direction shown is worked out on each fill.
    return BindFn<TElFBand>([](const TElFBand& b) { return DirectionOf(b.FEckRVect); },
                            [](TElFBand& b, TFBDirection d) {
                                const TVect v = VectOf(d);
                                // Two filters stand before the write: the default vector means no
                                // choice was made, and DirectionOk lets the belt refuse a vector
                                // its own kind does not allow. In both cases the old direction
                                // stays, without a message.
                                if (v != TVect{} && b.DirectionOk(v)) korvex::SetField(b, &TElFBand::FEckRVect, v);
                            });
}

// A selection that mixes diagonal belts with others has no direction both kinds allow.
bool MixesDiagonalBelts(const TFormState& f) {
    // A single element cannot mix kinds, so the group list is not walked for it.
    if (!f.Group()) return false;
    bool diagonal = false, straight = false;
    // The conditional picks one of the two variables itself, not its value, and the assignment
    // sets that one. Anything in the selection that is not a TElFBandArc counts as straight.
    for (TEl* e : GroupEditList()) (dynamic_cast<TElFBandArc*>(e) ? diagonal : straight) = true;
    return diagonal && straight;
}

// The common ground of the belt forms. The terminator, turning belt, arc belt and mangle forms
// call this and then hide, change or add controls by name, so renaming a control here means
// following the name through those makers. AntrOk decides which drive classes the form accepts.
TFormDecl MakeFBandForm(std::string formClass) {
    TFormDecl d = GetriebenFormDecl(std::move(formClass), &TElFBand::AntrOk);
    // Drops the caption that comes with the driven-element declaration. Makers that build on this
    // one set their own afterwards where they want a fixed title, as MakeFBandArcForm does.
    d.Caption.clear();
    d.Page("TbAllgemein", "Allgemein")
        .Add(Direction<TElFBand>("EditRichtung", "Richtung", {fdNone, fdRight, fdDown, fdLeft, fdUp}, BeltDirection())
                 .InGroup("Richtung")
                 .EnabledIf({}, [](const TFormState& f) { return !MixesDiagonalBelts(f); }))
        .Add(Check("CBFlug", &TElFBand::FFFlug).Hide())
        .Add(Check("CbNoGlide", "Rutschfest", Bind(&TEl::FRunNoGlide, &TEl::SetEdiNoGlide)))
        .Add(Check("CbSchnellerFall", &TElFBand::FFSchnellerFall))
        .Add(Check("CbStark", &TElFBand::FFStark))
        .Add(Check("CbFallAusrichten", &TElFBand::FFallAusrichten))
        .Add(Button("BNachNull", "-> 0",
                    [](TFormState& f) {
                        // Both steps can fail: the object may not be a belt, and a belt may have
                        // no running drive. The button then does nothing.
                        auto* b = dynamic_cast<TElFBand*>(&f.Object());
                        auto* a = b ? b->RunAntrieb() : nullptr;
                        if (!a) return;
                        // The scan reads the position: set between two scans.
                        TSimulation::THold hold(Simulation());
                        // Writes the position straight into the drive, without an undo step. The
                        // button stays enabled while the plant runs, which is why the hold above
                        // is needed at all.
                        a->FPosition.Ist_SI = 0;
                    })
                 .InGroup("Antrieb")
                 .KeepEnabledWhileRunning());
    return d;
}

// A belt form without the anti-slip box. cbAuchSpeicherbare is declared and bound but hidden, so
// the user sees one extra box, not two.
TFormDecl MakeTerminatorForm() {
    TFormDecl d = MakeFBandForm("TTerminatorForm").Hide("CbNoGlide");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBNurVernichterFkt", &TElTerminator::FNurVernichterFkt))
        .Add(Check("cbAuchSpeicherbare", &TElTerminator::FAuchSpeicherbare).Hide());
    return d;
}

// Keeps the belt form's direction control and drive button but takes away the boxes for sliding
// and falling. They are hidden, not removed, so the declarations of MakeFBandForm remain in the
// form.
TFormDecl MakeFBandDrehForm() {
    TFormDecl d = MakeFBandForm("TFBandDrehForm");
    // The names must match those given in MakeFBandForm exactly, because controls are found by
    // their name alone.
    for (const char* hidden : {"CbNoGlide", "CbSchnellerFall", "CbStark", "CbFallAusrichten"}) d.Hide(hidden);
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("cbDrehWandeln", &TElFBandDreh::FDrehWandeln))
        .Add(LiveBool<TElFBandDreh>("BpAusgerichtet", "ausgerichtet", "verdreht",
                                    [](const TElFBandDreh& b) { return b.Ausgerichtet(); }));
    return d;
}

// The belt form narrowed to diagonal belts.
TFormDecl MakeFBandArcForm() {
    TFormDecl d = MakeFBandForm("TFBandArcForm");
    d.Caption = "Edit Arc-Förderband";
    d.Hide("CbNoGlide").Hide("CbStark");
    // Replaces the straight directions of the belt form by the four diagonals. Only fdNone is left
    // in common with a straight belt, which is why the control is disabled when MixesDiagonalBelts
    // finds both kinds in one selection.
    d.Change("EditRichtung", [](TControlDecl& c) { c.Allowed = {fdNone, fdRightDown, fdLeftDown, fdLeftUp, fdRightUp}; });
    return d;
}

// The turntable turns its products: no sliding, no direction, no pushing, and a speed drive.
TFormDecl MakeDrehTischForm() {
    // The drive must pass the belts' own test and also be of type atIntLinSpeed. The base is the
    // plain driven form and not the belt form, so none of the belt controls appear.
    TFormDecl d = GetriebenFormDecl("TDrehTischForm", [](const TAntriebClassInfo& c) {
        return TElFBand::AntrOk(c) && c.AntriebTyp == atIntLinSpeed;
    });
    return d;
}

// ---- curves ------------------------------------------------------------------------------------

TFormDecl MakeBogenForm(std::string formClass, std::vector<int32_t> allowed, bool refreshTurnPoint) {
    // Serves both curve classes. The caller gives the directions that can be chosen and says
    // whether the turning point has to be worked out anew after a change; everything else is
    // shared.
    TFormDecl d = GetriebenFormDecl(std::move(formClass), &TElFBogenX::AntrOk);
    // The picture of a curve follows from its direction, so itBogen is the only type allowed. With
    // nothing to choose, the apply button goes too, and further down the panel itself is disabled.
    d.Change("StatImageTypePanel", [](TControlDecl& c) { c.Allowed = {itBogen}; });
    d.Hide("BApplyImageType");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Direction<TElFBogenX>("EditRichtung", "Richtung", std::move(allowed),
                                   BindFn<TElFBogenX>([](const TElFBogenX& b) { return b.FBogenRichtung; },
                                                      [refreshTurnPoint](TElFBogenX& b, TFBDirection v) {
                                                          // Taking a form without a new direction must not
                                                          // touch the curve. Without this test each OK would
                                                          // run the size correction again, and fdNone would be
                                                          // stored as a direction.
                                                          if (v == fdNone || v == b.FBogenRichtung) return;
                                                          b.SetBogenRichtung(v);
                                                          // The order matters: the new direction is set first,
                                                          // then the turning point where the caller asked for
                                                          // it, and KorrBogenSize comes last so that it works
                                                          // on the finished state.
                                                          if (refreshTurnPoint) b.RefreshTurnPoint();
                                                          b.KorrBogenSize();
                                                      }))
                 .InGroup("Richtung")
                 .Behaviour([](TFormState& f, bool filling) {
                     // The picture follows the direction at once.
                     if (!filling) f.TakeWithoutClose({"EditRichtung"});
                 }))
        .Add(Check("CBRevers", &TElFBogenX::FFRevers).InGroup("Richtung"))
        .Add(Check("cbDrehWandeln", &TElFBogenX::FDrehWandeln))
        .Add(Label("LRueckwandlung", "Rückwandlung noch manuell per DynConverter durchführen! "));
    // A condition that is constantly false and depends on no control keeps the panel greyed in
    // every state of the form. It still shows the picture type.
    d.Change("StatImageTypePanel", [](TControlDecl& c) { c.EnabledWhen = {{}, [](const TFormState&) { return false; }}; });
    return d;
}

// ---- generator ---------------------------------------------------------------------------------

// The product data an element hands to its products (the generators', the saw's ...).
template <class T>
TDynBaseData& BaseOf(const T& g) {
    // Returns a reference into the element's own data, not a copy, so the same accessor serves
    // reading and writing. The cast is there for the getters, which hold a const element. The
    // pointer is dereferenced without a test: a class T used with these helpers must have its base
    // data in place before a form is filled.
    return *const_cast<T&>(g).GetGenBaseData();
}

// Writes one member of the product data with an undo step. The undo setter gets a module and casts
// it back to T, then calls this same function, so a step played back takes the same path as a
// typed value. It captures the member pointer and the name but no element, and a module of another
// class is passed over.
template <class T, class V>
void SetBaseField(T& g, V TDynBaseData::*field, const V& v, const std::string& name) {
    SetWithUnDo(g, BaseOf(g).*field, v,
                TUnDoSetter<V>{[field, name](TModul& m, const V& x) {
                                   if (auto* gg = dynamic_cast<T*>(&m)) SetBaseField(*gg, field, x, name);
                               },
                               name});
}

// Turns a member of TDynBaseData into a binding for an element of class T. TElGenerator is the
// default; another class passes itself as T and needs nothing more than GetGenBaseData. The name
// goes along to the undo step.
template <class T = TElGenerator, class V>
TProp<T, V> BaseField(V TDynBaseData::*field, std::string name) {
    return BindFn<T>([field](const T& g) { return BaseOf(g).*field; },
                     [field, name](T& g, const V& v) { SetBaseField(g, field, v, name); });
}

// BaseField fixed to bool, so that a row of the flag tables below can be handed over without
// naming the value type.
template <class T = TElGenerator>
TProp<T, bool> BaseBool(bool TDynBaseData::*field, const char* name) {
    return BaseField<T>(field, name);
}

// Binds one axis of the generator's alignment, with 0, 1 and 2 for X, Y and Z as MakeGeneratorForm
// counts them. The axis is captured by value, so each of the three controls keeps its own.
TProp<TElGenerator, TBuendig2> Alignment(int axis) {
    return BindFn<TElGenerator>([axis](const TElGenerator& g) { return g.FBuendig.Axis(axis); },
                                [axis](TElGenerator& g, TBuendig2 v) { g.FBuendig.SetBuendig(axis, v, korvex::WithUnDo); });
}

// The setter takes the record by value because it may correct the type before storing it. Choosing
// itNull, for instance, stores itQuad, and the next fill shows the box.
template <class T = TElGenerator>
TProp<T, TImageTypeRec> DynImageType() {
    return BindFn<T>([](const T& g) { return BaseOf(g).DynImageTypeRec; },
                                [](T& g, TImageTypeRec r) {
                                    // The products are plain boxes (no own shape): no picture or a
                                    // shape's picture becomes a box.
                                    if (r.IType == itNull || r.IType == itSimShape) r.IType = itQuad;
                                    // Goes through SetBaseField like the other product data, so
                                    // the corrected record is what the undo step knows, not the
                                    // one the user picked.
                                    SetBaseField(g, &TDynBaseData::DynImageTypeRec, r, "DynImageTypeRec");
                                });
}

// Fillable products are boxes or upright cylinders only.
std::vector<int32_t> DynImageTypes(bool fillable) {
    // Only these two types stay on offer while the fillable box is checked.
    if (fillable) return {itQuad, itZylinder};
    std::vector<int32_t> all;
    // Counts through the enumeration from itNull to itPieSliceX and so relies on its values being
    // consecutive. A type added behind itPieSliceX is not offered until this bound moves; one
    // added in between appears by itself. itPieSlice is left out on purpose.
    for (int32_t t = itNull; t <= itPieSliceX; ++t)
        if (t != itPieSlice) all.push_back(t);
    return all;
}

// The pages of the product data an element gives its products.
template <class T>
void AddDynBasePages(TFormDecl& d) {
    // Adds two pages, used by both the generator and the continuous generator. The class T only
    // decides through which element the data is reached; control names and captions are the same
    // for both, so a caller can hide single controls by name afterwards.
    d.Page("TbDynamiksII", "Dynamiks II")
        .Add(ComMy("DynEinsinkTiefe", "Einsinktiefe", BaseField<T>(&TDynBaseData::DynEinsinkTiefe_my, "DynEinsinkTiefe_my"))
                 .Range(0, 10))
        .Add(Com("DynVSpeed", "Fallgeschwindigkeit", usSpeedSet,
                 BindFn<T>([](const T& g) { return korvex::MyToSi(BaseOf(g).DynVSpeed_my_s); },
                                      [](T& g, double v) {
                                          // NaN stands for no usable number and leaves the stored
                                          // speed as it is. Cast to an integer, it would have no
                                          // defined value.
                                          if (std::isnan(v)) return;
                                          // The form works in metres per second, the data in whole
                                          // micrometres per second: 0.5 becomes 500000. The upper
                                          // limit of 100 gives 100000000, which still fits into
                                          // int32_t; a range above about 2147 would not.
                                          SetBaseField(g, &TDynBaseData::DynVSpeed_my_s, MyOf(v), "DynVSpeed_my_s");
                                      }))
                 .Range(0, 100));
    // One row of the tables below: the control's name, the text beside it, the member it is bound
    // to and the name its undo step carries. A new flag of the product data needs one more row and
    // nothing else.
    struct Flag {
        const char* Name;
        const char* Caption;
        bool TDynBaseData::*Field;
        const char* Setter;
    };
    // These flags go to the second page. The rows become check boxes in the order given here.
    static const Flag flags2[] = {
        {"CbFillable", "Füllbar", &TDynBaseData::DynFillable, "DynFillable"},
        {"CbStorable", "Speicherbar", &TDynBaseData::DynStorable, "DynStorable"},
        {"CbInaktiv", "Inaktiv", &TDynBaseData::DynInaktivDyn, "DynInaktivDyn"},
        {"CbNurXKolli", "Kollision nur in X", &TDynBaseData::DynNurX_Kolli, "DynNurX_Kolli"},
        {"CbNurYKolli", "Kollision nur in Y", &TDynBaseData::DynNurY_Kolli, "DynNurY_Kolli"},
        {"CbEigeneListe", "Eigene Liste", &TDynBaseData::DynUnGreifbar, "DynUnGreifbar"},
        {"CbTurnable", "Drehbar", &TDynBaseData::DynTurnable, "DynTurnable"},
        {"CbCenterPoints", "Center-Punkte", &TDynBaseData::DynCenterPoints, "DynCenterPoints"},
        {"CbEdgePoints", "Kanten-Punkte", &TDynBaseData::DynEdgePoints, "DynEdgePoints"},
        {"CbKeineInnenEcken", "Keine Innen-Ecken", &TDynBaseData::DynKeineInnenEcken, "DynKeineInnenEcken"},
    };
    // Adds to the page opened last, so this loop has to stay ahead of the next call of Page.
    for (const Flag& fl : flags2) d.Add(Check(fl.Name, fl.Caption, BaseBool<T>(fl.Field, fl.Setter)).InGroup("Basis"));
    // The picture types follow "Füllbar".
    d.Change("CbFillable", [](TControlDecl& c) {
        // The flag that tells filling from a user's change is ignored: the handler runs in both
        // cases, so the list of pictures is already right when the form opens on a fillable
        // product.
        c.OnChange = [](TFormState& f, bool) {
            auto* fill = dynamic_cast<controls::ChickBoxModel*>(f.Model("CbFillable"));
            auto* it = dynamic_cast<controls::ImageTypePanelModel*>(f.Model("DynImageTypePanel"));
            // The two controls sit on different pages and are looked up by name. When either has
            // no model there is nothing to adjust.
            if (!fill || !it) return;
            controls::TOrdinalSet s;
            // Only a clearly checked box narrows the list to box and cylinder. An unchecked box,
            // or one in any other state, gives the full list.
            for (int32_t t : DynImageTypes(fill->State() == controls::TCheckState::Checked)) s.Include(static_cast<uint32_t>(t));
            it->SetAllowedImageTypes(s);
        };
    });
    // The picture panel starts with the full list; the handler of CbFillable cuts it down once the
    // state of that box is known.
    d.Page("TbDynamiksIII", "Dynamiks III")
        .Add(ImageType("DynImageTypePanel", DynImageType<T>()).AllowedValues(DynImageTypes(false)))
        .Add(Colour("DynNormalColor", "Farbe", BaseField<T>(&TDynBaseData::DynNormalColor, "DynNormalColor")))
        .Add(Colour("DynAlarmColor", "Alarm-Farbe", BaseField<T>(&TDynBaseData::DynAlarmColor, "DynAlarmColor")));
    // The flags on how a product looks and which labels it carries, built in the same way as the
    // table above but in a group of their own.
    static const Flag flags3[] = {
        {"CbRandomColor", "Zufällige Farbe", &TDynBaseData::DynRandomColor, "DynRandomColor"},
        {"CbSichtbarWieGen", "Sichtbar wie Generator", &TDynBaseData::DynSichtBarWieGen, "DynSichtBarWieGen"},
        {"CbMitLabel", "Label", &TDynBaseData::DynMitLabel, "DynMitLabel"},
        {"CbBarCodeLabel", "Barcode", &TDynBaseData::DynBarCodeLabel, "DynBarCodeLabel"},
        {"CbNurIdLabel", "Nur ID", &TDynBaseData::DynNurIdLabel, "DynNurIdLabel"},
        {"CbRfidLabel", "RFID", &TDynBaseData::DynRfidLabel, "DynRfidLabel"},
    };
    for (const Flag& fl : flags3) d.Add(Check(fl.Name, fl.Caption, BaseBool<T>(fl.Field, fl.Setter)).InGroup("Darstellung"));
}

// A bit form with the pages of the product data added. The first page holds what concerns the
// generator itself, the pages from TbDynamiksI on describe the products it makes.
TFormDecl MakeGeneratorForm() {
    TFormDecl d = BitFormDecl("TGeneratorForm", "Dynamik erzeugen");
    ShowBitUseButton(d);
    d.Hide(bitform::Typ);
    const std::vector<TItem> buendig = {{"Keine", tb2None, {}}, {"Links", tb2Lks, {}}, {"Mitte", tb2Mit, {}}, {"Rechts", tb2Rec, {}}};
    // True unless the box "like the generator" is checked. A form without that box counts as not
    // checked, so the size and alignment controls stay usable. The controls using this name
    // CpWieGenerator as the one they depend on.
    const auto notLikeGenerator = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("CpWieGenerator"));
        return !c || c->State() != controls::TCheckState::Checked;
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Com("CpFreq", &TElGenerator::FDelay_SI).Range(0.1, 3600));
    d.Page("TbDynamiksI", "Dynamiks I")
        .Add(Check("CpWieGenerator", &TElGenerator::FEqualDynSize))
        .Add(Vect("VpDynSize", korvex::FieldOf(&TElGenerator::FFDynSize).FCaption, 2, Bind(&TElGenerator::FFDynSize))
                 .EnabledIf({"CpWieGenerator"}, notLikeGenerator));
    // The letters become part of the control names: axis 0 gives EdAbwX and FeatureBuendigCtrlX.
    // Those names identify the controls, so the letters cannot be changed as if they were mere
    // captions.
    const char* axes[] = {"X", "Y", "Z"};
    // The loop variable is captured by value. By reference, the bindings would refer to a variable
    // that is gone when the form is used.
    for (int a = 0; a < 3; ++a)
        d.Add(Num("EdAbw" + std::string(axes[a]), "Random Size " + std::string(axes[a]) + " ±",
                  BindFn<TElGenerator>([a](const TElGenerator& g) { return g.GetSizeChange(a); },
                                       [a](TElGenerator& g, int32_t v) { g.SetSizeChange(a, v); }))
                  .Range(0, 99999999)
                  .InGroup("Abweichung"));
    // A second loop instead of one shared with the above, so that the three size deviations come
    // first and the three alignments after them.
    for (int a = 0; a < 3; ++a)
        d.Add(Radio("FeatureBuendigCtrl" + std::string(axes[a]), "Ausrichtung " + std::string(axes[a]), buendig, Alignment(a))
                  .InGroup("Ausrichtung")
                  .EnabledIf({"CpWieGenerator"}, notLikeGenerator));
    d.Add(Signal("ValPBarCode", 1, "Barcode").Formats({atSWord, atSDWord, atSingle}));
    // The shared pages are added only now, which puts them behind the generator's first product
    // page and before the page on its own picture.
    AddDynBasePages<TElGenerator>(d);
    d.Page("TbDarstellung", "Darstellung").Add(Label("LGenBild", "Ändert das Bild des Generators, nicht des Dynamiks!"));
    return d;
}

// ---- linear mover ------------------------------------------------------------------------------

// Moves the hot point between two scans (the scan moves the children with it).
void PlaceHotPoint(TElLinearEndS& el, double v) {
    // Asks for the gap between two scans with a limit of 200 ms. If it is not granted the move is
    // dropped: moving the hot point in the middle of a scan would change the position the scan is
    // working with.
    TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
    if (!hold.Granted()) return;
    el.SetHPointEdit(v);
}

TProp<TElLinearEndS, double> HotPoint() {
    return BindFn<TElLinearEndS>([](const TElLinearEndS& el) { return el.HPoint_SI; },
                                 [](TElLinearEndS& el, double v) {
                                     // NaN compares unequal to everything, so the inequality alone
                                     // would let it through; hence the separate test. An unchanged
                                     // value takes no hold and does not disturb the simulation.
                                     if (!std::isnan(v) && v != el.HPoint_SI) PlaceHotPoint(el, v);
                                 });
}

// Makes a binding for a value inside one of the linear element's sensors. The member pointer says
// which sensor, so the same getter and setter serve either end switch. The setter gets the element
// as well, because the range of the end switch is measured from the element's length. V is named
// by the caller, since it cannot be deduced from a lambda.
template <class V>
TProp<TElLinearEndS, V> SensorProp(TPrivaterSensor TElLinearEndS::*sensor, std::function<V(const TPrivaterSensor&)> get,
                                   std::function<void(TPrivaterSensor&, const TElLinearEndS&, V)> set) {
    return BindFn<TElLinearEndS>([sensor, get](const TElLinearEndS& el) { return get(el.*sensor); },
                                 [sensor, set](TElLinearEndS& el, const V& v) { set(el.*sensor, el, v); });
}

// The controls a sensor's signal panel switches on and off.
void FollowSensorUse(TFormState& f, const std::string& panel, std::vector<std::string> controls) {
    // Panels are found by name. Without a model for this one its use is unknown, and the dependent
    // controls keep their state.
    auto* p = dynamic_cast<IntfPanelModel*>(f.Model(panel));
    if (!p) return;
    const bool used = p->GetPanelUsed();
    // A control is enabled only while the signal is used and the plant stands still. Names without
    // a model are skipped, so a form may leave out some of the controls listed.
    for (const std::string& c : controls)
        if (controls::ControlModel* m = f.Model(c)) m->SetEnabled(used && !f.Running());
}

// Builds the controls of one end switch. Here nr is 1 for the beginning and 2 for the end; it
// forms the names, so the two sets do not collide on their common page, and nr - 1 is the number
// of the signal. The sensor is passed separately and must belong to the same end.
void AddEndSwitch(TFormDecl& d, int nr, TPrivaterSensor TElLinearEndS::*sensor) {
    const std::string n = std::to_string(nr);
    const std::string group = nr == 1 ? "Anfang" : "Ende";
    const std::string panel = nr == 1 ? "IpBegin" : "IpEnde";
    const std::string typ = nr == 1 ? "TcbTypBegin" : "TcbTypEnde";
    // These names are used by the behaviour of the signal panel below and have to agree with the
    // controls declared after it.
    const std::vector<std::string> follows = {"SpNamePriv" + n, typ, "CpBereich" + n};
    d.Add(Label("LName" + n, nr == 1 ? "Endschalter am Anfang:" : "Endschalter am Ende:").InGroup(group))
        .Add(Signal(panel, nr - 1)
                 .InGroup(group)
                 .Behaviour([panel, follows](TFormState& f, bool filling) {
                     // Inverting is forbidden once, at filling. The second step runs at filling
                     // and at each change, so switching the signal off greys the name, type and
                     // range at once.
                     if (filling)
                         if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(panel))) p->SetInvertForbidden(true);
                     FollowSensorUse(f, panel, follows);
                 }))
        .Add(String("SpNamePriv" + n, "Name",
                    SensorProp<std::string>(sensor, [](const TPrivaterSensor& s) { return s.FName; },
                                            [](TPrivaterSensor& s, const TElLinearEndS&, std::string v) { s.SetName(v); }))
                 .InGroup(group))
        .Add(TypCombo(typ, "Typ",
                      SensorProp<TSchalterTypV33>(sensor, [](const TPrivaterSensor& s) { return s.FFTyp; },
                                                  [](TPrivaterSensor& s, const TElLinearEndS&, TSchalterTypV33 v) { s.SetTyp(v); }))
                 .InGroup(group));
    // At the beginning the range runs from zero to FMax_my, so the typed value is stored directly.
    // MyOf rounds before it casts: 0.3 becomes 300000 even if the product falls just short of it.
    if (nr == 1)
        d.Add(Com("CpBereich1", "Bereich", usWaySet,
                  SensorProp<double>(sensor, [](const TPrivaterSensor& s) { return korvex::MyToSi(s.FMax_my); },
                                     [](TPrivaterSensor& s, const TElLinearEndS&, double v) {
                                         if (!std::isnan(v)) s.SetMax_my(MyOf(v));
                                     }))
                  .InGroup(group));
    else
        // The range before the end: the switch keeps its distance from the end.
        d.Add(Com("CpBereich2", "Bereich", usWaySet,
                  SensorProp<double>(
                      sensor, [](const TPrivaterSensor& s) { return s.FOwnerEl->Length_SI - korvex::MyToSi(s.FMin_my); },
                      [](TPrivaterSensor& s, const TElLinearEndS& el, double v) {
                          // The end switch stores where its range starts, counted from the
                          // beginning. With a length of 2 m and a typed range of 0.3 m, FMin_my
                          // becomes 1700000; the getter turns that back into 2 - 1.7 = 0.3.
                          if (!std::isnan(v)) s.SetMin_my(MyOf(el.Length_SI - v));
                      }))
                  .InGroup(group));
    // The sensors have no scripts of their own any more: the element's one script serves.
    const std::string info = std::string(nr == 1 ? "#110718_0834" : "#110718_0835") + "\r\nEs gibt nur noch ein Script pro Element";
    d.Add(Button("BScriptES" + n, "Script", [info](TFormState&) { InfoBox(info); }).InGroup(group));
}

// The hot spot comes first, then a page with both end switches, then the page for position
// sensing. The signals are numbered through all of it: 0 and 1 for the switches, 2 for the
// position.
TFormDecl MakeLinearForm() {
    TFormDecl d = GetriebenFormDecl("TLinearEndSForm", &TElLinearEndS::AntrOk);
    d.Caption = {};
    d.Page("TbAllgemein", "Allgemein")
        .Add(TrackBar("TrackLHotspot", "CpHotSpot", 100))
        .Add(Com("CpHotSpot", "Hotspot", usWaySet, HotPoint())
                 .AsHotspot()
                 .Range(0, 1e6)
                 .KeepEnabledWhileRunning()
                 .Behaviour([](TFormState& f, bool filling) {
                     // The behaviour runs in two situations. At filling it only sets the upper
                     // limit to the element's length, which replaces the wide limit of 1e6 given
                     // in the declaration. At a change it moves the hot point while the user is
                     // still dragging.
                     auto* el = korvex::OfFamily<TElLinearEndS>(&f.Object());
                     auto& c = f.Control<ComPanelModel>("CpHotSpot");
                     if (!el) return;
                     if (filling) {
                         c.SetMaxVal(el->Length_SI);
                         return;
                     }
                     // A hot spot dragged by hand acts at most every 20 ms; OK takes the rest.
                     using Clock = std::chrono::steady_clock;
                     // Static, so it is shared by all open forms of this kind and outlives each of
                     // them.
                     static Clock::time_point last{};
                     const Clock::time_point now = Clock::now();
                     // Changes that come less than 20 ms after the last one acted on are skipped:
                     // of changes at 0, 10 and 25 ms, the first and third move the hot point. A
                     // group is not moved live at all, since this code would reach only one of its
                     // elements.
                     if (f.Group() || now - last < std::chrono::milliseconds(20)) return;
                     last = now;
                     PlaceHotPoint(*el, c.GetWert_SI());
                 }))
        .Add(LiveBool<TElLinearEndS>("BpGeklammert", "Geklammert", "", [](const TElLinearEndS& el) {
            return el.FGeklammertVon != nullptr;
        }))
        .Add(Button("BGeklammert", "Klammer",
                    [](TFormState& f) {
                        // The clamp is released or operated at the element that holds this one,
                        // not here. With nothing clamping, the button does nothing.
                        if (auto* el = korvex::OfFamily<TElLinearEndS>(&f.Object()); el && el->FGeklammertVon)
                            el->FGeklammertVon->EdiModulStart(nullptr);
                    })
                 .KeepEnabledWhileRunning());
    d.Page("TbEndschalter", "Endschalter");
    AddEndSwitch(d, 1, &TElLinearEndS::EndS1);
    AddEndSwitch(d, 2, &TElLinearEndS::EndS2);
    // The controls that are of use only while the position signal is used. The list is captured by
    // value in the behaviour below, so it survives this function.
    const std::vector<std::string> follows = {"SpNameSpion", "FrgPosition", "CpSkalPos", "CpOffset", "CpAnzeige"};
    const auto spion = &TElLinearEndS::Spion;
    d.Page("TbPosition", "Position")
        .Add(Label("LName3", "Positionserfassung:"))
        .Add(Signal("IpPosition", 2).Behaviour([follows](TFormState& f, bool) { FollowSensorUse(f, "IpPosition", follows); }))
        .Add(String("SpNameSpion", "Name",
                    SensorProp<std::string>(spion, [](const TPrivaterSensor& s) { return s.FName; },
                                            [](TPrivaterSensor& s, const TElLinearEndS&, std::string v) { s.SetName(v); })))
        .Add(Radio("FrgPosition", "Format",
                   {{"INT", atSWord, {}}, {"DINT", atSDWord, {}}, {"REAL", atSingle, {}}, {"LREAL", atReal, {}}},
                   SensorProp<TAmorphType>(spion, [](const TPrivaterSensor& s) { return s.FPosition.FAmorphType; },
                                           [](TPrivaterSensor& s, const TElLinearEndS&, TAmorphType v) { s.SetPositionType(v); })))
        .Add(Com("CpSkalPos", "Skalierung", usWaySet,
                 SensorProp<double>(spion, [](const TPrivaterSensor& s) { return s.FPosition.Skal_SI_digit; },
                                    [](TPrivaterSensor& s, const TElLinearEndS&, double v) { s.SetSkal_SI_digit(v); })))
        .Add(Com("CpOffset", "Offset", usWaySet,
                 SensorProp<double>(spion, [](const TPrivaterSensor& s) { return s.FPosition.Offset_SI; },
                                    [](TPrivaterSensor& s, const TElLinearEndS&, double v) { s.SetOffset_SI(v); }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // The offset is taken as soon as it changes, without waiting for OK, so the
                     // sensor already works with it while the form is open.
                     if (!filling) f.TakeWithoutClose({"CpOffset"});
                 }))
        .Add(Num("CpAnzeige", "--> Anzeige",
                 BindFn<TElLinearEndS>(
                     [](const TElLinearEndS& el) {
                         // The number the sensor shows the PLC now.
                         const TPosition& p = el.Spion.FPosition;
                         // Position plus offset, divided by the way one digit stands for. At 1.2 m
                         // with an offset of 0.3 m and 0.001 m per digit the PLC sees 1500. A
                         // scale of zero shows 0 instead of dividing by it.
                         return p.Skal_SI_digit != 0 ? (el.HPoint_SI + p.Offset_SI) / p.Skal_SI_digit : 0.0;
                     },
                     [](TElLinearEndS&, double) {}))
                 .Behaviour([](TFormState& f, bool filling) {
                     if (filling) {
                         // The number belongs to the position of one element, so for a group the
                         // control is not shown.
                         f.SetShown("CpAnzeige", !f.Group());
                         return;
                     }
                     // The binding of this control has an empty setter: a typed number is not a
                     // value of the element but is used here to find the offset. OK therefore
                     // writes nothing for it.
                     auto* el = korvex::OfFamily<TElLinearEndS>(&f.Object());
                     if (!el || f.Group()) return;
                     // The offset that makes the current position show the typed number.
                     el->Spion.TeachOffset(f.Control<controls::NumPanelModel>("CpAnzeige").GetWert_SI());
                     // Puts the taught offset into its control. Otherwise that control would still
                     // hold the former number, and OK would write it over the new one.
                     f.Control<ComPanelModel>("CpOffset").SetWert_SI(el->Spion.FPosition.Offset_SI);
                 }))
        .Add(Button("BScriptSpion", "Script",
                    [](TFormState&) { InfoBox("#110718_0836\r\nEs gibt nur noch ein Script pro Element"); }));
    return d;
}

// ---- joint -------------------------------------------------------------------------------------

TFormDecl MakeGelenkForm() {
    // Offers three ways to turn the joint: by a delta that can be dragged, by reset buttons with
    // and without releasing the axis mother, and by the angle of a crank that drives it.
    TFormDecl d = GetriebenFormDecl("TGelenk2Form", &TElGelenk2::AntrOk);
    d.Caption = "Edit Gelenk 2";
    // The joint's position is its angle.
    d.Change("LpIstPosForm", [](TControlDecl& c) {
        // The control comes from the driven base form with a unit for ways. The unit can be set
        // only on the live model, hence at filling and not in the declaration.
        c.OnChange = [](TFormState& f, bool filling) {
            if (filling) f.Control<controls::LabelPanelModel>("LpIstPosForm").SetUnitsSetType(usPhiSet);
        };
    });
    // The delta turns the joint and its sons by the difference to the delta applied last,
    // between two scans.
    const auto turn = [](TElGelenk2& g, double v) {
        // The comparison is with the delta already applied, so the live change and the later OK
        // can both call this with the same value and the second call has nothing left to turn. NaN
        // needs its own test because it equals nothing.
        if (std::isnan(v) || v == g.EditAlfa) return;
        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
        if (hold.Granted()) g.SetDeltaHotspot(v);
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Label("LWinkelOhneLoesenDerAchsmutter", "Winkel ohne lösen der Achsmutter").InGroup("Delta"))
        .Add(TrackBar("TrackLHotspot", "CpHotSpot", 144)  // one step is 5 degrees
                 .InGroup("Delta")
                 .EnabledIf({}, [](const TFormState& f) { return !f.Group(); }))
        .Add(Com("CpHotSpot", "Delta Hotspot", usPhiSet,
                 BindFn<TElGelenk2>([](const TElGelenk2& g) { return g.EditAlfa; }, turn))
                 .AsHotspot()
                 .Range(-2 * std::numbers::pi, 2 * std::numbers::pi)
                 .InGroup("Delta")
                 .KeepEnabledWhileRunning()
                 .Behaviour([turn](TFormState& f, bool filling) {
                     // The cast fails for an object that is no joint, and then neither part of the
                     // behaviour runs.
                     auto* g = dynamic_cast<TElGelenk2*>(&f.Object());
                     if (!g) return;
                     if (filling) {
                         // Every form starts from no delta.
                         g->EditAlfa = g->DeltaSave = 0;
                         // The control is set to zero together with the element's two fields. If
                         // it kept an old value, OK would see a difference to EditAlfa and turn
                         // the joint.
                         f.Control<ComPanelModel>("CpHotSpot").SetWert_SI(0);
                         return;
                     }
                     // For a group nothing turns while dragging; the binding applies the delta to
                     // the elements when the form is taken.
                     if (!f.Group()) turn(*g, f.Control<ComPanelModel>("CpHotSpot").GetWert_SI());
                 }))
        .Add(Button("BNachNull", "-> 0",
                    [](TFormState& f) {
                        // Setting the value and then reporting it as a user's change makes the
                        // button act like typing zero: the behaviour of the control runs and turns
                        // the joint back.
                        auto& c = f.Control<ComPanelModel>("CpHotSpot");
                        c.SetWert_SI(0);
                        c.DoUserChange();
                    })
                 .InGroup("Delta")
                 .KeepEnabledWhileRunning());
    d.Page("TbParameter", "Parameter")
        .Add(Label("LResetMit", "Hiermit wird NACH Lösen der Achsmutter das Gelenk auf die Nullstellung gedreht."))
        .Add(Button("BResetPosition", "Position -> 0",
                    [](TFormState& f) {
                        // This button calls ResetPosition, the one below
                        // ResetPositionOhneAchmutterLoesen. Both act at once and do not wait for
                        // OK, and both do nothing when the hold is not granted within its limit.
                        if (auto* g = dynamic_cast<TElGelenk2*>(&f.Object())) {
                            TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                            if (hold.Granted()) g->ResetPosition();
                        }
                    }))
        .Add(Label("LResetOhne", "Hiermit wird OHNE Lösen der Achsmutter das Gelenk auf die Nullstellung gedreht."))
        .Add(Button("BResetPositionOhne", "Position -> 0 ",
                    [](TFormState& f) {
                        if (auto* g = dynamic_cast<TElGelenk2*>(&f.Object())) {
                            TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                            if (hold.Granted()) g->ResetPositionOhneAchmutterLoesen();
                        }
                    }));
    // Goes back to the first page for two hidden controls. CpWinkel sets the absolute angle,
    // unlike the delta above, which turns by a difference.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TElGelenk2>("LpAktWinkel", "Aktueller Winkel", usPhiSet, [](const TElGelenk2& g) { return g.Alfa(); })
                 .Hide())
        .Add(Com("CpWinkel", "Winkel", usPhiSet,
                 BindFn<TElGelenk2>([](const TElGelenk2& g) { return g.Alfa(); },
                                    [](TElGelenk2& g, double v) {
                                        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                                        // The write happens only for a real number and only inside
                                        // a granted hold; otherwise the joint keeps its angle.
                                        if (!std::isnan(v) && hold.Granted()) g.SetAlfa(v);
                                    }))
                 .Hide());
    // A joint turned by a crank takes the crank's angle as its own.
    d.OnTaken = [](TFormState&, TModul& m) {
        // Runs when the form's values have been taken, so a drive chosen in this form is already
        // looked at. If the object is no joint, or its first running drive is no crank, the
        // pointer is null and the angle stays as entered.
        auto* g = dynamic_cast<TElGelenk2*>(&m);
        auto* crank = g ? dynamic_cast<TAntrGelenk*>(g->GetRunAntrieb1()) : nullptr;
        if (!crank) return;
        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
        if (!hold.Granted()) return;
        // EditAlfa gets the crank's position first and SetAlfa is then called with that same
        // number, so the stored delta and the angle agree afterwards.
        g->EditAlfa = crank->Stellung_SI();
        g->SetAlfa(g->EditAlfa);
    };
    return d;
}

// ---- bit elements ------------------------------------------------------------------------------

TFormDecl MakeHakenForm() {
    // Three boxes depend on each other in a chain: checking CBFlaecheZPlus disables the turnable
    // box, and an unchecked turnable box disables CBDrehDyn.
    TFormDecl d = BitFormDecl("THakenForm");
    d.Caption = {};
    // A missing box counts as not turnable, so CBDrehDyn stays disabled.
    const auto turnable = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model(bitform::Drehbar));
        return c && c->State() == controls::TCheckState::Checked;
    };
    // The opposite default to the test above: without the box, or with it unchecked, turning
    // remains allowed.
    const auto notTopOnly = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("CBFlaecheZPlus"));
        return !c || c->State() != controls::TCheckState::Checked;
    };
    // Adds the condition to a control the bit form has declared already. The box it depends on is
    // declared only further down; the link is by name, so the order in this function does not
    // matter.
    d.Change(bitform::Drehbar, [notTopOnly](TControlDecl& c) { c.EnabledWhen = {{"CBFlaecheZPlus"}, notTopOnly}; });
    d.Page("TbOptionen", "Optionen")
        .Add(Check("cbIgnoreX", &TElHaken::FIgnoreX).InGroup("Bewegung ignorieren in : "))
        .Add(Check("cbIgnoreY", &TElHaken::FIgnoreY).InGroup("Bewegung ignorieren in : "))
        .Add(Check("cbIgnoreZ", &TElHaken::FIgnoreZ).InGroup("Bewegung ignorieren in : "))
        .Add(Check("CBDrehDyn", &TElHaken::FDrehDyn)
                 .EnabledIf({bitform::Drehbar}, turnable))
        .Add(Check("CBFlaecheZPlus", &TElHaken::FFlaecheZPlus))
        // The file keeps whole degrees in one byte: 1 to 90 degrees.
        .Add(Com("CpMaxWinkel", "Max. Angle", usPhiSet, Bind(&TElHaken::FMaxWinkel_SI, &TElHaken::SetMaxWinkel_SI))
                 .Range(std::numbers::pi / 180, std::numbers::pi / 2));
    return d;
}

TFormDecl MakeAHakenForm() {
    TFormDecl d = BitFormDecl("TAHakenForm");
    d.Add(Signal("IpLastAmHaken", 1));
    return d;
}

// The element keeps its direction in two flags, FStarkX for the axis and FStarkp for the sign. The
// form shows them as one choice of four, which makes sense only while FStark is set.
TFormDecl MakeSchieberForm() {
    TFormDecl d = BitFormDecl("TSchieberForm");
    ShowBitUseButton(d);
    d.Hide(bitform::Drehbar);
    // Reads the box in the form, not the element, so the direction group is enabled as soon as the
    // user checks it and before anything is stored.
    const auto fast = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("CbStark"));
        return c && c->State() == controls::TCheckState::Checked;
    };
    // X-, Y-, X+, Y+ from the two flags: along x, and positive.
    enum : uint8_t { kXm, kYm, kXp, kYp, kNone = 255 };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbNurAmRand", &TElSchieber::FNurAmRand))
        .Add(Check("CbStark", &TElSchieber::FStark))
        .Add(Radio("RgRichtung", "Richtung", {{"X-", kXm, {}}, {"Y-", kYm, {}}, {"X+", kXp, {}}, {"Y+", kYp, {}}},
                   BindFn<TElSchieber>(
                       [](const TElSchieber& s) -> uint8_t {
                           // kNone is not among the items, so no button matches it. FStarkX true
                           // with FStarkp false gives kXm, shown as X-.
                           if (!s.FStark) return kNone;
                           return s.FStarkX ? (s.FStarkp ? kXp : kXm) : (s.FStarkp ? kYp : kYm);
                       },
                       [](TElSchieber& s, uint8_t v) {
                           // Splits the choice into the two flags: Y+ stores false for the axis
                           // and true for the sign. kNone leaves both as they were, so the last
                           // direction survives while the pusher is not fast.
                           if (v == kNone) return;
                           korvex::SetField(s, &TElSchieber::FStarkX, v == kXm || v == kXp);
                           korvex::SetField(s, &TElSchieber::FStarkp, v == kXp || v == kYp);
                       }))
                 .EnabledIf({"CbStark"}, fast));
    // A pusher that is not fast has no direction: the group shows no choice, greyed, and
    // is not marked as a value never set (which would paint it light red).
    d.Change("RgRichtung", [](TControlDecl& c) {
        // Wraps the existing fill function. The old one is copied into the capture before the
        // assignment replaces it. It must run first: ShowNone after it has the last word, whereas
        // the other way round the normal fill would mark the group again.
        c.Binding.SetData = [set = c.Binding.SetData](controls::ControlModel& m, TModul& o, const TBindContext& ctx) {
            set(m, o, ctx);
            if (auto* s = dynamic_cast<const TElSchieber*>(&o); s && !s->FStark)
                if (auto* g = dynamic_cast<controls::ComRadioGroupModel*>(&m)) g->ShowNone();
        };
    });
    return d;
}

// Wedge directions name two axes, and their order counts: X+ Y+ and Y+ X+ are separate values. The
// picture cannot be chosen here, because it comes from the direction.
TFormDecl MakeKeilForm() {
    TFormDecl d = BitFormDecl("TKeilForm");
    d.Hide("BApplyImageType");
    d.Change("StatImageTypePanel", [](TControlDecl& c) { c.EnabledWhen = {{}, [](const TFormState&) { return false; }}; });
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("GbKeilRichtung", "Richtung",
                   {{"X+ Y+", krXpYp, {}}, {"X+ Y-", krXpYm, {}}, {"X- Y+", krXmYp, {}}, {"X- Y-", krXmYm, {}},
                    {"Y+ X+", krYpXp, {}}, {"Y+ X-", krYpXm, {}}, {"Y- X+", krYmXp, {}}, {"Y- X-", krYmXm, {}},
                    {"X", krX, {}}, {"Y", krY, {}}},
                   BindFn<TElKeil>([](const TElKeil& k) { return k.FKeilRichtung; },
                                   [](TElKeil& k, TKeilRichtung r) {
                                       // An unchanged direction leaves the picture alone. For a
                                       // new one the direction is stored before SetKeilImageType
                                       // is called, since that call gets no argument and has to
                                       // find the direction in the element.
                                       if (r == k.FKeilRichtung) return;
                                       k.SetKeilRichtung(r);
                                       k.SetKeilImageType();
                                   }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // The picture follows the direction at once.
                     if (!filling) f.TakeWithoutClose({"GbKeilRichtung"});
                 }));
    return d;
}

// A bit form with a page of its own for creating a cam at the switch's position.
TFormDecl MakeEndSForm() {
    TFormDecl d = BitFormDecl("TEndSForm");
    d.Caption = "Edit Endschalter";
    // The contact type says what the bit means; an inverted bit would say it twice.
    d.Change(bitform::Bit, [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            // The panel needs this once, when the form is filled; later changes by the user do not
            // undo it.
            if (!filling) return;
            if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(bitform::Bit))) {
                p->SetUseButtonVisible(false);
                p->SetInvertForbidden(true);
            }
        };
    });
    // A cam for a switch that no particular element actuates; one switch at a time.
    const char* spezial = " Nur für Endschalter, die nicht durch ein bestimmtes Element betätigt werden";
    // Both controls on this page concern one particular switch, so they are greyed for a group.
    const auto alone = [](const TFormState& f) { return !f.Group(); };
    d.Page("TbSpezial", "Spezial")
        .Add(Button("BErzeugeNase", "Erzeuge Nase an dieser Position",
                    [](TFormState& f) {
                        // Tests for a group once more although the button is disabled then, so the
                        // action does not depend on the state of the control.
                        if (auto* e = dynamic_cast<TElEndS*>(&f.Object()); e && !f.Group()) e->EdiErzeugeNase();
                    })
                 .InGroup(spezial)
                 .EnabledIf({}, alone))
        .Add(Text<TElEndS>("EpWirdBefestigtAn", "Wird befestigt an :",
                           [](const TElEndS& e) {
                               // Shows what the cam would be fastened to. NaseVater may return
                               // null, and the text then says that nothing is assigned.
                               const TElStatik* v = e.NaseVater();
                               return v ? v->GetElName() : std::string("nicht zugeordnet");
                           })
                 .InGroup(spezial)
                 .EnabledIf({}, alone));
    return d;
}

// Binds one member of the sticker's set to a check box.
TProp<TElSticker, bool> StickBit(TStickTyp t) {
    return BindFn<TElSticker>([t](const TElSticker& s) { return s.StickSet.Has(t); },
                              [t](TElSticker& s, bool on) {
                                  // Copies the set, changes one entry and hands the whole set back
                                  // through SetStickSet. Each of the three boxes starts from the
                                  // set as it is at that moment, so writing them one after the
                                  // other on OK loses none of the changes.
                                  TStickSet v = s.StickSet;
                                  v.Set(t, on);
                                  s.SetStickSet(v);
                              });
}

TFormDecl MakeStickerForm() {
    TFormDecl d = BitFormDecl("TStickerForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBDynamiks", "Dynamiks", StickBit(stDynamiks)).InGroup("Klebt an "))
        .Add(Check("CBSemiDynamiks", "SemiDynamiks", StickBit(stSemiDynamiks)).InGroup("Klebt an "))
        .Add(Check("CBStatiks", "Statiks", StickBit(stStatiks)).InGroup("Klebt an "))
        .Add(Check("CBJumpBack", &TElSticker::FJumpBack))
        .Add(Text<TElSticker>("EpSticked", "Klebt zur Zeit an :",
                              [](const TElSticker& s) { return s.Sticked ? s.Sticked->GetElName() : std::string("nix"); }))
        .Add(Button("BOrigin", "-> Frei", [](TFormState& f) {
            auto* s = dynamic_cast<TElSticker*>(&f.Object());
            if (!s || f.Group()) return;
            {
                // The inner block ends the hold before the label is touched, so the simulation
                // waits only for EdiFrei. Without a granted hold the function leaves early and the
                // label keeps its text, because the sticker was not freed.
                TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                if (!hold.Granted()) return;
                s->EdiFrei();
            }
            // Sets the text by hand so the form shows the result at once. The word is the same the
            // getter above gives when nothing is stuck to.
            if (auto* t = dynamic_cast<controls::TextLabelModel*>(f.Model("EpSticked"))) t->SetText("nix");
        }));
    return d;
}

// Four independent boxes for the kinds of element the latch acts on; none of them excludes
// another.
TFormDecl MakeKlinkeForm() {
    TFormDecl d = BitFormDecl("TKlinkeForm");
    const char* group = "Wirkt auf : ";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbHaken", &TElKlinke::FKlinkeHaken).InGroup(group))
        .Add(Check("CbSchieber", &TElKlinke::FKlinkeSchieber).InGroup(group))
        .Add(Check("CbKeile", &TElKlinke::FKlinkeKeile).InGroup(group))
        .Add(Check("CbSticker", &TElKlinke::FKlinkeSticker).InGroup(group));
    d.Change(bitform::Bit, [](TControlDecl& c) { c.Hint = "Welches Bit soll die Klinke\r\nzum Haken oder Sticker uebertragen?"; });
    return d;
}

// Uses three signals, numbered 0 to 2 across two pages. The distance signal can be used only while
// its correction box is checked.
TFormDecl MakeMarkerForm() {
    TFormDecl d = AmorphAdrFormDecl("TMarkerForm");
    const auto vaterIsGenerator = [](const TFormState& f) {
        auto* m = dynamic_cast<TElMarker*>(&f.Object());
        // The test for null comes first and guards the access to FVater. OfFamily is used where
        // other places cast directly, and the answer depends only on whether it returns an
        // element.
        return m && korvex::OfFamily<TElGenerator>(m->FVater) != nullptr;
    };
    const auto correct = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("cbCorrectDistance"));
        return c && c->State() == controls::TCheckState::Checked;
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpAktiv", 0))
        .Add(Check("cbCorrectDistance", &TElMarker::FCorrDistance))
        .Add(Signal("ValPDistance", 1, "Only Kont-Dyns").InUnits(usWayDigitSet).EnabledIf({"cbCorrectDistance"}, correct))
        .Add(Check("cbGenVaterStartet", &TElMarker::FGenVaterStartet)
                 .EnabledIf({}, vaterIsGenerator)
                 .Behaviour([vaterIsGenerator](TFormState& f, bool filling) {
                     // The two parts run at different times. At filling, a mark that does not sit
                     // on a generator has the box cleared; at a change by the user, checking the
                     // box switches the activation signal off. Unchecking it does not switch the
                     // signal on again.
                     auto& c = f.Control<controls::ChickBoxModel>("cbGenVaterStartet");
                     // Only a generator's dyns start marks: under anything else it is off.
                     if (filling && !vaterIsGenerator(f)) c.UnChick();
                     // The father's dyns start the mark: the signal then has nothing to say.
                     if (!filling && c.State() == controls::TCheckState::Checked)
                         if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("IpAktiv"))) p->SetPanelUsed(false);
                 }));
    d.Page("TbParameter", "Parameter")
        .Add(Signal("ValPShift", 2).InUnits(usWayDigitSet).Formats({atSWord, atSDWord, atSingle, atReal}))
        .Add(Radio("CrgMarkerShiftDir", "Verschiebungsrichtung",
                   {{"Keine Verschiebung", msdNone, {}}, {"Nach X ", msdX, {}}, {"Nach Y", msdY, {}}, {"Nach Z", msdZ, {}}},
                   Bind(&TElMarker::FMarkerShiftDir)));
    return d;
}

// Makes two forms. Without transp it is the static form under a new name; with it the boxes for
// the kind of body are added, bound to TElKastTransp, so the flag may be set only for that class.
TFormDecl MakeKastenForm(std::string formClass, bool transp) {
    TFormDecl d = StatikFormDecl().Derive(std::move(formClass));
    if (!transp) return d;
    const auto pult = [](const TFormState& f) {
        auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("CbPult"));
        return c && c->State() == controls::TCheckState::Checked;
    };
    // The box for moving without children reads the flag that TEl holds but writes through
    // SetKastEdiNoExpand of the class itself.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbPult", &TElKastTransp::FIstPult).InGroup("Art"))
        .Add(Check("CbFundament", &TElKastTransp::FIstFundament).InGroup("Art"))
        .Add(Check("CbHalterung", &TElKastTransp::FIstHalterung).InGroup("Art"))
        .Add(Check("CbUnklar", &TElKastTransp::FIstUnklar).InGroup("Art"))
        .Add(Check("CbSpielStein", &TElKastTransp::FIstSpielStein).InGroup("Art"))
        .Add(Check("CbOhneKinder", "Verschieben ohne Kinder", Bind(&TEl::FEdiNoExpand, &TElKastTransp::SetKastEdiNoExpand))
                 .Behaviour([pult](TFormState& f, bool) { f.SetShown("CbOhneKinder", pult(f)); }));
    // CbOhneKinder is shown only while CbPult is checked. Both controls run the same step, at
    // filling and at changes, so the outcome does not depend on which of them is filled first.
    d.Change("CbPult", [pult](TControlDecl& c) { c.OnChange = [pult](TFormState& f, bool) { f.SetShown("CbOhneKinder", pult(f)); }; });
    return d;
}

// The cam: the format its identifier is shown and read in, and the identifier live.
TFormDecl MakeNase2Form() {
    TFormDecl d = AmorphAdrFormDecl("TNase2Form");
    std::vector<TItem> formats;
    // The radio buttons appear in this order. The captions come from AmorphTypeName, so a format
    // added here needs no text of its own.
    for (TAmorphType t : {atUByte, atSByte, atMByte, atHByte, atUWord, atSWord, atMWord, atHWord, atCWord, atUDWord,
                          atSDWord, atHDWord, atCDWord, atSingle})
        formats.push_back({AmorphTypeName(t), t, {}});
    d.Page("TbBarCode", "BarCode")
        .Add(Radio("AmorphBox", "Darstellung", std::move(formats), Bind(&TElNase2::FAmorphType)))
        .Add(Live<TElNase2>("EdApBarCode", "BarCode", usZahlSet,
                            [](const TElNase2& n) { return static_cast<double>(n.ElKennung); }));
    return d;
}

// A single product: its data, and its identification, which stays editable while the plant
// runs.
TFormDecl MakeDynEditForm() {
    // Starts from the plain module form, so a product gets no drive, bit or picture controls.
    // Position and size are bound with empty setters, and taking the form cannot move or resize
    // the product.
    TFormDecl d("TDynEditForm", TBaseForm::Modul);
    d.Page("TbAllgemein", "Allgemein")
        .Add(Text<TEl>("LName", "Name", [](const TEl& e) { return e.GetElName(); }))
        .Add(Vect("VpPosition", "Position", 1, BindFn<TEl>([](const TEl& e) { return e.GetAbsPos(); }, [](TEl&, const TVect&) {})))
        .Add(Vect("VpSize", "Größe", 2, BindFn<TEl>([](const TEl& e) { return e.GetSize(); }, [](TEl&, const TVect&) {})))
        .Add(Num("ValPBarCode", "Barcode",
                 BindFn<TElDyn>([](const TElDyn& p) { return p.DynBaseData.DynKennung; },
                                [](TElDyn& p, int32_t v) {
                                    // An unchanged barcode returns before the hold is asked for,
                                    // so taking the form of a running plant does not stop the scan
                                    // for nothing.
                                    if (v == p.DynBaseData.DynKennung) return;
                                    // The scan reads the identification: set between two scans.
                                    TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                                    if (hold.Granted()) p.SetKennung(v);
                                }))
                 .KeepEnabledWhileRunning());
    // Position and size are for reading only; the condition is constantly false and greys them in
    // any state of the form.
    d.Change("VpPosition", [](TControlDecl& c) { c.EnabledWhen = {{}, [](const TFormState&) { return false; }}; });
    d.Change("VpSize", [](TControlDecl& c) { c.EnabledWhen = {{}, [](const TFormState&) { return false; }}; });
    return d;
}


// ---- continuous material -----------------------------------------------------------------------

const std::vector<TItem> kKontRichtungItems = {{"- X", XMinus, {}}, {"- Y", YMinus, {}}, {"- Z", ZMinus, {}},
                                               {"+ X", XPlus, {}},  {"+ Y", YPlus, {}},  {"+ Z", ZPlus, {}}};
// Shared by the cutter and the stacker, under different captions. Like the list above it is built
// when the program starts, so the makers that use it must not be called from the static
// initialisation of another source file.
const std::vector<TItem> kSchnittkanteItems = {{"X-Rechts", skXRechts, {}}, {"X-Links", skXLinks, {}},
                                               {"Y-Plus", skYPlus, {}},     {"Y-Minus", skYMinus, {}},
                                               {"Z-Oben", skZOben, {}},     {"Z-Unten", skZUnten, {}}};

// The text none is used only when there is no product, and must not be null in that case, since a
// std::string is made from it.
std::string DynName(const TElDyn* d, const char* none) { return d ? d->GetElName() : none; }

// The input driver: none, or one of the processors of continuous material other than the
// element itself, sorted by name.
std::vector<controls::ElemChoiceModel::Item> TreiberItems(const TEl& self) {
    // Built anew at each call, because the processors and their names change while the plant is
    // edited.
    std::vector<controls::ElemChoiceModel::Item> items;
    // The element itself is left out, as it cannot be its own input driver, and so are modules
    // marked by FModulIsUnTot.
    for (TEl* p : korvex::KontLists().ProzessorListe)
        if (p != &self && !p->FModulIsUnTot) items.push_back({p->GetElName(), p});
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
    // Inserted after sorting, so it stays at the top whatever the names are. Its null pointer is
    // the value for "no input driver".
    items.insert(items.begin(), {"--- keiner ---", nullptr});
    return items;
}

// The same choice for each class with TreiberIn and SetTreiberIn, used here by the loop and the
// deflection. The entry "keiner" arrives in the setter as a null module and is passed on through
// ElOf.
template <class T>
TControlDecl TreiberInChoice() {
    return Choice<T>("ComboTreiberIn", "Eingangstreiber", [](const T& e) { return TreiberItems(e); },
                     BindFn<T>([](const T& e) -> TModul* { return e.TreiberIn(); },
                               [](T& e, TModul* m) { e.SetTreiberIn(korvex::ElOf(m)); }));
}

// Takes the finished choice by value and moves it into the page, because only the caller knows the
// element class the choice is bound to. The hint is one sentence split over two labels.
void AddReihenfolgePage(TFormDecl& d, TControlDecl choice) {
    d.Page("TsReihenfolge", "Reihenfolge")
        .Add(std::move(choice))
        .Add(Label("LTreiberHinweis1", "Der Eingangstreiber muss nur angegeben werden, wenn eine Position "))
        .Add(Label("LTreiberHinweis2", "auf dem Strang sehr genau verfolgt werden soll."));
}

// Accepts two types of drive, atIntLinSpeed and atSinLinMove. The product pages are the same as
// the generator's, but bound through TElKontGenerator.
TFormDecl MakeKontGeneratorForm() {
    TFormDecl d = GetriebenFormDecl("TKontGeneratorForm", [](const TAntriebClassInfo& c) {
        return c.AntriebTyp == atIntLinSpeed || c.AntriebTyp == atSinLinMove;
    });
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGRichtung", "Richtung", kKontRichtungItems,
                   Bind(&TElKontGenerator::KontRichtung, &TElKontGenerator::SetKontRichtung)))
        .Add(Signal("IpAktiv", 0))
        .Add(Live<TElKontGenerator>("LpLaenge", "Länge", usWaySet,
                                    [](const TElKontGenerator& g) { return g.EdiMonitorAktPosition_SI(); }));
    d.Page("TbDynamiksI", "Dynamiks I")
        .Add(Check("CBFillAble", "Füllbar", BaseBool<TElKontGenerator>(&TDynBaseData::DynFillable, "DynFillable")))
        .Add(Signal("IpKennung", 1));
    AddDynBasePages<TElKontGenerator>(d);
    // The box for "fillable" was already put on the first product page as CBFillAble and is bound
    // to the same member. The one from the shared pages is hidden, which can be done only after
    // they have been added. The two names differ in case alone.
    d.Hide("CbFillable");
    return d;
}

TFormDecl MakeFBandSensForm() {
    TFormDecl d = AmorphAdrFormDecl("TFBandSensForm");
    d.Page("TbAllgemein", "Allgemein").Add(Signal("ValPMessung", 0));
    return d;
}

// A belt form with the mangle's own controls added.
TFormDecl MakeMangelTempForm() {
    TFormDecl d = MakeFBandForm("TMangelTempForm");
    d.Caption = "FMangelTempForm";
    // The belt form declares this box hidden; here it is shown again, keeping the binding it was
    // declared with.
    d.Change("CBFlug", [](TControlDecl& c) { c.Hidden = false; });
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBAushebbar", &TElMangelTemp::FAushebbar))
        .Add(Text<TElMangelTemp>("EpGemangelDyn", "Dynamic:",
                                 [](const TElMangelTemp& m) { return DynName(m.MonitorGemangelt, "nix"); }))
        .Add(Label("LZweiteRolle", "Second non-driven roll (origin = permanent)"));
    return d;
}

// The loop has two drivers: the output driver chosen from the driven static elements on the first
// page, and the optional input driver on the page added at the end.
TFormDecl MakeSchlaufeForm() {
    TFormDecl d = AmorphAdrFormDecl("TSchlaufeForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGRichtung", "Richtung", kKontRichtungItems,
                   Bind(&TElSchlaufe::KontRichtung, &TElSchlaufe::SetKontRichtung)))
        .Add(Check("CbNachOben", &TElSchlaufe::FNachOben).Hide())
        .Add(Choice<TElSchlaufe>(
            "ComboTreiberOut", "Treiber Out",
            [](const TElSchlaufe&) {
                // Unlike the input driver, this list has no entry for "none": it holds driven
                // elements only, without those marked by FModulIsUnTot, sorted by name.
                std::vector<controls::ElemChoiceModel::Item> items;
                for (TEl* e : PlantLists().StatikListe)
                    if (e->IsGetrieben() && !e->FModulIsUnTot) items.push_back({e->GetElName(), e});
                std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
                return items;
            },
            BindFn<TElSchlaufe>([](const TElSchlaufe& e) -> TModul* { return e.TreiberOut; },
                                [](TElSchlaufe& e, TModul* m) {
                                    // With nothing chosen the driver is kept. A null module means
                                    // no selection here, not a wish to clear it.
                                    if (m) e.SetTreiberOut(m->AsEl());
                                })))
        .Add(Button("BReset", "Reset",
                    [](TFormState& f) {
                        auto* s = dynamic_cast<TElSchlaufe*>(&f.Object());
                        if (!s) return;
                        // The scan reads the length: set between two scans.
                        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                        // The reset works while the plant runs and acts at once, but only inside a
                        // granted hold. Otherwise the press has no effect and must be repeated.
                        if (hold.Granted()) s->Reset();
                    })
                 .KeepEnabledWhileRunning())
        .Add(Live<TElSchlaufe>("LpSchlaufe", "Durchhang", usWaySet,
                               [](const TElSchlaufe& s) { return korvex::MyToSi(s.Tiefe_my()); }))
        .Add(Signal("IpTischZu", 1))
        .Add(Signal("ValPTiefe", 0));
    AddReihenfolgePage(d, TreiberInChoice<TElSchlaufe>());
    return d;
}

// Two separate directions, for the material coming in and going out, picked from the same list.
// The texts below them show which product is at either side, or that none is.
TFormDecl MakeUmlenkForm() {
    TFormDecl d = StatikFormDecl().Derive("TUmlenkForm");
    d.Change("StatImageTypePanel", [](TControlDecl& c) {
        // A deflection is drawn as a cylinder and nothing else, so the panel is limited to that
        // type and greyed, and the apply button goes with it.
        c.Allowed = {itZylinder};
        c.EnabledWhen = {{}, [](const TFormState&) { return false; }};
    });
    d.Hide("BApplyImageType");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RgRichtungIn", "Einlauf Richtung", kKontRichtungItems,
                   Bind(&TElUmlenk::InRichtung, &TElUmlenk::SetInRichtung)))
        .Add(Radio("RgRichtungOut", "Auslauf Richtung", kKontRichtungItems,
                   Bind(&TElUmlenk::OutRichtung, &TElUmlenk::SetOutRichtung)))
        .Add(Text<TElUmlenk>("EpDynIn", "Input", [](const TElUmlenk& u) { return DynName(u.DynIn, "Nicht zugeordnet"); }))
        .Add(Text<TElUmlenk>("EpDynOut", "Output",
                             [](const TElUmlenk& u) { return DynName(u.DynOut, "Nicht zugeordnet"); }));
    AddReihenfolgePage(d, TreiberInChoice<TElUmlenk>());
    return d;
}

// A bit form whose bit gets the caption "Aktiv", with one box of its own.
TFormDecl MakeSaegeForm() {
    TFormDecl d = BitFormDecl("TSaegeForm", "Aktiv");
    ShowBitUseButton(d);
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbStaebeSaegen", &TElSaege::FStaebeSaegen));
    return d;
}

// Signal 0 switches the cutter, signal 1 carries the thickness; the edge comes from the list
// shared with the stacker.
TFormDecl MakeAbSchneiderForm() {
    TFormDecl d = AmorphAdrFormDecl("TAbSchneiderForm");
    d.Caption = "Abschneider";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGSchnittkante", "Schnittkante", kSchnittkanteItems,
                   Bind(&TElAbschneider::FSchnittkante)))
        .Add(Signal("IpAktiv", 0))
        .Add(Signal("ValPDicke", 1));
    return d;
}

// Has the same edge list and the same two signals as the cutter. The least distance is held in
// micrometres, and its lower limit of 0.000001 m is exactly one of them, so the stored value
// cannot become zero by typing.
TFormDecl MakeStackerForm() {
    TFormDecl d = AmorphAdrFormDecl("TStackerForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGSchnittkante", "Stapelfläche", kSchnittkanteItems,
                   Bind(&TElStacker::FSchnittkante)))
        .Add(Signal("IpAktiv", 0))
        .Add(Signal("ValPDicke", 1))
        .Add(Com("CpMinDistanz", &TElStacker::FMinDistanz_my).Range(0.000001, 1));
    // These calls add the boxes for changing products that pass. The list in the second call names
    // the turnable properties offered here.
    AddBehaviourChangeBoxes(d, "TbChangeProps", "Change Props");
    AddTurnableChangeBoxes(d, {ChgOnlyZ, ChgEdgePoints, ChgCenterPoints});
    return d;
}

TFormDecl MakeMelterForm() {
    TFormDecl d = BitFormDecl("TMelterForm", "Verschmelzen");
    d.HelpContext = 1221;
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbKontDynDynamik", &TElMelter::FKontDynDynamik));
    // The page is hidden only if the base declaration has brought it along; the test keeps the
    // call from naming a page that does not exist.
    if (d.FindPage("TbParameter")) d.HidePage("TbParameter");
    return d;
}

// The form of a single piece of continuous material, with its name and falling speed as the only
// controls.
TFormDecl MakeKontDynForm() {
    TFormDecl d("TKontDynForm", TBaseForm::Modul);
    d.Caption = "Edit Kontinuierliches Dynamik";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Text<TEl>("LName", "Name", [](const TEl& e) { return e.GetElName(); }))
        .Add(Com("DynVSpeed", "Fallgeschwindigkeit", usSpeedSet,
                 BindFn<TElKontDyn>([](const TElKontDyn& k) { return korvex::MyToSi(k.DynBaseData.DynVSpeed_my_s); },
                                    [](TElKontDyn& k, double v) {
                                        if (std::isnan(v)) return;
                                        // The speed is kept in whole micrometres per second, as in
                                        // AddDynBasePages, but the undo setter here writes the
                                        // member directly. KontDynOf may find no continuous
                                        // product behind the module, and the step is then passed
                                        // over.
                                        SetWithUnDo(k, k.DynBaseData.DynVSpeed_my_s, MyOf(v),
                                                    TUnDoSetter<int32_t>{[](TModul& m, const int32_t& x) {
                                                                             if (auto* kk = korvex::KontDynOf(&m))
                                                                                 kk->DynBaseData.DynVSpeed_my_s = x;
                                                                         },
                                                                         "DynVSpeed_my_s"});
                                    }))
                 .Range(0, 100));
    return d;
}


}  // namespace

// Makes the belt form available outside this file, where the makers in the unnamed namespace
// cannot be reached, so other forms can build on it under their own class name.
TFormDecl FBandFormDecl(std::string formClass) { return MakeFBandForm(std::move(formClass)); }

// Fills the registry. The element classes, the base forms and the drive forms are registered ahead
// of the forms here. Each key is the class name as text, so a misspelt name is not noticed by the
// compiler.
void RegisterMaterialForms() {
    RegisterMaterialClasses();
    RegisterBaseForms();
    RegisterDriveForms();
    TFormRegistry& r = TFormRegistry::Instance();
    // The three neighbouring groups get the same registry object and add their forms before the
    // ones below.
    RegisterChainForms(r);
    RegisterChangerForms(r);
    RegisterRiderForms(r);
    // PictureLast wraps the declaration on its way into the registry. The element forms here use
    // it; the two kinds of product form further down are registered without it.
    r.Register("TElFBand", PictureLast(MakeFBandForm("TFBandForm")));
    r.Register("TElTerminator", PictureLast(MakeTerminatorForm()));
    r.Register("TElTelePort", PictureLast(MakeTelePortForm()));
    r.Register("TElSps", PictureLast(MakeSpsForm()));
    r.Register("TElFBandDreh", PictureLast(MakeFBandDrehForm()));
    r.Register("TElFBandArc", PictureLast(MakeFBandArcForm()));
    r.Register("TElDrehTisch", PictureLast(MakeDrehTischForm()));
    // The right-angled curve offers four directions and leaves the turning point alone. The 45
    // degree curve after it offers eight and has the turning point refreshed at each change of
    // direction.
    r.Register("TElFBogen", PictureLast(MakeBogenForm("TFBogenForm", {fdNone, fdBog00, fdBog10, fdBog11, fdBog01}, false)));
    r.Register("TElFBogen45",
               PictureLast(MakeBogenForm("TFBogen45Form",
                                         {fdNone, fdBow000, fdBow045, fdBow090, fdBow135, fdBow180, fdBow225, fdBow270, fdBow315},
                                         true)));
    r.Register("TElGenerator", PictureLast(MakeGeneratorForm()));
    r.Register("TElLinearEndS", PictureLast(MakeLinearForm()));
    r.Register("TElGelenk2", PictureLast(MakeGelenkForm()));
    r.Register("TElHaken", PictureLast(MakeHakenForm()));
    r.Register("TElAHaken", PictureLast(MakeAHakenForm()));
    r.Register("TElSchieber", PictureLast(MakeSchieberForm()));
    r.Register("TElKeil", PictureLast(MakeKeilForm()));
    // The press has no controls of its own: it is the static form under another form class name.
    r.Register("TElPresse", PictureLast(StatikFormDecl().Derive("TPresseForm")));
    r.Register("TElEndS", PictureLast(MakeEndSForm()));
    r.Register("TElSticker", PictureLast(MakeStickerForm()));
    r.Register("TElKlinke", PictureLast(MakeKlinkeForm()));
    r.Register("TElMarker", PictureLast(MakeMarkerForm()));
    r.Register("TElNase2", PictureLast(MakeNase2Form()));
    // The four product classes share one layout. The maker is called once per class, so each entry
    // owns its declaration.
    for (const char* product : {"TElDynamik", "TElSemiDynamik", "TElDynDreh", "TElSemiDynDreh"})
        r.Register(product, MakeDynEditForm());
    r.Register("TElKasten", PictureLast(MakeKastenForm("TKastenForm", false)));
    r.Register("TElKastTransp", PictureLast(MakeKastenForm("TKastTranspForm", true)));
    r.Register("TElKontGenerator", PictureLast(MakeKontGeneratorForm()));
    r.Register("TElFBandSens", PictureLast(MakeFBandSensForm()));
    r.Register("TElMangelTemp", PictureLast(MakeMangelTempForm()));
    r.Register("TElSchlaufe", PictureLast(MakeSchlaufeForm()));
    r.Register("TElUmlenk", PictureLast(MakeUmlenkForm()));
    r.Register("TElSaege", PictureLast(MakeSaegeForm()));
    r.Register("TElAbschneider", PictureLast(MakeAbSchneiderForm()));
    r.Register("TElStacker", PictureLast(MakeStackerForm()));
    r.Register("TElMelter", PictureLast(MakeMelterForm()));
    // Continuous material has its own product form, because its falling speed can be edited but
    // its barcode is not offered.
    r.Register("TElKontDyn", MakeKontDynForm());
}

}  // namespace korvex::forms
