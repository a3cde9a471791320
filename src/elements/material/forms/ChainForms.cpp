// The forms of the chain (with its node page), its segments and its nodes, the clamp and the
// accumulation tunnel, and the monorail's tracks, curves and hangers.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "drives/Antr.h"
#include "drives/forms/AntrForms.h"
#include "elements/material/ElEhb.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElKlammer.h"
#include "elements/material/ElStauTunnel.h"
#include "elements/signal/forms/BitForm.h"
#include "elements/material/forms/ChainForms.h"
#include "plant/AnlageGlob.h"
#include "plant/SimulationU.h"

namespace korvex::forms {

namespace {

using controls::ComPanelModel;
using controls::ElemChoiceModel;

// Gives null when the form's object is not of the chain family, so the handlers below test the
// result before they use it.
TElKette* ChainOf(TFormState& f) { return korvex::OfFamily<TElKette>(&f.Object()); }

// The combo's items follow the order of Segments(). A segment without a name gets its place
// counted from 1: items.size() is read before the push, so the first becomes "Segment 1" and an
// unnamed third one "Segment 3", even when the two before it have names of their own.
std::vector<ElemChoiceModel::Item> SegmentItems(const TElKette& k) {
    std::vector<ElemChoiceModel::Item> items;
    for (TElSegment* s : k.Segments())
        items.push_back({s->GetElName().empty() ? "Segment " + std::to_string(items.size() + 1) : s->GetElName(), s});
    return items;
}

// Null when the form has no "EditSegment" choice or when the chosen element is not a segment.
// Callers have to expect both, for example with an empty combo.
TElSegment* ComboSegment(TFormState& f) {
    auto* c = dynamic_cast<ElemChoiceModel*>(f.Model("EditSegment"));
    return c ? korvex::OfFamily<TElSegment>(c->Selected()) : nullptr;
}

// The form's values are taken, then it closes (after the click).
void CloseConfirmed(TFormState& f) {
    // The values are taken at once, the closing is posted, so the form still exists for the rest
    // of the click handler that called this. The posted call captures the module and not the form,
    // and looks at ModulEditMask when it runs, because the form may have gone by then.
    f.TakeWithoutClose({});
    TModul* m = &f.FormObject();
    platform::MainFormQueue().PostCall([m] {
        if (m->ModulEditMask) m->EdiModulCancel();
    });
}

// The refresh is posted and not done here: a handler returns first and the graphic is drawn from
// the state it leaves behind.
void Redraw() { platform::MainFormQueue().Post(platform::MainFormMessage{msg::CmVisuRefreshGrafik, 0, 0, {}}); }

// A change that the scan reads (hot spot, node offsets, the ring) is made between two scans.
template <class F>
void BetweenScans(F&& change) {
    // The change runs here, on the caller's thread, while the hold lasts, so it may capture locals
    // by reference. When the hold is not granted, the change is skipped without a message and the
    // caller goes on; code after the call must not assume that the change took place.
    TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
    if (hold.Granted()) change();
}

// A hot spot dragged by hand acts at most every 20 ms (OK takes the rest): the panel's
// value in micrometres, or none when it does not act now.
std::optional<int32_t> DraggedValue_my(const TFormState& f, const ComPanelModel& c,
                                       std::chrono::steady_clock::time_point& last) {
    // A panel that stands for several elements has no single position to drag to, so a group never
    // acts here.
    if (f.Group()) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    // The time moves on when a call passes this test, not when it is turned away. Calls at 0, 15
    // and 25 ms act at 0 and 25: the one at 15 is dropped and does not push the next one back. A
    // call that passes but reads NaN below has used up its 20 ms too.
    if (now - last < std::chrono::milliseconds(20)) return std::nullopt;
    last = now;
    const double v = c.GetWert_SI();
    if (std::isnan(v)) return std::nullopt;
    // The panels allow up to 1e6 m, but an int32 in micrometres ends at about 2147.48 m, so the
    // rounded 64-bit value is clamped instead of wrapping round. 0.0125 m gives 12500.
    return korvex::ClampToInt32(std::llrint(korvex::SiToMy(v)));
}

// One row for each slave, with its number and its offset rounded to whole millimetres: 1499 µm
// shows as 1, 1500 µm as 2. A slave that is not a node still gets a row, with offset 0, so that
// row number and place in FSlaves stay in step.
TGridRows NodeRows(const TElKette& k) {
    TGridRows rows;
    for (int32_t i = 0; i < k.FSlaves.Count(); ++i) {
        const auto* n = korvex::OfFamily<TElKnoten>(k.FSlaves.Get(i));
        const int32_t mm = n ? static_cast<int32_t>(std::lround(korvex::MyToMm(n->HOffset_my))) : 0;
        rows.push_back({std::to_string(i + 1), std::to_string(mm)});
    }
    return rows;
}

// The node grid numbers its rows from 1.
void RefillNodeGrid(TFormState& f, const TElKette& k) {
    // Forms without the grid are left alone. The rows are written behind the fixed ones: with one
    // fixed row, the first node goes to grid row 1. Used both when the form is filled and after
    // the nodes have been spread, since the grid does not follow the offsets by itself.
    auto* g = dynamic_cast<controls::TavuStringGridModel*>(f.Model("NsgKnoten"));
    if (!g) return;
    FillGrid(*g, {"Nr", "Knoten-Offset [mm]"}, NodeRows(k));
    const TGridRows rows = NodeRows(k);
    for (size_t i = 0; i < rows.size(); ++i) g->SetRow(g->FixedRows() + static_cast<int32_t>(i), rows[i]);
}

// The selection changes at once, the edit form opens from the queue after the running click.
// Callers that close their own form call CloseConfirmed first, so its closing is posted ahead of
// this opening. A null segment is ignored, which lets callers pass the result of ComboSegment
// unchecked.
void EditSegment(TElSegment* seg) {
    if (!seg) return;
    seg->EdiSelectGenauMich();
    platform::MainFormQueue().PostCall([seg] { seg->EditSelf(); });
}

// Declares the chain's form on top of the one for driven elements. Nothing here holds a particular
// chain: each handler gets it from the form state when it runs. Controls that show or change plant
// state either bind to a member or, where the binding's setter is empty, do their work in
// Behaviour or in a button's handler.
TFormDecl MakeKetteForm() {
    TFormDecl d = GetriebenFormDecl("TKetteForm", &TElKette::AntrOk);
    d.Caption = "Edit Kette";
    // Several chains cannot be divided: their form explains what they share.
    d.GroupHelpContext = 11028;
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    // True when the form edits one chain. It disables the controls that make sense for a single
    // chain, such as its hot spot, its segments and the spreading of its nodes.
    const auto alone = [](const TFormState& f) { return !f.Group(); };
    // The track bar is tied to the hot spot panel by that panel's name, so renaming "CpHotSpot"
    // means changing it here, in the Behaviour and in "Position -> 0". The panel's binding reads
    // the chain but has an empty setter: the hot spot is written by the Behaviour alone, while the
    // panel is moved.
    d.Page("TbParameter", "Parameter")
        .Add(TrackBar("TrackLHotspot", "CpHotSpot", 100).EnabledIf({}, alone))
        .Add(Com("CpHotSpot", "Hotspot", usWaySet,
                 BindFn<TElKette>([](const TElKette& k) { return korvex::MyToSi(k.HPoint_my); }, [](TElKette&, double) {}))
                 .AsHotspot()
                 .Range(0, 1e6)
                 .KeepEnabledWhileRunning()
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     TElKette* k = ChainOf(f);
                     auto& c = f.Control<ComPanelModel>("CpHotSpot");
                     if (!k) return;
                     if (filling) {
                         // On filling, the chain's own length replaces the fixed upper limit of
                         // 1e6 m, so that the panel ends where the chain does. Returning here
                         // keeps the mere opening of the form from writing a hot spot.
                         c.SetMaxVal(korvex::MyToSi(k->Length_my));
                         return;
                     }
                     // One time for the whole program, not one per form: it outlives the form and
                     // is shared by successive chain forms. The node form has its own.
                     static std::chrono::steady_clock::time_point last{};
                     const std::optional<int32_t> my = DraggedValue_my(f, c, last);
                     if (!my) return;
                     BetweenScans([&] {
                         // DefineHotspot takes no argument, so the new value has to stand in
                         // HPoint_my before the call. Both steps lie in one hold, so that no scan
                         // runs between them.
                         k->HPoint_my = *my;
                         k->DefineHotspot();
                         k->SetSimChanged(true);
                     });
                     Redraw();
                 }))
        .Add(Num("NpGetriebeFaktor", "Getriebefaktor", Bind(&TElKette::FGetriebeFaktor, &TElKette::SetGetriebeFaktor))
                 .Range(0.1, 1024))
        .Add(Check("CbOhneModulo", "Ohne Modulo", Bind(&TElKette::FHotSpotOhneMod, &TElKette::SetHotSpotOhneMod)).Hide())
        .Add(Choice<TElKette>("EditSegment", "Seg.", SegmentItems,
                              BindFn<TElKette>(
                                  [](const TElKette& k) -> TModul* {
                                      // The combo opens on the segment that is selected in the
                                      // plant, provided it is the sole selected element and
                                      // belongs to this chain; otherwise on the chain's first
                                      // segment. The setter is empty because the choice picks a
                                      // segment to work on and is not a property of the chain.
                                      const TElemList& sel = AnlageGlob().Selected;
                                      if (sel.Count() == 1)
                                          if (auto* s = korvex::OfFamily<TElSegment>(sel.GetElement(0)); s && s->FKette == &k)
                                              return s;
                                      return k.GetLin(0);
                                  },
                                  [](TElKette&, TModul*) {}))
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     // Filling sets the combo as well; without this test, opening the form would
                     // change the selection in the plant.
                     if (filling) return;
                     if (TElSegment* s = ComboSegment(f)) s->EdiSelectGenauMich();
                 }))
        .Add(Button("BNext", ">",
                    [](TFormState& f) {
                        auto& c = f.Control<ElemChoiceModel>("EditSegment");
                        const auto n = static_cast<int32_t>(c.Items().size());
                        // Protects the modulo below from a division by zero when the chain has no
                        // segments. After the last item the choice starts again: with 4 segments,
                        // index 3 goes to (3 + 1) % 4 = 0.
                        if (n == 0) return;
                        c.SetItemIndex((c.ItemIndex() + 1) % n);
                        if (TElSegment* s = ComboSegment(f)) s->EdiSelectGenauMich();
                    })
                 .EnabledIf({}, alone))
        .Add(Button("BTeilen", "Segment teilen",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        const TElemList& sel = AnlageGlob().Selected;
                        if (!k) return;
                        // Dividing needs exactly one selected element: none and several each have
                        // their own message, and the form stays open after either.
                        if (sel.Count() == 0) return ErrorBoxNr("TKetteForm", 11008);
                        if (sel.Count() > 1) return ErrorBoxNr("TKetteForm", 11009);
                        auto* seg = korvex::OfFamily<TElSegment>(sel.GetElement(0));
                        // If the selected element is something else, such as a segment of another
                        // chain, the segment in the combo is divided instead. This has to be
                        // settled before CloseConfirmed, while the form's controls still show the
                        // user's choice.
                        if (!seg || seg->FKette != k) seg = ComboSegment(f);
                        CloseConfirmed(f);
                        // The form's values have been taken by now, so the division works on the
                        // chain as edited. The closing itself is still waiting in the queue and
                        // comes after the division.
                        if (seg) BetweenScans([&] { k->TeileStrecke(seg); });
                        Redraw();
                    })
                 .EnabledIf({}, alone))
        .Add(Button("BSegmentEdit", "Segment editieren",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        const TElemList& sel = AnlageGlob().Selected;
                        if (!k) return;
                        if (sel.Count() == 0) return ErrorBoxNr("TKetteForm", 11008);
                        // Unlike the dividing button, several selected elements are no error here:
                        // seg stays null and the combo decides.
                        auto* seg = sel.Count() == 1 ? korvex::OfFamily<TElSegment>(sel.GetElement(0)) : nullptr;
                        if (!seg || seg->FKette != k) seg = ComboSegment(f);
                        EditSegment(seg);
                    })
                 .EnabledIf({}, alone))
        .Add(Button("BAlleMarkieren", "Alle markieren",
                    [](TFormState& f) {
                        if (TElKette* k = ChainOf(f)) {
                            // The old selection goes first, so that afterwards the selection holds
                            // this chain's segments and nothing else. The form then closes,
                            // whether or not a chain was found.
                            AnlageGlob().Selected.Clear();
                            for (TElSegment* s : k->Segments()) AnlageGlob().Selected.Add(s);
                        }
                        CloseConfirmed(f);
                    }))
        .Add(Button("BAendereDrehsinn", "Ändere Drehsinn",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        if (!k) return;
                        // Here the sense of rotation is changed first and the form's values are
                        // taken afterwards; the form stays open.
                        BetweenScans([&] { k->AendereDrehsinn(); });
                        f.TakeWithoutClose({});
                        Redraw();
                    }))
        .Add(Button("BPositionToNull", "Position -> 0",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        if (!k) return;
                        // Chain and drive are set back within one hold, so that no scan sees the
                        // chain at zero with the drive's offset still the old one. A chain without
                        // a running drive is set back on its own.
                        BetweenScans([&] {
                            k->SetElemPositionToNull();
                            if (TAntr* a = k->RunAntrieb()) a->EditPositionIst_u_Offset_ToZero();
                        });
                        // The panel is set by hand, since it would otherwise go on showing the
                        // position from before the click.
                        f.Control<ComPanelModel>("CpHotSpot").SetWert_SI(0);
                        Redraw();
                    })
                 .KeepEnabledWhileRunning())
        .Add(Button("BExaktesMmRaster", "Edges -> exact mm grid",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        if (!k) return;
                        BetweenScans([&] { k->EdgesToMmGrid(); });
                        Redraw();
                    }))
        .Add(Live<TElKette>("LpTurns", "Umdrehungen", usZahlSet, [](const TElKette& k) { return k.FTurns; }))
        .Add(Live<TElKette>("LpPosOhneMod", "Pos. ohne Modulo", usWaySet,
                            [](const TElKette& k) { return korvex::MyToSi(static_cast<double>(k.HPointOhneMod_my)); }))
        .Add(Live<TElKette>("LpPosMitMod", "Pos. mit Modulo", usWaySet,
                            [](const TElKette& k) { return korvex::MyToSi(k.HPoint_my); }))
        .Add(Live<TElKette>("LpLaenge", "Gesamtlänge", usWaySet,
                            [](const TElKette& k) { return korvex::MyToSi(k.Length_my); }));
    // Grid and first-node panel read from the chain, but their setters are empty: what is typed
    // there does not reach the chain when the form's values are taken. The first-node value takes
    // effect through the "BVerteilen" button, and the grid is written by RefillNodeGrid.
    d.Page("TpParameter2", "Knoten")
        .Add(Grid<TElKette>("NsgKnoten", {"Nr", "Knoten-Offset [mm]"},
                            BindFn<TElKette>([](const TElKette& k) { return NodeRows(k); }, [](TElKette&, TGridRows) {}))
                 .Behaviour([](TFormState& f, bool filling) {
                     if (filling)
                         if (TElKette* k = ChainOf(f)) RefillNodeGrid(f, *k);
                 }))
        .Add(Com("CpErsterKnoten", "1. Knoten bei : ", usWaySet,
                 BindFn<TElKette>([](const TElKette& k) { return k.ErsterKnotenOffset_SI(); }, [](TElKette&, double) {})))
        .Add(Button("BVerteilen", "Knoten gleichmäßig verteilen",
                    [](TFormState& f) {
                        TElKette* k = ChainOf(f);
                        if (!k) return;
                        // The wanted place of the first node, in SI units, comes straight from the
                        // panel. NaN means that the panel holds no usable number, and the nodes
                        // stay where they are.
                        const double first = f.Control<ComPanelModel>("CpErsterKnoten").GetWert_SI();
                        if (std::isnan(first)) return;
                        BetweenScans([&] { k->KnotenVerteilen(first); });
                        // Read back from the chain and not computed here, so the grid shows the
                        // offsets that the nodes really have, also when the hold was not granted
                        // and nothing moved.
                        RefillNodeGrid(f, *k);
                    })
                 .EnabledIf({}, alone))
        .Add(Live<TElKette>("LpKnotenAnzahl", "Anzahl Knoten", usZahlSet,
                            [](const TElKette& k) { return k.FSlaves.Count(); }))
        .Add(Live<TElKette>("LpLaenge2", "Gesamtlänge", usWaySet,
                            [](const TElKette& k) { return korvex::MyToSi(k.Length_my); }));
    return d;
}

