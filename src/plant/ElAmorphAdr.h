#pragma once
// Fixed elements with freely addressable PLC signals; base of driven elements and bit
// elements.

#include "plant/ElStatik.h"

class TElAmorphAdr : public TElStatik {
public:
    std::string EdiElemName() const override { return "Element mit amorphen Adressen"; }
    int32_t EdiHelpContext() const override { return 1085; }
    // The static part, a 32-bit signal count and each signal's record.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // Number of signals fixed by the class.
    virtual int32_t FixedIntfInfos() const { return 0; }
    // Called while loading when the element has fewer signals than the record holds, with
    // the stored count; classes with a variable number of signals add them here.
    virtual void EdiMultiAdrInfosBeimLoadAuffuellen(int32_t /*storedCount*/) {}
};
