#pragma once
// The tank: a vessel of the shape of its box (a cuboid or an upright cylinder inscribed in
// it) holding a mixture of media. Pipe ends inside its box connect to it at the start; in
// every scan it offers the hydrostatic pressure of its column plus a pre-pressure (a fixed
// value or a PLC output word), takes inflows and gives outflows to outlets below its
// surface. A source stays full and gives without emptying, a sink swallows everything.
// The content has no limit: above the box's volume the level lies above the box.

#include <array>
#include <cstdint>

#include "elements/process/MediumBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TElSpiegel;
class TIntfInfo;

using TMedienZuordnung = std::array<int32_t, MedienAnzahl>;

class TElTopf : public TElAmorphAdr {
public:
    static constexpr TElFamily Family = TElFamily::Topf;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElAmorphAdr::IsOfFamily(f); }
    TElTopf();
    ~TElTopf() override;

    bool FIsQuelle = false;
    bool FIsSenke = false;
    double FFaktor_pa_digit = 100000.0;
    double FFestWert_SI = 0;
    uint8_t ElTopfReserveByte = 0;
    uint16_t ElTopfReserveWord = 0;
    uint32_t ElTopfReserveD = 0;
    TMedienZuordnung MedienZuordnung{};
    TElSpiegel* FSpiegel = nullptr;  // owned by the plant
    double ElTopfReserve = 0;
    uint32_t ElTopfReserve1 = 0;
    uint32_t ElTopfReserve2 = 0;
    TIntfInfo* IntfVordruck = nullptr;
    double FVolumen_SI = 0;
    TMischung Mischung;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Files before version 82 hold no signal list for a tank.
    KORVEX_FIELD_LIST(TElTopf);
    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiOnStart() override;

    // ---- geometry and level ----
    void BerechneVolumen_m3();
    // The level above the bottom, micrometres (rounded halves to even).
    int32_t LevelHeight_my() const;
    // The level for the rectangular cross-section, metres (displays).
    double LevelHeight_SI() const;
    // The tank is redrawn and its surface follows the level.
    void SpiegelHasChanged();
    void SetAbsPos(const TVect& p) override;
    void SetSize(const TVect& s) override;
    void SetVisColorRun(uint32_t c) override;

    // ---- pressure and content ----
    double Vordruck_SI() const;
    double AktDruck_SI(int32_t z_my) const override;
    void BerechneNeueDichte() override;
    double GetTopfMasse_SI() const override { return Mischung.BestimmeMasse_SI(); }
    bool IsTopfOderFlansch() const override { return true; }
    double GetFuellung_SI() const override { return Mischung.FMenge_m3; }
    double GetVolumen_SI() const override { return FVolumen_SI; }
    TMischung* GetMischung() override { return &Mischung; }
    void AddEinenAnteil(int32_t mediumNr, double menge_SI);
    void EdiMediumGeloescht(int32_t nr) override;
    // Completes the media order of the form: media in the content first, then the
    // numbers that name no medium get one.
    void CompleteMedienZuordnung();

    // ---- transfers ----
    void ZuFluss_Topf_SI(TMischung& transit, double menge_SI) override;
    void AbFluss_Topf_SI(int32_t hoehe_my, TMischung& transit, double menge_SI) override;

    // ---- setters with undo ----
    void SetIsQuelle(bool value);
    void SetIsSenke(bool value);
    void SetFestWert_SI(double value);

    // ---- numbered property 'n': the content in m³ ----
    std::unique_ptr<TPokeList> PokeProcList() override;
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    // ---- deletion ----
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    void RemoveAusLokalenListen(TModul* removed) override;

private:
    void MakeSpiegel();
    void PlaceSpiegel();
    double SurfaceZ_my() const;
};

namespace korvex::fluid {
// The height of a container's liquid surface: its bottom plus its height in the ratio of
// the filled volume to its own (tanks and fillable products alike).
double SpiegelZ_my(const TEl& container, double menge_m3, double volumen_m3);
}  // namespace korvex::fluid
