#pragma once
// Layout of the shared process image (262,144 bytes, little-endian): the header, then the
// output area at 0x10000, the input area at 0x20000 and the flag area at 0x30000, each
// addressed downwards as in the heap image. Other programs read this layout byte for byte.

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t MappedFileSize = 0x40000;
inline constexpr uint32_t MapViewKennung = 0xFA0317C8;
inline constexpr uint32_t MapViewVersion = 1;
inline constexpr uint32_t MapViewGesamtLen = 0x30000;
inline constexpr int32_t MapTeilnehmerCount = 16;
inline constexpr uint32_t MapCommonSize = 512;
// Descriptors as the master writes them: 0 inputs, 1 outputs, 2 flags.
inline constexpr uint32_t MapOffsetE = 0x20000;
inline constexpr uint32_t MapOffsetA = 0x10000;
inline constexpr uint32_t MapOffsetM = 0x30000;

struct TMapViewDescriptor {
    uint32_t Offset;
    uint32_t Size;
    uint8_t Reserved[8];
};

struct TMapTeilnehmer {
    // The participant's process id, by which an entry whose process is gone is known; 0: free.
    uint32_t Handle;
    char16_t Ident[41];  // "Korvex V 4.0", zero-padded
    uint16_t Zero1;
    uint32_t Claimed1;
    uint8_t Reserve1[64];
    uint32_t ReachedVT;  // virtual ms this participant has reached
    uint32_t Claimed2;
    uint8_t Reserve2[64];
};

struct TMapViewHeader {
    uint32_t Kennung;
    uint32_t Version;
    uint32_t AktVersion;
    uint32_t GesamtLen;
    TMapViewDescriptor Views[16];
    uint8_t Reserve1[84];
    uint32_t TimeMaster;
    uint32_t VirtualTime;
    uint32_t TimeStep;
    TMapTeilnehmer Teilnehmer[MapTeilnehmerCount];
    uint8_t Common1[MapCommonSize];  // written by the master
    uint8_t Common2[MapCommonSize];  // written by the other participant
};

static_assert(sizeof(TMapTeilnehmer) == 228);
static_assert(offsetof(TMapTeilnehmer, Claimed1) == 88);
static_assert(offsetof(TMapTeilnehmer, ReachedVT) == 156);
static_assert(offsetof(TMapTeilnehmer, Claimed2) == 160);
static_assert(offsetof(TMapViewHeader, Views) == 16);
static_assert(offsetof(TMapViewHeader, TimeMaster) == 356);
static_assert(offsetof(TMapViewHeader, VirtualTime) == 360);
static_assert(offsetof(TMapViewHeader, TimeStep) == 364);
static_assert(offsetof(TMapViewHeader, Teilnehmer) == 368);
static_assert(offsetof(TMapViewHeader, Common1) == 4016);
static_assert(offsetof(TMapViewHeader, Common2) == 4528);
static_assert(sizeof(TMapViewHeader) == 5040);

// The exchange areas of this process (set when it claims a slot; nil otherwise).
extern uint8_t* CommonSend;
extern uint8_t* CommonReceive;
