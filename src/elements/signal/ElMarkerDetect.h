#pragma once
// Marker detector: reports markers in its box, on continuous material or on any object;
// and the image-class test element (a development aid without signals or tick).
#include <cstdint>
#include <string>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;

enum TKontDiskretDyn : uint8_t { kddKont, kddDiskret, kddBoth };

class TElMarkerDetect : public TElAmorphAdr {
public:
    TElMarkerDetect();
    bool NeedMaster() const override { return true; }
    // The origin (any marking element) or a marking element; anything else is refused
    // with an error box.
    bool EdiAllowedMaster(const TElStatik* master) const override;
    KORVEX_STORED_FIELDS(TElMarkerDetect, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    void Tic6() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    uint32_t GetVisColor3D() const override;

    TIntfInfo* IntfBedeckt() const;
    TIntfInfo* IntfAbstMinus() const;
    TIntfInfo* IntfAbstPlus() const;
    TIntfInfo* IntfReserve() const;
    TEl* BedecktVonMarkFunc() const noexcept { return BedecktVonMark; }

    bool FDeleteMark = false;
    TKontDiskretDyn FKontDiskretDyn = kddKont;
    uint8_t ElMarkerDetectByte0 = 0;
    uint16_t ElMarkerDetectWord0 = 0;
    uint32_t ElMarkerDetectDword1 = 0, ElMarkerDetectDword2 = 0;
    double ElMarkerDetectReal3 = 0;
    TVect FElMarkerDetectVect4{};

private:
    bool KontSuche();
    void DiskretSuche();
    void Melde(bool found);
    TEl* LappedDyn = nullptr;
    TEl* BedecktVonMark = nullptr;
};

// A development aid that swaps the class of the element's image-type object: the plain one or
// the octahedron's. The choice is not stored (the record adds nothing to its base).
class TElImageClassTest : public TElAmorphAdr {
public:
    enum class TItc : uint8_t { ImageTypeClass, Oktaeder };
    void InitDefaults() override;
    // Replaces the image-type object when it is not of the class asked for; true when it did.
    bool ChangeItc(TItc itc);
    TItc Itc() const { return FItc; }

private:
    TItc FItc = TItc::ImageTypeClass;
};
