// The forms of the displays, the table elements (oscilloscope, text display, master switch)
// and the position elements (spy, free point), and the system monitor's.
#include "elements/signal/forms/DisplayForms.h"

#include "plc/types/OperandText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormSenders.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElSpion.h"
#include "elements/signal/MultiAdrDataSet.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/SimulationU.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"
#include "signals/IntfInfo.h"

namespace korvex::forms {

namespace {

using controls::ComRadioGroupModel;
using controls::IntfPanelModel;
using controls::NumPanelModel;

// ---- the operand table ---------------------------------------------------------------------

const std::vector<std::string>& TableTitles() {
    static const std::vector<std::string> t = {"Nr", "Adresse", "Symbol", "Kommentar", "Min", "Max"};
    return t;
}

TGridRows RowsOf(const TMultiAdrDataSet& ds) {
    TGridRows rows;
    for (int32_t r = 0; r < ds.DataCount(); ++r) {
        std::vector<std::string> row{""};
        for (int32_t c = 0; c < TMultiAdrDataSet::FieldCount; ++c) row.push_back(ds.GetCells(c, r));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Cell(const std::vector<std::string>& row, size_t i) { return i < row.size() ? row[i] : std::string(); }

}  // namespace

namespace {

// The plain operand of a table row (empty for an empty row).
std::shared_ptr<const void> RowOperand(const TFormState& f, const std::vector<std::string>& row) {
    TMultiAdrDataSet ds;
    if (auto* e = dynamic_cast<const TElMultiAdr*>(&f.Object())) e->FillDataSet(ds);
    std::array<std::string, TMultiAdrDataSet::FieldCount> cells{Cell(row, 1), "", "", Cell(row, 4), Cell(row, 5)};
    return std::make_shared<TOperObj>(ExtOperToOper(ds.ParseRow(cells)));
}

// The grid shows the rows of the open form's data set.
void ShowTableRows(controls::TavuStringGridModel& g, TMultiAdrTable& t) {
    const int32_t current = g.CurrentRow;
    FillGrid(g, TableTitles(), RowsOf(t.Ds));
    t.Shown();
    g.CurrentRow = std::clamp(current, g.FixedRows(), std::max(g.FixedRows(), g.RowCount() - 1));
}

// The grid row's typed cells posted through the table (refusals propagate).
void PostGridRow(controls::TavuStringGridModel& g, TMultiAdrTable& t, int32_t row) {
    const int32_t r = g.FixedRows() + row;
    if (r >= g.RowCount()) return;
    const std::vector<std::string> cells = g.Row(r);
    t.RowLeft(row, Cell(cells, 1), Cell(cells, 4), Cell(cells, 5));
}

// The element's data set for the open form, its rows in the grid, and the grid's inserts
// and deletes going to it.
void OpenTable(controls::TavuStringGridModel& g, const TElMultiAdr& e, int32_t maxRows) {
    TMultiAdrTable& t = e.OpenFormTable(maxRows);
    t.Ds.OnDataPosted = [&g, &t](const std::vector<TExtOper>&) { ShowTableRows(g, t); };
    g.OnRowInserted = [&g, &t](int32_t row) {
        const int32_t older = t.Inserted(row - g.FixedRows());
        if (older < 0) return;
        // One new row at a time: the older, untouched one is dropped.
        auto keep = std::move(g.OnRowDeleted);
        g.DeleteRow(g.FixedRows() + older);
        g.OnRowDeleted = std::move(keep);
        if (older < t.NewRow) --t.NewRow;
    };
    g.OnRowDeleted = [&g, &t](int32_t row, bool removed) { t.Deleted(row - g.FixedRows(), removed); };
    ShowTableRows(g, t);
}

TControlDecl OperandTable(int32_t maxRows) {
    TControlDecl d = Decl(TControlKind::Grid, "EditAdrs", "");
    d.Items.clear();
    for (const std::string& t : TableTitles()) d.Items.push_back({t, 0, {}});
    // The form edits the rows in the element's data set while it is open: a row is posted
    // when the cursor leaves it, the grid's inserts and deletes go to the data set, and the
    // data set's notification after each post and delete shows its rows again. On OK a
    // changed data set rebuilds the table signals.
    d.Binding = MakeBinding<TElMultiAdr, controls::TavuStringGridModel>(
        [maxRows](auto& g, const TElMultiAdr& e, auto& ctx) {
            if (ctx.Group) {
                FillGrid(g, TableTitles(), {});
                return;
            }
            OpenTable(g, e, maxRows);
        },
        [](auto&, const TElMultiAdr&, auto&) {},
        [maxRows](auto& g, TElMultiAdr& e, auto& ctx) {
            TMultiAdrTable* t = ctx.Group ? nullptr : e.FormTable();
            if (!t) return;
            // The row being typed into is posted as leaving it would; a refusal keeps the form.
            if (g.TypedRow() >= g.FixedRows()) {
                PostGridRow(g, *t, g.TypedRow() - g.FixedRows());
                g.TypingTaken();
            }
            e.TakeDataSet(t->Ds);
            // A form that stays open ("Get First Data") edits the taken table further.
            OpenTable(g, e, maxRows);
        },
        [](auto&, TElMultiAdr&, auto&) {});
    d.EnterMovesOn = true;
    d.ConfirmDelete = true;
    d.OnRowLeft = [](TFormState& f, int32_t row) {
        auto* e = dynamic_cast<TElMultiAdr*>(&f.Object());
        TMultiAdrTable* t = e ? e->FormTable() : nullptr;
        if (t) PostGridRow(f.Control<controls::TavuStringGridModel>("EditAdrs"), *t, row);
    };
    // The program's row-copy buffer: a copied row goes in before the row the cursor is on.
    d.OnRowCopy = [](TFormState& f, int32_t row) {
        auto* e = dynamic_cast<TElMultiAdr*>(&f.Object());
        TMultiAdrTable* t = e ? e->FormTable() : nullptr;
        if (!t || t->IsNew(row)) return;
        t->Ds.MoveTo(t->DsRow(row));
        t->Ds.CopyLineToClipboard();
    };
    d.OnRowPaste = [](TFormState& f, int32_t row) {
        auto* e = dynamic_cast<TElMultiAdr*>(&f.Object());
        TMultiAdrTable* t = e ? e->FormTable() : nullptr;
        if (!t || !TMultiAdrDataSet::ClipBoardAssigned()) return;
        t->Ds.MoveTo(t->DsRow(row));
        t->Ds.PasteLineFromClipboard();
        ShowTableRows(f.Control<controls::TavuStringGridModel>("EditAdrs"), *t);
    };
    d.RowMenuName = "MultiAdrGrid_LocalPopupMenu";
    d.RowMenu = {
        {"PICrossReference", "&Querverweise",
         [](TFormState& f, const std::vector<std::string>& row) {
             f.CloseWithOk();
             platform::SendCmShowQuerverweise(RowOperand(f, row));
         }},
        {"PIAdrTable", "Adressentabelle",
         [](TFormState& f, const std::vector<std::string>& row) {
             platform::SendCmShowAdressenTabelle(RowOperand(f, row));
         }},
        {"PISymList", "Symboltabelle",
         [](TFormState& f, const std::vector<std::string>& row) {
             f.CloseWithOk();
             platform::SendCmShowSymbolTabelle(RowOperand(f, row));
         }},
    };
    return d;
}

// The table cannot be edited for several elements at once.
void TableOnlyAlone(TFormDecl& d) {
    d.Change("EditAdrs", [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            if (!filling || !f.Group()) return;
            for (const char* n : {"EditAdrs", "BDeleteLine", "BInsertLine"}) f.SetShown(n, false);
        };
    });
}

TFormDecl MultiAdrForm(std::string formClass, const std::string& page, const std::string& caption, int32_t maxRows) {
    TFormDecl d = AmorphAdrFormDecl(std::move(formClass));
    d.Remove("Signals");
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    auto rowKey = [](TGridKey key) {
        return [key](TFormState& f) {
            auto& g = f.Control<controls::TavuStringGridModel>("EditAdrs");
            if (key == TGridKey::Delete && !ConfirmRowDelete()) return;
            GridKey(g, key, true);
        };
    };
    d.Page(page, caption)
        .Add(OperandTable(maxRows))
        .Add(Button("BDeleteLine", "Zeile löschen", rowKey(TGridKey::Delete)))
        .Add(Button("BInsertLine", "Zeile einfügen", rowKey(TGridKey::Insert)));
    TableOnlyAlone(d);
    return d;
}

// ---- digital display -----------------------------------------------------------------------

bool IsFloat(TAmorphType t) { return t == atSingle || t == atReal; }

void DecimalsPanel(TFormState& f, TAmorphType t) {
    const bool sep = t == atUWord || t == atSWord || t == atUDWord || t == atSDWord || t == atOkto;
    f.SetShown("NpNachKomma", sep || IsFloat(t));
    f.SetCaption("NpNachKomma", IsFloat(t) ? "Nachkomma" : "Trenner");
}

TFormDecl MakeDigiAnzForm() {
    TFormDecl d = AmorphAdrFormDecl("TDigiAnzForm");
    d.Caption = "Edit Digitalanzeige";
    d.Remove("Signals");
    static const std::vector<std::pair<const char*, TAmorphType>> formats = {
        {"Bit", atBit},       {"BYTE", atUByte},   {"Signed BYTE", atSByte}, {"Binär BYTE", atMByte},
        {"Hex BYTE", atHByte}, {"WORD", atUWord},  {"INT", atSWord},         {"Binär WORD", atMWord},
        {"Hex WORD", atHWord}, {"BCD WORD", atCWord}, {"DWORD", atUDWord},   {"DINT", atSDWord},
        {"Hex DWORD", atHDWord}, {"BCD DWORD", atCDWord}, {"REAL", atSingle}, {"LREAL", atReal}};
    std::vector<TItem> items;
    for (const auto& [caption, t] : formats) items.push_back({caption, t, {}});
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpDigi", 0).Behaviour([](TFormState& f, bool filling) {
            // Several displays keep their own signals.
            if (filling && f.Group()) f.SetShown("IpDigi", false);
        }))
        .Add(Radio("AmorphBox", "Darstellung", items, Bind(&TElDigiAnz::DigiCoding, &TElDigiAnz::SetAmorphType))
                 .Behaviour([](TFormState& f, bool filling) {
                     const int32_t o = f.Control<ComRadioGroupModel>("AmorphBox").OrdVonWert();
                     if (o < 0) return;
                     const auto t = static_cast<TAmorphType>(o);
                     DecimalsPanel(f, t);
                     if (filling) return;
                     if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("IpDigi"))) p->SetAmorphType(t);
                     auto& nk = f.Control<NumPanelModel>("NpNachKomma");
                     // A float shown without decimals would hide what it is.
                     if (IsFloat(t) && nk.GetWert_SI() == 0) nk.SetNumData(2);
                 }))
        .Add(Num("NpFontSize", &TElDigiAnz::FFontSize).Range(8, 72))
        .Add(Num("NpDigits", &TElDigiAnz::FDigits).Range(1, 32))
        .Add(Num("NpNachKomma", &TElDigiAnz::FNachKomma).Range(0, 6));
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    // The father's signal brings its format: "Darstellung" shows it.
    const controls::TAmorphTypeSet offered{atBit,   atUByte,  atSByte,  atMByte,  atHByte,  atUWord,
                                           atSWord, atMWord,  atHWord,  atCWord,  atUDWord, atSDWord,
                                           atHDWord, atCDWord, atSingle, atReal};
    AddVaterIntfPanel(d, 0, offered, "IpDigi",
                      {"TbSpezial", "Spezial", [](TFormState& f) {
                           const TAmorphType t = f.Control<IntfPanelModel>("IpDigi").GetAmorphType();
                           f.Control<ComRadioGroupModel>("AmorphBox").SetData(static_cast<uint8_t>(t));
                           DecimalsPanel(f, t);
                       }});
    // Several displays keep their own signals: neither the panel nor the father's take-over.
    d.Change("ComboVaterIntfs", [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            if (!filling || !f.Group()) return;
            for (const char* n : {"LVaterSym", "ComboVaterIntfs", "BVaterInterfaceUebernehmen", "LModifyVaterErklaerung",
                                  "BModifyVater"})
                f.SetShown(n, false);
        };
    });
    return d;
}

