#pragma once
// "Symboltabelle Import Offset": the options of a symbol import (address offsets of inputs,
// outputs and flags, symbol prefix and postfix, which kinds to take). Made for each question
// and freed afterwards, so every import starts from the dialog's initial states.

#include <QDialog>

#include "plc/types/VarInfo.h"

class QCheckBox;
class QLineEdit;

namespace korvex::symbols::ui {

// The integer of an offset edit: 0 when the text is no whole number.
int32_t OffsetEditValue(const QString& text);
// A prefix or postfix as typed: leading and trailing blanks and control characters dropped.
std::string TrimmedAffix(const QString& text);

class TSymlistImportOffsetForm : public QDialog {
    Q_OBJECT
public:
    explicit TSymlistImportOffsetForm(QWidget* parent = nullptr);
    // The options as the controls hold them.
    TImportOptionsRec Options() const;

    QLineEdit* EdiOffsetE = nullptr;
    QLineEdit* EdiOffsetA = nullptr;
    QLineEdit* EdiOffsetM = nullptr;
    QLineEdit* EdPrefix = nullptr;
    QLineEdit* EdPostfix = nullptr;
    QCheckBox* CbImportEing = nullptr;
    QCheckBox* CbImportAusg = nullptr;
    QCheckBox* CbImportMerk = nullptr;
    QCheckBox* CbImportUdt = nullptr;
    QCheckBox* CbImportDB = nullptr;
    QCheckBox* CbImportRest = nullptr;
    QCheckBox* CbPrefix = nullptr;
    QCheckBox* CbPostFix = nullptr;
};

// Asks for the options (modal). OK: the controls' values; any other close: inputs and
// outputs without offsets (SetToZeroAndInOut). `shown` (tests) sees the dialog before it runs.
void AskSymImportOffsets(TImportOptionsRec& options, QWidget* owner,
                         const std::function<void(TSymlistImportOffsetForm&)>& shown = {});

}  // namespace korvex::symbols::ui
