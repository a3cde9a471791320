#pragma once
// "Properties of Elements for Fluids": the fluid data table as a document window of the main
// form (Anlage -> Fluids), a window of its own where there is no document area.
// A title click sorts; width, maximum flow and resistance are edited in place and taken
// into the element when the row is left; Alt+E (or a double click) opens the row's form
// at its fluid page, Alt+F shows the element in the graphic windows. The table follows
// the plant editor's selection.

#include <QTableWidget>
#include <QWidget>

#include "elements/process/FluidDaten.h"

namespace korvex::fluid::ui {

// The table: always editing; a pending edit can be committed from outside.
class TFluidGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    bool Editing() const { return state() == EditingState; }
    // The text being typed goes into its cell.
    void CommitPending();
};

class TFluidDataSetGridForm : public QWidget {
public:
    explicit TFluidDataSetGridForm(QWidget* parent = nullptr);
    ~TFluidDataSetGridForm() override;
    static TFluidDataSetGridForm* Instance();

    TFluidGrid* Grid;
    TFluidDatenList& List() noexcept { return FList; }
    // Empties and fills the table again, then moves to the first selected element's row.
    void Refill();
    // Moves to the element's row (nothing when it has none).
    void ShowElement(const TEl* el);
    // Takes a pending edit of the current row into its element; false when it was refused
    // (the message is shown and the row shows the element's values again).
    bool PostRow();
    void SortBy(TFluidColumn c);
    // Alt+E and Alt+F.
    void EditCurrent();
    void FocusCurrent();
    // Coming to the front, the table shows the plant as it is now (not while a row is edited).
    void Activated();

protected:
    bool event(QEvent* e) override;

private:
    void ShowRows();
    void ShowRow(int row);
    TFluidDatenList FList;
    int FEditedRow = -1;
    bool FFilling = false;
};

// Opens (or brings up) the window: a child of the owner's document area when it has one.
TFluidDataSetGridForm& ShowFluidDataForm(QWidget* owner);
// Closes the window, with its frame in the document area.
void FreeFluidDataForm();

}  // namespace korvex::fluid::ui