// Declares the segment's form, with its real length and a button that walks along the chain from
// one segment to the next.
TFormDecl MakeSegmentForm() {
    TFormDecl d = StatikFormDecl().Derive("TSegmentForm");
    d.Caption = "Edit Segment";
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TElSegment>("LpLaenge", "Length", usWaySet,
                              [](const TElSegment& s) { return korvex::MyToSi(s.lbLength_my_real); }))
        .Add(Button("BEditNext", "Edit next Segment", [](TFormState& f) {
            auto* s = korvex::OfFamily<TElSegment>(&f.Object());
            if (!s || !s->FKette || f.Group()) return;
            // Looked up before the form closes. For the last segment the result may be null or, in
            // a chain of one segment, the same segment again; the test below covers both, and then
            // the form closes without opening another.
            TElSegment* next = s->FKette->GetLin(s->FKette->IndexOfSeg(s) + 1);
            CloseConfirmed(f);
            if (next && next != s) EditSegment(next);
        }));
    return d;
}

// Declares the node's form. Its hot spot panel works like the chain's, but writes on two ways:
// through the Behaviour while dragging, at most every 20 ms, and through the binding's setter,
// which brings in a last value that the time limit had dropped.
TFormDecl MakeKnotenForm() {
    TFormDecl d = StatikFormDecl().Derive("TKnotenForm");
    d.Caption = "Edit Knoten";
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    const auto alone = [](const TFormState& f) { return !f.Group(); };
    d.Page("TbAllgemein", "Allgemein")
        .Add(TrackBar("TrackLHotspot", "CpHotSpot", 100).EnabledIf({}, alone))
        .Add(Com("CpHotSpot", "Hotspot Offset", usWaySet,
                 BindFn<TElKnoten>([](const TElKnoten& n) { return korvex::MyToSi(n.HOffset_my); },
                                   [](TElKnoten& n, double v) {
                                       // An offset that is not a number leaves the node untouched.
                                       // A valid one is rounded to whole micrometres and clamped
                                       // as in DraggedValue_my: 1.5 m becomes 1500000.
                                       if (std::isnan(v)) return;
                                       const int32_t my = korvex::ClampToInt32(std::llrint(korvex::SiToMy(v)));
                                       BetweenScans([&] { n.SetHOffset_my(my); });
                                   }))
                 .AsHotspot()
                 .Range(0, 1e6)
                 .KeepEnabledWhileRunning()
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     auto* n = korvex::OfFamily<TElKnoten>(&f.Object());
                     auto& c = f.Control<ComPanelModel>("CpHotSpot");
                     if (!n) return;
                     TElKette* k = n->Kette();
                     if (filling) {
                         // Each filling notes the node's offset at that moment, before any
                         // dragging changes HOffset_my.
                         n->SaveHOffset = n->HOffset_my;
                         // A node without a chain has no length to go by and keeps the fixed limit
                         // of 1e6 m.
                         if (k) c.SetMaxVal(korvex::MyToSi(k->Length_my));
                         return;
                     }
                     // Separate from the chain form's time, so dragging in one form does not hold
                     // back the other.
                     static std::chrono::steady_clock::time_point last{};
                     const std::optional<int32_t> my = DraggedValue_my(f, c, last);
                     if (!my) return;
                     BetweenScans([&] {
                         n->SetHOffset_my(*my);
                         n->SetSimChanged(true);
                     });
                     Redraw();
                 }))
        .Add(Button("BEditChain", "Edit Chain", [](TFormState& f) {
            auto* n = korvex::OfFamily<TElKnoten>(&f.Object());
            TElKette* k = n ? n->Kette() : nullptr;
            // Posted, so the chain's form opens after this click has been handled. The node's form
            // is not closed here, and a node without a chain does nothing.
            if (k) platform::MainFormQueue().PostCall([k] { k->EdiModulStart(nullptr); });
        }));
    return d;
}

