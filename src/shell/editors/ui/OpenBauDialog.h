#pragma once
// "Baustein öffnen": the block files of the project folder with a kind filter, column
// sorting, a name box with the block history, "Neu" and "Löschen". One dialog is kept for
// the program run; callers pick files through ExecuteOpenBauDialog and SelectBau.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "plc/editors/BauList.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace korvex::editors::ui {

class TOpenBauDialog : public QDialog {
    Q_OBJECT
public:
    // The result that asks for a new block.
    static constexpr int mrNewBau = 200392;

    explicit TOpenBauDialog(QWidget* parent = nullptr);
    // Keeps the size, the filter, the column widths and the list style (section
    // "OpenBauDialog" of the user's settings).
    ~TOpenBauDialog() override;

    TSearchFilters Masks() const { return FMasks; }
    void SetMasks(TSearchFilters masks);
    void SetFilterButtonsEnabled(bool on);
    void SetMultiSelect(bool on);
    void UpdateList();
    void ClearList();
    // A column header's click: ascending first, then alternating.
    void SortByColumn(int column);
    // Deletes the selected blocks with their files after asking.
    void DeleteItems();
    // 2: the names only, 3: the details with their columns.
    void SetViewStyle(int32_t style);
    int32_t ViewStyle() const { return FViewStyle; }

    const std::vector<std::string>& FileNames() const { return FFileNames; }
    const std::vector<TBauFileData>& Items() const { return FItems; }
    QTreeWidget* List() const { return FList; }
    QComboBox* EditName() const { return FEditName; }
    QPushButton* FilterButton(TSearchFilter f) const { return FFilter[f]; }
    QPushButton* Button(const QString& caption) const;
    void SetSourceIsList(bool on) { FSourceIsList = on; }
    // While a block of the list is dragged: its leaving the dialog closes it with Cancel.
    void SetDraggingOut(bool on) { FDraggingOut = on; }
    // A drag left the dialog's drop target with the mouse at `at` (dialog coordinates).
    void DragLeft(const QPoint& at);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FillList();
    void ShowFilterButtons();
    void ReadSettings();
    void WriteSettings();
    int ClampColumnWidth(int w) const;
    void KeepColumnWidths();
    // Hiding: the column widths and the place are kept.
    void Closing();

    TSearchFilters FMasks = 0;
    std::vector<TBauFileData> FItems;
    std::vector<std::string> FFileNames;
    std::array<QPushButton*, 8> FFilter{};
    std::array<bool, 5> FDescending{};
    std::array<int, 5> FColumnWidths{80, 120, 130, 70, 130};
    std::array<bool, 5> FColumnStored{};  // a width of the settings, not the default
    int32_t FViewStyle = 3;
    int32_t FSortType = 2;
    QTreeWidget* FList = nullptr;
    QComboBox* FEditName = nullptr;
    bool FSourceIsList = true;
    bool FDraggingOut = false;  // a block of the list is being dragged
};

// The program's dialog (made on first use, below the main window).
TOpenBauDialog& OpenBauDialog();
// Shows the dialog: the chosen file names (empty when cancelled); `newBau` when "Neu" was
// asked for. A filter (0: none) holds while the dialog runs, the user's own comes back after.
std::vector<std::string> ExecuteOpenBauDialog(TSearchFilters filter, const std::string& title, bool& newBau,
                                              bool multiSelect);
// One file, empty when none.
std::string SelectBau(TSearchFilters filter, const std::string& title);
// Makes a kind visible in the dialog's filter.
void ShowBauTypInOpenDialog(TOpt kind);
void SetOpenBauDialogParent(QWidget* parent);

}  // namespace korvex::editors::ui