// ---- string display, label, system monitor -------------------------------------------------

}  // namespace

std::vector<std::string> StringNameProposals(const TIntfInfo& signal) {
    std::vector<std::string> out;
    // The address as the operand reader names it (an operand typed absolutely keeps no
    // absolute text of its own).
    const std::string text = signal.Adrs().Opt != O__Opt ? AdrsToStr(signal.Adrs()) : signal.Syms().FAbs;
    std::string abs;
    for (const char c : text) {
        if (c != ' ')
            abs += c;
        else if (abs.empty() || abs.back() != '_')
            abs += '_';
    }
    if (!abs.empty()) out.push_back(abs);
    // A symbol that is only the address again is no second proposal.
    const std::string& sym = signal.Syms().FSym;
    if (!sym.empty() && sym != text && sym != abs) out.push_back(sym);
    return out;
}

namespace {

TFormDecl MakeStringForm() {
    TFormDecl d = AmorphAdrFormDecl("TStringForm");
    d.Caption = "Edit String-Anzeige";
    d.Remove("Signals");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Num("NpDigits", &TElString::FDigits).Range(2, 32))
        .Add(Num("NpFontSize", &TElString::FFontSize).Range(8, 72))
        .Add(Signal("IpByte", 0))
        .Add(Label("LNote", "STEP®7 - Strings can be declared in data blocks only."));
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    // The name field proposes the signal's address (its blanks as "_") and its symbol.
    d.Change("ComboElName", [](TControlDecl& c) {
        c.OnChange = [](TFormState& st, bool filling) {
            if (!filling) return;
            auto* el = dynamic_cast<TElString*>(&st.Object());
            if (!el || !el->IntfByte()) return;
            st.Control<controls::StringPanelModel>("ComboElName").SetProposals(StringNameProposals(*el->IntfByte()));
        };
    });
    return d;
}