// Binds one check box to one class of the clamp's record. The class is captured by value because
// the two functions run long after this one has returned.
TProp<TElKlammer, bool> KlammClass(TSensClass c) {
    return BindFn<TElKlammer>([c](const TElKlammer& e) { return e.FSensClassRec.GetSens(c); },
                              [c](TElKlammer& e, bool v) {
                                  // The whole record is copied, one class is changed in the copy,
                                  // and the copy is handed to the setter. The other classes keep
                                  // their state that way: ticking "Marken" leaves "Dyns" as it
                                  // was, and SetSensClassRec sees each change.
                                  TSensClassRec r = e.FSensClassRec;
                                  r.SetSens(c, v);
                                  e.SetSensClassRec(r);
                              });
}

// Declares the clamp's form: its two signals, the element it moves, what covers it, and the
// classes of elements it clamps to.
TFormDecl MakeKlammerForm() {
    TFormDecl d = AmorphAdrFormDecl("TKlammerForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpAktiv", 0))
        .Add(Signal("IpBedeckt", 1))
        .Add(Choice<TElKlammer>(
            "ComboBewegt", "Bewegt",
            [](const TElKlammer& k) {
                std::vector<ElemChoiceModel::Item> items;
                for (TElStatik* e : k.BewegtChoices()) {
                    std::string name = e->GetElName();
                    // Segments are listed with their chain, as segments of different chains could
                    // otherwise carry the same text. An unnamed segment at index 2 of chain "K1"
                    // reads "K1 / Segment 3". Other elements, and segments without a chain, keep
                    // their own name, even an empty one.
                    if (auto* s = korvex::OfFamily<TElSegment>(e); s && s->FKette)
                        name = s->FKette->GetElName() + " / " +
                               (name.empty() ? "Segment " + std::to_string(s->FKette->IndexOfSeg(s) + 1) : name);
                    items.push_back({name, e});
                }
                return items;
            },
            BindFn<TElKlammer>([](const TElKlammer& k) -> TModul* { return k.ShiftElem; },
                               [](TElKlammer& k, TModul* m) { k.SetShiftElem(korvex::StatikOf(m)); })))
        .Add(LiveBool<TElKlammer>("BpKlammert", "Klammert ", "Klammert nicht",
                                  [](const TElKlammer& k) { return k.Klammert(); }))
        .Add(LiveElem<TElKlammer>("EpCoveredBy", "Covered by", [](const TElKlammer& k) -> const TModul* {
            return k.BedecktVonEl;
        }));
    // Five boxes share the one class record, each through its own KlammClass binding. Caption and
    // class do not always match by name: "Nasen" stands for tscStatik.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Label("LKlammertAn", "Klammert an: "))
        .Add(Check("CbKlammDyn", "Dyns", KlammClass(tscNormDyn)))
        .Add(Check("CbKlammDrehDyn", "Dreh-Dyns", KlammClass(tscDrehDyn)))
        .Add(Check("CbKlammKontDyn", "Kont. Dyns", KlammClass(tscKontDyn)))
        .Add(Check("CbKlammMark", "Marken", KlammClass(tscMark)))
        .Add(Check("CbKlammNase", "Nasen", KlammClass(tscStatik)));
    return d;
}

