/*
 * Builds the edit forms of the elements that move, turn, convert, divide, transform or hold
 * products, together with the attractor, the cross and the rod, and registers each under its
 * element's class name. A Make function starts from a shared base declaration, opens pages on it
 * and adds controls whose getters and setters work on the edited object. The mover's path page is
 * more than such bindings: its selected line lives in the path's FEditedIndex, which the list, the
 * name, the vector and the pictures share. A change of selection runs through SelectLine, which
 * clamps the line, announces it to the pictures and refills the controls; operations that alter
 * the path end in LinesChanged, which also redraws the plant.
 */
#include "elements/material/forms/ChangerForms.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "drives/forms/AntrForms.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/material/forms/ChangeBoxes.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/UnDoEdit.h"

namespace korvex::forms {

namespace {

// The answer comes from the control on the form, not from the edited object. A name without a
// check box behind it counts as not checked, as does every state other than Checked.
bool Checked(const TFormState& f, const std::string& name) {
    auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model(name));
    return c && c->State() == controls::TCheckState::Checked;
}

// Each caption is paired with the TBuendig2 value that AddAlignment hands to the feature. This
// list is offered to the transformer; the shorter one below leaves out both edges and serves the
// mover.
const std::vector<TItem> kBuendigAll = {
    {"Keine", tb2None, {}}, {"Links / unten", tb2Lks, {}}, {"Mittig", tb2Mit, {}}, {"Rechts / oben", tb2Rec, {}}};
const std::vector<TItem> kBuendigMitte = {{"Keine", tb2None, {}}, {"Mittig", tb2Mit, {}}};
// The index is the axis number given to Axis and SetBuendig, so the order is fixed; the letter
// also ends the control's name.
const char* const kAxes[] = {"X", "Y", "Z"};

// One choice group per axis of a flush-alignment feature.
template <class T>
void AddAlignment(TFormDecl& d, const std::string& group, const std::vector<TItem>& items,
                  TFeatureBuendig& (*feature)(const T&)) {
    // The lambdas outlive this loop and therefore copy the axis number: a = 1 gives the control
    // "FeatureBuendigCtrlY", which reads and writes axis 1. The names do not contain the group, so
    // a second call on the same form would repeat them.
    for (int a = 0; a < 3; ++a)
        d.Add(Radio("FeatureBuendigCtrl" + std::string(kAxes[a]), std::string(kAxes[a]), items,
                    BindFn<T>([a, feature](const T& o) { return feature(o).Axis(a); },
                              [a, feature](T& o, TBuendig2 v) { feature(o).SetBuendig(a, v, korvex::WithUnDo); }))
                  .InGroup(group));
}

// ---- the mover's path: its lines, edited on the "Linien" page ------------------------------

TFeatureVectPointList& PathOf(const TFormState& f) {
    // The reference cast throws std::bad_cast for any object that is not a TElDynMover, and both
    // pointers are followed without a test. Call it only from the mover's form, with the path in
    // place.
    return *dynamic_cast<TElDynMover&>(f.Object()).FMultiLine->FVectPoints;
}
// Line i keeps its name and vector in point i, so point 0 belongs to no line: four points make
// three lines, numbered 1 to 3. An empty list gives -1.
int32_t LineCount(const TFeatureVectPointList& l) { return l.Count() - 1; }
// The selected line (1 .. count), -1 for none.
int32_t SelectedLine(const TFeatureVectPointList& l) {
    // FEditedIndex may hold 0 or a number beyond the end after lines were removed. Both become -1
    // here, so callers have to test the result before they pass it to GetPoint.
    return l.FEditedIndex >= 1 && l.FEditedIndex <= LineCount(l) ? l.FEditedIndex : -1;
}
// The line an operation acts on: the selected one, else the last.
int32_t ActedLine(const TFeatureVectPointList& l) {
    // Without a selection a path of three lines gives 3; a path with a single point gives 0, which
    // is no valid line.
    const int32_t s = SelectedLine(l);
    return s > 0 ? s : LineCount(l);
}
TGridRows LineRows(const TFeatureVectPointList& l) {
    TGridRows rows;
    for (int32_t i = 1; i <= LineCount(l); ++i) rows.push_back({"", l.GetPoint(i)->FOneName});
    return rows;
}
// The number of titles has to match the cells that LineRows puts into each row.
const std::vector<std::string> kLineTitles = {"", "Line"};

// The 2D windows are drawn anew (the caller's tag as the message's first word).
void RedrawPlant() {
    korvex::platform::MainFormQueue().Post(korvex::platform::MainFormMessage{korvex::msg::CmVisuRefreshGrafik, 1501260555, 0, {}});
}

// The pictures mark the selected line (or none) and are drawn anew.
void AnnounceLine(TFormState& f, int32_t line) {
    // The new index is stored before IndexChanged and the picture calls, so whatever they read
    // from the path is already the new selection. The line is not checked here: SelectLine clamps
    // it beforehand, and the page handler passes 1 when nothing is selected.
    auto& m = dynamic_cast<TElDynMover&>(f.Object());
    m.FMultiLine->FVectPoints->FEditedIndex = line;
    m.FMultiLine->IndexChanged(line);
    m.VisZQInvalidate();
    m.VisOrderReRegister();
}

// The list, the name and the vector of the selected line as the path has them now.
void ShowLines(TFormState& f) {
    // A group has no single path to show, so its controls are left as they are.
    if (f.Group()) return;
    TFeatureVectPointList& l = PathOf(f);
    auto& g = f.Control<controls::TavuStringGridModel>("ListBoxLines");
    FillGrid(g, kLineTitles, LineRows(l));
    const int32_t sel = SelectedLine(l);
    // Without a selection the name is emptied and the vector set to zero, so that no values of an
    // earlier line remain on the form.
    f.Control<controls::StringPanelModel>("EdName").SetStrData(sel > 0 ? l.GetPoint(sel)->FOneName : std::string());
    f.Control<controls::ComVectPanelModel>("VpRelativ").SetData_my(sel > 0 ? l.GetPoint(sel)->FRelVect : TVect{});
    // The list's cursor goes to the selected line (the first without one).
    g.CurrentRow = g.FixedRows() + std::max(sel, 1) - 1;
    g.SetRow(g.CurrentRow, g.Row(g.CurrentRow));
}

void SelectLine(TFormState& f, int32_t line) {
    TFeatureVectPointList& l = PathOf(f);
    // With three lines, 0 becomes 1 and 4 becomes 3, so the arrow buttons stop at the ends instead
    // of wrapping. The inner max keeps the upper bound at 1 for a path without lines, because
    // std::clamp is undefined when the upper bound lies below the lower one.
    line = std::clamp(line, 1, std::max(LineCount(l), 1));
    AnnounceLine(f, line);
    ShowLines(f);
}

// After a line operation: the new list with the selection `line`, the pictures anew.
void LinesChanged(TFormState& f, int32_t line) {
    // The selection comes first, since it clamps against the new line count and updates the path's
    // index before the redraw is posted.
    SelectLine(f, line);
    RedrawPlant();
}

// Two kinds of controls meet on this page. Flags and offsets belong to the whole path and are
// bound directly to it. Name and vector belong to the selected line: their bound setters are
// empty, and edits reach the path through the Behaviour handlers, which return early while the
// form is being filled so that filling does not count as an edit.
void AddPathPanel(TFormDecl& d) {
    using M = TElDynMover;
    // Enables the line controls for a single mover only, because a selected line has no common
    // meaning across a group.
    const auto alone = [](const TFormState& f) { return !f.Group(); };
    // Takes a const mover yet returns a changeable path, as the path hangs on pointers; getters
    // and setters can therefore share it.
    const auto path = [](const M& m) -> TFeatureVectPointList& { return *m.FMultiLine->FVectPoints; };
    // Reads the field directly but writes through the path's own setter, so that whatever the
    // setter does besides storing is not bypassed.
    const auto flag = [path](bool TFeatureVectPointList::*field, void (TFeatureVectPointList::*setter)(bool)) {
        return BindFn<M>([path, field](const M& m) { return path(m).*field; },
                         [path, setter](M& m, bool v) { (path(m).*setter)(v); });
    };
    // The same pairing as for the flags, with a vector as the value.
    const auto offset = [path](TVect TFeatureVectPointList::*field, void (TFeatureVectPointList::*setter)(const TVect&)) {
        return BindFn<M>([path, field](const M& m) { return path(m).*field; },
                         [path, setter](M& m, const TVect& v) { (path(m).*setter)(v); });
    };
    // The returned condition keeps the bare pointer and not a copy of the text, so pass string
    // literals only.
    const auto ticked = [](const char* box) { return [box](const TFormState& f) { return Checked(f, box); }; };
    // Side part and base plate share one edge position, hence either box enables it.
    const auto edgeUsed = [](const TFormState& f) { return Checked(f, "CbSidePart") || Checked(f, "CbBasePart"); };
    // Divide and Double: the line acted on becomes two; the second is selected.
    const auto splitting = [](void (TFeatureVectPointList::*op)(int32_t)) {
        // The member pointer is copied into the handler, which runs long after this function has
        // returned.
        return [op](TFormState& f) {
            TFeatureVectPointList& l = PathOf(f);
            // The line number is taken before the operation, which may change both the line count
            // and the path's index.
            const int32_t line = ActedLine(l);
            (l.*op)(line);
            LinesChanged(f, line + 1);
        };
    };
    // For a group's dummy the count shows -1, and its path is not read.
    d.Page("TbLinien", "Linien")
        .Add(Live<M>("LpCount", "Count", usZahlSet,
                     [path](const M& m) { return m.GroupDummy ? -1.0 : static_cast<double>(LineCount(path(m))); }))
        .Add(String("EdName", "Name", BindFn<M>([path](const M& m) {
                                                const int32_t s = SelectedLine(path(m));
                                                return s > 0 ? path(m).GetPoint(s)->FOneName : std::string();
                                            },
                                            [](M&, const std::string&) {}))
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     // The selected line takes the typed name; the list shows it.
                     if (filling || f.Group()) return;
                     TFeatureVectPointList& l = PathOf(f);
                     const int32_t s = SelectedLine(l);
                     if (s < 1) return;
                     // The name is assigned straight to the point; no setter and no redraw are
                     // involved, unlike the vector below.
                     l.GetPoint(s)->FOneName = f.Control<controls::StringPanelModel>("EdName").Text();
                     auto& g = f.Control<controls::TavuStringGridModel>("ListBoxLines");
                     g.SetCell(1, g.FixedRows() + s - 1, l.GetPoint(s)->FOneName);
                 }))
        .Add(Grid("ListBoxLines", kLineTitles, BindFn<M>([path](const M& m) { return m.GroupDummy ? TGridRows{} : LineRows(path(m)); },
                                                         [](M&, const TGridRows&) {}))
                 .EnabledIf({}, alone)
                 .WhenRowEntered([](TFormState& f, int32_t row) {
                     // Rows count from 0 and lines from 1. The comparison skips a row whose line
                     // is already selected, for instance the one on which ShowLines has just
                     // placed the cursor.
                     if (!f.Group() && row + 1 != SelectedLine(PathOf(f))) SelectLine(f, row + 1);
                 })
                 .WhenPageShown([](TFormState& f) {
                     if (f.Group()) return;
                     // The panel shown: its selection is marked in the pictures.
                     TFeatureVectPointList& l = PathOf(f);
                     AnnounceLine(f, SelectedLine(l) > 0 ? SelectedLine(l) : 1);
                     ShowLines(f);
                 }))
        .Add(Vect("VpRelativ", "Relative Pos", 0,
                  BindFn<M>([path](const M& m) {
                                const int32_t s = SelectedLine(path(m));
                                return s > 0 ? path(m).GetPoint(s)->FRelVect : TVect{};
                            },
                            [](M&, const TVect&) {}))
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     if (filling || f.Group()) return;
                     TFeatureVectPointList& l = PathOf(f);
                     const int32_t s = SelectedLine(l);
                     if (s < 1) return;
                     // Starts from the present vector, so any component that GetData_my does not
                     // write keeps its value.
                     TVect v = l.GetPoint(s)->FRelVect;
                     f.Control<controls::ComVectPanelModel>("VpRelativ").GetData_my(v);
                     // The change goes through the path's setter and not into FRelVect itself, and
                     // the redraw follows because the line's course has changed.
                     l.SetRelIdxVect(s, v);
                     RedrawPlant();
                 }))
        .Add(Live<M>("LpThisLength", "This length", usWaySet,
                     [path](const M& m) {
                         // The selection is looked up at each reading, so the length follows it;
                         // without one it is 0.
                         const int32_t s = SelectedLine(path(m));
                         return s > 0 ? path(m).ThisLength_SI(s) : 0.0;
                     }))
        .Add(Live<M>("LpOverallLength", "Overall length", usWaySet,
                     [path](const M& m) { return path(m).OverAllLength_SI(); }))
        .Add(Button("BPrev", "<-", [](TFormState& f) { SelectLine(f, SelectedLine(PathOf(f)) - 1); }).EnabledIf({}, alone))
        .Add(Button("BNext", "->", [](TFormState& f) { SelectLine(f, SelectedLine(PathOf(f)) + 1); }).EnabledIf({}, alone))
        .Add(Button("BDivide", "Divide", splitting(&TFeatureVectPointList::DivideLine)).EnabledIf({}, alone))
        .Add(Button("BDouble", "Double", splitting(&TFeatureVectPointList::DoubleLine)).EnabledIf({}, alone))
        .Add(Button("BDelete", "Delete", [](TFormState& f) {
                 // The last line stays.
                 TFeatureVectPointList& l = PathOf(f);
                 const int32_t line = ActedLine(l);
                 // With a single line nothing is deleted, but the step below still runs and
                 // selects that line.
                 if (LineCount(l) > 1) l.DeleteLine(line);
                 LinesChanged(f, line);
             }).EnabledIf({}, alone))
        .Add(Num("EdiBowLineCount", "Bow cnt.",
                 BindFn<M>([](const M&) { return int32_t{3}; }, [](M&, const int32_t&) {}))
                 .Range(3, 100)
                 .EnabledIf({}, alone))
        .Add(Button("BMakeBow", "Make bow", [](TFormState& f) {
                 TFeatureVectPointList& l = PathOf(f);
                 // The panel delivers a floating-point value, so it is rounded rather than cut
                 // off: 4.9999 counts as 5. The count is not stored in the mover; its getter
                 // offers 3 each time and its setter does nothing.
                 const auto count = static_cast<int32_t>(
                     std::lround(f.Control<controls::NumPanelModel>("EdiBowLineCount").GetWert_SI()));
                 const int32_t first = SelectedLine(l);
                 l.MakeBow(count, first);
                 LinesChanged(f, first + count - 1);
             }).EnabledIf({}, alone))
        .Add(Check("CbBowWithAngle", "Preserve angle", flag(&TFeatureVectPointList::FBowWithAngle,
                                                            &TFeatureVectPointList::SetBowWithAngle)))
        .Add(Label("LSeitenteil", "========== Side Part and Base Plate (no influence on simulation) ============"))
        .Add(Vect("VpPartKante", "Pos edge", 0, offset(&TFeatureVectPointList::FLineToKante, &TFeatureVectPointList::SetLineToKante))
                 .EnabledIf({"CbSidePart", "CbBasePart"}, edgeUsed))
        .Add(Check("CbKanteXY", "XY", flag(&TFeatureVectPointList::FKanteXY, &TFeatureVectPointList::SetKanteXY))
                 .EnabledIf({"CbSidePart", "CbBasePart"}, edgeUsed))
        .Add(Check("CbSidePart", "Side part",
                   flag(&TFeatureVectPointList::FHatSeitenTeil, &TFeatureVectPointList::SetHatSeitenTeil)))
        .Add(Vect("VpSidePart", "Size side part", 0,
                  offset(&TFeatureVectPointList::FKanteToSeite, &TFeatureVectPointList::SetKanteToSeite))
                 .EnabledIf({"CbSidePart"}, ticked("CbSidePart")))
        .Add(Check("CbBasePart", "Base plate",
                   flag(&TFeatureVectPointList::FHatBodenTeil, &TFeatureVectPointList::SetHatBodenTeil)))
        .Add(Vect("VpBasePart", "Size base plate", 0,
                  offset(&TFeatureVectPointList::FKanteToBoden, &TFeatureVectPointList::SetKanteToBoden))
                 .EnabledIf({"CbBasePart"}, ticked("CbBasePart")));
}

