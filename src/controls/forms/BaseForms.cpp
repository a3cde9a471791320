// The two base forms every element and drive form derives from: the module form (the
// object's signals) and the fixed elements' form with the pages "Allgemein", "Parameter"
// and "Darstellung".

#include <algorithm>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "controls/forms/VarPage.h"
#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "controls/IntfPanel.h"
#include "signals/IntfInfo.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"

namespace korvex::forms {

namespace {

using controls::ElemChoiceModel;

// The fixed elements that may be the element's master: the origin first, then every other
// fixed element of the tree that is not the element itself or one of its descendants, by
// name.
std::vector<ElemChoiceModel::Item> MasterCandidates(const TElStatik& el) {
    std::vector<ElemChoiceModel::Item> items;
    std::vector<ElemChoiceModel::Item> rest;
    // The list holds elements of several kinds, so an entry for which StatikOf yields null is
    // passed over. Excluding the element and its descendants keeps the tree free of loops, since a
    // master below its own element would close one.
    for (TEl* e : PlantLists().StatikListe) {
        auto* st = korvex::StatikOf(e);
        if (!st || st == &el || st->IsSohnVon(&el) || st->FModulIsUnTot) continue;
        if (st == Ursprung())
            items.push_back({st->GetElName(), st});
        else
            rest.push_back({st->GetElName(), st});
    }
    // Only the rest is sorted, so the origin keeps its place in front. The stable sort leaves
    // elements of equal name in the order of StatikListe.
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
}

// The first entry carries a null object, which makes having no friend a choice of its own. The
// element itself and its descendants are already left out by MasterCandidates; the origin is
// removed here because it may be a master but not a friend.
std::vector<ElemChoiceModel::Item> FriendCandidates(const TElStatik& el) {
    std::vector<ElemChoiceModel::Item> items{{"Kein Friend", nullptr}};
    for (const auto& it : MasterCandidates(el))
        if (it.Object != Ursprung()) items.push_back(it);
    return items;
}

// Moves one coordinate at a time and skips those that already match: going from {100, 200, 300} to
// {100, 250, 300} makes a single call, for ky. The position is asked again in each round, so a
// side effect of an earlier move on a later coordinate is taken into account.
void MoveTo(TEl& e, const TVect& v) {
    for (TKoord k : controls::kKoords)
        if (v[k] != e.GetAbsPos()[k]) e.EdiMoveOhneBruederK(k, v[k]);
}

// Binds one plane flag, chosen at compile time, as a bool property. The setter changes a copy of
// the whole set and passes it to SetVisDirects, so the other planes keep their state and the
// change goes through the element's own setter instead of straight into the field.
template <bool TRichtungen::*Plane>
TProp<TEl, bool> PlaneProp() {
    return BindFn<TEl>([](const TEl& e) { return e.FVisDirects.*Plane; },
                       [](TEl& e, bool v) {
                           TRichtungen r = e.FVisDirects;
                           r.*Plane = v;
                           e.SetVisDirects(r);
                       });
}

// Null when the form's object is not a fixed element, so each caller tests the result before using
// it.
TElStatik* Statik(TFormState& f) { return korvex::StatikOf(&f.Object()); }

TFormDecl MakeModulForm() {
    TFormDecl d("TModulForm", TBaseForm::Modul);
    d.Page("TbParameter", "Parameter").Add(Signals());
    return d;
}

// Only describes the form; no element exists at this point. The bindings and click functions
// therefore capture nothing and get the object or the form state as an argument when the form is
// in use.
TFormDecl MakeStatikForm() {
    TFormDecl d("TStatikForm", TBaseForm::Statik);
    d.Page("TbAllgemein", "Allgemein")
        .Add(String("ComboElName", "Name", Bind(&TModul::GetElName, &TEl::SetEdiElName)))
        .Add(Text<TModul>("LVater", "Vater : ", [](const TModul& m) { return m.EdiVaterElName(); }))
        .Add(Vect("VpPosition", "Position", 1, BindFn<TEl>([](const TEl& e) { return e.GetAbsPos(); }, MoveTo)))
        .Add(Vect("VpSize", "Größe", 2, Bind(&TEl::GetSize, &TEl::EdiResizeAbsolute)))
        .Add(Check("CBOrgSize", "Original", Bind(&TEl::FVisIsOrgGr, &TEl::SetVisIsOrgGr)))
        .Add(Memo("MemoKommentar", "Kommentar", Bind(&TModul::GetEdiModulKom, &TModul::SetEdiModulKom)))
        .Add(Choice<TElStatik>("ComboMaster", "Master", MasterCandidates,
                               BindFn<TElStatik>([](const TElStatik& e) -> TModul* { return e.FMaster; },
                                                 [](TElStatik& e, TModul* m) {
                                                     // A choice that yields no fixed element leaves the
                                                     // master as it is. The friend setter below passes
                                                     // the null on instead, because "Kein Friend" is a
                                                     // valid choice there.
                                                     if (auto* st = korvex::StatikOf(m)) e.EdiChangeMaster(st);
                                                 }))
                 .InGroup("Baum"))
        .Add(Button("BMaster", "Master",
                    [](TFormState& f) {
                        if (TElStatik* st = Statik(f); st && st->FMaster) st->FMaster->EdiModulStart(nullptr);
                    })
                 .InGroup("Baum")
                 .KeepEnabledWhileRunning())
        .Add(Choice<TElStatik>("ComboFriend", "Friend", FriendCandidates,
                               BindFn<TElStatik>([](const TElStatik& e) -> TModul* { return e.FFriend; },
                                                 [](TElStatik& e, TModul* m) {
                                                     e.EdiChangeFriend(korvex::StatikOf(m));
                                                 }))
                 .InGroup("Baum"))
        .Add(Button("BFriends", "Bin Friend von ",
                    [](TFormState& f) {
                        TElStatik* st = Statik(f);
                        if (!st) return;
                        // The friends window lists the elements that have this one as friend;
                        // without the window their names come in a box.
                        auto frands = std::make_shared<TElemList>(st->EdiFrandsFunc());
                        // A true result means that a window has taken the list, and the box is
                        // skipped. The list travels in a shared pointer, so the window can hold on
                        // to it after this click function has returned.
                        if (platform::RunWindowHook("Friends", {0, 0, 0, frands})) return;
                        std::string names;
                        // Each name brings its own line break in front, which puts the first name
                        // below the heading too; an empty list shows a single "-" on that line.
                        for (TEl* e : *frands) names += "\r\n" + e->GetElName();
                        InfoBox(st->GetElName() + " ist Friend von :" + (names.empty() ? "\r\n-" : names));
                    })
                 .InGroup("Baum")
                 .KeepEnabledWhileRunning())
        .Add(Button("BBaum", "Baum",
                    [](TFormState& f) {
                        // The element tree opens at the element.
                        if (auto* e = korvex::ElOf(&f.Object())) e->EdiSelectGenauMich();
                        // The message is only queued here, after the element has been selected, so
                        // the selection is already in place when the main form handles it.
                        platform::MainFormQueue().Post({msg::CmOpenElemTree, 1, 0, {}});
                    })
                 .InGroup("Baum")
                 .KeepEnabledWhileRunning())
        .Add(Button("BGetFirstData", "Get First Data", [](TFormState& f) { f.TakeWithoutClose({}); }));
    d.Page("TbParameter", "Parameter").Add(Signals());
    AddVarPage(d, [](TModul& m) { return &m; });
    d.Page("TbDarstellung", "Darstellung")
        .Add(ImageType("StatImageTypePanel", Bind(&TEl::FVisImageRec, &TEl::SetVisImageRec)))
        .Add(Button("BApplyImageType", "Apply", [](TFormState& f) { f.TakeWithoutClose({"StatImageTypePanel"}); }))
        .Add(SimShape("SimShapePanel"))
        .Add(Colour("ShapeColor", "Farbe", Bind(&TEl::FVisColor, &TEl::SetVisColor)).InGroup("Ebenen"))
        .Add(Check("CbShowXY", "XY", PlaneProp<&TRichtungen::XY>()).InGroup("Ebenen"))
        .Add(Check("CbShowZY", "YZ", PlaneProp<&TRichtungen::YZ>()).InGroup("Ebenen"))
        .Add(Check("CbShowXZ", "XZ", PlaneProp<&TRichtungen::XZ>()).InGroup("Ebenen"))
        .Add(Check("CbShow3D", "3D", Bind(&TEl::FVisShow3d, &TEl::SetVisShow3D)).InGroup("Ebenen"))
        .Add(Filter("FilterPanel", Bind(&TEl::FVisFilter, &TEl::SetVisGrafFilter)))
        .Add(Anker("AnkerPunktPanel"));
    d.PageKeyChain = {"ComboElName", "VpPosition"};
    return d;
}

}  // namespace

// The declaration is built on the first call and shared by reference from then on. It is const, so
// a form that needs more controls starts from a declaration of its own, as RegisterBaseForms does
// with Derive.
const TFormDecl& ModulFormDecl() {
    static const TFormDecl d = MakeModulForm();
    return d;
}

const TFormDecl& StatikFormDecl() {
    static const TFormDecl d = MakeStatikForm();
    return d;
}

// Extends d with the controls through which an element takes over a signal of its father, and
// returns d for further calls. The combo offers the father's signals in the given formats; the
// first button refers the element's own signal to the chosen one, the second changes the father's
// signal beforehand.
TFormDecl& AddVaterIntfPanel(TFormDecl& d, int32_t index, controls::TAmorphTypeSet formats, std::string panelName,
                             TVaterPanelPlace place) {
    const std::string group = "Vater";
    // With no name given, index 0 leads to "IntfPanel0". The name has to belong to a signal panel
    // of the same form, because take looks the panel up under it.
    const std::string panel = panelName.empty() ? "IntfPanel" + std::to_string(index) : std::move(panelName);
    // Gives null both for an object that is no element and for an element without a father. The
    // father is looked up on every call, so the list follows when the element gets another one.
    auto vaterList = [](const TModul& m) -> const TIntfInfoList* {
        const auto* el = korvex::ElOf(&m);
        const TElStatik* vater = el ? el->GetSimVater() : nullptr;
        return vater ? &vater->FIntfInfos : nullptr;
    };
    auto selected = [](TFormState& f) { return f.Control<controls::ComboIntfInfosModel>("ComboVaterIntfs").GetSelected(); };
    // The element's signal refers to the chosen signal of its father ("#vater."); the form
    // then shows its first page.
    auto take = [panel, selected, after = place.AfterSuccess](TFormState& f) {
        TIntfInfo* vater = selected(f);
        if (vater == nullptr) return;
        f.Control<controls::IntfPanelModel>(panel).GetVaterIntfData(*vater);
        if (after) after(f);
        f.ShowFirstPage();
    };
    d.Page(place.Page, place.PageCaption)
        .Add(Label("LVaterSym", " Interfaces des Vaters:").InGroup(group))
        .Add(IntfChoice<TModul>("ComboVaterIntfs", "", vaterList, formats).InGroup(group))
        .Add(Button("BVaterInterfaceUebernehmen", "Als eigenes Interface übernehmen", take).InGroup(group))
        .Add(Label("LModifyVaterErklaerung", "Diese Funktion ÄNDERT das Interface des VATERS. Nur für Rapid-Prototyping.")
                 .InGroup(group))
        .Add(Button("BModifyVater", "Vater -> Default-Instanzdaten -> übernehmen",
                    [take, selected, vaterList, formats](TFormState& f) {
                        TIntfInfo* vater = selected(f);
                        if (vater == nullptr) return;
                        // The father's signal moves to its default instance data (one undo step).
                        vater->SetzeAufDefaultInstanzData();
                        auto& combo = f.Control<controls::ComboIntfInfosModel>("ComboVaterIntfs");
                        // The entries were made before the father's signal moved, so the combo is
                        // emptied and filled again from the father's current list.
                        combo.Clear();
                        if (const TIntfInfoList* l = vaterList(f.Object())) combo.SetIntfInfos(*l, formats);
                        take(f);
                    })
                 .InGroup(group));
    return d;
}

// Works on its own copy of the declaration and returns it. Each rotation moves one page to the end
// and keeps the order of the others: Allgemein, Var, Darstellung, Vater first becomes Allgemein,
// Darstellung, Vater, Var and then Allgemein, Vater, Var, Darstellung. The order of the two names
// in the loop therefore decides which page comes last; a page that the form lacks is skipped.
TFormDecl PictureLast(TFormDecl d) {
    // The script's variables, then the picture, close the row of pages.
    for (const char* page : {"TbVar", "TbDarstellung"}) {
        auto it = std::find_if(d.Pages.begin(), d.Pages.end(), [page](const TPageDecl& p) { return p.Name == page; });
        if (it != d.Pages.end()) std::rotate(it, it + 1, d.Pages.end());
    }
    return d;
}

void RegisterBaseForms() {
    // The declarations are made on first use; making them here finds a faulty one at start.
    (void)ModulFormDecl();
    (void)StatikFormDecl();
    // Elements of another class share the first one's form when it has its own form and
    // every control it binds is one of theirs (a diagonal belt with straight belts).
    SetGroupEditable([](const TEl& first, const TEl& other) {
        // The form is looked up by the stream name of the first element, and a class without an
        // entry cannot be grouped with others. Controls without a binding, such as labels and
        // buttons, have no say; a single bound control that does not accept the other element is
        // enough to refuse it.
        const TFormDecl* d = TFormRegistry::Instance().Find(first.ZStreamName());
        if (!d) return false;
        for (const TControlDecl& c : d->Controls)
            if (c.Binding.Bound() && !c.Binding.Accepts(other)) return false;
        return true;
    });
    // The lamp and the push buttons bind their bit, the slider its value, to a signal of
    // their father.
    const controls::TAmorphTypeSet bits{atBit};
    const controls::TAmorphTypeSet words{atUWord, atSWord, atMWord, atHWord, atCWord, atUByte, atSByte};
    const std::pair<const char*, controls::TAmorphTypeSet> withFather[] = {
        {"TElLED", bits}, {"TElSchliesser", bits}, {"TElOeffner", bits}, {"TElRegler2", words}};
    for (const auto& [cls, formats] : withFather) {
        // A class that already has a form keeps it, so a form registered earlier takes precedence
        // and a repeated call adds nothing here.
        if (TFormRegistry::Instance().Find(cls)) continue;
        // Each class gets a declaration of its own, "TElLEDForm" for "TElLED", so adding the
        // father's controls leaves the shared base declaration untouched.
        TFormDecl d = StatikFormDecl().Derive(std::string(cls) + "Form");
        AddVaterIntfPanel(d, 0, formats);
        TFormRegistry::Instance().Register(cls, std::move(d));
    }
}

}  // namespace korvex::forms
