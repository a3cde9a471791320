#pragma once
// The property form of the background element ("Hintergrund"): the picture ("..."), its
// size in pixels, the colour change with "bleichen", "stark bleichen" and "eine Farbe",
// the scaling from a known length ("Berechnen"), the view plane, and the tile counts. The
// fields and what the buttons do are the form model's (elements/signal/BackGroundForm.h);
// this dialog shows them.

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "elements/signal/BackGroundForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;
class TElBackGround;

class TBackGroundForm : public QDialog {
public:
    explicit TBackGroundForm(TElBackGround& el, QWidget* parent = nullptr);
    ~TBackGroundForm() override;

    TBackGroundFormModel& Model() noexcept { return FModel; }
    // The model's fields into the widgets, and back.
    void ShowData();
    void TakeWidgets();
    // OK: the form's data into the element as one undo step; the form closes. False when
    // the element refused them (the form stays).
    bool Ok();
    // "Übernehmen": the same without closing.
    bool Apply();
    // The element forgets the form (it closes without taking anything).
    void ForgetElement();

    // The file chooser of "..." (default: a file dialog in the project folder), replaceable
    // for tests.
    std::function<std::optional<std::string>()> ChooseFile;

    QLineEdit* EdPicName = nullptr;
    QToolButton* BFileSelect = nullptr;
    QLabel* LPxlSize = nullptr;
    QPushButton* BNewColor = nullptr;
    QRadioButton* RbBlass = nullptr;
    QRadioButton* RbSehrBlass = nullptr;
    QRadioButton* RbEineFarbe = nullptr;
    QLineEdit* EdWahreLaenge = nullptr;
    QLineEdit* EdKorvexGr = nullptr;
    std::array<QPushButton*, 3> BRechnen{};
    std::array<QCheckBox*, 3> CbShow{};  // XY, ZY, XZ
    QCheckBox* CbZweitenBackground = nullptr;
    QSpinBox* NpIdxCountX = nullptr;
    QSpinBox* NpIdxCountY = nullptr;
    QLabel* LSize = nullptr;

private:
    void Run(const std::function<void()>& action);
    void ShowButtons();
    TElBackGround* FEl;
    TBackGroundFormModel FModel;
};

namespace korvex::ui {
// Background elements open this form; every other object the form the maker installed
// before opens (the signal form). Called after that maker is installed.
void InstallBackGroundForm(QWidget* parent);
}  // namespace korvex::ui
