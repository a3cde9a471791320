// The TCP/IP test server window against a TCP client over loopback, on the off-screen
// platform: the buttons, the fields that take effect at once, the settings it keeps.

#include "couplings/ui/TCPIPServerForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/CoreState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "UiTestSupport.h"

namespace {

// Exercises the test server window with a QTcpSocket as client, both in one thread, so each wait
// has to process events. Connect starts listening and joins the client, AnswerTo sends a telegram
// and collects the reply, and the tests compare the reply with what the window's fields ask for.
// The window keeps its settings in the project's ini file, which the fixture opens in a temporary
// folder before the window is made and closes after it is gone.
class TcpIpServerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::CouplingsTestApp();
        korvex::test::CoreReset::Reset();
        korvex::OpenZqIniFile(Folder.Path());
        MessagesPtr = std::make_unique<korvex::test::RecordingMessages>();
        Form = std::make_unique<korvex::couplings::ui::TTCPIPServerForm>(nullptr);
        Form->show();
    }
    void TearDown() override {
        Form.reset();
        MessagesPtr.reset();
        korvex::CloseZqIniFile();
        korvex::test::CoreReset::Reset();
    }
    // Activates on a free port and connects a client.
    void Connect(QTcpSocket& client) {
        // Port 0 makes the system choose a free port; the client then asks the server for the
        // number really bound.
        Form->EdPort->setText("0");
        Form->BAktivateClick();
        ASSERT_TRUE(Form->CbListening->isChecked());
        client.connectToHost(QHostAddress::LocalHost, Form->Server().BoundPort());
        ASSERT_TRUE(korvex::test::ProcessUntil([&] { return Form->CbConnected->isChecked(); }));
    }
    QByteArray AnswerTo(QTcpSocket& client, const QByteArray& telegram, int size) {
        client.write(telegram);
        // A reply may arrive in pieces, so this waits until at least the wanted size is there. Too
        // few bytes in time give an empty array, which fails the caller's size check.
        if (!korvex::test::ProcessUntil([&] { return client.bytesAvailable() >= size; })) return {};
        // Takes all that has arrived, so a reply that is too long shows in its size as well.
        return client.readAll();
    }

    korvex::test::TempFolder Folder{"korvex-tcpip-server-"};
    std::unique_ptr<korvex::test::RecordingMessages> MessagesPtr;
    std::unique_ptr<korvex::couplings::ui::TTCPIPServerForm> Form;
};

TEST_F(TcpIpServerWindow, ShowsTheDefaultsAndAnswersATelegramWithItsFixedLength) {
    EXPECT_EQ(Form->EdPort->text(), "121");
    EXPECT_EQ(Form->EdVerz->text(), "1");
    EXPECT_EQ(Form->EdReceiveCount->text(), "200");
    EXPECT_EQ(Form->EdAnswerCount->text(), "200");
    QTcpSocket client;
    Connect(client);
    // Ten bytes are sent, yet the reply has the 200 bytes of the answer field: its length does not
    // follow the request.
    const QByteArray answer = AnswerTo(client, QByteArray::fromHex("0a0b0c0d0e0f10111213"), 200);
    ASSERT_EQ(answer.size(), 200);
    EXPECT_EQ(answer.left(10), QByteArray::fromHex("050401090e0f10111213")) << "5, 4, 1, 9, then bytes 4..9";
    EXPECT_EQ(Form->LRecCount->text(), "1");
    EXPECT_EQ(Form->LReceiveBytes->text(), "10");
    // The list shows decimal values, one per line, and only the first six of the ten bytes: 0a to
    // 0f are 10 to 15.
    EXPECT_EQ(Form->MReceive->toPlainText(), "10\n11\n12\n13\n14\n15");
    EXPECT_EQ(Form->LFremdeAdresse->text(), "127.0.0.1");
}

TEST_F(TcpIpServerWindow, SizeFieldsTakeEffectAtOnceAndIgnoreWhatIsNoSize) {
    QTcpSocket client;
    Connect(client);
    struct Case {
        const char* answerField;
        int expected;
    };
    // The order matters: "abc" and "2001" are refused, so the 16 set before them stays in force.
    // 2000 is still accepted, which puts the upper limit there.
    for (const Case& c : {Case{"16", 16}, Case{"abc", 16}, Case{"2001", 16}, Case{"2000", 2000}}) {
        SCOPED_TRACE(c.answerField);
        Form->EdAnswerCount->setText(c.answerField);
        EXPECT_EQ(AnswerTo(client, "1234567890", c.expected).size(), c.expected);
    }
    // A delay field without a number waits 1 ms; the answer still comes.
    Form->EdVerz->setText("");
    // Read straight from the server, as an empty field takes effect without any button.
    EXPECT_EQ(Form->Server().Verzoegerung, 1);
    EXPECT_EQ(AnswerTo(client, "1234567890", 2000).size(), 2000);
}

TEST_F(TcpIpServerWindow, APortThatIsNoNumberIsRefusedAndNothingListens) {
    Form->EdPort->setText("12a");
    Form->BAktivateClick();
    EXPECT_FALSE(Form->CbListening->isChecked());
    ASSERT_EQ(MessagesPtr->Texts.size(), 1u);
    EXPECT_EQ(MessagesPtr->Texts[0], "'12a' is not a valid integer value.");
}

TEST_F(TcpIpServerWindow, OkKeepsTheSettingsInTheProjectAndDeactivateStopsListening) {
    QTcpSocket client;
    Connect(client);
    // Stopping the listener also ends the client's connection.
    Form->BDeAktivierenClick();
    EXPECT_FALSE(Form->CbListening->isChecked());
    EXPECT_FALSE(Form->CbConnected->isChecked());
    Form->EdPort->setText("4711");
    Form->EdVerz->setText("0");
    Form->EdReceiveCount->setText("50");
    Form->EdAnswerCount->setText("60");
    Form->BOkClick();
    EXPECT_FALSE(Form->isVisible());
    TZqIniFile& ini = *korvex::ZqIniFile();
    EXPECT_EQ(ini.ReadInteger("TestTCP_IP_Server", "Port", 0), 4711);
    // The default of -1 tells a stored 0 apart from a missing entry.
    EXPECT_EQ(ini.ReadInteger("TestTCP_IP_Server", "Verzoegerung", -1), 0);
    EXPECT_EQ(ini.ReadInteger("TestTCP_IP_Server", "ReceiveSize", 0), 50);
    EXPECT_EQ(ini.ReadInteger("TestTCP_IP_Server", "AnswerSize", 0), 60);
    // A second window reads the ini file afresh, so these values cannot come from the first
    // window's fields.
    korvex::couplings::ui::TTCPIPServerForm again(nullptr);
    again.show();
    EXPECT_EQ(again.EdPort->text(), "4711");
    EXPECT_EQ(again.EdAnswerCount->text(), "60");
}

}  // namespace
