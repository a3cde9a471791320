#pragma once
// "OMRON Globale Variablen": one page per channel that holds an Omron coupling (captioned with
// its name), the channel's blocks in a list and the chosen block's variables in a table;
// "Delete GlobalVarBlock" deletes the chosen block with its file. Opened by SPS > "OMRON
// VAR_GLOBAL", window message 3187 and the coupling's "Open VAR GLOBAL".

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace korvex::couplings::ui {

class TOmrGlobalVarListForm : public QWidget {
public:
    explicit TOmrGlobalVarListForm(QWidget* owner);

    // Pages, lists and tables from the channels and their lists.
    void RefreshGlobalVarBlockLists();
    // The block of page `channel`'s list into its table.
    void ListClick(int channel);
    void DeleteClick();
    // Shows the window at the line `line` of block `block` of channel `channel`.
    void MarkLocation(int channel, const QString& block, const QString& line);

    QTabWidget* PageControl1;
    QListWidget* LbGlobalVarList[4];
    QTableWidget* OmrVarGrid[4];
    QPushButton* BDeleteGlobalVarBlock;
    QLabel* LdOmronVersion;
};

// Installs the window hook of "OMRON VAR_GLOBAL" (the window is made on first use).
void InstallOmrGlobalVarWindow(QWidget* owner);
TOmrGlobalVarListForm* OmrGlobalVarWindow();

}  // namespace korvex::couplings::ui
