/*
 * Adds a script's variable table and its CPU choice to a form declaration. Filling goes from the
 * script's declaration through a TVarPanelModel into grid rows, taking goes back the same way, and
 * the row buttons work on the rows now in the table. No panel model is kept: a callback builds
 * one, uses it and drops it, so the grid holds the state between fill and take. What the buttons
 * change reaches the script only when the form's values are taken.
 */
#include "controls/forms/VarPage.h"

#include <algorithm>

#include "controls/StringGrid.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "macros/scripts/VarPanelModel.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"

namespace korvex::forms {

namespace {

using korvex::macros::TVarPanelModel;
using korvex::macros::TVarRow;

const std::vector<std::string> Titles{"Nr", "Adresse", "Name", "Typ", "Kommentar"};

// Column 0, the numbering column, is left empty; the four fields of a variable start at column 1,
// and FromGrid relies on that.
TGridRows ToGrid(const std::vector<TVarRow>& rows) {
    TGridRows out;
    for (const TVarRow& r : rows) out.push_back({"", r.Adr, r.Name, r.Typ, r.Kom});
    return out;
}

// Column 0 is dropped and a short row is padded with empty strings: the cells "", "A", "B" give
// address A, name B and an empty type and comment.
std::vector<TVarRow> FromGrid(const TGridRows& rows) {
    std::vector<TVarRow> out;
    auto cell = [](const std::vector<std::string>& r, size_t i) { return i < r.size() ? r[i] : std::string(); };
    for (const auto& r : rows) out.push_back({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
    return out;
}

// Gives nullptr both without an owning element and when its declaration is of another class; the
// fill then shows no rows and the take writes nothing.
TScriptDeklaB* DeklaOf(const TScriptOwner& owner, const TModul& m) {
    TModul* el = owner(const_cast<TModul&>(m));
    return el ? dynamic_cast<TScriptDeklaB*>(el->GetSimDekla()) : nullptr;
}

// A row command on the table: the rows as the panel model sees them, the command, the rows
// back into the table with the current row kept.
void RowCommand(TFormState& f, void (TVarPanelModel::*command)(int32_t)) {
    auto& g = f.Control<controls::TavuStringGridModel>("VarPanel");
    TVarPanelModel m;
    m.Rows = FromGrid(GridRows(g));
    // CurrentRow counts the title rows, the model's rows do not. With one title row, grid row 3 is
    // model row 2 and comes back as 3; when the last row was cut, the bound by RowCount puts the
    // cursor on the new last one.
    const int32_t current = std::max(0, g.CurrentRow - g.FixedRows());
    (m.*command)(current);
    FillGrid(g, Titles, ToGrid(m.Rows));
    g.CurrentRow = std::min(g.FixedRows() + current, g.RowCount() - 1);
}

}  // namespace

void AddVarPage(TFormDecl& d, TScriptOwner owner) {
    // The CPU that runs the script: the main CPU or one of the plant's external-CPU elements.
    d.Page("TbVar", "VAR").Add(Choice<TModul>(
        "ComboCpu", "CPU",
        [](const TModul&) {
            std::vector<controls::ElemChoiceModel::Item> items{{"=== Haupt CPU ===", nullptr}};
            const TElemList& cpus = PlantLists().CpuElementList;
            for (int32_t i = 0; i < cpus.Count(); ++i)
                if (TEl* el = cpus.GetElement(i)) items.push_back({el->GetElName(), el});
            return items;
        },
        // A drive's CPU is its element's (the drive hands it on), the step is the form's.
        BindFn<TModul>([](const TModul& m) -> TModul* { return m.GetCPU(); },
                       [](TModul& m, TModul* cpu) { m.SetEdiCPU(cpu); })));
    d.Add(Grid("VarPanel", Titles,
               BindFn<TModul>(
                   [owner](const TModul& m) {
                       // The owner is captured by value because the declaration's callbacks run
                       // after AddVarPage has returned.
                       TScriptDeklaB* dekla = DeklaOf(owner, m);
                       if (!dekla) return TGridRows{};
                       TVarPanelModel model;
                       model.SetDeklaData(*dekla);
                       return ToGrid(model.Rows);
                   },
                   [owner](TModul& m, const TGridRows& rows) {
                       TScriptDeklaB* dekla = DeklaOf(owner, m);
                       if (!dekla) return;
                       TVarPanelModel model;
                       model.Rows = FromGrid(rows);
                       model.GetDeklaData(*dekla);
                   }))
              .Validated([](const controls::ControlModel& c) {
                  // An empty text means that the control passes; so does a model that is no string
                  // grid.
                  const auto* g = dynamic_cast<const controls::TavuStringGridModel*>(&c);
                  if (!g) return std::string();
                  TVarPanelModel model;
                  model.Rows = FromGrid(GridRows(*g));
                  std::string message;
                  return model.Check(message) ? std::string() : message;
              }));
    d.Add(Button("BNewLine", "Neue Zeile", [](TFormState& f) { RowCommand(f, &TVarPanelModel::NewLine); }).InRow("Zeilen"))
        .Add(Button("BCopyLine", "Kopieren",
                    [](TFormState& f) {
                        auto& g = f.Control<controls::TavuStringGridModel>("VarPanel");
                        TVarPanelModel m;
                        m.Rows = FromGrid(GridRows(g));
                        m.CopyLine(std::max(0, g.CurrentRow - g.FixedRows()));
                    })
                 .InRow("Zeilen"))
        .Add(Button("BCutLine", "Ausschneiden", [](TFormState& f) { RowCommand(f, &TVarPanelModel::CutLine); })
                 .InRow("Zeilen"))
        .Add(Button("BPasteLine", "Einfuegen", [](TFormState& f) { RowCommand(f, &TVarPanelModel::PasteLine); })
                 .InRow("Zeilen"));
}

}  // namespace korvex::forms
