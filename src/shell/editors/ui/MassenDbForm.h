#pragma once
// "Viele gleiche DBs erzeugen": one symbol and one data block of a type per replacement text,
// numbered on from a template; the settings kept in ".mdc" files.

#include <QDialog>

#include "plc/editors/MassenDb.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korvex::editors::ui {

class TMassenDbCreateForm : public QDialog {
    Q_OBJECT
public:
    explicit TMassenDbCreateForm(QWidget* parent = nullptr);

    TMassenDbSettings Settings() const;
    void SetSettings(const TMassenDbSettings& s);
    // "Erzeuge": false with the error box when the type is missing.
    bool Erzeuge();
    // Loads a settings file; false with the error shown.
    bool LoadFile(const std::string& fileName);
    bool SaveFile(const std::string& fileName);
    QPlainTextEdit* Memo() const { return FMemo; }
    QString StatusText() const;

private:
    void UpdateStatus();

    QLineEdit *FSymbol = nullptr, *FDbNr = nullptr, *FKommentar = nullptr, *FSuche = nullptr, *FUdt = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QLabel *FZeilen = nullptr, *FLetzte = nullptr;
    std::string FDefaultName;
};

// SPS > "Viele gleiche DBs erzeugen".
void ShowMassenDbCreateForm(QWidget* parent);

}  // namespace korvex::editors::ui
