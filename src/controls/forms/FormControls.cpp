/*
 * Builds declarations of form controls and holds the helpers for text lines, signal panels and
 * grids. The bindings made here consist of four functions: the first shows one object, the second
 * merges a further object into the view, and the last two write back to the form's object and to a
 * further object. In a group the third writes nothing, so values reach the objects through the
 * fourth.
 */
#include "controls/forms/FormControls.h"

#include <algorithm>

#include "controls/IntfPanel.h"
#include "controls/ValuePanels.h"
#include "controls/forms/FormModel.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "plant/El.h"
#include "signals/IntfInfo.h"

namespace korvex::forms {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// Accepts both "\n" and "\r\n". A break at the end opens one more line, so "a\r\nb\n" gives "a",
// "b" and "". Empty text gives no lines at all, which means that a single empty line does not
// survive JoinLines and SplitLines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// True when the edited group also holds an element above o in the tree. The object itself does not
// count, and an empty group gives false.
bool AncestorEdited(const TModul& o) {
    for (TEl* e : GroupEditList())
        if (e != &o && o.IsSohnVon(e)) return true;
    return false;
}

TControlDecl Anker(std::string name) {
    TControlDecl d = Decl(TControlKind::Anker, std::move(name), "Fixpunkt");
    d.Binding = MakeBinding<TModul, controls::AnkerPunktPanelModel>(
        [](auto& m, const TModul& o, auto&) { m.SetAnkerData(o); },
        [](auto& m, const TModul& o, auto&) { m.SetAnkerDummyData(o); },
        [](auto& m, TModul& o, const TBindContext& ctx) {
            if (!ctx.Group) m.GetAnkerData(o);
        },
        [](auto& m, TModul& o, auto&) { m.GetAnkerDummyData(o); });
    return d;
}

namespace {

// Null when the object has no such signal or the entry is of another type, so callers have to test
// the result.
TIntfInfo* SignalOf(const TModul& m, int32_t i) { return dynamic_cast<TIntfInfo*>(m.GetIntfInfo(i)); }

}  // namespace

// The signal panels work on their signal's editing copy: the panel is bound to the signal
// of the form's object (the group's stand-in copies the first object's signals), a further
// object whose address or format differs leaves the panel empty, and saving hands the copy
// to each object through its own undoable signal setters.
bool ShownAsValue(const TIntfInfo& s) {
    // A format that is not listed counts as a value, so a new one that should not has to be added
    // here.
    switch (s.AmorphType()) {
        case atNone: case atBit: case atANY: case atASCII: case atString: case atS7String: return false;
        default: return true;
    }
}

TControlDecl Signal(std::string name, int32_t index, std::string caption) {
    TControlDecl d = Decl(TControlKind::Signal, std::move(name), std::move(caption));
    d.SignalIndex = index;
    auto formSignal = [](const TBindContext& ctx) -> TIntfInfo& {
        TIntfInfo* s = SignalOf(*ctx.FormObject, ctx.SignalIndex);
        // The form's own signal has to exist, hence the exception. Further objects may lack the
        // signal and are simply passed over in the functions below.
        if (!s) throw EMakroException("#signal " + std::to_string(ctx.SignalIndex) + " missing");
        return *s;
    };
    d.Binding = MakeBinding<TModul, controls::IntfPanelModel>(
        [formSignal](controls::IntfPanelModel& panel, const TModul& first, const TBindContext& ctx) {
            TIntfInfo& s = formSignal(ctx);
            if (ctx.Group)
                if (TIntfInfo* own = SignalOf(first, ctx.SignalIndex)) s.AssignIntf(*own);
            s.RogisterPanel(&panel);
            s.SetPanelData();
        },
        [formSignal](controls::IntfPanelModel& panel, const TModul& other, const TBindContext& ctx) {
            TIntfInfo& s = formSignal(ctx);
            TIntfInfo* o = SignalOf(other, ctx.SignalIndex);
            if (!o) return;
            if (s.AdrDiffers(*o) || s.TypDiffers(*o))
                s.SetPanelToDummy();
            else
                o->SetPanelDummyData(&panel);
        },
        [formSignal](controls::IntfPanelModel&, TModul&, const TBindContext& ctx) {
            if (!ctx.Group) formSignal(ctx).GetPanelData();
        },
        [formSignal](controls::IntfPanelModel& panel, TModul& other, const TBindContext& ctx) {
            TIntfInfo& s = formSignal(ctx);
            TIntfInfo* o = SignalOf(other, ctx.SignalIndex);
            if (!o) return;
            // A panel emptied because of differing signals has no common data to hand out, so the
            // object keeps its own. DoBeforeGetData has to come first, as SpielInfo is read right
            // after it.
            if (s.PanelNoDummy()) {
                panel.DoBeforeGetData();
                o->GetIntfData(panel.SpielInfo());
            }
            o->GetPanelDummyData(&panel);
        });
    d.Detail = [](const TModul&, const TBindContext& ctx) -> const void* {
        return ctx.FormObject ? SignalOf(*ctx.FormObject, ctx.SignalIndex) : nullptr;
    };
    return d;
}

void ShowSignalScale(TFormState& f, const std::string& name) {
    auto* p = dynamic_cast<controls::IntfPanelModel*>(f.Model(name));
    // In a group d stays null, which ends the function below before a single object's scale could
    // be shown for all.
    const TControlDecl* d = f.Group() ? nullptr : f.ControlDecl(name);
    if (!p || !d) return;
    const TIntfInfo* s = SignalOf(f.Object(), d->SignalIndex);
    if (!s) return;
    // The panel's own copy hands the scale back on OK; its field shows it.
    p->SpielInfo().SetScaleDirect(s->Scale_SI_digit());
    if (p->FCpScale_SI_digit) p->FCpScale_SI_digit->SetWert_SI(s->Scale_SI_digit());
}

void SetSignalUnits(TFormState& f, const std::string& name, TUnitSetType units) {
    if (auto* p = dynamic_cast<controls::IntfPanelModel*>(f.Model(name)); p && p->FOwnerPanel)
        p->FOwnerPanel->SetUnitsSetType(units);
}

namespace {

// Counts data rows from zero whatever the number of title rows: with one fixed row, row 3 gets
// "2". Column 0 is overwritten and cannot hold data.
void NumberFromZero(controls::TavuStringGridModel& g) {
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) g.SetCell(0, r, std::to_string(r - g.FixedRows()));
}

}  // namespace