// ---- dyn mover -----------------------------------------------------------------------------------

TFeatureBuendig& MoverBuendig(const TElDynMover& m) { return *m.FBuendig; }

TFormDecl MakeDynMoverForm() {
    TFormDecl d = GetriebenFormDecl("TDynMoverForm", &TElDynMover::AntrOk);
    d.Page("TbAllgemein", "Allgemein").Add(Signal("IpAktiv", 0));
    d.Page("TbDrehung", "Drehung")
        .Add(Signal("ValPWinkelX", 1))
        .Add(Signal("ValPWinkelY", 2))
        .Add(Signal("ValPWinkelZ", 3))
        .Add(Num("EdScale", "Skalierung (rad / digit)", Bind(&TElDynMover::FScale_SI, &TElDynMover::SetScale_SI))
                 .Range(-1, 1));
    // Opens its own page, so controls added after this call would land on "Linien" until another
    // page is opened.
    AddPathPanel(d);
    d.Page("TbMisc", "Misc")
        .Add(LiveElem<TElDynMover>("EpDynAmAnfang", "Dyn at entry",
                                   [](const TElDynMover& m) -> const TModul* { return m.FDynAtFirstPoint; }))
        .Add(Check("CbStauTunnel", "Jam tunnel", Bind(&TElDynMover::FStautunnel, &TElDynMover::SetStauTunnel)))
        .Add(Signal("IpExitBlocked", 4).EnabledIf({"CbStauTunnel"}, [](const TFormState& f) {
            return Checked(f, "CbStauTunnel");
        }))
        .Add(Check("CbConvertToDynOnExit", "Convert to normal dynamic on exit",
                   Bind(&TElDynMover::FConvertToDynOnExit, &TElDynMover::SetConvertToDynOnExit)))
        .Add(Live<TElDynMover>("LpDynCount", "Dyns in queue", usZahlSet,
                               [](const TElDynMover& m) { return static_cast<double>(m.QueueCount()); }));
    // AddAlignment opens no page; its three groups go to "Misc", the page opened last.
    AddAlignment<TElDynMover>(d, "Ausrichtung am Ausgang (Bezogen auf die Linie)", kBuendigMitte, &MoverBuendig);
    return d;
}

