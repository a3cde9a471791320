// The EtherNet/IP server window on the off-screen platform: it follows the server as a
// coupling registers and a scanner connects, and its buttons switch the listener.

#include "couplings/ui/ExternEtherNetIpBaseForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "support/CoreState.h"
#include "support/Messages.h"
#include "UiTestSupport.h"

namespace {

class EtherNetIpServerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::CouplingsTestApp();
        korvex::test::CoreReset::Reset();
        MessagesPtr = std::make_unique<korvex::test::RecordingMessages>();
        // Port 0 lets the system pick a free port; the number really bound is read later through
        // BoundTcpPort.
        TEtherNetIpServer::TcpPort = 0;
        TEtherNetIpServer::UdpPort = 0;
        Coupling = std::make_unique<TExternSchnittstelleEtherNetIp>(2);
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Verbinden();
    }
    void TearDown() override {
        Coupling.reset();
        TEtherNetIpServer::Destroy();
        TEtherNetIpServer::TcpPort = 44818;
        TEtherNetIpServer::UdpPort = 2222;
        MessagesPtr.reset();
        korvex::test::CoreReset::Reset();
    }
    std::unique_ptr<korvex::test::RecordingMessages> MessagesPtr;
    std::unique_ptr<TExternSchnittstelleEtherNetIp> Coupling;
};

TEST_F(EtherNetIpServerWindow, FollowsTheRegisteredCouplingsAndTheAcceptedScanner) {
    ASSERT_TRUE(Coupling->GetAktiv());
    auto& form = korvex::couplings::ui::ShowEtherNetIpServerForm(nullptr);
    EXPECT_TRUE(form.CbTcpActive->isChecked());
    EXPECT_EQ(form.MemoRegisteredInterfaces->toPlainText(), "127.0.0.1");
    EXPECT_TRUE(form.MemoAcceptedClients->toPlainText().isEmpty());
    QTcpSocket scanner;
    scanner.connectToHost(QHostAddress::LocalHost, TEtherNetIpServer::Instance().BoundTcpPort());
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return form.CbTcpConnect->isChecked(); }));
    EXPECT_EQ(form.MemoAcceptedClients->toPlainText(), "127.0.0.1");
    EXPECT_EQ(form.EdLocalAddress->text(), "127.0.0.1");
    Coupling->Trennen();
    // The window need not follow the disconnect at once, so events are processed until the address
    // is gone.
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return form.MemoRegisteredInterfaces->toPlainText().isEmpty(); }));

    form.BDeactivateClick();
    EXPECT_FALSE(form.CbTcpActive->isChecked());
    EXPECT_FALSE(form.CbTcpConnect->isChecked());
    form.BActivateClick();
    EXPECT_TRUE(form.CbTcpActive->isChecked());
    EXPECT_TRUE(form.CbTcpListen->isChecked());
    EXPECT_EQ(&korvex::couplings::ui::ShowEtherNetIpServerForm(nullptr), &form) << "one window";
    // The window has no parent and the second call returned the same object, so the test deletes
    // it itself, while the fixture's server still exists.
    delete &form;
}

}  // namespace
