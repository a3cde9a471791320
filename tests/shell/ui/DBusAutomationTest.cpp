// The automation objects on a bus of the test's own (a dbus-daemon session bus, as
// dbus-run-session starts one), called by the real clients gdbus and python3-dbus.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CouplingsTestSupport.h"
#include "controls/ui/Buttons.h"
#include "core/ProgressMeldung.h"
#include "core/Meldungen.h"
#include "QtShellFixture.h"
#include "SessionBus.h"
#include "ShellFixture.h"
#include "shell/AutomationServer.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "shell/ui/DBusAutomation.h"
#include "shell/ui/QtMessageService.h"
#include "signals/Schnittstelle.h"
#include "support/QtApp.h"
#include "support/Spawn.h"

namespace {

using korvex::shell::AutomationClientAddress;
using korvex::shell::TAutomationHost;
using korvex::shell::ui::IsUnixBusAddress;
using korvex::shell::ui::OfferAfterFirstActivation;
using korvex::shell::ui::TDBusAutomation;
using korvex::shell::ui::TFormHaupt;

using shell_test::SessionBus;

struct PeerResult {
    int Code = -1;
    std::string Out;
    std::string Err;
};

class DBusAutomation : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_FALSE(Bus.Address.empty()) << "dbus-daemon gave no address";
        // The main form's core takes the boxes posted to it, as in the program.
        MakeCore();
        TAutomationHost host;
        host.OpenProject = [this](const std::string& folder) {
            Opened.push_back(folder);
            return true;
        };
        host.BringToFront = [this] { ++Fronts; };
        Server = std::make_unique<TDBusAutomation>(host);
        std::string why;
        ASSERT_TRUE(Server->Start(why, Bus.Address)) << why;
        Server->ClientLeft = [this] { ++Left; };
    }
    void TearDown() override {
        Server.reset();
        ShellFixture::TearDown();
    }

    // Runs a client while this thread serves the bus; bounded.
    PeerResult Run(const QString& program, const QStringList& args) {
        std::vector<std::string> argv;
        for (const QString& a : args) argv.push_back(a.toStdString());
        korvex::test::SpawnedProgram p(program.toStdString(), argv,
                                       {"DBUS_SESSION_BUS_ADDRESS=" + Bus.Address,
                                        "KORVEX_SERVICE=" + Server->ServiceName().toStdString()},
                                       true);
        const bool ended = korvex::test::ProcessUntil([&p] { return p.Ended(); }, 30000);
        if (!ended) p.Kill();
        PeerResult r;
        r.Code = ended ? p.ExitCode() : -1;
        r.Out = QString::fromStdString(p.Out()).trimmed().toStdString();
        r.Err = QString::fromStdString(p.Err()).trimmed().toStdString();
        return r;
    }
    PeerResult Gdbus(const QString& object, const QString& method, const QStringList& args) {
        QStringList all{QStringLiteral("call"),        QStringLiteral("--session"),
                        QStringLiteral("--dest"),      Server->ServiceName(),
                        QStringLiteral("--object-path"), object,
                        QStringLiteral("--method"),    method,
                        QStringLiteral("--")};
        all += args;
        return Run(QStringLiteral("gdbus"), all);
    }
    // A python3-dbus script; `mpi` and `var` are the interfaces of a first connection.
    PeerResult Python(const std::string& body) {
        const std::string script =
            "import dbus, os, sys, time\n"
            "name = os.environ['KORVEX_SERVICE']\n"
            "def connect():\n"
            "    b = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])\n"
            "    return b, dbus.Interface(b.get_object(name, '/KorvexMpiServer'), 'Korvex.IKorvexMpiServer')\n"
            "bus, mpi = connect()\n"
            "var = dbus.Interface(bus.get_object(name, '/VarInfoServer'), 'Korvex.IVarInfoServer')\n" +
            body;
        return Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromStdString(script)});
    }

    SessionBus Bus;
    std::unique_ptr<TDBusAutomation> Server;
    std::vector<std::string> Opened;
    int Fronts = 0;
    int Left = 0;
};

