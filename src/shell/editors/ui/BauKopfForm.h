#pragma once
// "Bausteineigenschaften": the header of a PLC block (title or type name, header name,
// family, author, versions, comment lines) and its layout attributes, with what the symbol
// table knows about the block, its kind and size. The data-block, type and STL editors open it.

#include <QDialog>
#include <optional>
#include <string>

#include "plc/editors/BauKopfModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
struct TS7BauKopf;
class TS7Bau;
class TCustomDataStore;

namespace korvex::editors::ui {

// What the dialog shows besides the header.
struct TBauKopfInfo {
    TOpt Kind = O__Opt;
    std::string NameHeader;        // "Name (Header)"
    bool NameHeaderEnabled = true; // a DB shows its fixed address
    bool ShowTitel = true;
    std::string Symbol, SymbolComment, TypeText, SizeText;
    std::string CurrentUdt;        // the type a DB of a type is made of
    std::optional<TBauKopfUdtCheck> Udt;  // set for a type's header: the OK checks
    bool HwInfiziert = false;      // a type with members at fixed "AT %..." addresses
};

class TBauKopfForm : public QDialog {
    Q_OBJECT
public:
    TBauKopfForm(TS7BauKopf& kopf, TBauKopfInfo info, QWidget* parent = nullptr);

    // On OK: the type a DB is to change to, empty for none.
    std::string NewUdtName() const { return FNewUdtName; }
    TBauKopfAttribute& Attribute() { return FAttr; }
    QLineEdit* Titel() const { return FTitel; }
    QLineEdit* NameHeader() const { return FNameHeader; }
    QTableWidget* AttributeTable() const { return FTable; }
    QTabWidget* Pages() const { return FPages; }
    QLabel* TypeLabel() const { return FType; }
    QPushButton* Button(const QString& caption) const;

    void done(int r) override;

private:
    void ShowRows();
    void TakeRows();
    void Relabel();
    void WriteBack();

    TS7BauKopf& FKopf;
    TBauKopfInfo FInfo;
    TBauKopfAttribute FAttr;
    std::string FNewUdtName;
    QTabWidget* FPages = nullptr;
    QLineEdit *FTitel = nullptr, *FNameHeader = nullptr, *FFamily = nullptr, *FAuthor = nullptr,
              *FVersion = nullptr, *FCodeVersion = nullptr, *FNeuerUdt = nullptr;
    QLabel* FType = nullptr;
    QPlainTextEdit* FKommentar = nullptr;
    QTableWidget* FTable = nullptr;
    std::vector<std::pair<std::string, QPushButton*>> FToggles;
    QPushButton* FAll = nullptr;
};

// What the dialog shows for a data block or type, and for a code block.
TBauKopfInfo BauKopfInfoOf(TCustomDataStore& store);
TBauKopfInfo BauKopfInfoOf(TS7Bau& bau);

// Shows the dialog modally; true on OK (the header then holds what was typed).
bool EditBauKopf(TS7BauKopf& kopf, const TBauKopfInfo& info, std::string& newUdtName);

// The data editors' "Bausteineigenschaften" opens this dialog.
void InstallBauKopfDialog();

}  // namespace korvex::editors::ui
