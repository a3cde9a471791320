#pragma once
// Writers of element records in the layouts of older file versions (the reader must take
// them; the elements themselves write only the current layout).
#include "core/ZStream.h"
#include "core/ZStreamRegister.h"
#include "elements/signal/ElBitBase.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElSensors.h"
#include "support/PlantStream.h"

namespace sensor_test {

// A writer class of old records registered once under its name.
template <class W>
void RegisterWriter(const char* name) {
    static const bool done = (RegisterZStreamClass<W>(name), true);
    (void)done;
}

// An operand of files before version 82: the 8-byte address, symbol and comment.
inline void WriteOldOperand(TZStream& s, uint16_t byte = 0, uint8_t opt = 0) {
    s.WriteWord(0);
    s.WriteWord(byte);
    s.WriteWord(0);
    s.WriteByte(opt);
    s.WriteByte(0);
    s.WriteString("");
    s.WriteString("");
}

// The 8-byte address of files before version 'R': no operand.
inline void WriteOldAddress(TZStream& s) {
    s.WriteWord(0);
    s.WriteWord(0);
    s.WriteWord(0);
    s.WriteByte(0);
    s.WriteByte(0);
}

// The bit part of files before version 82 (after the static part).
inline void WriteOldBitPart(TZStream& s, int32_t version, bool normallyOpen, uint16_t opts, uint32_t active,
                            uint32_t change) {
    WriteOldAddress(s);
    s.WriteBoolean(normallyOpen);
    s.WriteColor(static_cast<int32_t>(active));
    s.WriteColor(static_cast<int32_t>(change));
    if (version >= 61) {
        s.WriteBoolean(false);
        s.WriteBoolean(false);
    }
    if (version >= 69) {
        s.WriteWord(opts);
        s.WriteWord(0);
        s.WriteDWord(0);
    }
    if (version >= 70) WriteOldAddress(s);
}

// A bit element whose record holds the bit part of file version `Version`.
class TOldBitWriter : public TElBitBase {
public:
    int32_t Version = 75;
    bool NormallyOpen = true;
    uint16_t Opts = 0;
    uint32_t Active = 0;
    uint32_t Change = 0x808080;
    uint8_t Typ = stSchliesser;
    void Store(TZStream& s) override {
        if (Version >= 82) {
            // Version 'R' signals carry no scale: the current signal records would be misread.
            if (Version == 82) {
                TElStatik::Store(s);
                korvex::test::WriteSignalsR(s, *this);
            } else {
                TElBit::Store(s);
            }
            s.WriteByte(Typ);
            if (Version == 82) {
                s.WriteBoolean(false);
                s.WriteColor(static_cast<int32_t>(Active));
            }
            s.WriteColor(static_cast<int32_t>(Change));
            s.WriteWord(Opts);
            s.WriteWord(0);
            s.WriteDWord(0);
            return;
        }
        TElStatik::Store(s);
        WriteOldBitPart(s, Version, NormallyOpen, Opts, Active, Change);
    }
};

}  // namespace sensor_test

namespace sensor_test {

// A bar-code reader record of a file before version 82: the static part, the data signal
// in its old layout, then the type (from 58) and flags and reserves (from 69).
class TOldBarCodeWriter : public TElBarCode {
public:
    int32_t Version = 75;
    uint8_t Typ = btReadColor;
    bool Hold = true;
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        WriteOldAddress(s);
        if (Version >= 69) {
            s.WriteInteger(0);
            s.WriteInteger(0);
        }
        if (Version >= 70) WriteOldAddress(s);
        if (Version >= 58) s.WriteByte(Typ);
        if (Version >= 69) {
            s.WriteByteFlags({Hold});
            s.WriteByte(0);
            s.WriteWord(0);
            for (int i = 0; i < 3; ++i) s.WriteDWord(0);
        }
    }
};

}  // namespace sensor_test

namespace sensor_test {

// A light barrier record of a file before version 82: static part, old bit part, then the
// beam, the count and the contact type, and (from 69) reserves and flags.
class TOldLichtSWriter : public TElLichtS {
public:
    int32_t Version = 75;
    uint32_t Flags = 0;
    uint8_t Typ = stOeffner;
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        WriteOldBitPart(s, Version, true, 0, 0, 0x808080);
        s.WriteVect(StartPoint);
        s.WriteVect(EndPoint);
        s.WriteInteger(FSensitive);
        s.WriteByte(Typ);
        if (Version >= 69) {
            s.WriteVect(TVect{});
            s.WriteReal(0);
            s.WriteDWord(Flags);
            for (int i = 0; i < 3; ++i) s.WriteDWord(0);
        }
    }
};

}  // namespace sensor_test
