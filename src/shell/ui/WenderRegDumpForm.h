#pragma once
// "Wender Schieberegister Dump": the shift register of a cooling-star turner, one line per
// compartment, read between two scans and refreshed while the window is open.

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;
class TElKuehlSternWender;

namespace korvex::shell::ui {

class TWenderRegDumpForm : public QWidget {
    Q_OBJECT
public:
    explicit TWenderRegDumpForm(QWidget* owner);
    void Show(TElKuehlSternWender& w);
    // Reads the register (the scan held for the read) and shows it.
    void Refresh();
    QString Text() const;

private:
    QPlainTextEdit* FText;
    QTimer FTick;
    TElKuehlSternWender* FWender = nullptr;
};

// The turners' "Dump Reg" opens the window (one, made on first use).
void InstallWenderRegDump(QWidget* owner);
void UninstallWenderRegDump();

}  // namespace korvex::shell::ui
