#pragma once
// The client of another instance's automation objects over the session bus, for the
// external-CPU element. It starts a new Korvex with "--automation <name>" (the name this
// client chose), waits up to 20 s for that instance to own the name, and talks to it over a
// bus connection of its own: when the client goes, the connection closes, the second
// instance sees its client leave the bus and ends. Every call may come from any thread (the
// scan calls from the simulation thread) and is bounded.

#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "couplings/AutomationClient.h"

class QDBusMessage;
class QVariant;
template <typename T>
class QList;

namespace korvex::shell::ui {

// The bound of a scan phase's transfers together, and of each command from the form.
inline constexpr std::chrono::milliseconds AutomationScanCallBound{2000};
inline constexpr std::chrono::milliseconds AutomationCommandBound{20000};

class TDBusAutomationClient : public couplings::IAutomationClient {
public:
    // Starts `program` and connects; raises EMakroException with the reason when the bus
    // is no unix socket, the program does not start, ends, or does not appear in `wait`.
    TDBusAutomationClient(const std::filesystem::path& program, const std::string& busAddress,
                          std::chrono::milliseconds wait = std::chrono::seconds(20));
    ~TDBusAutomationClient() override;

    int32_t DB_Read(int32_t dbno, int32_t dwno, int32_t byteZahl, std::vector<uint8_t>& data,
                    std::chrono::milliseconds bound = AutomationScanCallBound) override;
    int32_t DB_Write(int32_t dbno, int32_t dwno, int32_t byteZahl, const std::vector<int32_t>& data,
                     std::chrono::milliseconds bound = AutomationScanCallBound) override;
    int32_t OpenProject(const std::string& projectName, int32_t adresse, const std::string& initString) override;
    int32_t CpuSetState(int32_t state) override;
    int32_t CpuBringToFront() override;
    int32_t DB_ReadInfo(int32_t dbno, int32_t& byteSize) override;
    int32_t CpuReload(bool codeBlocks, bool dataBlocks) override;

    QString ServiceName() const { return FService; }
    uint32_t ProcessId() const { return FPid; }

private:
    // The reply; an error raises, except the server's "not found" when `notFound` is given,
    // which sets it.
    QDBusMessage Call(const char* method, const QList<QVariant>& args, std::chrono::milliseconds bound,
                      bool* notFound = nullptr);

    QString FConnectionName;
    QString FService;
    uint32_t FPid = 0;
};

// The name a started instance takes: "Korvex.ExternCpu_<pid>_<n>".
bool IsAutomationClientName(const std::string& name);

// The external-CPU elements connect through the session bus with this program file.
void InstallDBusAutomationClients();
void UninstallDBusAutomationClients();

}  // namespace korvex::shell::ui