// ---- cooling-star turner --------------------------------------------------------------------------

TFormDecl MakeKuehlSternWenderForm() {
    TFormDecl d = GetriebenFormDecl("TKuehlSternWenderForm", &TElKuehlSternWender::AntrOk);
    d.Caption = "Kühlsternwender";
    using W = TElKuehlSternWender;
    // Wraps an angle reader into one that shows digits, using the turner's own WinkelDigits. The
    // parameter is a plain function pointer, so only lambdas without captures can be passed.
    auto digits = [](double (*angle)(const W&)) {
        return [angle](const W& w) { return static_cast<double>(w.WinkelDigits(angle(w))); };
    };
    // The hidden controls keep their declaration and binding and are merely not displayed.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Direction("EditRichtung", "Richtung", {fdNone, fdRight, fdDown, fdLeft, fdUp},
                       Bind(&W::FRichtung, &W::SetRichtung)))
        .Add(Com("CpKernDurchM", &W::FKernDurchM_SI).Range(0, 100))
        .Add(Num("NpAnzahlArme", &W::AnzahlArme).Range(W::MinArme, W::MaxArme))
        .Add(Num("NpOutIdxOff", &W::OutIdxOff).Range(W::MinOutIdxOff, W::MaxOutIdxOff))
        .Add(Num("EdAufloesung", &W::Aufloesung).InGroup("Peek-Parameter :"))
        .Add(Num("EdModulo", &W::Modulo).InGroup("Peek-Parameter :").Hide())
        .Add(Num("EdFahnenGroesse", &W::FahnenGroesse).InGroup("Peek-Parameter :").Hide())
        .Add(Num("EdHaltOffset", &W::HaltOffset).InGroup("Peek-Parameter :").Hide())
        .Add(Check("CBResetPos", &W::ResetPos).Hide())
        .Add(Num("EdLetztFachOff", &W::LetztFachOff))
        .Add(Live<W>("EdValIstPos", "Aktuell: (digits)", usZahlSet, digits([](const W& w) { return w.Phi(); })))
        .Add(Live<W>("EdValLastStep", "Letzte SchrittPos (digits)", usZahlSet,
                     digits([](const W& w) { return w.LastStep; })))
        .Add(Live<W>("EdValNextStep", "Nächste SchrittPos (digits)", usZahlSet,
                     digits([](const W& w) { return w.NextStep; })))
        .Add(Live<W>("LpGespeichert", "Dyns im Schieberegister", usZahlSet,
                     [](const W& w) { return static_cast<double>(w.StoredCount()); }))
        .Add(Button("BReset", "-> 0",
                    [](TFormState& f) {
                        // The pointer cast makes the button do nothing for an object of another
                        // class. As the button stays enabled while running, ResetPosition can also
                        // be called in mid-operation.
                        if (auto* w = dynamic_cast<W*>(&f.Object())) w->ResetPosition();
                    })
                 .KeepEnabledWhileRunning())
        .Add(Button("BDumpSchiebeReg", "Dump Reg",
                    [](TFormState& f) {
                        if (auto* w = dynamic_cast<W*>(&f.Object())) korvex::ShowWenderRegDump(*w);
                    })
                 .KeepEnabledWhileRunning());
    return d;
}

