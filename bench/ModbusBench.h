#pragma once
// What the two Modbus benchmarks share: the blocks of one scan's images, the coupling's
// settings and a Modbus server's answer to a request.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/MessageQueue.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "signals/CpuImage.h"

namespace korvex::bench {

// One read request of 125 registers, one write request of 123 (the most function 16 carries).
constexpr int ReadRegisters = 125;
constexpr int WriteRegisters = 123;

inline TS7DB* WordBlock(uint16_t nr, int words) {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
    for (int i = 0; i < words; ++i) db->DekloB()->AddNewLine("w" + std::to_string(i), StatDekla, "WORD");
    db->DekloB()->UpdateMainDekla();
    TS7DB* raw = DbList().SetBlock(std::move(db));
    int32_t err = 0;
    if (raw->DataArea().top == nullptr) raw->MakeMem(err);
    return raw;
}

// A Modbus server's answer to one request frame: function 3 from `regs`, function 16 into it.
inline std::vector<uint8_t> Answer(const uint8_t* req, size_t size, std::vector<uint16_t>& regs) {
    if (size < 12) return {};
    const uint16_t start = static_cast<uint16_t>(req[8] << 8 | req[9]);
    const uint16_t qty = static_cast<uint16_t>(req[10] << 8 | req[11]);
    std::vector<uint8_t> a(req, req + 8);
    if (req[7] == 3) {
        a.push_back(static_cast<uint8_t>(2 * qty));
        for (uint16_t i = 0; i < qty; ++i) {
            const uint16_t v = regs[(start + i) % regs.size()];
            a.push_back(static_cast<uint8_t>(v >> 8));
            a.push_back(static_cast<uint8_t>(v));
        }
    } else {
        for (uint16_t i = 0; i < qty && 14u + 2u * i < size; ++i)
            regs[(start + i) % regs.size()] = static_cast<uint16_t>(req[13 + 2 * i] << 8 | req[14 + 2 * i]);
        a.insert(a.end(), req + 8, req + 12);
    }
    const size_t len = a.size() - 6;
    a[4] = static_cast<uint8_t>(len >> 8);
    a[5] = static_cast<uint8_t>(len);
    return a;
}

inline void Configure(TExternSchnittstelleModbusTcp& c, uint16_t port) {
    c.Tcp_FremdeAdr = "127.0.0.1";
    c.Tcp_Port = port;
    c.Send_DbNr_Raw = 1;
    c.Receive_DbNr_Raw = 2;
    c.StartRegsInput = 0;
    c.StartRegOutput = 0;
}

// The input block 1 and the output block 2; the calling thread is the main thread, whose
// form takes every message (connecting asks it to stop the plant).
inline void Blocks() {
    korvex::platform::MainFormQueue().SetHandler([](const korvex::platform::MainFormMessage&) -> int64_t { return 0; });
    ConnectProcessImageToCpu();
    WordBlock(1, WriteRegisters);
    WordBlock(2, ReadRegisters);
}

}  // namespace korvex::bench
