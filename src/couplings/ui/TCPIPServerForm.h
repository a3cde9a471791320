#pragma once
// The TCP/IP test server window: edits and runs the test server that answers a TCP client's
// telegrams (the raw TCP coupling, a PLC's TCP block) without a real partner.

#include <QDialog>
#include <memory>

#include "couplings/TcpIpTestServer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvex::couplings::ui {

class TTCPIPServerForm : public QDialog {
public:
    explicit TTCPIPServerForm(QWidget* owner);
    ~TTCPIPServerForm() override;

    TTcpIpTestServer& Server() { return *FServer; }

    // The buttons, as a click does them.
    void BAktivateClick();
    void BDeAktivierenClick();
    void BOkClick();

    QLineEdit *EdPort = nullptr, *EdVerz = nullptr, *EdReceiveCount = nullptr, *EdAnswerCount = nullptr;
    QCheckBox *CbListening = nullptr, *CbAccepted = nullptr, *CbConnected = nullptr;
    QLabel *LFremdeAdresse = nullptr, *LFremderHost = nullptr, *LRecCount = nullptr, *LReceiveBytes = nullptr;
    QPlainTextEdit* MReceive = nullptr;
    QLineEdit* EdFirstWord = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();

    std::unique_ptr<TTcpIpTestServer> FServer;
};

// The main menu's "TCP/IP-Server": the one window, made on first use with `owner` as its
// owner, then shown.
TTCPIPServerForm& ShowTcpIpServerForm(QWidget* owner);

}  // namespace korvex::couplings::ui