// Declares the accumulation tunnel's form, with the transport direction, the signals and a live
// view of the elements at its entrance and exit.
TFormDecl MakeStauTunnelForm() {
    TFormDecl d = AmorphAdrFormDecl("TElStauTunnelForm");
    d.Caption = "Stau-Tunnel";
    // Each item carries the direction's own value, so the order here decides the display and
    // nothing else: the three positive directions first, then the negative ones.
    const std::vector<TItem> richtungen = {{"X+", XPlus, {}},  {"Y+", YPlus, {}},  {"Z+", ZPlus, {}},
                                           {"X-", XMinus, {}}, {"Y-", YMinus, {}}, {"Z-", ZMinus, {}}};
    // The stated return type turns the pointer into one to the base class that the element
    // displays ask for. Both displays copy this small function, since it is a local of a function
    // that has long returned when they call it.
    const auto dynName = [](const TElDyn* dyn) -> const TModul* { return dyn; };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("CrgRichtung", "Transport-Richtung", richtungen,
                   Bind(&TElStauTunnel::FRichtung, &TElStauTunnel::SetRichtung)))
        .Add(Signal("ValPDynLaenge", 0))
        .Add(Check("CbUseDynLaenge", &TElStauTunnel::FUseDynLaengePanel))
        .Add(Signal("IpExitBlocked", 1, "Exit blocked"))
        .Add(LiveElem<TElStauTunnel>("EpDynIn", "Dyn. im Eingang",
                                     [dynName](const TElStauTunnel& t) { return dynName(t.DynIn); }))
        .Add(LiveElem<TElStauTunnel>("EpDynOut", "Dyn. im Ausgang",
                                     [dynName](const TElStauTunnel& t) { return dynName(t.DynOut); }))
        .Add(Live<TElStauTunnel>("LpGenDynListCount", "Anzahl der eigenen Dyns.", usZahlSet,
                                 [](const TElStauTunnel& t) { return t.GenDynList.Count(); }));
    return d;
}

