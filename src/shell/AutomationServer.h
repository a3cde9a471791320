#pragma once
// The automation objects of a running instance: other programs (and the external-CPU
// element of another instance) read and write its data blocks and process image, open a
// project, start and stop the plant, bring the main window to the front, ask data-block
// sizes, reload the code blocks (TMpiServer), and read the symbol table (TVarInfoServer).
// This is the model half; the D-Bus transport (shell/ui/DBusAutomation) calls it in the main
// thread and turns an exception into an error reply. A request of another program never
// opens a modal box nor halts the plant: what would have been a box is a line of the message
// list (the transport serves each call in a TOutsideRequestScope).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"

struct TVarExportRec;

namespace korvex::shell {

// What a call does to the program beyond memory (the main form fills them in).
struct TAutomationHost {
    // Opens a project folder as the user's "open" does (save question first); false when
    // the user cancelled.
    std::function<bool(const std::string& folder)> OpenProject;
    // The main window's caption gets this text appended (empty: none).
    std::function<void(const std::string& suffix)> SetCaptionSuffix;
    std::function<void()> BringToFront;
};

// Memory a DB number selects: -1, -2, -3 the input, output and flag area of the process
// image; any other number a data block of the CPU (1 to 8191).
inline constexpr int32_t AutomationInputs = -1;
inline constexpr int32_t AutomationOutputs = -2;
inline constexpr int32_t AutomationFlags = -3;
// No request reads or writes more bytes in one call than an area holds.
inline constexpr int32_t AutomationMaxBytes = 0x10000;
// The result of GetVar and GetVarCount without an answer.
inline constexpr int32_t AutomationEFail = static_cast<int32_t>(0x80004005u);

// A request that names memory which does not exist (a data block, an area): the caller gets
// an error of its own kind, which the client reads as the answer 1.
class EAutomationNotFound : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class TMpiServer {
public:
    explicit TMpiServer(TAutomationHost host);

    // Bytes dwno .. dwno + byteZahl - 1 of the memory (byte numbers count from the top, as
    // the PLC numbers them). 0; 1 when the range lies outside the memory (data empty).
    // Memory that does not exist raises EAutomationNotFound (the plant keeps running); a
    // negative count raises.
    int32_t DB_Read(int32_t dbno, int32_t dwno, int32_t byteZahl, std::vector<uint8_t>& data);
    // Elements 0 .. byteZahl - 1 of data to those bytes, the low 8 bits of each. 0 or 1 as
    // DB_Read; a negative count or fewer elements than byteZahl raise.
    int32_t DB_Write(int32_t dbno, int32_t dwno, int32_t byteZahl, std::span<const int32_t> data);
    // The project opened as the user opens it, `adresse` kept for FUNC 115 and shown in the
    // caption; raises when the user cancels at the save question.
    int32_t OpenProject(const std::string& projectName, int32_t adresse, const std::string& initString);
    // 0 starts, 1 stops the plant; any other number raises.
    int32_t CpuSetState(int32_t state);
    int32_t CpuBringToFront();
    // The byte size of the program's data block, -1 when it has none.
    int32_t DB_ReadInfo(int32_t dbno, int32_t& byteSize);
    int32_t CpuReload(bool codeBlocks, bool dataBlocks);

private:
    TAutomationHost FHost;
};

// The symbol table as a list of exported variables.
class TVarInfoServer {
public:
    // 0 and the record of symbol `index` (0-based); AutomationEFail beyond the table.
    int32_t GetVar(int32_t index, TVarExportRec& rec) const;
    int32_t GetVarCount(int32_t& count) const;
};

// What FUNC 115 gives the PLC program: 0 while no client holds the automation object, else
// the address the client handed to OpenProject (1 when that was 0).
int32_t AutomationClientAddress();
void SetAutomationClient(bool connected);
void SetAutomationAddress(int32_t adresse);

}  // namespace korvex::shell
