#include "couplings/Modbus_TCP_TypesU.h"

#include <cstdio>

void TSendBuff::IncIdx(int32_t step) {
    Idx += step;
    SetSize(static_cast<uint16_t>(Idx + 1));
}

void TSendBuff::AddByte(uint8_t b) {
    if (7 + Idx < Size) Buff[static_cast<size_t>(7 + Idx)] = b;
    IncIdx(1);
}

std::string TSendBuff::Dump(int32_t start, int32_t count) const {
    std::string s;
    char hex[8];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = 7 + start + i;
        if (at < 0 || at >= Size) break;
        std::snprintf(hex, sizeof hex, "%.2x ", Buff[static_cast<size_t>(at)]);
        s += hex;
        if (i == 4) s += ' ';
    }
    return s + "\r\n";
}

std::string TSendBuff::DumpHeader() const {
    char line[64];
    std::snprintf(line, sizeof line, "Tr %.2x %.2x Pr %.2x %.2x By %.2x %.2x U %.2x", Buff[0], Buff[1], Buff[2],
                  Buff[3], Buff[4], Buff[5], Buff[6]);
    return std::string(line) + "\r\n";
}

std::string TSendBuff::DumpLines(const char* title, int32_t bytes) const {
    std::string s = std::string(title) + std::to_string(bytes) + " bytes\r\n" + DumpHeader();
    for (int32_t at = 0; at < bytes - 7; at += 10) s += Dump(at, std::min(10, bytes - 7 - at));
    return s;
}

std::string TSendBuff::DumpSended(int32_t bytes) const { return DumpLines("Sended : ", bytes); }
std::string TSendBuff::DumpReceived(int32_t bytes) const { return DumpLines("Received : ", bytes); }

void TMbap::AddToArr(TSendBuff& buf) const {
    buf.SetWord(0, TransactionId);
    buf.SetWord(2, ProtocolId);
    buf.SetWord(4, ByteLength);
    buf.Buff[6] = UnitId;
    buf.Idx = 0;
}

void TMbap::ReadFromArr(const TSendBuff& buf) {
    TransactionId = buf.Word(0);
    ProtocolId = buf.Word(2);
    ByteLength = buf.Word(4);
    UnitId = buf.Buff[6];
}

std::string TMbap::DumpHeader(const TSendBuff& buf) {
    TMbap h;
    h.ReadFromArr(buf);
    return "TransactionId : " + std::to_string(h.TransactionId) + "\r\nProtcolId     : " + std::to_string(h.ProtocolId) +
           "\r\nLength        : " + std::to_string(h.ByteLength) + "\r\nUnitId        : " + std::to_string(h.UnitId) +
           "\r\n";
}

void TRequestOutput::AddWordVal(uint16_t v) {
    if (8 + FByteIdx < TSendBuff::Size) FSendBuff.SetWord(7 + FByteIdx, v);
    FByteIdx += 2;
}

void TRequestOutput::Finish() {
    SetByteCount(static_cast<uint8_t>(2 * GetQuantityOfRegisters()));
    FSendBuff.SetSize(static_cast<uint16_t>(NutzDatenCount() + 1));
}