// gdbus names each call by interface and method, and prints the replies in GVariant text.
// A call that fails is an error reply, and its text a line of the message list: no call
// shows a box, before its answer or after it.
TEST_F(DBusAutomation, GdbusCallsAnswerWithValueLastAndFailuresAsErrors) {
    const QString mpi = QStringLiteral("/KorvexMpiServer");
    const QString var = QStringLiteral("/VarInfoServer");
    struct Case {
        QString Object, Method;
        QStringList Args;
        std::string Reply;  // the reply, or the error's name and text
        std::string Line;   // the message list's new line (empty: none)
    } cases[] = {
        {mpi, "Korvex.IKorvexMpiServer.CpuSetState", {"2"}, "Korvex.Error.Failed: #110121\r\nFalscher CpuSetState 2",
         "Falscher CpuSetState 2"},
        {mpi, "Korvex.IKorvexMpiServer.DB_Read", {"999", "0", "4"}, "Korvex.Error.NotFound: #110121_2300\r\rDB_READ: DB 999 nicht gefunden.",
         "DB_READ: DB 999 nicht gefunden."},
        {mpi, "Korvex.IKorvexMpiServer.DB_Write", {"0", "0", "1", "[7]"}, "Korvex.Error.NotFound: #110121_2301\r\nDB_WRITE: DB 0 nicht gefunden.",
         "DB_WRITE: DB 0 nicht gefunden."},
        {mpi, "Korvex.IKorvexMpiServer.DB_Read", {"-4", "0", "1"}, "Korvex.Error.NotFound: #110121_2300\r\rDB_READ: DB -4 nicht gefunden.",
         "DB_READ: DB -4 nicht gefunden."},
        // Beyond the top of an area: refused without touching it.
        {mpi, "Korvex.IKorvexMpiServer.DB_Read", {"-1", "65535", "2"}, "(2, @ay [], 1)", ""},
        {mpi, "Korvex.IKorvexMpiServer.DB_ReadInfo", {"5", "0"}, "(-1, 0)", "DB 5  nicht vorhanden"},
        {mpi, "Korvex.IKorvexMpiServer.CpuBringToFront", {}, "(0,)", ""},
        {var, "Korvex.IVarInfoServer.GetVarCount", {}, "(0, 0)", ""},
        {var, "Korvex.IVarInfoServer.GetVar", {"0"}, "(0, 0, '', '', byte 0x00, 0, '', -2147467259)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Method.toStdString() + " " + c.Args.join(' ').toStdString());
        korvex::ClearAndCloseMeldungen();
        const PeerResult r = Gdbus(c.Object, c.Method, c.Args);
        if (c.Reply.rfind("Korvex.Error.", 0) == 0) {
            EXPECT_NE(r.Code, 0);
            // gdbus prints the error's name and text after its own words.
            EXPECT_NE(r.Err.find(c.Reply), std::string::npos) << r.Err;
        } else {
            ASSERT_EQ(r.Code, 0) << r.Err;
            EXPECT_EQ(r.Out, c.Reply);
        }
        Pump();
        EXPECT_TRUE(Messages->Texts.empty()) << "a box: " << Messages->Texts.front();
        const auto lines = korvex::MeldungenSnapshot();
        if (c.Line.empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front().Text;
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].Text.find(c.Line), std::string::npos) << lines[0].Text;
        }
    }
    EXPECT_EQ(Fronts, 1);
}

TEST_F(DBusAutomation, NegativeCountIsAnErrorReply) {
    const PeerResult r =
        Gdbus(QStringLiteral("/KorvexMpiServer"), QStringLiteral("Korvex.IKorvexMpiServer.DB_Read"), {"-1", "0", "-1"});
    EXPECT_NE(r.Code, 0);
    EXPECT_NE(r.Err.find("Korvex.Error.Failed"), std::string::npos) << r.Err;
}

