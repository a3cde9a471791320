#pragma once
// The stopwatch of the Extras menu: a small window that measures real time with Start /
// Stop and Reset. Made on first use 10 pixels right of and below the mouse pointer; later
// uses show it where it was left.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

namespace korvex::shell::ui {

class TStopUhrForm : public QWidget {
    Q_OBJECT
public:
    explicit TStopUhrForm(QWidget* owner);

    bool Running() const { return FRunning; }
    // The measured time in milliseconds.
    int64_t ElapsedMs() const;
    QString TimeText() const;
    void StartStop();
    void Reset();

private:
    void ShowTime();

    QLabel* FTime;
    QPushButton* FStartStop;
    QElapsedTimer FClock;
    QTimer FTick;
    int64_t FBefore = 0;  // ms measured before the last start
    bool FRunning = false;
};

// Shows the stopwatch (made on first use at the pointer); gives it.
TStopUhrForm& ShowStopUhr(QWidget* owner);

}  // namespace korvex::shell::ui
