// The channel dialog "Schnittstellen" and the couplings' settings windows on the off-screen
// platform, against a pymodbus server over loopback: a coupling is chosen for a channel,
// set up on its page, switched on, exchanges its blocks, and the project keeps it.

#include "couplings/ui/ChannelsForm.h"
#include "couplings/ui/CouplingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include "../CouplingsTestSupport.h"
#include "core/Settings.h"
#include "couplings/CouplingsRegister.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstellePlcSim54.h"
#include "couplings/ExternSchnittstelleRsl.h"
#include "controls/ui/SimpleWidgets.h"
#include "plc/types/SymbolRecords.h"
#include "../net/FinsStandIn.h"
#include "../net/LogixStandIn.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "../net/S7StandIn.h"
#include <QPlainTextEdit>
#include <QRadioButton>
#include "controls/RadioGroups.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include "signals/Channels.h"
#include "plc/blocks/SPSProgU.h"
#include "support/BlockEditors.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "UiTestSupport.h"

namespace {

using namespace korvex::test;
using korvex::couplings::ui::CouplingForm;
using korvex::couplings::ui::TExternSchnittstelleForm;
using korvex::couplings::ui::TExternSchnittstellen_Form;

const std::string PeerDir = std::string(KORVEX_SOURCE_DIR) + "/tests/couplings/peer/";

// A program whose first line of output is read; it ends when the test closes its end.
class Peer {
public:
    explicit Peer(const std::string& command) : FPipe(popen(command.c_str(), "r")) {}
    ~Peer() {
        if (FPipe) pclose(FPipe);
    }
    std::string FirstLine() {
        char line[512] = {};
        return FPipe && std::fgets(line, sizeof line, FPipe) ? std::string(line) : std::string();
    }

private:
    FILE* FPipe;
};

std::string Output(const std::string& command) {
    Peer p(command);
    std::string s = p.FirstLine();
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class CouplingWindows : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        CouplingsTestApp();
        korvex::couplings::RegisterCouplings();
        korvex::couplings::ui::InstallCouplingForms(nullptr);
        korvex::OpenZqIniFile(Folder.Path());
        MainForm = std::make_unique<RecordingMainForm>();
        Messages = std::make_unique<RecordingMessages>(MainForm.get());
    }
    void TearDown() override {
        FreeChannels();
        korvex::couplings::ui::UninstallCouplingForms();
        Messages.reset();
        MainForm.reset();
        korvex::CloseZqIniFile();
        CouplingReset::Reset();
    }
    static void Type(QWidget* control, const QString& text) {
        ASSERT_TRUE(control);
        auto* edit = control->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        // As a user types and leaves the field.
        edit->setText(text);
        emit edit->textEdited(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    std::string IniType(int i) { return korvex::ZqIniFile()->ReadString("SchnittstellenV2", "IntfType" + std::to_string(i), "?"); }

    TempFolder Folder{"korvex-coupling-windows-"};
    std::unique_ptr<RecordingMainForm> MainForm;
    std::unique_ptr<RecordingMessages> Messages;
};

TEST_F(CouplingWindows, AModbusCouplingIsSetUpSwitchedOnExchangesItsBlocksAndIsKeptWithTheProject) {
    Peer server("exec /usr/bin/python3 " + PeerDir + "pymodbus_server.py 2>/dev/null");
    std::string port = server.FirstLine();
    if (!port.empty() && port.back() == '\n') port.pop_back();
    ASSERT_GT(std::atoi(port.c_str()), 0) << "the pymodbus server did not start";
    TS7DB* in = MakeDataBlock(1, {{"a", "DINT"}, {"w", "WORD"}});
    TS7DB* out = MakeDataBlock(2, {{"a", "DINT"}, {"w", "WORD"}});
    for (int i = 0; i < 4; ++i) in->SetByteAtPos(i, static_cast<uint8_t>(0x11 * (i + 1)));  // DINT 11 22 33 44
    in->SetByteAtPos(4, 0xAB);
    in->SetByteAtPos(5, 0xCD);

    // The dialog: channel 1 gets a Modbus TCP coupling, whose window "Edit" opens.
    auto dialog = std::make_unique<TExternSchnittstellen_Form>(nullptr);
    dialog->show();
    for (int i = 0; i < ChannelCount; ++i) EXPECT_EQ(dialog->LSchnittellenName[static_cast<size_t>(i)]->text(), "Unused");
    dialog->Combo[1]->setCurrentText("ModbusTCP");
    dialog->BEditSchnittstelle[1]->click();
    auto* c = dynamic_cast<TExternSchnittstelleModbusTcp*>(SchnittstellenList().GetIntf(1));
    ASSERT_TRUE(c);
    EXPECT_FALSE(dialog->isVisible()) << "Edit closes the dialog";
    TExternSchnittstelleForm* form = CouplingForm(*c);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->PageControl1->tabText(0), "Connection");

    // What the user types takes effect when "Active" is ticked.
    Type(form->ControlWidget("EdName"), "Linie 3");
    Type(form->ControlWidget("MaskEditIpAdrFremd"), "127.0.0.1");
    Type(form->ControlWidget("NpPort"), QString::fromStdString(port));
    Type(form->ControlWidget("NpUnitId"), "1");
    Type(form->ControlWidget("NpInputDbNr"), "1");
    Type(form->ControlWidget("NpInputStartRegisterDez"), "10");
    Type(form->ControlWidget("NpOutputDbNr"), "2");
    Type(form->ControlWidget("NpOutputStartRegisterDez"), "10");
    form->CbActive->click();
    ASSERT_TRUE(ProcessUntil([&] { return c->GetAktiv(); }));
    EXPECT_TRUE(form->CbActive->isChecked());
    EXPECT_EQ(ActiveChannelsMask(), 0b0010);
    EXPECT_EQ(c->EdName, "Linie 3");
    EXPECT_EQ(form->windowTitle(), "Linie 3 - Externe Schnittstelle Modbus TCP");

    // Scans: the input block goes to registers 10.., which are read back into the output block.
    for (int scan = 0; scan < 3; ++scan) {
        const int answered = c->LiEmpfangen;
        c->Send();
        c->Receive();
        ASSERT_TRUE(ProcessUntil([&] { return c->LiEmpfangen >= answered + 2; }));
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out->GetByteAtPos(i), in->GetByteAtPos(i)) << "byte " << i;
    // Other clients see the registers in the coupling's order: the DINT's low word first, the
    // WORD as one register with its value.
    EXPECT_EQ(Output("/usr/bin/python3 " + PeerDir + "pymodbus_read.py " + port + " 10 3"),
              "3344 1122 abcd");
    EXPECT_EQ(Output("mbpoll -m tcp -a 1 -0 -r 10 -c 1 -t 4:hex -1 -q -p " + port +
                     " 127.0.0.1 | grep '^\\[10\\]' | tr -d ' \\t'"),
              "[10]:0x3344");

    // "Save && Exit" keeps it in the project; the dialog shows it as the channel's.
    form->BSave_Exit->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(IniType(0), "nv");
    EXPECT_EQ(IniType(1), "ModbusTCP");
    dialog = std::make_unique<TExternSchnittstellen_Form>(nullptr);
    dialog->show();
    EXPECT_EQ(dialog->LSchnittellenName[1]->text(), "Linie 3");
    EXPECT_EQ(dialog->Combo[1]->currentText(), "ModbusTCP");
    EXPECT_TRUE(dialog->CbAktivSchnittstelle[1]->isChecked());
    EXPECT_FALSE(dialog->Combo[1]->isEnabled()) << "the type of an active channel stays";
    dialog->CbAktivSchnittstelle[1]->click();
    EXPECT_FALSE(c->GetAktiv());
    EXPECT_TRUE(dialog->Combo[1]->isEnabled());
    EXPECT_EQ(ActiveChannelsMask(), 0);
    dialog->BBOk->click();

    // The project loads it again as it was saved.
    FreeChannels();
    LoadChannels();
    auto* again = dynamic_cast<TExternSchnittstelleModbusTcp*>(SchnittstellenList().GetIntf(1));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->EdName, "Linie 3");
    EXPECT_EQ(again->Tcp_Port, std::atoi(port.c_str()));
    EXPECT_EQ(again->Unit_ID, 1);
    EXPECT_EQ(again->StartRegOutput, 10);
    EXPECT_EQ(again->Receive_DbNr_Raw, 2);
    EXPECT_EQ(SchnittstellenList().GetIntf(0), nullptr);
}