// Serves the curves as well, since their form is built from MakeEhbForm and uses the same buttons.
TElElektroHaengeBahn* TrackOf(TFormState& f) { return korvex::OfFamily<TElElektroHaengeBahn>(&f.Object()); }

// A track command, then the form shows the element again.
TControlDecl TrackButton(std::string name, std::string caption, void (TElElektroHaengeBahn::*command)()) {
    // The command is a member function without arguments, captured by value and called on
    // whichever track the form holds at the time of the click. Without a track there is neither a
    // command nor a redraw.
    return Button(std::move(name), std::move(caption), [command](TFormState& f) {
        if (TElElektroHaengeBahn* t = TrackOf(f)) {
            (t->*command)();
            Redraw();
        }
    });
}

// Common to straight tracks and curves: the caller gives form class and caption, and the curve's
// form adds its page of shapes to the result.
TFormDecl MakeEhbForm(std::string formClass, std::string caption) {
    TFormDecl d = AmorphAdrFormDecl(std::move(formClass));
    d.Caption = std::move(caption);
    // Despite its name this is true when the end is not automatic: it enables the end position and
    // the button that takes it over from the successor, both of which are for an end set by hand.
    // It asks the element, while "CbEndeAutomatisch" is named beside it as the control that the
    // state depends on.
    const auto automatic = [](const TFormState& f) {
        auto* t = korvex::OfFamily<TElElektroHaengeBahn>(&f.Object());
        return t && !t->FEndeAutomatisch;
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpAktiv", 0, "Aktiv"))
        .Add(Num("NpWechselWinkelPart", "Stufen des Drehwinkels",
                 Bind(&TElElektroHaengeBahn::FWechselWinkelPart, &TElElektroHaengeBahn::SetWechselWinkelPart))
                 .Range(1, 10));
    d.Page("TbParameter", "Parameter")
        .Add(Com("CpStartPosition", "Startposition", usWaySet,
                 Bind(&TElElektroHaengeBahn::FStartPosition_SI, &TElElektroHaengeBahn::SetStartPosition_SI))
                 .InGroup("Positionserfassung"))
        .Add(Com("CpEndePosition", "Endposition", usWaySet,
                 Bind(&TElElektroHaengeBahn::EndePosition_SI, &TElElektroHaengeBahn::SetEndePosition_SI))
                 .InGroup("Positionserfassung")
                 .EnabledIf({"CbEndeAutomatisch"}, automatic))
        .Add(Check("CbEndeAutomatisch", "automatisch",
                   Bind(&TElElektroHaengeBahn::FEndeAutomatisch, &TElElektroHaengeBahn::SetEndeAutomatisch))
                 .InGroup("Positionserfassung"))
        .Add(TrackButton("BStartUebernehmen", "Startpos. von Vorgänger übernehmen", &TElElektroHaengeBahn::StartVonVorgaenger)
                 .InGroup("Positionserfassung"))
        .Add(TrackButton("BEndeUebernehmen", "Endpos. von Nachfolger übernehmen", &TElElektroHaengeBahn::EndeVonNachfolger)
                 .InGroup("Positionserfassung")
                 .EnabledIf({"CbEndeAutomatisch"}, automatic))
        .Add(Live<TElElektroHaengeBahn>("LpLogischeLaenge", "Logische Länge", usWaySet,
                                        [](const TElElektroHaengeBahn& t) { return t.EHB_Length_SI(); })
                 .InGroup("Positionserfassung"))
        .Add(Live<TElElektroHaengeBahn>("LpPhysikalischeLaenge", "Physikalische Länge", usWaySet,
                                        [](const TElElektroHaengeBahn& t) { return t.EHB_PhysLength_SI(); })
                 .InGroup("Positionserfassung"))
        .Add(TrackButton("BAnfangAnEndeDesVorgaengers", "Verschiebe Anfang an Ende des Vorgängers",
                         &TElElektroHaengeBahn::AnfangAnEndeDesVorgaengers)
                 .InGroup("Positionierungshilfen"))
        .Add(TrackButton("BEndeAnAnfangDesNachfolgers", "Verschiebe Ende an den Anfang des Nachfolgers",
                         &TElElektroHaengeBahn::EndeAnAnfangDesNachfolgers)
                 .InGroup("Positionierungshilfen"))
        .Add(Button("BEditNachfolger", "Edit Nachfolger", [](TFormState& f) {
            TElElektroHaengeBahn* t = TrackOf(f);
            // The successor is found before the form closes. Without one, nothing happens and the
            // form stays open.
            TElElektroHaengeBahn* n = t ? t->NearestStartPoint() : nullptr;
            if (!n) return;
            CloseConfirmed(f);
            n->EdiSelectGenauMich();
            // Posted after the closing that CloseConfirmed has put in the queue, so this track's
            // form is asked to close before the successor's is asked to open.
            platform::MainFormQueue().PostCall([n] { n->EdiModulStart(nullptr); });
        }));
    // Signals 1 to 3 of the track; signal 0 is on the general page.
    d.Page("TbParameter3", "Weitere Kontakte")
        .Add(Signal("IpStromschieneVor", 1, "Stromschiene vorwärts"))
        .Add(Signal("IpStromschieneZur", 2, "Stromschiene zurück"))
        .Add(Signal("IpSchalterFall", 3, "Schalterfall"));
    return d;
}

// The 28 shapes of a curve: four quarter circles in two senses each, eight eighth circles
// in two senses each, then two half circles (the diameter on the box's side at x = 0 or at
// x = w) in two senses each; the choice's items are their places in this list.
const std::vector<TEhbType>& BogenShapeTypes() {
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. The places are 0 to 7 for the quarters, 8 to 23 for the eighths and 24 to 27
    // for the halves. Captions, reading and writing all go through this one list, so a new shape
    // is added here and needs a caption in BogenShapes.
    static const std::vector<TEhbType> types = [] {
        std::vector<TEhbType> t = {{ehbQuarterCircle, eh1Cent00, eh2Xp, 0}, {ehbQuarterCircle, eh1Cent00, eh2Yp, 0},
                                   {ehbQuarterCircle, eh1Cent01, eh2Xp, 0}, {ehbQuarterCircle, eh1Cent01, eh2Ym, 0},
                                   {ehbQuarterCircle, eh1Cent10, eh2Xm, 0}, {ehbQuarterCircle, eh1Cent10, eh2Yp, 0},
                                   {ehbQuarterCircle, eh1Cent11, eh2Xm, 0}, {ehbQuarterCircle, eh1Cent11, eh2Ym, 0}};
        // Counts through the start angles, which needs e1h000 to e1h315 to be consecutive values.
        // The place is 8 + 2 * step, plus 1 for the negative sense: 90 degrees is step 2, so its
        // positive sense stands at 12.
        for (uint8_t s1 = e1h000; s1 <= e1h315; ++s1)
            for (uint8_t s2 : {uint8_t(eh2p), uint8_t(eh2n)}) t.push_back({ehbEightCircle, s1, s2, 0});
        for (uint8_t s1 : {uint8_t(eh1Cent00), uint8_t(eh1Cent10)})
            for (uint8_t s2 : {uint8_t(eh2p), uint8_t(eh2n)}) t.push_back({ehbHalfCircle, s1, s2, 0});
        return t;
    }();
    return types;
}

// Makes one caption for each shape of the list, with the place in the list as the item's value.
std::vector<TItem> BogenShapes() {
    std::vector<TItem> items;
    // Indexed by the distance from eh1Cent00, so the four centre values must follow each other in
    // this order. The half circles use the first and the third of them, "00" and "10".
    static const char* const centres[] = {"00", "01", "10", "11"};
    const std::vector<TEhbType>& types = BogenShapeTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        const TEhbType& t = types[i];
        std::string caption;
        if (t.BaseType == ehbQuarterCircle) {
            // Indexed by SubType2 itself, with an unused text at 0: X+, X-, Y+ and Y- must have
            // the values 1 to 4. The list's third entry, centre 01 with eh2Xp, becomes "Viertel 01
            // X+".
            static const char* const senses[] = {"", "X+", "X-", "Y+", "Y-"};
            caption = std::string("Viertel ") + centres[t.SubType1 - eh1Cent00] + " " + senses[t.SubType2];
        } else if (t.BaseType == ehbHalfCircle) {
            caption = std::string("Halb ") + centres[t.SubType1 - eh1Cent00] + (t.SubType2 == eh2p ? " +" : " -");
        } else {
            // Eight steps of 45 degrees: e1h315 is 7 steps from e1h000 and gives "Achtel 315 +" or
            // "Achtel 315 -".
            caption = "Achtel " + std::to_string((t.SubType1 - e1h000) * 45) + (t.SubType2 == eh2p ? " +" : " -");
        }
        items.push_back({caption, static_cast<int32_t>(i), {}});
    }
    return items;
}

