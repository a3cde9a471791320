#pragma once
// The cooling-star turner: a star of many arms that turns step by step. Products lying
// wholly in its input half are lifted by the arms; at each arm step they leave the plant
// and are kept as records in a shift register of compartments, one per arm, and the
// compartment that reaches the output gives its products back on the other side of the
// star as new ordinary products.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

struct TAntriebClassInfo;
class TAntr;

// One product kept in a compartment.
struct TFachEntry {
    uint8_t Belegt = 1;
    TVect Pos{};
    TVect Size{};
    TDynBaseData Base;
    TRichtungen VisDirects{};
    uint16_t VisFilter = 0;
};
using TFachList = std::vector<TFachEntry>;

class TElKuehlSternWender : public TElGetrieben {
public:
    TElKuehlSternWender();
    ~TElKuehlSternWender() override;
    static constexpr int32_t RegisterSize = 501;
    static constexpr int32_t MinArme = 20, MaxArme = 240, MinOutIdxOff = 1, MaxOutIdxOff = 240;

    TFBDirection FRichtung = fdUp;
    bool KuehlLaeuft = false;
    std::vector<TElDynamik*> HebDynsList;  // lifted since the last arm step (out of the lists)
    std::array<std::unique_ptr<TFachList>, RegisterSize> SchiebeReg;
    int32_t SchiebeIdx = 0;
    double AlfaStep = 0;
    double LastStep = 0, NextStep = 0;
    int32_t AnzahlArme = 80;
    int32_t OutIdxOff = 40;
    double FKernDurchM_SI = 3.5;
    int32_t Aufloesung = 10;
    int32_t Modulo = 0;
    double FahnenGroesse = 2.0;
    double HaltOffset = 0;
    bool ResetPos = false;
    int32_t LetztFachOff = -1;
    TVect ActivePos0{}, ActivePos1{};

    KORVEX_STORED_FIELDS(TElKuehlSternWender, TElGetrieben);
    void JoinGlobalLists() override;
    // The angle between two arms from their count.
    void RefreshAlfaStep();
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    std::string EdiDefaultAntrieb() const override { return "TAntrTurnBit"; }
    bool BIstWertAufNullVisible() const override { return true; }
    double EdiMonitorAktPosition_SI() const override { return Phi(); }
    static bool AntrOk(const TAntriebClassInfo& cls);
    void Tic3() override;
    // "Winkel" (digits), "Letztes Fach belegt", "ES Halt", "ES Referenz" before the
    // driven element's own; the script names WINKEL_IST, LAST_BOX_FILLED, ES_STOP, ES_REF.
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    // The angle in degrees as the scripts read it (modulo applied when set).
    double WinkelGrad() const;

    // The star angle (the drive's position, radians).
    double Phi() const;
    void ResetPosition();
    // The input half of the box on the entry side.
    void ComputeInputZone();
    // Products held in the register (all compartments).
    int32_t StoredCount() const;
    // "Letztes Fach belegt": the watched compartment holds products.
    bool LetztFachBelegt() const;
    bool EsHalt() const;
    bool EsReferenz() const;
    int64_t WinkelDigits(double angle) const;
    // Empties the register after asking (only when it holds products); the lifted
    // ordinary products are deleted too. The plant editor calls it when it deletes the
    // products that cannot be stored.
    void DelSchiebeRegister();
    void SetRichtung(TFBDirection v);  // undoable

private:
    TAntr* Drive() const;
    void ArmStep(double tau);
    void GiveBack(TFachList& fach);
};

namespace korvex {
// The text of the register dump: one line per compartment ("---" when it is empty).
std::vector<std::string> WenderRegDumpLines(const TElKuehlSternWender& w);
// Shows the register dump window "Wender Schieberegister Dump" of the turner (the main
// window installs the window; without it nothing is shown).
void ShowWenderRegDump(TElKuehlSternWender& w);
void SetWenderRegDumpShower(std::function<void(TElKuehlSternWender&)> shower);
}  // namespace korvex