TFormDecl MakeSchriftForm() {
    TFormDecl d = StatikFormDecl().Derive("TSchriftForm");
    d.Caption = "Edit Beschriftung";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Button("Button1", "Button1", [](TFormState& f) {
            // The font dialog starts with the label's font; the chosen one is taken at once,
            // without an undo step.
            auto* s = dynamic_cast<TElSchrift*>(&f.Object());
            if (!s || !TElSchrift::FontDialog) return;
            if (const auto chosen = TElSchrift::FontDialog(s->Font)) s->SetFont(*chosen);
        }));
    return d;
}

TFormDecl MakeSystemMonitorForm() {
    TFormDecl d = AmorphAdrFormDecl("TSystemMonitorForm");
    d.Caption = "Edit SystemMonitor";
    d.Remove("Signals");
    d.Page("TbAllgemein", "Allgemein").Add(Signal("IpLifeBit", 0).Behaviour([](TFormState& f, bool filling) {
        if (!filling) return;
        if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("IpLifeBit"))) p->SetUseButtonVisible(true);
    }));
    return d;
}

// ---- text display --------------------------------------------------------------------------

TFormDecl MakeTextForm() {
    TFormDecl d = MultiAdrForm("TTextForm", "TbMeldungen", "Meldungen", 0);
    d.Caption = "Edit Text-Anzeige";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpQuitt", 0))
        .Add(Label("LHinweis", "Im Run-Mode DoppelKlick auf Meldungsrahmen!"))
        .Add(Button("BTest", "Test",
                    [](TFormState& f) {
                        if (auto* t = dynamic_cast<TElText*>(&f.Object())) t->ShowMeldWin();
                    })
                 .KeepEnabledWhileRunning());
    return d;
}

