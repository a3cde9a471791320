#include "macros/OperandText.h"

#include <exception>
#include <functional>

#include "plant/SimulationU.h"
#include "signals/Schnittstelle.h"

namespace {

// Runs the access where the scan cannot run at the same time (see the header). A plant that
// keeps its thread busy past the bound gets no access: reads stay 0 / false.
void Exclusive(const std::function<void()>& access) {
    TSimulation* sim = Simulation();
    if (sim == nullptr) {
        access();
        return;
    }
    sim->RunBetweenWakeUps(access);
}

// The bytes of the operand's word, or nil when the text names no word. A text that is no
// plain operand (none at all, or register-indirect, known only while the PLC runs) names
// nothing: it must not fall through to some address the reader half filled.
uint8_t* WordOf(std::string_view text) {
    const TAdrs a = StrToAdrs(text);
    int32_t err = 0;
    uint8_t* w = Schnittstelle().GiveWord(a.Opt, a.ByteNr, a.DBNr, nullptr, err);
    // A failed resolution points to the shared scratch cell; writing it would let the next
    // failed read return what an unrelated write left there.
    return err == 0 && w != IntfDummy ? w : nullptr;
}

TIntfPtr BitOf(std::string_view text) {
    const TAdrs a = StrToAdrs(text);
    int32_t err = 0;
    const TIntfPtr p = Schnittstelle().GiveBit(a, nullptr, err);
    return err == 0 && !IsIntfDummy(p) ? p : IntfNone;
}

// The access operations swallow every error of parsing and resolving.
template <typename F>
void Swallowing(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        // a wrong or unknown operand reads and writes nothing
    }
}

}  // namespace

TAdrs StrToAdrs(std::string_view text) {
    TAdrs adr;
    int32_t code = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    ParseOperandAdrs(text, nullptr, adr, code, nullptr, corr, typ, syms);
    return code == OperOk ? adr : TAdrs{};
}

void WritePlcWordByName(std::string_view text, uint16_t value) {
    Exclusive([&] {
        Swallowing([&] {
            if (uint8_t* w = WordOf(text)) {
                // Lowest address first: the image runs downwards, so this is the low byte.
                w[0] = static_cast<uint8_t>(value & 0xFF);
                w[1] = static_cast<uint8_t>(value >> 8);
            }
        });
    });
}

int16_t ReadPlcWordByName(std::string_view text) {
    int16_t result = 0;
    Exclusive([&] {
        Swallowing([&] {
            if (const uint8_t* w = WordOf(text))
                result = static_cast<int16_t>(static_cast<uint16_t>(w[0] | (w[1] << 8)));
        });
    });
    return result;
}

bool ReadPlcBitByName(std::string_view text) {
    bool result = false;
    Exclusive([&] { Swallowing([&] { result = IntfBitIsSet(BitOf(text)); }); });
    return result;
}

void SetPlcBitByName(std::string_view text) {
    Exclusive([&] {
        Swallowing([&] {
            const TIntfPtr p = BitOf(text);
            if (p.V != nullptr) IntfSetBit(p);
        });
    });
}

void ClearPlcBitByName(std::string_view text) {
    Exclusive([&] {
        Swallowing([&] {
            const TIntfPtr p = BitOf(text);
            if (p.V != nullptr) IntfClearBit(p);
        });
    });
}

void GiveIntfByName(std::string_view text, TIntfPtr& intf) {
    intf = IntfNone;
    Exclusive([&] { Swallowing([&] { intf = BitOf(text); }); });
}
