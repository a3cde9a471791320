#pragma once
// Fixed elements with freely addressable PLC signals; base of driven elements and bit
// elements.

#include "plant/ElStatik.h"

class TElAmorphAdr : public TElStatik {
public:
    // The static part, a 32-bit signal count and each signal's record.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // Number of signals fixed by the class (its descriptor's).
    virtual int32_t FixedIntfInfos() const;
    // Called while loading when the element has fewer signals than the record holds, with
    // the stored count; classes with a variable number of signals add them here.
    virtual void EdiMultiAdrInfosBeimLoadAuffuellen(int32_t /*storedCount*/) {}
};