// Takes the track's form and adds the choice of the curve's shape, shown in four columns.
TFormDecl MakeEhbBogenForm() {
    TFormDecl d = MakeEhbForm("TElektroHaengeBogenForm", "Elektrohängebahn");
    d.Page("TpParameter2", "Bogenform")
        .Add(Radio("GbBogenRichtung", "Bogenform", BogenShapes(),
                   BindFn<TElElektroHaengeBogen>(
                       [](const TElElektroHaengeBogen& b) {
                           const std::vector<TEhbType>& types = BogenShapeTypes();
                           // A shape that is not in the list gives end(), hence the value 28,
                           // which no item has: the form then shows no shape as chosen.
                           const auto it = std::find(types.begin(), types.end(), b.FEhbType);
                           return static_cast<int32_t>(it - types.begin());
                       },
                       [](TElElektroHaengeBogen& b, int32_t v) {
                           const std::vector<TEhbType>& types = BogenShapeTypes();
                           // Values outside the list are ignored. That includes the 28 from the
                           // reader above, so taking the form's values does not overwrite a shape
                           // that the list does not know.
                           if (v >= 0 && v < static_cast<int32_t>(types.size())) b.SetEhbType(types[static_cast<size_t>(v)]);
                       }))
                 .InColumns(4));
    return d;
}

