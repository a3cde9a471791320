#pragma once
// "Daten nach DB importieren": fills a data block's bytes in PLC memory from a text file of
// fixed-width lines (the data-block editor's "Daten importieren").

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TS7DB;

namespace korvex::editors::ui {

class TDbImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TDbImportForm(TS7DB& db, QWidget* parent = nullptr);

    QLineEdit* EdFileName() const { return FFileName; }
    QLineEdit* EdAnzahlZeilen() const { return FZeilen; }
    QLineEdit* EdZeichenProZeile() const { return FZeichen; }
    QCheckBox* CbWandleInS7String() const { return FS7String; }

    void done(int r) override;

private:
    TS7DB& FDb;
    QLineEdit *FFileName = nullptr, *FZeilen = nullptr, *FZeichen = nullptr;
    QCheckBox* FS7String = nullptr;
};

// The data editors' "Daten importieren" opens this dialog.
void InstallDbImportDialog();

}  // namespace korvex::editors::ui