// ---- converter, divider, deformer, sleeper -------------------------------------------------------

TFormDecl MakeDynConvert2Form() {
    TFormDecl d = BitFormDecl("TDynConvert2Form");
    ShowBitUseButton(d);
    // Reads the choice on the form and compares ItemIndex directly with ctNachTurnable, so the two
    // must still agree if the choices are reordered or the enumeration changes. A missing radio
    // group counts as not turnable.
    const auto turnable = [](const TFormState& f) {
        auto* r = dynamic_cast<controls::ComRadioGroupModel*>(f.Model("RGRichtung"));
        return r && r->ItemIndex() == ctNachTurnable;
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGRichtung", "Typ",
                   {{"->Dynamik", ctNachDyn, {}},
                    {"->Dreh-Dynamik", ctNachTurnable, {}},
                    {"Nur Ausrichten", ctAusrichten, {}},
                    {"Keins davon ", ctNone, {}}},
                   Bind(&TElDynConvert2::FConvertTyp)))
        .Add(Check("CBConvDynWenn0", &TElDynConvert2::FConvDynWenn0)
                 .EnabledIf({"RGRichtung"}, turnable))
        .Add(Com("CpMaxWinkel", "Max. Winkel", usPhiSet,
                 BindFn<TElDynConvert2>(
                     [](const TElDynConvert2& c) {
                         // The element stores the cosine, and the form shows the angle: about
                         // 0.866 is shown as pi / 6. A stored value outside -1 to 1 makes acos
                         // return NaN, and pi / 4 is shown instead.
                         const double a = std::acos(c.CosMaxWinkel);
                         return std::isfinite(a) ? a : std::numbers::pi / 4;
                     },
                     [](TElDynConvert2& c, double v) {
                         // Steeper than 45 degrees (or not a number) gives 45 degrees.
                         if (!(v >= 0) || v > std::numbers::pi / 4) v = std::numbers::pi / 4;
                         // After the limit above the cosine lies between about 0.707 and 1. An
                         // entry of 60 degrees is thus stored as the cosine of 45 degrees.
                         c.SetCosMaxWinkel(std::cos(v));
                     }))
                 .EnabledIf({"RGRichtung"}, [turnable](const TFormState& f) { return !turnable(f); }));
    AddBehaviourChangeBoxes(d, "TbParameter", "Parameter");
    // AddTurnableChangeBoxes opens no page itself and adds to the current one, so the page is
    // named here rather than relying on what the call above left open.
    d.Page("TbParameter", "Parameter");
    // The braces set the order of the boxes. A flag that has no entry in the table there adds no
    // box and reports nothing.
    AddTurnableChangeBoxes(d, {ChgEdgePoints, ChgCenterPoints, ChgOnlyZ});
    return d;
}

