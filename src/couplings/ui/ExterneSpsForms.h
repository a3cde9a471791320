#pragma once
// The dialogs of the first-generation external PLC: "Externe SPS" (the coupling kind, the
// I/O configuration, the mapped memory), "I/O - Konfiguration" with its two area grids,
// and the area editor "Edit I/O - Config".

#include <QDialog>
#include <functional>
#include <memory>

#include "signals/IoKonfig.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvex::couplings::ui {

// The main form's mapped memory, as the "Externe SPS" dialog switches it.
struct TMappedMemoryHooks {
    std::function<bool()> Active;
    std::function<bool()> Open;  // false when it cannot be made
    std::function<void()> Close;
};

class TIOConfigHForm : public QDialog {
public:
    explicit TIOConfigHForm(QWidget* owner);
    void SetData(const TIOBereich& a);
    void GetData(TIOBereich& a) const;
    // The area text changed: the DB fields and the block's length follow.
    void BereichChanged();
    void SizeLeft();
    void PriorityLeft();

    QLineEdit *EdBereich, *EdDBNr, *EdStart, *EdDbNrSPS, *EdStartSps, *EdSize, *EdTabTyp, *EdTagName, *EdNodeNr,
        *EdSlotNr, *EdPriority;
    QLabel* LDBLen;
    QPushButton *BOk, *BCancel, *BHelp;
};

class TIOConfigForm : public QDialog {
public:
    explicit TIOConfigForm(QWidget* owner);
    ~TIOConfigForm() override;

    // The grids show the lists.
    void Refresh();
    // "Neu", "Edit", "Löschen" of a grid (inputs or outputs); `editor` fills and answers the
    // area editor (the dialog's own shows it modally).
    void NewClick(bool inputs);
    void EditClick(bool inputs);
    void DeleteClick(bool inputs);
    void OkClick();
    void CancelClick();

    // The editor step: shown with the area, true when the user took it over.
    std::function<bool(TIOConfigHForm&)> RunEditor;

    QTableWidget *InputGrid, *OutPutGrid;
    QPushButton *BOk, *BCancel, *BHelp;

private:
    void EditArea(bool inputs, int index);
    std::unique_ptr<TIOList> SaveIn, SaveOut;
};

class TExterneSPSForm : public QDialog {
public:
    TExterneSPSForm(QWidget* owner, TMappedMemoryHooks hooks);

    void IoKonfigClick();
    // "Schnittstellen Parameter" of the chosen kind (MPI, IBH SoftSPS S7).
    void ParameterClick();
    void MappedMemoryClick(bool checked);
    int32_t HelpContext() const;

    QButtonGroup* RgSchnittstelle;
    QCheckBox* CbMappedMemory;
    QPushButton *BIoKonfig, *BOk, *BCancel, *BHelp, *BParameter;

private:
    TMappedMemoryHooks FHooks;
};

// "Externe SPS": the notice on the first three openings, then the dialog, modally.
void ShowExterneSPSForm(QWidget* owner, const TMappedMemoryHooks& hooks);

}  // namespace korvex::couplings::ui
