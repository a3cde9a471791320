// One external-CPU scan's transfers: four reads and four writes of 256 bytes each to a second
// Korvex over a session bus of the benchmark's own (dbus-daemon), as the scan makes them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shell/ui/DBusAutomationClient.h"
#include "support/TempFolder.h"

namespace {

struct TPartner {
    TPartner() {
        static int argc = 1;
        static char name[] = "shell_ui_extern_cpu_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        Daemon.waitForReadyRead(10000);
        const std::string address = QString::fromUtf8(Daemon.readLine()).trimmed().toStdString();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ::setenv("KORVEX_CONFIG_HOME", Config.Path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Client = std::make_unique<korvex::shell::ui::TDBusAutomationClient>(KORVEX_PROGRAM, address);
    }
    ~TPartner() {
        Client.reset();
        Daemon.terminate();
        Daemon.waitForFinished(5000);
    }
    korvex::test::TempFolder Config{"korvex-bench-extern-"};
    QProcess Daemon;
    std::unique_ptr<korvex::shell::ui::TDBusAutomationClient> Client;
};

void BM_ExternCpuScanTransfers(benchmark::State& state) {
    TPartner partner;
    std::vector<int32_t> out(256, 0x5A);
    std::vector<uint8_t> in;
    for (auto _ : state) {
        // Tic2: the output image and three blocks' worth of reads; Tic8b: the writes.
        for (int32_t area : {-2, -3, -1, -2}) partner.Client->DB_Read(area, 0, 256, in);
        for (int32_t area : {-1, -3, -1, -3}) partner.Client->DB_Write(area, 256, 256, out);
        benchmark::DoNotOptimize(in.data());
    }
}
BENCHMARK(BM_ExternCpuScanTransfers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
