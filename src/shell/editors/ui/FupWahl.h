#pragma once
// The FBD/LAD element palette: a modal dialog with one button per element kind in five
// columns. It opens at the main form's centre plus the offset the user moved it by the
// last time, and answers the chosen command code (-1 when nothing was chosen).

#include <QDialog>

#include "plc/blocks/S7Netz.h"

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

// Shows the palette modally for the representation; the chosen code or -1.
int32_t ChooseFupElement(TDar dar, QWidget* mainForm);

}  // namespace korvex::editors::ui
