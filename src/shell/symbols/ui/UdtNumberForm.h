#pragma once
// "Define Number for UDT": the number and the comment a UDT without a number in the symbol
// table gets before it is exported. OK is taken only for a number from 1 to 65535.

#include <QDialog>
#include <optional>
#include <string_view>

#include "symbols/SymbolsRegister.h"

class QLabel;
class QLineEdit;

namespace korvex::shell::symbols::ui {

class TUdtNrNachtragenForm : public QDialog {
    Q_OBJECT
public:
    TUdtNrNachtragenForm(QWidget* parent, const QString& udtName, int32_t proposal);

    QLineEdit* EdUdtNr = nullptr;
    QLineEdit* EdKommentar = nullptr;
    QLabel* LUdtName = nullptr;
    int32_t UdtNr = -1;  // the accepted number

    void done(int r) override;
};

// The dialog near the mouse pointer; none when cancelled.
std::optional<korvex::symbols::TUdtNumberAnswer> AskUdtNumberDialog(QWidget* parent, std::string_view name,
                                                                   int32_t proposal);

}  // namespace korvex::shell::symbols::ui