// ---- oscilloscope --------------------------------------------------------------------------

TFormDecl MakeOscForm() {
    TFormDecl d = MultiAdrForm("TOscForm", "TbKanaele", "Kanäle", 0);
    d.Caption = "Edit Oszillograph";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBSymbDar", "Symbole verwenden",
                   BindFn<TElOsc>([](const TElOsc& o) { return o.FSymbDar; },
                                  [](TElOsc& o, bool v) {
                                      o.FSymbDar = v;
                                      o.AdrChanged.store(true);
                                  })))
        .Add(Num("NpTimeDiv", "Streckung (Zeit-Achse)", Bind(&TElOsc::FTimeDiv, &TElOsc::SetTimeDiv)).Range(0.5, 10))
        .Add(Com("CpRate", "Aufnahme-Rate", usTimeSet, Bind(&TElOsc::FGrabRate_SI, &TElOsc::SetGrabRate_SI)))
        .Add(Num("NpDataCount", "Data Count", Bind(&TElOsc::FDataCount, &TElOsc::SetDataCount))
                 .Range(TElOsc::MinDataCount, TElOsc::MaxDataCount));
    d.Page("TbStoreData", "Store Data")
        .Add(Radio("CrgTausendTrenn", "Decimal separator", {{", (Komma)", ',', {}}, {". (Punkt)", '.', {}}},
                   BindFn<TElOsc>([](const TElOsc& o) { return static_cast<uint8_t>(o.FTausendTrenn); },
                                  [](TElOsc& o, uint8_t v) { o.FTausendTrenn = v == ',' ? ',' : '.'; })))
        .Add(Check("CbFileWithDate", "Filename with DateTime",
                   BindFn<TElOsc>([](const TElOsc& o) { return o.FFileWithDate; },
                                  [](TElOsc& o, bool v) { o.FFileWithDate = v; })))
        .Add(Button("BStoreData", "Store Data",
                    [](TFormState& f) {
                        auto* o = dynamic_cast<TElOsc*>(&f.Object());
                        if (!o) return;
                        const int32_t sep = f.Control<ComRadioGroupModel>("CrgTausendTrenn").OrdVonWert();
                        if (sep == ',' || sep == '.') o->FTausendTrenn = static_cast<char>(sep);
                        auto* box = dynamic_cast<controls::ChickBoxModel*>(f.Model("CbFileWithDate"));
                        const bool withDate = box && box->State() == controls::TCheckState::Checked;
                        // The ring is read while the scan stands.
                        TSimulation::THold hold(Simulation());
                        if (!hold.Granted()) {
                            ErrorBox("Die Simulation antwortet nicht: Store Data nicht ausgeführt");
                            return;
                        }
                        o->StoreData(withDate);
                    })
                 .KeepEnabledWhileRunning());
    return d;
}

