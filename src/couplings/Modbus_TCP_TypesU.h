#pragma once
// Modbus TCP frames: the MBAP header (big-endian fields) and the two requests the coupling
// sends, Read Holding Registers (3) and Write Multiple Registers (16).

#include <array>
#include <cstdint>
#include <string>

// One frame: the 7-byte MBAP header at bytes 0..6, the function code at byte 7, the rest
// from byte 8. Idx counts the bytes added after the function code.
struct TSendBuff {
    static constexpr int32_t Size = 1008;
    std::array<uint8_t, Size> Buff{};
    int32_t Idx = 0;

    uint16_t GetTransactionId() const { return Word(0); }
    void SetTransactionId(uint16_t v) { SetWord(0, v); }
    uint8_t GetUnitId() const { return Buff[6]; }
    void SetUnitId(uint8_t v) { Buff[6] = v; }
    uint16_t GetModbusSize() const { return Word(4); }
    void SetSize(uint16_t v) { SetWord(4, v); }
    // The whole frame, and the bytes that follow the unit id.
    int32_t GetSendSize() const { return GetModbusSize() + 6; }
    int32_t GetDataSize() const { return GetModbusSize() - 1; }
    void IncIdx(int32_t step);
    void AddByte(uint8_t b);
    uint8_t FunctionCode() const { return Buff[7]; }
    // Word 1 is the first register value of a function-3 response.
    uint16_t GetWordByWordNr(int32_t wordNr) const { return Word(7 + 2 * wordNr); }

    std::string Dump(int32_t start, int32_t count) const;
    std::string DumpHeader() const;
    std::string DumpSended(int32_t bytes) const;
    std::string DumpReceived(int32_t bytes) const;

    uint16_t Word(int32_t at) const { return static_cast<uint16_t>(Buff[at] << 8 | Buff[at + 1]); }
    void SetWord(int32_t at, uint16_t v) {
        Buff[at] = static_cast<uint8_t>(v >> 8);
        Buff[at + 1] = static_cast<uint8_t>(v);
    }

private:
    std::string DumpLines(const char* title, int32_t bytes) const;
};

struct TMbap {
    uint16_t TransactionId = 0;
    uint16_t ProtocolId = 0;
    uint16_t ByteLength = 0;
    uint8_t UnitId = 0;

    void AddToArr(TSendBuff& buf) const;
    void ReadFromArr(const TSendBuff& buf);
    static std::string DumpHeader(const TSendBuff& buf);
};

class TRequest {
public:
    virtual ~TRequest() = default;
    virtual uint8_t GetByteVal(int32_t index) const = 0;
    // The bytes of the request after the function code.
    virtual int32_t NutzDatenCount() const = 0;
    virtual void Finish() = 0;
    uint8_t FunctionCode() const { return FSendBuff.Buff[7]; }
    TSendBuff FSendBuff;
};

// Read Holding Registers.
class TRequestInput : public TRequest {
public:
    TRequestInput() { FSendBuff.Buff[7] = 3; }
    void SetStartingAddress(uint16_t v) { FSendBuff.SetWord(8, v); }
    uint16_t GetStartingAddress() const { return FSendBuff.Word(8); }
    void SetQuantityOfRegisters(uint16_t v) { FSendBuff.SetWord(10, v); }
    uint16_t GetQuantityOfRegisters() const { return FSendBuff.Word(10); }
    uint8_t GetByteVal(int32_t index) const override { return FSendBuff.Buff[8 + index]; }
    int32_t NutzDatenCount() const override { return 5; }
    void Finish() override { FSendBuff.SetSize(static_cast<uint16_t>(NutzDatenCount() + 1)); }
};

// Write Multiple Registers.
class TRequestOutput : public TRequest {
public:
    // At most 123 registers fit one request.
    static constexpr int32_t MaxRegisters = 123;
    TRequestOutput() { FSendBuff.Buff[7] = 16; }
    void SetStartingAddress(uint16_t v) { FSendBuff.SetWord(8, v); }
    uint16_t GetStartingAddress() const { return FSendBuff.Word(8); }
    void SetQuantityOfRegisters(uint16_t v) { FSendBuff.SetWord(10, v); }
    uint16_t GetQuantityOfRegisters() const { return FSendBuff.Word(10); }
    void SetByteCount(uint8_t v) { FSendBuff.Buff[12] = v; }
    uint8_t GetByteCount() const { return FSendBuff.Buff[12]; }
    // Values land from byte 13 on; a value beyond the frame is dropped.
    void AddWordVal(uint16_t v);
    uint8_t GetByteVal(int32_t index) const override { return FSendBuff.Buff[8 + index]; }
    int32_t NutzDatenCount() const override { return 2 * GetQuantityOfRegisters() + 6; }
    void Finish() override;
    int32_t FByteIdx = 6;
};
