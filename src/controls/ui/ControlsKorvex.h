#pragma once
// The two base containers of the property-form controls and small helpers of the widget
// half: UTF-8 texts, the light-red marker colour, radio buttons that can all be unchecked.

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QString>
#include <functional>
#include <string>

namespace korvex::ui {

inline QString Qs(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string Ss(const QString& text) { return text.toStdString(); }
// A Windows colour value (0x00BBGGRR) as the widget's background.
void SetBackground(QWidget* w, uint32_t bgr);
void ClearBackground(QWidget* w);
// Checks or unchecks a radio button of an exclusive group without clicks, also when the
// result is that none is checked.
void SetRadioChecked(QAbstractButton* button, bool checked);
// Groups that place their buttons at fixed pixel positions were laid out for an 8-point
// form font; the larger default font of the desktop would cut their captions.
void UseFormFont(QWidget* w);
// A control narrower than `width` pixels grows to it; a control its form fixed in size stays
// fixed at the new width. Wider controls keep their width.
void WidenTo(QWidget* w, int width);
// The GUI thread runs `work` (at once when the caller is the GUI thread).
void InGuiThread(QObject* context, std::function<void()> work);
// The stored place (and size, when `withSize`) of a form class, given to the form when it
// is first shown; and the form's place stored (section "FormPos"), called before the form is
// hidden: once the window is unmapped its frame is no longer known and the place creeps.
void RestoreFormPosition(QWidget* form, const std::string& formClass, bool withSize);
void SaveFormPosition(const QWidget* form, const std::string& formClass);

}  // namespace korvex::ui

class TCustomPanelKorvex : public QFrame {
public:
    explicit TCustomPanelKorvex(QWidget* parent = nullptr);
    void CheckObDefaultNotwendig() {}
};

// A group box whose direct radio-button children report their clicks to ButtonClick.
class TCustomGroupBoxKorvex : public QGroupBox {
public:
    explicit TCustomGroupBoxKorvex(QWidget* parent = nullptr);
    // Connects the radio-button children that exist now (after the descendant made them).
    void AfterConstruction();
    std::function<void(QObject* sender)> OnButtonClick;

protected:
    virtual void ButtonClick(QObject* sender);
};