TEST_F(CouplingWindows, RemovingOrReplacingACouplingAsksFirst) {
    struct Case {
        const char* chosen;  // "---": remove; a type: Edit with it
        int32_t answer;
        const char* kept;  // the channel's type afterwards ("" empty)
        const char* asked;
    } cases[] = {
        {"---", korvex::mrNo, "TCP", "Schnittstelle wirklich entfernen?"},
        {"---", korvex::mrYes, "", "Schnittstelle wirklich entfernen?"},
        {"Memory", korvex::mrNo, "TCP", "Vorhandene Schnittstelle vom Typ TCP wirklich verwerfen?"},
        {"Memory", korvex::mrYes, "Memory", "Vorhandene Schnittstelle vom Typ TCP wirklich verwerfen?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chosen) + (k.answer == korvex::mrYes ? " yes" : " no"));
        FreeChannels();
        ASSERT_TRUE(CreateChannel(2, "TCP"));
        TExternSchnittstellen_Form dialog(nullptr);
        dialog.show();
        ASSERT_EQ(dialog.Combo[2]->currentText(), "TCP");
        Messages->Texts.clear();
        Messages->Answer = k.answer;
        dialog.Combo[2]->setCurrentText(k.chosen);
        if (std::string(k.chosen) != "---") dialog.BEditSchnittstelle[2]->click();
        EXPECT_EQ(Messages->Count(k.asked), 1);
        auto* c = SchnittstellenList().GetIntf(2);
        EXPECT_EQ(c ? c->TypName() : std::string(), k.kept);
        if (std::string(k.chosen) != "---" && k.answer == korvex::mrNo) {
            EXPECT_EQ(dialog.Combo[2]->currentText(), "TCP") << "the kept coupling's type is shown again";
        }
        if (c && k.answer == korvex::mrYes) {
            EXPECT_TRUE(CouplingForm(*c) && CouplingForm(*c)->isVisible()) << "the new coupling's window opens";
        }
    }
}

TEST_F(CouplingWindows, ADoubleClickOnATypeOfTheProjectOpensItInItsEditor) {
    CurrentFolderScope here(Folder.Path());
    TSPSProg prog;
    RecordingEditors editors;
    Folder.Write("Motor.udt", "");
    Folder.Write("Achse.udt", "");
    ASSERT_TRUE(CreateChannel(0, "CoDeSys V3.5"));
    TExternSchnittstellen_Form dialog(nullptr);
    dialog.show();
    dialog.BEditSchnittstelle[0]->click();
    TExternSchnittstelleForm* form = CouplingForm(*SchnittstellenList().GetIntf(0));
    ASSERT_TRUE(form);
    for (int i = 0; i < form->PageControl1->count(); ++i)
        if (form->PageControl1->tabText(i) == "Type Import") form->PageControl1->setCurrentIndex(i);
    auto* grid = qobject_cast<QTableView*>(form->ControlWidget("BauListViewUdt"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->model()->index(2, 1).data().toString(), "Motor.udt");
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(editors.Open.size(), 1u);
    EXPECT_EQ(editors.Open[0].File, "Motor.udt");
    for (auto* edit : grid->viewport()->findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->isVisible()) << "the double click opens no cell editor";
    form->hide();
}

TEST_F(CouplingWindows, TypesThisProgramCannotMakeAreShownButCannotBeChosen) {
    TExternSchnittstellen_Form dialog(nullptr);
    QComboBox* combo = dialog.Combo[0];
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->itemText(0), "---");
    for (int i = 1; i < combo->count(); ++i) {
        const std::string t = combo->itemText(i).toStdString();
        EXPECT_EQ(t, korvex::CouplingTypeNames()[static_cast<size_t>(i - 1)]);
        const bool selectable = (combo->model()->flags(combo->model()->index(i, 0)) & Qt::ItemIsEnabled) != 0;
        EXPECT_EQ(selectable, korvex::CouplingTypeRegistered(t)) << t;
    }
    EXPECT_TRUE(korvex::CouplingTypeRegistered("ModbusTCP"));
}

TEST_F(CouplingWindows, AConnectThatFailsTellsWhyOnceAndLeavesTheBoxClear) {
    ASSERT_TRUE(CreateChannel(0, "ModbusTCP"));
    auto* c = dynamic_cast<TExternSchnittstelleModbusTcp*>(SchnittstellenList().GetIntf(0));
    c->Edit();
    TExternSchnittstelleForm* form = CouplingForm(*c);
    ASSERT_TRUE(form);
    // A port nobody listens on: the socket's error, not a second box of unknown reasons.
    Type(form->ControlWidget("MaskEditIpAdrFremd"), "127.0.0.1");
    Type(form->ControlWidget("NpPort"), "1");
    form->CbActive->click();
    EXPECT_FALSE(form->CbActive->isChecked());
    EXPECT_FALSE(c->GetAktiv());
    EXPECT_EQ(Messages->Count("Fehler beim Verbindungsaufbau"), 1);
    EXPECT_EQ(Messages->Count("#110714_1556"), 0);
    // A value the page refuses: its message, nothing connects.
    Type(form->ControlWidget("NpUnitId"), "300");
    form->CbActive->click();
    EXPECT_EQ(Messages->Count("\"Unit ID\" = 300"), 1);
    EXPECT_FALSE(form->CbActive->isChecked());
}

// An Omron NJ coupling is switched on by the "Aktiv" box of "Externe SPS V2.0" against a FINS
// stand-in, with what its open page shows although the field was never left; a project save
// then keeps what was typed last.
TEST_F(CouplingWindows, TheChannelDialogsAktivSwitchesOmronOnWithWhatItsOpenPageShows) {
    korvex::test::FinsStandIn plc;
    ASSERT_GT(plc.Port, 0);
    ASSERT_TRUE(CreateChannel(0, "Omron NJ"));
    auto* c = dynamic_cast<TExternSchnittstelleOmr*>(SchnittstellenList().GetIntf(0));
    ASSERT_TRUE(c);
    c->EdName = "Presse";
    c->KorvexUdp = {"127.0.0.1", 0};
    c->DestSource = {{0, 1, 0}, {0, 0x22, 0}};
    c->WriteParameter.MemoryAreaCode = 0x82;
    c->ReadParameter.MemoryAreaCode = 0xB0;
    c->Edit();
    TExternSchnittstelleForm* form = CouplingForm(*c);
    ASSERT_TRUE(form && form->isVisible());
    // Typed, not left: the field still has the window's focus when the dialog switches the
    // channel.
    const auto typeInto = [&](const char* name, const QString& text) {
        auto* edit = form->ControlWidget(name)->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << name;
        form->activateWindow();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    typeInto("FapFinsPlcIpAddr", "127.0.0.1");
    typeInto("FapFinsPlcUdpPort", QString::number(plc.Port));
    auto dialog = std::make_unique<TExternSchnittstellen_Form>(nullptr);
    dialog->show();
    dialog->CbAktivSchnittstelle[0]->click();
    EXPECT_TRUE(dialog->CbAktivSchnittstelle[0]->isChecked()) << (Messages->Texts.empty() ? "" : Messages->Texts[0]);
    ASSERT_TRUE(c->GetAktiv()) << c->ParameterRefusal() << c->EdUdpStatus();
    EXPECT_EQ(c->OmronUdp.Port, plc.Port);
    c->Send();
    EXPECT_TRUE(ProcessUntil([&] { return plc.Reads.load() == 1 && plc.Writes.load() == 1; }));
    // Typed again while active, then the project is saved: the document has it.
    typeInto("FapKorvexIpAddr", "127.0.0.9");
    dialog->activateWindow();
    StoreChannels();
    EXPECT_EQ(c->KorvexUdp.IpAddr, "127.0.0.9");
    EXPECT_NE(c->DocumentText().find("127.0.0.9"), std::string::npos);
    dialog->CbAktivSchnittstelle[0]->click();
    EXPECT_FALSE(c->GetAktiv());
    dialog->BBOk->click();
}

// The RSLinx window against the Logix-style stand-in: "Connect" lights both connection lamps
// lime; a line dragged from a block editor drops onto the status structure grid.
TEST_F(CouplingWindows, RslConnectionLampsAreLimeAndTheStructureGridTakesADroppedLine) {
    LogixStandIn peer;
    ASSERT_NE(peer.Port, 0);
    ASSERT_TRUE(CreateChannel(0, "RSLinx"));
    auto* c = dynamic_cast<TExternSchnittstelleRsl*>(SchnittstellenList().GetIntf(0));
    ASSERT_TRUE(c);
    c->PlcIpAdr = "127.  0.  0.  1";
    c->EnipPort = peer.Port;
    c->Edit();
    TExternSchnittstelleForm* form = CouplingForm(*c);
    ASSERT_TRUE(form);
    auto* write = dynamic_cast<korvex::controls::ui::TChickPanel*>(form->ControlWidget("PConnectionWriteOk"));
    auto* read = dynamic_cast<korvex::controls::ui::TChickPanel*>(form->ControlWidget("PConnectionReadOk"));
    ASSERT_TRUE(write && read);
    EXPECT_NE(write->LampColor(), QColor(Qt::green)) << "off: the colour behind it";
    dynamic_cast<QPushButton*>(form->ControlWidget("BConnection"))->click();
    form->RefreshFormular();
    EXPECT_TRUE(c->WriteReceiver().Connected());
    EXPECT_EQ(write->LampColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(read->LampColor(), QColor(0x00, 0xFF, 0x00));

    auto* grid = dynamic_cast<QTableView*>(form->ControlWidget("StructCollGridEing"));
    ASSERT_TRUE(grid);
    form->PageControl1->setCurrentWidget(form->PageOf("TbStatusStructs"));
    const QPoint at = grid->visualRect(grid->model()->index(1, 2)).center();
    QMimeData line;  // as the block editor's grid drags a line
    line.setData(QString::fromLatin1(DeklaLineDragMime), QByteArray());
    line.setText(QStringLiteral("DB77.status"));
    QDragEnterEvent enter(at, Qt::CopyAction, &line, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &line, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(c->InputStructs, (std::vector<std::string>{"DB77.status"}));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString(), QStringLiteral("X"));
    c->SetAktiv(false);
}

// The S7-PLCSIM window against the S7 stand-in: connected, the refresh shows the CPU's state
// on its lamp and radio button; a click on STOP stops the CPU and RUN starts it again, each
// change in the log. The cycle control stays disabled with its reason.
TEST_F(CouplingWindows, PlcSimWindowShowsTheCpuStateAndItsButtonsSwitchIt) {
    S7StandIn peer;
    ASSERT_NE(peer.Port, 0);
    ASSERT_TRUE(CreateChannel(0, "S7-PLCSIM V5.4"));
    auto* c = dynamic_cast<TExternSchnittstellePlcSim54*>(SchnittstellenList().GetIntf(0));
    ASSERT_TRUE(c);
    c->Port = peer.Port;
    c->Slot = peer.Slot;
    c->Edit();
    TExternSchnittstelleForm* form = CouplingForm(*c);
    ASSERT_TRUE(form);
    auto lamp = [&](const char* name) {
        auto* l = dynamic_cast<korvex::controls::ui::TChickPanel*>(form->ControlWidget(name));
        return l ? l->LampColor() : QColor();
    };
    auto radio = [&](const char* caption) -> QRadioButton* {
        QWidget* group = form->ControlWidget("GbState");
        if (!group) return nullptr;
        for (QRadioButton* b : group->findChildren<QRadioButton*>())
            if (b->text() == QString::fromLatin1(caption)) return b;
        return nullptr;
    };
    auto log = [&] {
        QWidget* memo = form->ControlWidget("Memo");
        auto* e = dynamic_cast<QPlainTextEdit*>(memo);
        if (!e && memo) e = memo->findChild<QPlainTextEdit*>();
        return e ? e->toPlainText().toStdString() : std::string();
    };
    ASSERT_TRUE(radio("RUN") && radio("STOP") && radio("RUN-P"));
    const QColor lime(0x00, 0xFF, 0x00), stopColour(0xFF, 0xC0, 0xC0);
    // Not connected: no state, and that is no setting left unset (no red group).
    form->RefreshFormular();
    EXPECT_FALSE(radio("RUN")->isChecked() || radio("STOP")->isChecked() || radio("RUN-P")->isChecked());
    EXPECT_FALSE(dynamic_cast<korvex::controls::ComRadioGroupModel*>(form->ControlWidget("GbState"))->LightRed());
    form->CbActive->click();
    ASSERT_TRUE(c->GetAktiv()) << c->LogText();
    form->RefreshFormular();
    EXPECT_EQ(lamp("LampRun"), lime);
    EXPECT_NE(lamp("LampStop"), stopColour);
    EXPECT_TRUE(radio("RUN")->isChecked());

    radio("STOP")->click();
    EXPECT_EQ(peer.Mode.load(), S7StandIn::ModeStop);
    EXPECT_TRUE(radio("STOP")->isChecked());
    EXPECT_EQ(lamp("LampStop"), stopColour);
    EXPECT_NE(lamp("LampRun"), lime);
    EXPECT_NE(log().find("PLCSimStateChanged: STOP"), std::string::npos) << log();
    // The CPU's own switch: the window's refresh follows it.
    peer.Mode = S7StandIn::ModeRun;
    form->RefreshFormular();
    EXPECT_TRUE(radio("RUN")->isChecked());
    EXPECT_EQ(lamp("LampRun"), lime);
    radio("STOP")->click();
    radio("RUN-P")->click();
    EXPECT_EQ(peer.Starts.load(), 1);
    EXPECT_TRUE(radio("RUN")->isChecked()) << "RUN-P is reported as RUN";

    // What S7 communication cannot do stays disabled, with the reason beside it.
    for (const char* off : {"RgScanMode", "CbStopPauseStartContinue", "GbPauseState"})
        EXPECT_FALSE(form->ControlWidget(off)->isEnabled()) << off;
    auto* reason = form->ControlWidget("LNoCycleControl");
    ASSERT_TRUE(reason);
    const QString why = reason->findChild<QLabel*>() ? reason->findChild<QLabel*>()->text()
                                                      : dynamic_cast<QLabel*>(reason) ? dynamic_cast<QLabel*>(reason)->text()
                                                                                     : QString();
    EXPECT_TRUE(why.contains(QStringLiteral("Einzelzyklus, Pause"))) << why.toStdString();
    c->SetAktiv(false);
}

}  // namespace
