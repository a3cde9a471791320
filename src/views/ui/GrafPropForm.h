#pragma once
// "Grafik-Fenster Eigenschaften": name, view plane, zoom, fixing and attractor of one 2D
// window. OK applies; "Abbrechen" leaves the window as it was.

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class TGraf2DForm;

namespace korvex::views::ui {

class TGrafPropForm : public QDialog {
    Q_OBJECT
public:
    explicit TGrafPropForm(QWidget* parent = nullptr);

    // The window's name, plane, zoom, fixing and attractor.
    void SetData(::TGraf2DForm& form);
    // Applies the dialog to the window; the trimmed name is the result.
    std::string GetData();

    QLineEdit* EditName = nullptr;
    QLineEdit* EditZoom = nullptr;
    QLabel* LShortKeyBeschr = nullptr;
    QLabel* LShortKeyNum = nullptr;
    QGroupBox* RGDimension = nullptr;
    QRadioButton* RBDim[3] = {};
    QCheckBox* CbFixVertScroll = nullptr;
    QCheckBox* CbFixHorzScroll = nullptr;
    QCheckBox* CbFreezeDim = nullptr;
    QCheckBox* cbAttraktor = nullptr;
    bool UserGrafName = false;

private:
    void FreezeClicked();
    void FixClicked();
    void UpdateAttraktor();

    ::TGraf2DForm* GrafikForm = nullptr;
    std::string NameSave;
};

}  // namespace korvex::views::ui
