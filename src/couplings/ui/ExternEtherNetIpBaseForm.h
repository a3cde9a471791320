#pragma once
// The window of the one EtherNet/IP server ("EtherNet/IP - Server"): the state of its TCP
// listener, the scanners it accepted and the couplings registered with it.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace korvex::couplings::ui {

class TExternEtherNetIpBaseForm : public QDialog {
public:
    explicit TExternEtherNetIpBaseForm(QWidget* owner);

    // "Activate" / "Deactivate" of the TCP listener, as a click does them.
    void BActivateClick();
    void BDeactivateClick();
    // Shows the server's state.
    void Refresh();

    QCheckBox *CbTcpActive = nullptr, *CbTcpListen = nullptr, *CbTcpAccept = nullptr, *CbTcpConnect = nullptr,
              *CbTcpDisconnect = nullptr, *CbTcpError = nullptr;
    QLineEdit* EdLocalAddress = nullptr;
    QPlainTextEdit *MemoAcceptedClients = nullptr, *MemoRegisteredInterfaces = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* FRefresh = nullptr;
};

// "Show Server" of an EtherNet/IP coupling: the one window, made on first use with `owner`
// as its owner (the server itself is made if needed), then shown.
TExternEtherNetIpBaseForm& ShowEtherNetIpServerForm(QWidget* owner);

}  // namespace korvex::couplings::ui