// Bytes count from the top of their memory, as the PLC numbers them; a written element
// keeps its low byte.
TEST_F(DBusAutomation, PythonWritesAndReadsTheImageAndADataBlock) {
    korvex::test::MakeDataBlock(10, {{"a", "DWORD"}, {"b", "DWORD"}});
    const PeerResult r = Python(
        "print(mpi.DB_Write(-1, 0, 4, dbus.Array([1, 2, 3, 511], signature='i')))\n"
        "n, data, v = mpi.DB_Read(-1, 0, 4)\n"
        "print(int(n), [int(b) for b in data], int(v))\n"
        "print(mpi.DB_Write(10, 2, 2, dbus.Array([0x12, 0x34], signature='i')))\n"
        "n, data, v = mpi.DB_Read(10, 0, 8)\n"
        "print([int(b) for b in data], int(v))\n"
        "print(int(mpi.DB_Read(10, 6, 4)[2]), int(mpi.DB_ReadInfo(10, 0)[0]))\n"
        "try:\n"
        "    mpi.DB_Write(-1, 0, 3, dbus.Array([1], signature='i'))\n"
        "except dbus.DBusException as e:\n"
        "    print(e.get_dbus_name())\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "(dbus.Int32(4), dbus.Int32(0))\n"
              "4 [1, 2, 3, 255] 0\n"
              "(dbus.Int32(2), dbus.Int32(0))\n"
              "[0, 0, 18, 52, 0, 0, 0, 0] 0\n"
              "1 8\n"
              "Korvex.Error.Failed");
    EXPECT_EQ(EAdrTop[0], 1);
    EXPECT_EQ(*(EAdrTop - 3), 255);
}

// The first caller holds the object; a second one is busy until the first leaves the bus,
// and FUNC 115 sees the first caller's address meanwhile.
TEST_F(DBusAutomation, OneClientAtATime) {
    const PeerResult r = Python(
        "print(int(mpi.OpenProject('/tmp/p', 7, '')))\n"
        "sys.stdout.flush()\n"
        "bus2, mpi2 = connect()\n"
        "try:\n"
        "    mpi2.CpuBringToFront()\n"
        "except dbus.DBusException as e:\n"
        "    print(e.get_dbus_name())\n"
        "bus.close()\n"
        "for i in range(200):\n"
        "    try:\n"
        "        print(int(mpi2.CpuBringToFront()))\n"
        "        break\n"
        "    except dbus.DBusException:\n"
        "        time.sleep(0.05)\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "0\nKorvex.Error.Busy\n0");
    EXPECT_EQ(Opened, std::vector<std::string>{"/tmp/p"});
    // Both have left once the script ended.
    EXPECT_TRUE(korvex::test::ProcessUntil([this] { return Left == 2; }));
    EXPECT_TRUE(Server->Client().isEmpty());
    EXPECT_EQ(AutomationClientAddress(), 0);
}

// Work of the main thread that lets events through for its cancel button (a coupling's
// connect searching the controller's data types, with the real progress window): a call
// that arrives meanwhile is served after the work, not inside it.
TEST_F(DBusAutomation, NoCallIsServedInsideWorkThatCanBeCancelled) {
    TProgressMeldungForm progress;
    progress.Install();
    const std::string script =
        "import dbus, os, sys\n"
        "bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])\n"
        "mpi = dbus.Interface(bus.get_object(os.environ['KORVEX_SERVICE'], '/KorvexMpiServer'),\n"
        "                     'Korvex.IKorvexMpiServer')\n"
        "print('calling', flush=True)\n"
        "print(int(mpi.CpuBringToFront()))\n";
    korvex::test::SpawnedProgram client("/usr/bin/python3", {"-c", script},
                                        {"DBUS_SESSION_BUS_ADDRESS=" + Bus.Address,
                                         "KORVEX_SERVICE=" + Server->ServiceName().toStdString()},
                                        true);
    using clock = std::chrono::steady_clock;
    bool called = false, endedInside = false;
    int frontsInside = -1;
    {
        korvex::TProgressScope step("Suche nach allen Datentypen in der SPS", "Datentyp:", true);
        const clock::time_point bound = clock::now() + std::chrono::seconds(20);
        clock::time_point until = bound;
        for (int unit = 0; clock::now() < until; ++unit) {
            TProgressMeldung::Instance().AktBau(std::to_string(unit));  // lets the events through
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!called && (client.Ended(), client.Out().find("calling") != std::string::npos)) {
                called = true;
                until = std::min(bound, clock::now() + std::chrono::milliseconds(500));
            }
        }
        endedInside = client.Ended();
        frontsInside = Fronts;
    }
    ASSERT_TRUE(called) << client.Err();
    EXPECT_EQ(frontsInside, 0) << "the call was served inside the work";
    EXPECT_FALSE(endedInside);
    ASSERT_TRUE(korvex::test::ProcessUntil([&client] { return client.Ended(); }, 30000));
    EXPECT_EQ(client.ExitCode(), 0) << client.Err();
    EXPECT_EQ(Fronts, 1);
    EXPECT_NE(client.Out().find("calling\n0"), std::string::npos) << client.Out();
}

