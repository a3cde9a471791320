#pragma once
// A plant for drive and element tests: the drive classes registered (with everything
// below them), a message service that records every box, a fresh origin and process
// image per test, and helpers that bind a signal to an operand and set PLC bits.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/ZStream.h"
#include "drives/AntriebClassList.h"
#include "plant/ElGetrieben.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

namespace drives_test {

// Waits for a condition with a generous bound (no fixed sleeps that a slow machine breaks).
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class TRecordingMessages : public IMessageService {
public:
    TRecordingMessages() { SetMessageService(this); }
    ~TRecordingMessages() override { SetMessageService(nullptr); }
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Texts.push_back(pack.RMessage);
        return mrOk;
    }
    std::optional<TScreenRect> MainFormRect() override { return std::nullopt; }
    TScreenPoint CursorPos() override { return {}; }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& t : Texts) n += t.find(prefix) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> Texts;
};

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::RegisterDriveClasses();
        korvex::UnDoEnabled = true;
        Schnittstelle().ResetMem(0);
        AdrTable().DeleteAll();
        DefaultAdrTable().DeleteAll();
        SimGlobals().PutScanTime(100);
        FOldVersion = StreamFileVersion;
        StreamFileVersion = 'S';
        Origin = NewElUrsprung();
    }
    void TearDown() override {
        korvex::ClearPlant();
        AdrTable().DeleteAll();
        DefaultAdrTable().DeleteAll();
        StreamFileVersion = FOldVersion;
    }

    // A driven element (with its two default bit motors).
    TElGetrieben* MakeGetrieben(const std::string& name = "Band") {
        auto* el = korvex::CreateElement<TElGetrieben>();
        el->SetElName(name);
        UnDoList().Clear();
        return el;
    }

    // Binds a signal to an operand ("A 0.0", "AW 2" ...).
    static void Bind(TIntfInfo* s, const std::string& operand) {
        s->SetUsed(true);
        s->SetArgu(operand);
    }
    // Output bit n.b of the process image (written by the PLC, read by drives).
    static void SetOutputBit(uint32_t byte, uint32_t bit, bool on) {
        uint8_t* p = ImageByte(AAdr, byte, 1);
        *p = static_cast<uint8_t>(on ? (*p | (1u << bit)) : (*p & ~(1u << bit)));
    }
    static void SetOutputWord(uint32_t byte, int16_t v) {
        // PLC byte order: the high byte at the lower address.
        uint8_t* p = ImageByte(AAdr, byte, 1);
        p[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        ImageByte(AAdr, byte + 1, 1)[0] = static_cast<uint8_t>(v & 0xFF);
    }
    static bool InputBit(uint32_t byte, uint32_t bit) { return (*ImageByte(EAdr, byte, 1) >> bit) & 1u; }

    TRecordingMessages Messages;
    TElUrsprung* Origin = nullptr;
    int32_t FOldVersion = 0;
};

}  // namespace drives_test
