#pragma once
// The global variable windows of the coupling channels: "CoDeSys Globale Variablen" for the
// channels held by a CoDeSys V2.3 or V3.5 coupling and "OMRON Globale Variablen" for those held
// by an Omron NJ coupling. One page per channel (shown only for a channel of its family,
// captioned with the coupling's name) with the channel's blocks in a list and the chosen
// block's declaration in a declaration grid; lines drag into the PLC editors as symbolic
// operands; "Delete GlobalVarBlock" deletes the chosen block with its file; a message location
// inside a block opens the window at its line. Both windows are one design, told apart by
// their family. Opened by SPS > "CoDeSys VAR_GLOBAL" / "OMRON VAR_GLOBAL", window messages
// 3186 / 3187 and the couplings' "Open VAR GLOBAL".

#include <QWidget>
#include <memory>
#include <string>

#include "plc/editors/DeklaDataSet.h"
#include "shell/editors/ui/DeklaGrid.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TCustomDataStore;
class TLocation;

namespace korvex::editors::ui {

enum class TGlobalVarFamily { CoDeSys, Omron };

// A grid of a page: the column widths (characters) live in the project ini, one section per
// channel ("CDS_VAR_GRID_<n>" / "Omr_VAR_GRID_<n>", keys "C<column>", at most 120).
class TGlobVarGrid : public TComDeklaGrid {
    Q_OBJECT
public:
    TGlobVarGrid(TGlobVarDataSet& ds, TGlobalVarFamily family, QWidget* parent = nullptr);
    void InitColWidths();
    void SaveColWidths(int32_t intfNum);
    void LoadColWidths(int32_t intfNum);

private:
    std::string Section(int32_t intfNum) const;
    TGlobVarDataSet& FSet;
    TGlobalVarFamily FFamily;
};

class TGlobalVarListForm : public QWidget {
    Q_OBJECT
public:
    TGlobalVarListForm(TGlobalVarFamily family, QWidget* owner);
    ~TGlobalVarListForm() override;
    TGlobalVarFamily Family() const noexcept { return FFamily; }

    // Pages, lists and grids from the channels and their lists.
    void RefreshGlobalVarBlockLists();
    // The active block of page `channel` (the chosen one; the first when none is chosen).
    TCustomDataStore* ActiveVarBlock(int channel);
    // The page's active block into its grid, its widths loaded, its version shown.
    void ListClick(int channel);
    void DeleteClick();
    // Every grid lets go of its block (before the lists free blocks).
    void ReleaseBlocks();
    // Shows the window; a location inside a block of this family opens its page, block and line.
    void MarkLocation(const TLocation& location);

    QTabWidget* PageControl1 = nullptr;
    QListWidget* LbGlobalVarList[4] = {};
    TGlobVarGrid* VarGrid[4] = {};
    TGlobVarDataSet VarDataSet[4];
    QPushButton* BDeleteGlobalVarBlock = nullptr;
    QLabel* LdVersion = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowVersion(int channel);
    TGlobalVarFamily FFamily;
};

// Installs the hooks "CdsGlobalVar" and "OmrGlobalVar" (each window made on first use, owned
// by `owner`, released when closed).
void InstallGlobalVarWindows(QWidget* owner);
void UninstallGlobalVarWindows();
TGlobalVarListForm* GlobalVarWindow(TGlobalVarFamily family);

}  // namespace korvex::editors::ui
