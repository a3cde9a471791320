#pragma once
// Writers of element records in the layouts of older file versions (the reader must take
// them; the elements themselves write only the current layout).
#include "core/ZStream.h"
#include "elements/signal/ElBitBase.h"

namespace sensor_test {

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
            TElBit::Store(s);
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
        auto address = [&s] {  // the 8-byte address of these versions: no operand
            s.WriteWord(0);
            s.WriteWord(0);
            s.WriteWord(0);
            s.WriteByte(0);
            s.WriteByte(0);
        };
        address();
        s.WriteBoolean(NormallyOpen);
        s.WriteColor(static_cast<int32_t>(Active));
        s.WriteColor(static_cast<int32_t>(Change));
        if (Version >= 61) {
            s.WriteBoolean(false);
            s.WriteBoolean(false);
        }
        if (Version >= 69) {
            s.WriteWord(Opts);
            s.WriteWord(0);
            s.WriteDWord(0);
        }
        if (Version >= 70) address();
    }
};

}  // namespace sensor_test