// ---- master switch -------------------------------------------------------------------------

static_assert(std::is_same_v<TSchaltData, controls::TSchaltData>, "the panel edits the switch's own table");

// The names of the contact table from the first up to 16 rows of the signal grid (symbol,
// absolute address), its counts from the grid and the number of positions typed in the form,
// the axis labels from the chosen orientation; the boxes keep what the panel holds.
void FillKontakte(TFormState& f) {
    auto& panel = f.Control<controls::PanelKontakteModel>("PanelKontakte");
    const TGridRows rows = GridRows(f.Control<controls::TavuStringGridModel>("EditAdrs"));
    controls::TSchaltNames names;
    int32_t count = 0;
    for (const auto& row : rows) {
        if (count >= TElMeister::MaxSignals) break;
        // A row typed but not yet taken has no symbol: its address stands for it.
        names[static_cast<size_t>(count)] = Cell(row, 2).empty() ? Cell(row, 1) : Cell(row, 2);
        names[static_cast<size_t>(count) + 16] = Cell(row, 1);
        ++count;
    }
    // A last row left empty is the grid's place for a new entry, no signal.
    while (count > 0 && Cell(rows[static_cast<size_t>(count) - 1], 1).empty() &&
           Cell(rows[static_cast<size_t>(count) - 1], 2).empty())
        --count;
    const double stell = f.Control<NumPanelModel>("NpAnzahlStellungen").GetWert_SI();
    const int32_t anzStell = std::isfinite(stell) ? std::clamp(static_cast<int32_t>(std::lround(stell)), 1,
                                                                TElMeister::MaxStellungen)
                                                  : panel.AnzStell();
    const TSchaltData boxes = panel.Boxes();
    panel.SetData(boxes, names, count, anzStell);
    const bool vertical = f.Control<ComRadioGroupModel>("CrgOrientation").OrdVonWert() != 0;
    if (vertical)
        panel.SetAxisLabels("Unten", "Oben");
    else
        panel.SetAxisLabels("Links", "Rechts");
}