TFormDecl MakeTeilerForm() {
    TFormDecl d = BitFormDecl("TTeilerForm");
    // The lower limit of 1 keeps zero out of the divisors on the form.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Num("EditDivX", "X:", Bind(&TElTeiler::FDivX, &TElTeiler::SetDivX)).Range(1, TElTeiler::MaxDiv).InGroup("Teilung"))
        .Add(Num("EditDivY", "Y:", Bind(&TElTeiler::FDivY, &TElTeiler::SetDivY)).Range(1, TElTeiler::MaxDiv).InGroup("Teilung"))
        .Add(Num("EditDivZ", "Z:", Bind(&TElTeiler::FDivZ, &TElTeiler::SetDivZ)).Range(1, TElTeiler::MaxDiv).InGroup("Teilung"))
        .Add(Check("CBExplosion", &TElTeiler::FExplosion));
    return d;
}

// Gives AddAlignment the plain function pointer it needs. The pointer is followed untested, so the
// element must own its feature before the form reads it.
TFeatureBuendig& TransformerBuendig(const TElTransformer& t) { return *t.FBuendig; }

TFormDecl MakeTransformerForm() {
    TFormDecl d = AmorphAdrFormDecl("TTransformerForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpAktiv", 0))
        .Add(Live<TElTransformer>("LpCountOfDynsInList", "Bearbeite", usZahlSet,
                                  [](const TElTransformer& t) { return static_cast<double>(t.FTransformList.Count()); }));
    d.Page("TbDynSize", "Dyn Size").Add(Signal("ValPDynSizeX", 1)).Add(Signal("ValPDynSizeY", 2)).Add(Signal("ValPDynSizeZ", 3));
    d.Page("TbDuration", "Duration/Align").Add(Signal("ValPTime", 4));
    // Uses the full list with both edges, unlike the mover, and lands on the "Duration/Align" page
    // opened just before.
    AddAlignment<TElTransformer>(d, "Alignment (Aligned to edge of original dynamic)", kBuendigAll, &TransformerBuendig);
    return d;
}