// The program's automation beside its main window, on a bus of the test's own.
class DBusAutomationOfTheProgram : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        ShellFixture::SetUp();
        ASSERT_FALSE(Bus.Address.empty()) << "dbus-daemon gave no address";
    }
    void TearDown() override {
        korvex::shell::ui::UninstallQtMainLoop();
        QDBusConnection::disconnectFromBus(QStringLiteral("order-client"));
        ShellFixture::TearDown();
    }
    SessionBus Bus;
};

// An instance started for a client ("--automation <name> -i") makes its new project at its
// first activation, which the window's first show queues. The client calls as soon as it
// sees its name: were the name there before that activation, the client's OpenProject could
// be served first and its project be replaced by the new one. The test is that client, on a
// connection of its own, served by this thread between the calls.
TEST_F(DBusAutomationOfTheProgram, TheClientsNameComesAfterTheFirstActivationAndItsProjectStays) {
    const std::filesystem::path remote = MakeProject("Remote");
    const QString name = QStringLiteral("Korvex.ExternCpu_1_1");
    QDBusConnection client =
        QDBusConnection::connectToBus(QString::fromStdString(Bus.Address), QStringLiteral("order-client"));
    ASSERT_TRUE(client.isConnected());
    const auto offered = [&] { return client.interface()->isServiceRegistered(name).value(); };

    TFormHaupt form({"-i"});
    form.Core().Install();
    korvex::shell::ui::InstallQtMainLoop();
    TDBusAutomation automation(form.AutomationHost());
    OfferAfterFirstActivation(form, automation, name.toStdString(), Bus.Address);
    EXPECT_FALSE(offered()) << "offered before the window showed";
    form.show();
    EXPECT_FALSE(offered()) << "offered while the first activation waits in the queue";
    ASSERT_TRUE(korvex::test::ProcessUntil(offered));

    QDBusMessage open = QDBusMessage::createMethodCall(name, QStringLiteral("/KorvexMpiServer"),
                                                       QStringLiteral("Korvex.IKorvexMpiServer"),
                                                       QStringLiteral("OpenProject"));
    open.setArguments({QString::fromStdString(remote.string()), 3, QString()});
    const QDBusPendingCall reply = client.asyncCall(open);
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return reply.isFinished(); }));
    ASSERT_EQ(reply.reply().type(), QDBusMessage::ReplyMessage) << reply.reply().errorMessage().toStdString();
    // What the start left queued has run by now: the client's project is still open.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    Pump();
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(form.Core().Projekt().ProjektDir(), remote, ec))
        << form.Core().Projekt().ProjektDir();
}

