#include "plant/ElAmorphAdr.h"

#include "core/ZStreamErrors.h"
#include "plant/ModulDescriptor.h"

int32_t TElAmorphAdr::FixedIntfInfos() const { return korvex::DescriptorOf(*this).FixedSignals; }

void TElAmorphAdr::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteInteger(FIntfInfos.Count());
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i) FIntfInfos.GetIntfInfo(i)->SaveIntfInfo(s);
}

void TElAmorphAdr::Load(TZStream& s) {
    TElStatik::Load(s);
    const std::size_t at = s.FilePos();
    const int32_t count = s.ReadCount(1);
    if (FIntfInfos.Count() < count) EdiMultiAdrInfosBeimLoadAuffuellen(count);
    // A record with more signals than the element can hold cannot be taken as it is.
    if (FIntfInfos.Count() < count)
        throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + GetElName() + "' holds " + std::to_string(count) +
                             " signals, the element has " + std::to_string(FIntfInfos.Count()) + " (position " +
                             std::to_string(at) + ")");
    for (int32_t i = 0; i < count; ++i) FIntfInfos.GetIntfInfo(i)->LoadIntfInfo(s);
}