TFormDecl MakeMeisterForm() {
    TFormDecl d = MultiAdrForm("TMeisterForm", "TbEingaenge", "Eingänge", TElMeister::MaxSignals);
    d.Caption = "Edit Meisterschalter";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("CrgOrientation", "Orientierung", {{"Waagerecht", 0, {}}, {"Senkrecht", 1, {}}},
                   Bind(&TElMeister::FOrientation, &TElMeister::SetOrientation)))
        .Add(Num("NpAnzahlStellungen", "Anzahl Stellungen",
                 Bind(&TElMeister::FAnzahlStellungen, &TElMeister::SetAnzahlStellungen))
                 .Range(1, TElMeister::MaxStellungen));
    d.Page("TbKontakte", "Kontakte")
        .Add(Kontakte<TElMeister>(
                 "PanelKontakte",
                 [](const TElMeister& m) {
                     TKontakteLayout l;
                     l.AnzEing = std::min(m.FIntfInfos.Count(), TElMeister::MaxSignals);
                     for (int32_t r = 0; r < l.AnzEing; ++r)
                         if (const TIntfInfo* s = m.TableSignal(r)) {
                             l.Names[static_cast<size_t>(r)] = s->Syms().FSym;
                             l.Names[static_cast<size_t>(r) + 16] = s->Syms().FAbs;
                         }
                     l.AnzStell = std::clamp(m.FAnzahlStellungen, 1, TElMeister::MaxStellungen);
                     return l;
                 },
                 BindFn<TElMeister>([](const TElMeister& m) { return m.FSchaltData; },
                                    [](TElMeister& m, const TSchaltData& t) { m.FSchaltData = t; }))
                 .WhenPageShown(FillKontakte)
                 .Behaviour([](TFormState& f, bool filling) {
                     if (!filling) return;
                     if (f.Group()) {
                         f.SetShown("PanelKontakte", false);
                         return;
                     }
                     FillKontakte(f);
                 }));
    return d;
}

// ---- spy and free point --------------------------------------------------------------------

TFormDecl PositionForm(std::string formClass, std::string caption) {
    TFormDecl d = AmorphAdrFormDecl(std::move(formClass));
    d.Caption = std::move(caption);
    d.Remove("Signals");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpPosX", 0).InGroup("ValPPos"))
        .Add(Signal("IpPosY", 1).InGroup("ValPPos"))
        .Add(Signal("IpPosZ", 2).InGroup("ValPPos"));
    return d;
}

// One tick of the spy so that its panels show current values; while the plant runs the
// scan stands for it (a scan that does not stand ticks the spy itself soon).
void SpionTick(TFormState& f) {
    auto* s = dynamic_cast<TElSpion*>(&f.Object());
    if (!s || f.Group()) return;
    TSimulation::THold hold(Simulation());
    if (hold.Granted()) s->Tic6();
}

TFormDecl MakeSpionForm() {
    TFormDecl d = PositionForm("TSpionForm", "Edit Spion");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Vect("VpOffset", "Offset", 0, Bind(&TElSpion::Offset, &TElSpion::SetOffset))
                 .Behaviour([](TFormState& f, bool filling) {
                     // A typed offset is taken at once, and the inputs follow it.
                     if (!filling) f.TakeWithoutClose({});
                     SpionTick(f);
                 }))
        .Add(Check("cbMitSpiegel", "Bezogen auf Zielscheibe (Nase)", Bind(&TElSpion::FMitSpiegel, &TElSpion::SetMitSpiegel)));
    return d;
}

}  // namespace

void RegisterDisplayForms() {
    TFormRegistry& r = TFormRegistry::Instance();
    r.Register("TElDigiAnz", MakeDigiAnzForm());
    r.Register("TElString", MakeStringForm());
    r.Register("TElSchrift", MakeSchriftForm());
    r.Register("TElSystemMonitor", MakeSystemMonitorForm());
    r.Register("TElText", MakeTextForm());
    r.Register("TElOsc", MakeOscForm());
    r.Register("TElMeister", MakeMeisterForm());
    r.Register("TElMultiAdr", MultiAdrForm("TMultiAdrForm", "TbParameter", "Parameter", 0));
    r.Register("TElSpion", MakeSpionForm());
    r.Register("TElFreePoint", PositionForm("TFreePointForm", "Edit freibewegliches Element"));
}

}  // namespace korvex::forms
