#pragma once
// The list window of the project's user-defined types: their display names, sorted, filled
// each time the window is shown.

#include <QWidget>

class QListWidget;
class QStatusBar;

namespace korvex::editors::ui {

class TS7UdtForm : public QWidget {
    Q_OBJECT
public:
    explicit TS7UdtForm(QWidget* parent = nullptr);
    QListWidget* ListBoxUdts() const { return FList; }
    void FillList();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* FList = nullptr;
    QStatusBar* FStatus = nullptr;
};

// The window, made once as a child of `mainForm` (the caller shows it); main thread only.
TS7UdtForm* ShowUdtListForm(QWidget* mainForm);

}  // namespace korvex::editors::ui