TFormDecl MakeSleeperForm() {
    TFormDecl d = AmorphAdrFormDecl("TSleeperForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpSleepIn", 0, "Einschläfern"))
        .Add(Signal("IpWakeUp", 1, "Aufwecken"))
        .Add(Live<TElSleeper>("LpAnzahlDyns", "Anzahl Dynamiks", usZahlSet,
                              [](const TElSleeper& s) { return static_cast<double>(s.SleepCount()); }));
    // A sleeper is a box: no line, bow, wedge or path picture.
    d.Change("StatImageTypePanel", [](TControlDecl& c) {
        // The list inherited from the base form is replaced, not extended, so a new image type has
        // to be entered here as well before sleepers offer it.
        c.Allowed = {itQuad, itPyramid, itCapriSun, itZylinder, itStumpf, itShip,
                     itPieSlice, itPieSlice2, itPieSlice4, itPieSlice8, itPieSliceX};
    });
    return d;
}

// ---- attractor, cross, rod -----------------------------------------------------------------------

TFormDecl MakeAttraktorForm() {
    // The bit form is taken over with its controls unchanged; only the caption is set.
    TFormDecl d = BitFormDecl("TAttraktorForm");
    d.Caption = "AttraktorForm";
    return d;
}

TFormDecl MakeKreuzForm() {
    TFormDecl d = StatikFormDecl().Derive("TKreuzForm");
    d.Caption = "Edit Kreuz";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBFolge3DMitte", "Folge 3D-Center",
                   BindFn<TElKreuz>([](const TElKreuz& k) { return k.FFolge3DMitte; },
                                    [](TElKreuz& k, bool v) {
                                        // The flag is stored first, also for a group's dummy,
                                        // which then skips the move to the centre. Unchecking only
                                        // stores the flag.
                                        k.SetFolge3DMitte(v);
                                        // Checked: the cross goes to the 3D view's centre now.
                                        if (v && !k.GroupDummy) korvex::Mitte3DJetzt();
                                    })));
    return d;
}