// A client that floods the program with failing calls (a data block that does not exist)
// through the bus daemon: the main window with its real boxes on a running plant. Every call
// is answered with an error, most at once as too many wait; none opens a box (each failing
// box opened inside the previous one's loop until the stack ran out) and the plant goes on
// scanning. A good call afterwards is answered.
TEST_F(DBusAutomationOfTheProgram, AFloodOfFailingCallsGetsErrorsAndNeitherBoxesNorAHalt) {
    const std::filesystem::path dir = MakeProject("Flood");
    auto form = shell_test::StartMainForm({"-n", dir.string()});
    korvex::shell::ui::TQtMessageService boxes(form.get());
    std::vector<std::string> modal;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&modal] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            modal.push_back(box ? box->text().toStdString() : w->objectName().toStdString());
            w->close();
        }
    });
    watch.start(1);
    TDBusAutomation automation(form->AutomationHost());
    std::string why;
    ASSERT_TRUE(automation.Start(why, Bus.Address)) << why;
    form->Core().Commands().AStartExecute();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    TSimulation& sim = *korvex::shell::ProjektSimulation();
    const int64_t scansBefore = sim.ScanCount();

    const std::string script =
        "import dbus, os\n"
        "from dbus.mainloop.glib import DBusGMainLoop\n"
        "from gi.repository import GLib\n"
        "DBusGMainLoop(set_as_default=True)\n"
        "bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])\n"
        "mpi = dbus.Interface(bus.get_object(os.environ['KORVEX_SERVICE'], '/KorvexMpiServer'),\n"
        "                     'Korvex.IKorvexMpiServer')\n"
        "loop = GLib.MainLoop()\n"
        "answers = {}\n"
        "left = [10000]\n"
        "def done(name):\n"
        "    answers[name] = answers.get(name, 0) + 1\n"
        "    left[0] -= 1\n"
        "    if left[0] == 0: loop.quit()\n"
        "for i in range(10000):\n"
        "    mpi.DB_Read(999, 0, 4, reply_handler=lambda *a: done('reply'),\n"
        "                error_handler=lambda e: done(e.get_dbus_name()), timeout=300)\n"
        "loop.run()\n"
        "for name in sorted(answers): print(name, answers[name])\n"
        "n, data, v = mpi.DB_Read(-1, 0, 2)\n"
        "print('after', int(n), int(v))\n";
    korvex::test::SpawnedProgram client("/usr/bin/python3", {"-c", script},
                                        {"DBUS_SESSION_BUS_ADDRESS=" + Bus.Address,
                                         "KORVEX_SERVICE=" + automation.ServiceName().toStdString()},
                                        true);
    const bool ended = korvex::test::ProcessUntil([&client] { return client.Ended(); }, 240000);
    if (!ended) client.Kill();
    ASSERT_TRUE(ended) << "the client got no answer to all its calls";
    ASSERT_EQ(client.ExitCode(), 0) << client.Err();
    // Answers: errors only, each call one; the waiting ones were served, the rest refused.
    std::istringstream out(client.Out());
    std::map<std::string, int> answers;
    std::string name, after;
    int count = 0;
    while (out >> name >> count) answers[name] = count;
    EXPECT_EQ(answers.count("reply"), 0u);
    EXPECT_GE(answers["Korvex.Error.NotFound"], 1);
    EXPECT_EQ(answers["Korvex.Error.NotFound"] + answers["Korvex.Error.Busy"], 10000)
        << client.Out();
    EXPECT_NE(client.Out().find("after 2 0"), std::string::npos) << client.Out();

    EXPECT_TRUE(modal.empty()) << modal.size() << " boxes, the first: " << modal.front();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << "a call halted the plant";
    EXPECT_TRUE(sim.WaitForScanCount(sim.ScanCount() + 3, std::chrono::seconds(30)));
    EXPECT_GT(sim.ScanCount(), scansBefore + 3);
    // One line for the missing block, one for the refused calls.
    int missing = 0, refused = 0;
    for (const auto& m : korvex::MeldungenSnapshot()) {
        missing += m.Text.find("DB_READ: DB 999 nicht gefunden") != std::string::npos ? 1 : 0;
        refused += m.Text.find("Aufrufe warten") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(refused, answers["Korvex.Error.Busy"] > 0 ? 1 : 0);
    form->Core().Commands().AStopExecute();
    watch.stop();
}

// FUNC 115: 0 without a client, else the client's address, 1 for address 0.
TEST(DBusAutomationAddress, Func115FollowsTheClient) {
    using korvex::shell::SetAutomationAddress;
    using korvex::shell::SetAutomationClient;
    SetAutomationClient(false);
    SetAutomationAddress(7);
    EXPECT_EQ(AutomationClientAddress(), 0);
    SetAutomationClient(true);
    EXPECT_EQ(AutomationClientAddress(), 7);
    SetAutomationAddress(0);
    EXPECT_EQ(AutomationClientAddress(), 1);
    SetAutomationClient(false);
    EXPECT_EQ(AutomationClientAddress(), 0);
}

TEST(DBusAutomationAddress, OnlyUnixSocketsAreTaken) {
    struct Case {
        const char* Address;
        bool Unix;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", true},
        {"unix:abstract=/tmp/dbus-x,guid=1", true},
        {"unix:path=/a;unix:path=/b", true},
        {"tcp:host=127.0.0.1,port=5555", false},
        {"unix:path=/a;tcp:host=127.0.0.1,port=5555", false},
        {"nonce-tcp:host=localhost", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUnixBusAddress(c.Address), c.Unix) << c.Address;
    korvex::test::TestApplication();
    TDBusAutomation server(TAutomationHost{});
    std::string why;
    EXPECT_FALSE(server.Start(why, "tcp:host=127.0.0.1,port=5555"));
    EXPECT_NE(why.find("kein Unix-Socket"), std::string::npos) << why;
}

}  // namespace
