#pragma once
// "Schnittstellen Parameter" of "S7 über MPI" and "IBH SoftSPS S7": where the PLC is reached
// (host, port, rack, slot), the change-only telegrams of MPI, the connect and disconnect of
// the coupling and the transfer times of the last scan (send, receive, sum in ms, following
// the running plant); OK keeps the settings.

#include <QDialog>

#include "couplings/ExterneSpsS7.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace korvex::couplings::ui {

class TExterneSpsS7Form : public QDialog {
public:
    TExterneSpsS7Form(QWidget* owner, TExterneSpsS7& coupling);

    // The fields into the settings; false (with its box) when one is refused.
    bool TakeFields();
    void ConnectClick();
    void DisconnectClick();
    void OkClick();
    void RefreshState();
    // The transfer times of the last read and write steps.
    void RefreshTimes();

    QLineEdit* EdHost;
    QSpinBox *EdPort, *EdRack, *EdSlot, *EdAdr, *EdMaxSendBytes, *EdReceiveBytes;
    QCheckBox *CbShrinkSend, *CbShrinkRece;
    QLabel* LState;
    QLabel *LSendMs, *LReceiveMs, *LSumMs;
    QPushButton *BConnect, *BDisconnect, *BOk, *BCancel;

private:
    TExterneSpsS7& C;
};

void ShowExterneSpsS7Form(QWidget* owner, TExterneSpsS7& coupling);

}  // namespace korvex::couplings::ui