void FillGrid(controls::TavuStringGridModel& g, const std::vector<std::string>& titles, const TGridRows& rows) {
    g.SetColCount(static_cast<int32_t>(titles.size()));
    g.ClearAll();
    g.SetTitles(titles);
    // At least one data row is kept, so an empty list still offers a row to type in. GridRows
    // returns that row too, and its callers have to expect it.
    g.SetRowCount(g.FixedRows() + std::max<int32_t>(1, static_cast<int32_t>(rows.size())));
    for (size_t i = 0; i < rows.size(); ++i) g.SetRow(g.FixedRows() + static_cast<int32_t>(i), rows[i]);
    NumberFromZero(g);
    g.CurrentRow = g.FixedRows();
}

TGridRows GridRows(const controls::TavuStringGridModel& g) {
    TGridRows rows;
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) rows.push_back(g.Row(r));
    return rows;
}

bool ConfirmRowDelete() { return ShowMessageBox("Datensatz löschen?", mtConfirmation, mbOKCancel) == mrOk; }

// Returns true when the key was handled here and false when it is left to the caller. Down adds a
// row only on the last one. Rows are deleted without a question, so a caller that wants one has to
// use ConfirmRowDelete first.
bool GridKey(controls::TavuStringGridModel& g, TGridKey key, bool shiftOrCtrl) {
    const int32_t row = std::clamp(g.CurrentRow, g.FixedRows(), g.RowCount() - 1);
    switch (key) {
        case TGridKey::Down:
            if (row != g.RowCount() - 1) return false;
            g.SetRowCount(g.RowCount() + 1);
            g.CurrentRow = g.RowCount() - 1;
            break;
        case TGridKey::Insert:
            if (!shiftOrCtrl) return false;
            g.InsertRow(row);
            break;
        case TGridKey::Delete:
            if (!shiftOrCtrl) return false;
            // Delete with a modifier does the same as CutLine, which needs none.
            [[fallthrough]];
        case TGridKey::CutLine:
            g.DeleteRow(row);
            // After the last row is deleted, the old index would point past the end.
            g.CurrentRow = std::min(row, g.RowCount() - 1);
            break;
    }
    // Inserting or deleting shifts the rows below, so their numbers are written anew.
    NumberFromZero(g);
    return true;
}

TControlDecl Signals(std::string name) { return Decl(TControlKind::Signals, std::move(name), ""); }

TControlDecl Button(std::string name, std::string caption, std::function<void(TFormState&)> onClick) {
    TControlDecl d = Decl(TControlKind::Button, std::move(name), std::move(caption));
    d.OnClick = std::move(onClick);
    return d;
}

TControlDecl TrackBar(std::string name, std::string coupledTo, int32_t parts) {
    TControlDecl d = Decl(TControlKind::TrackBar, std::move(name), "");
    d.CoupledTo = std::move(coupledTo);
    d.Parts = parts;
    return d;
}

TControlDecl Label(std::string name, std::string caption) {
    return Decl(TControlKind::Label, std::move(name), std::move(caption));
}

// The functions for further objects are empty: a group shows the first object's shape and saves
// none.
TControlDecl SimShape(std::string name) {
    TControlDecl d = Decl(TControlKind::SimShape, std::move(name), "Tatsächliche Form");
    d.Binding = MakeBinding<TEl, controls::SimShapeChooserModel>(
        [](auto& m, const TEl& o, auto&) { m.SetSimShapeData(o.SimShape()); },
        [](auto&, const TEl&, auto&) {},
        [](auto& m, TEl& o, auto& ctx) {
            if (!ctx.Group) m.GetSimShapeData([&o](const TSimShape& s) { o.SetSimShape(s); });
        },
        [](auto&, TEl&, auto&) {});
    return d;
}

}  // namespace korvex::forms