// Declares the hanger's form on top of the one for driven elements: position, distance signals
// with their switching points, and rotation.
TFormDecl MakeGehaengeForm() {
    TFormDecl d = GetriebenFormDecl("TGehaengeForm", &TElGehaenge::AntrOk);
    const auto formats = std::vector<TItem>{{"INT", atSWord, {}}, {"DINT", atSDWord, {}}, {"REAL", atSingle, {}},
                                            {"LREAL", atReal, {}}};
    // One binding for the number format of either analogue signal; the argument says which of the
    // hanger's signal pointers is meant. It reads and writes the signal's own type through that
    // pointer, which must therefore be set whenever the form is filled or taken.
    const auto format = [](TIntfInfo* TElGehaenge::*signal) {
        return BindFn<TElGehaenge>([signal](const TElGehaenge& g) { return (g.*signal)->AmorphType(); },
                                   [signal](TElGehaenge& g, TAmorphType v) { (g.*signal)->SetAmorphType(v); });
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(LiveBool<TElGehaenge>("PStromschieneAktiv", "Stromschiene aktiv", "Stromschiene inaktiv",
                                   [](const TElGehaenge& g) { return g.StromSchieneAktiv(); }))
        .Add(Button("BJumpToFather", "Jump to father rail  (if lost sight)",
                    [](TFormState& f) {
                        auto* g = korvex::OfFamily<TElGehaenge>(&f.Object());
                        if (!g) return;
                        // The button stays enabled while the simulation runs, so the jump has to
                        // be made between two scans.
                        BetweenScans([&] { g->EdiJumpToFather(); });
                        Redraw();
                    })
                 .KeepEnabledWhileRunning());
    // Signals 0 and 1 each come with a format and a scaling; the scaling's lower limit of 1e-6
    // keeps it above zero. The offset's condition is false for every state, so that panel shows
    // its value but takes no input.
    d.Page("TbPosition", "Position")
        .Add(Signal("IpPositionIst", 0))
        .Add(Radio("FrgPosition", "Format", formats, format(&TElGehaenge::IntfPosition)))
        .Add(Com("CpSkalPosition", "Skalierung", usWayDigitSet,
                 Bind(&TElGehaenge::FScalPosIst_SI_digit, &TElGehaenge::SetScalPosIst_SI_digit))
                 .Range(1e-6, 10))
        .Add(Signal("IpAbstandAna", 1))
        .Add(Radio("FrgAbstandAna", "Format", formats, format(&TElGehaenge::IntfAbstAna)))
        .Add(Com("CpSkalAbstandAna", "Skalierung", usWayDigitSet,
                 Bind(&TElGehaenge::FScalAbstAna_SI_digit, &TElGehaenge::SetScalAbstAna_SI_digit))
                 .Range(1e-6, 10))
        .Add(Com("CpPosOffset", "Offset", usWaySet, Bind(&TElGehaenge::FPosOffset_SI, &TElGehaenge::SetPosOffset_SI))
                 .EnabledIf({}, [](const TFormState&) { return false; }))
        .Add(Com("CpFManuStartPosition", "Manual  start pos", usWaySet,
                 Bind(&TElGehaenge::FManuStartPosition_SI, &TElGehaenge::SetManuStartPosition_SI)))
        .Add(Button("BGoToStart", "Go to start",
                    [](TFormState& f) {
                        auto* g = korvex::OfFamily<TElGehaenge>(&f.Object());
                        if (!g) return;
                        // Taken from the panel as it stands, so a start position just typed is
                        // used even before the form's values have been taken. NaN moves nothing.
                        const double x = f.Control<ComPanelModel>("CpFManuStartPosition").GetWert_SI();
                        if (std::isnan(x)) return;
                        BetweenScans([&] { g->GoToPosition(x); });
                        Redraw();
                    })
                 .KeepEnabledWhileRunning());
    // The two distance signals with a switching point each; the far one is signal 3, the near one
    // signal 2.
    d.Page("Abstand", "Abstand")
        .Add(Signal("IpAbstandFern", 3))
        .Add(Signal("IpAbstandNah", 2))
        .Add(Com("CpSchaltNah_SI", "Schaltpunkt", usWaySet,
                 Bind(&TElGehaenge::FSchaltNah_SI, &TElGehaenge::SetSchaltNah_SI)))
        .Add(Com("CpSchaltFern_SI", "Schaltpunkt", usWaySet,
                 Bind(&TElGehaenge::FSchaltFern_SI, &TElGehaenge::SetSchaltFern_SI)));
    d.Page("TbDrehInfos", "Dreh-Infos")
        .Add(Live<TElGehaenge>("LpWinkelInXYEbene", "Winkel in XY-Ebene", usPhiSet,
                               [](const TElGehaenge& g) { return g.FGehaengePhiXY; }));
    return d;
}

}  // namespace

// The key is the element's class, not the form's: "TElKette" leads to the declaration that calls
// itself "TKetteForm". Each declaration is built once, here, and then serves every element of its
// class, which is why the handlers above fetch their element from the form state and capture none.
void RegisterChainForms(TFormRegistry& r) {
    r.Register("TElElektroHaengeBahn", PictureLast(MakeEhbForm("TElektroHaengeBahnForm", "Elektro - Hängebahn")));
    r.Register("TElElektroHaengeBogen", PictureLast(MakeEhbBogenForm()));
    r.Register("TElGehaenge", PictureLast(MakeGehaengeForm()));
    r.Register("TElStauTunnel", PictureLast(MakeStauTunnelForm()));
    r.Register("TElKlammer", PictureLast(MakeKlammerForm()));
    r.Register("TElKette", PictureLast(MakeKetteForm()));
    r.Register("TElSegment", PictureLast(MakeSegmentForm()));
    r.Register("TElKnoten", PictureLast(MakeKnotenForm()));
}

}  // namespace korvex::forms
