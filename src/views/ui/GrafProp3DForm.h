#pragma once
// "Eigenschaften von 3D-Fenster (nur lesen)": the camera of the 3D window in metres and
// degrees and the far clipping distance, read-only.

#include <QDialog>

class QLineEdit;
class TComPanel;
class TGraf3DForm;

namespace korvex::views::ui {

class TGrafProp3dForm : public QDialog {
    Q_OBJECT
public:
    explicit TGrafProp3dForm(QWidget* parent = nullptr);
    void SetData(TGraf3DForm& AForm);
    // The edits back into the window's camera (a text that is no number raises).
    void GetData(TGraf3DForm& AForm);

    QLineEdit *EdFocusX, *EdFocusY, *EdFocusZ, *EdAbst, *EdElevation, *EdAzimut;
    TComPanel* NpFarClipping;

private:
    TGraf3DForm* GlForm = nullptr;
};

}  // namespace korvex::views::ui
