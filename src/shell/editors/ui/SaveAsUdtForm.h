#pragma once
// "Save as UDT": a data block's declaration becomes a new user-defined type, entered in the
// symbol table, saved and opened (the data-block editor's "Wandeln in UDT").

#include <QDialog>

class QLineEdit;
class TS7DB;

namespace korvex::editors::ui {

class TSaveAsUdtForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveAsUdtForm(TS7DB& db, QWidget* parent = nullptr);

    QLineEdit* EdUdtName() const { return FName; }
    QLineEdit* EdUdtNr() const { return FNr; }
    QLineEdit* EdKommentar() const { return FKommentar; }
    // "Automatisch auswählen".
    void AutomatischAuswaehlen();

    void done(int r) override;

private:
    TS7DB& FDb;
    QLineEdit *FName = nullptr, *FNr = nullptr, *FKommentar = nullptr;
};

// The data editors' "Wandeln in UDT" opens this dialog.
void InstallSaveAsUdtDialog();

}  // namespace korvex::editors::ui