TFormDecl MakeStangeForm() {
    TFormDecl d = StatikFormDecl().Derive("TStangeForm");
    d.Caption = "Edit Stange";
    d.HelpContext = 1070;
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBMitte", "Mitte", BindFn<TElStange>([](const TElStange& s) { return s.FVisMitte; },
                                                         [](TElStange& s, bool v) {
                                                             // The flag has to be set before Relayout, so that
                                                             // the layout is made with the new value; afterwards
                                                             // the simulation is marked as changed.
                                                             s.SetVisMitte(v);
                                                             s.Relayout();
                                                             s.SetSimChanged(true);
                                                         })))
        .Add(Label("LErklaerung1", "Die Stange dient nur zur Veranschaulichung., sie hat keinen Einfluß auf die Simulation."))
        .Add(Label("LErklaerung2", "In den Grafiken wird die Verbindung vom Element selbst  und seinem  Master als "))
        .Add(Label("LErklaerung3", "Linie dargestellt. "))
        .Add(Label("LErklaerung4", "A line is drawn from the father to the master."));
    return d;
}

}  // namespace

// The class names are plain strings that the compiler cannot check against the classes. The
// declarations and their handlers live on after this call, which is why the handlers above capture
// by value.
void RegisterChangerForms(TFormRegistry& r) {
    r.Register("TElDynMover", PictureLast(MakeDynMoverForm()));
    r.Register("TElKuehlSternWender", PictureLast(MakeKuehlSternWenderForm()));
    r.Register("TElDynConvert2", PictureLast(MakeDynConvert2Form()));
    r.Register("TElTeiler", PictureLast(MakeTeilerForm()));
    r.Register("TElTransformer", PictureLast(MakeTransformerForm()));
    r.Register("TElSleeper", PictureLast(MakeSleeperForm()));
    r.Register("TElAttraktor", PictureLast(MakeAttraktorForm()));
    // The cross is the one form here registered without PictureLast.
    r.Register("TElKreuz", MakeKreuzForm());
    r.Register("TElStange", PictureLast(MakeStangeForm()));
}

}  // namespace korvex::forms
