#pragma once
// The FBD/LAD element palette: a modal dialog with one button per element kind in five
// columns. It opens at the main form's centre plus the offset the user moved it by the
// last time, and answers the chosen command code (-1 when nothing was chosen).

#include <QDialog>

#include "plc/blocks/S7Netz.h"

class TFupControl;

namespace korvex::editors::ui {

class TFupWahlForm : public QDialog {
    Q_OBJECT
public:
    TFupWahlForm(TDar dar, QWidget* mainForm);
    ~TFupWahlForm() override;

    TDar WahlDar;
    int32_t StartTop = 0, StartLeft = 0;
    int32_t Selected = -1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// How far the palette was moved from its centred place when it last closed (this run).
int32_t& FupWahlTopOffset();
int32_t& FupWahlLeftOffset();

// The code of a block chooser button: the block kind (FB, FC, SFB, SFC, DB, DI) to choose.
constexpr int32_t FupBlockCode(TOpt kind) { return 0x1000 | kind; }
constexpr bool IsFupBlockCode(int32_t code) { return code >= 0x1000; }

// Shows the palette modally for the representation; the chosen code or -1.
int32_t ChooseFupElement(TDar dar, QWidget* mainForm);
// A block chooser button: the open-block dialog for that kind; the chosen block is called (FB,
// FC, SFB, SFC) or opened (DB, DI) at the diagram's cursor.
void ChooseFupBlock(TFupControl& control, TOpt kind);

}  // namespace korvex::editors::ui
