#pragma once
// The client side of another instance's automation objects: the external-CPU element
// starts a second instance and reads and writes its data blocks and process image through
// this interface. The transport (the session bus) is installed by the program's Qt side;
// without it no element can connect. Every call raises EMakroException when it gets no
// answer within its bound or an error reply.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::couplings {

class IAutomationClient {
public:
    virtual ~IAutomationClient() = default;
    // The methods of the server's MpiServer object, with its results (`Value` returned).
    // The transfers wait at most `bound` for their answer.
    virtual int32_t DB_Read(int32_t dbno, int32_t dwno, int32_t byteZahl, std::vector<uint8_t>& data,
                            std::chrono::milliseconds bound) = 0;
    virtual int32_t DB_Write(int32_t dbno, int32_t dwno, int32_t byteZahl, const std::vector<int32_t>& data,
                             std::chrono::milliseconds bound) = 0;
    virtual int32_t OpenProject(const std::string& projectName, int32_t adresse, const std::string& initString) = 0;
    virtual int32_t CpuSetState(int32_t state) = 0;
    virtual int32_t CpuBringToFront() = 0;
    virtual int32_t DB_ReadInfo(int32_t dbno, int32_t& byteSize) = 0;
    virtual int32_t CpuReload(bool codeBlocks, bool dataBlocks) = 0;
};

// Starts a new instance and connects to it; raises with the reason when that fails.
using TAutomationClientMaker = std::function<std::unique_ptr<IAutomationClient>()>;
void SetAutomationClientMaker(TAutomationClientMaker maker);  // empty: none
// A connection to a new instance; raises when no transport is installed.
std::unique_ptr<IAutomationClient> MakeAutomationClient();

}  // namespace korvex::couplings
