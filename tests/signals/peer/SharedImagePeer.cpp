// Second participant of the shared-image tests: opens the mapping named by argv[1], checks
// what the first process set up and wrote, and answers through the image. The exit code
// says which check failed (0: all held).

#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    korvex::SharedMappingName() = argv[1];
    TSchnittstelle& image = Schnittstelle();
    if (!image.CreateMappedFile()) return 10;
    if (image.Master) return 11;
    const int32_t slot = argc > 3 ? std::atoi(argv[3]) : 1;
    if (image.SelfTeilNehmerNummer != slot) return 12;
    auto* base = reinterpret_cast<uint8_t*>(image.MappedHeader);
    // Input byte 0 lies at mapping offset 0x2FFFF; the first process set its bit 0.
    if (ImageByte(EAdr, 0) != base + 0x2FFFF) return 13;
    if (slot == 1 && (*ImageByte(EAdr, 0) & 1) == 0) return 14;
    if (CommonSend != image.MappedHeader->Common2 || CommonReceive != image.MappedHeader->Common1) return 15;
    if (slot == 1 && CommonReceive[0] != 0x11) return 16;
    *ImageByte(AAdr, 0) = 0x5A;
    CommonSend[0] = 0x77;
    image.UpdateRemoteVT(argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 0);
    return 0;
}
