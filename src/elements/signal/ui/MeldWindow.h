#pragma once
// The message window of a text display ("Fehlermeldungen"): every message whose bit is set;
// "Quittieren" sets the display's acknowledge input, closing the window resets it, and any
// key closes it.
#include <QDialog>

class QListWidget;
class QStatusBar;
class TElText;

namespace korvex::ui {

class TMeldWindow : public QDialog {
public:
    TMeldWindow(TElText& mutter, QWidget* parent = nullptr);
    QListWidget* List() const { return FList; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    TElText& FMutter;
    QListWidget* FList = nullptr;
    QStatusBar* FStatus = nullptr;
};

// Text displays open their message window over the main form (modal).
void InstallMeldWindow(QWidget* parent);

}  // namespace korvex::ui
