/*
 * Turns the drive's motion into one move per scan and hands it to whatever the closed rolls grip.
 * Tic1 empties the list of gripped products, RunAreYouMyHook fills it again as products ask for a
 * hook, and Tic3 works out NextMove, which hooked products fetch through RunHakenMove and
 * continuous material receives directly. Geschlossen gates both kinds of grip.
 */
#include "elements/material/ElMangelTemp.h"

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "drives/Antr.h"
#include "drives/AntrRecords.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKontDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

// Products are held by the mangle, not carried: it offers no mover link (EckBewegerFunc).
TElMangelTemp::TElMangelTemp() = default;

const korvex::TFieldList<TElMangelTemp>& TElMangelTemp::Fields() {
    using F = korvex::TFieldList<TElMangelTemp>;
    static const F list{
        F::Flags<uint16_t>().Since('E'),
        F::Bit(0, &TElMangelTemp::FAushebbar, "Aushebbar").Caption("Aushebbar").Default(false),
        F::Reserve(&TElMangelTemp::ElMangelTempReserve).Since('E'),
        F::Reserve(&TElMangelTemp::ElMangelTempReserve2).Since('E'),
        F::AfterDefaults([](TElMangelTemp& m) { m.SetVisColorRun(0xFF00FF); }),
    };
    return list;
}

void TElMangelTemp::JoinGlobalLists() {
    TElFBand::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(SimGlobals().MangelListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

bool TElMangelTemp::EdiAllowedMaster(const TElStatik* master) const {
    if (master == Ursprung() || dynamic_cast<const TElKastTransp*>(master)) return true;
    ErrorBox("#130829_1842\r\nFür Mangel sind nur Kästen und der Ursprung erlaubt.", 1196);
    return false;
}

bool TElMangelTemp::Geschlossen() const {
    const TEl* m = GetMaster();
    // Without a master the rolls count as closed; testing for null first also keeps the
    // dereference behind it valid.
    return !m || m == Ursprung() || Overlapp(*m);
}

bool TElMangelTemp::RunAreYouMyHook(TElDyn* dyn) {
    bool gripped = false;
    if (Geschlossen() && dyn) {
        // A product already in the list counts as gripped without a new overlap test, so it keeps
        // its grip until the list is cleared, as long as the rolls stay closed.
        gripped = GemangeltList.Contains(dyn) || Overlapp(*dyn);
        if (gripped) GemangeltList.Add(dyn);
    }
    MonitorGemangelt = gripped ? dyn : nullptr;
    return gripped;
}

void TElMangelTemp::RemoveAusLokalenListen(TModul* removed) {
    if (MonitorGemangelt == removed) MonitorGemangelt = nullptr;
    if (auto* el = korvex::ElOf(removed)) GemangeltList.Remove(el);
    TElFBand::RemoveAusLokalenListen(removed);
}

void TElMangelTemp::ModulWerdeUnTot() {
    GemangeltList.Clear();
    TElFBand::ModulWerdeUnTot();
}

void TElMangelTemp::Tic1() {
    TElFBand::Tic1();
    GemangeltList.Clear();
}

void TElMangelTemp::Tic3() {
    if (!ScriptIsRun) RunScript();
    int32_t m = 0;
    TAntr* a = RunAntrieb();
    if (a && a->AntriebTyp() == atSinLinMove) {
        try {
            m = korvex::RoundEvenInt32(korvex::SiToMy(a->Servo_SI(a->FPosition.Ist_SI)));
        } catch (const std::exception&) {
            ErrorBox("#140110_1611\r\nFatal Error");
            throw;
        }
    } else if (a && a->AntriebTyp() == atIntLinSpeed) {
        const double v = a->GetCalcSpeed_SI_s();
        // At 0.5 m/s and a scan time of 0.01 s, 5000 µm go into TakeMove_my.
        m = TakeMove_my(korvex::SiToMy(SimGlobals().ScanTimeSeconds() * v));
        if (v != OldSpeed_SI_s) {
            SetSimChanged(true);
            OldSpeed_SI_s = v;
        }
        a->FPosition.Ist_SI += korvex::MyToSi(m);
    } else if (a) {
        throw EMakroException("#080901_1540\r\nMangel mit falschem Antriebstyp.");
    }
    // A blocked mangle gives only its own move; the drive keeps counting.
    if (FBlock || (FBlockVor && m > 0) || (FBlockZur && m < 0)) m = 0;
    RNextMove_my = m;
    // LastMove is added so that gripped products also follow the motion of the mangle itself. With
    // direction {1, 0, 0}, m = 5000 and LastMove {0, 0, 200} the result is {5000, 0, 200}; when
    // blocked, {0, 0, 200} remains.
    NextMove = {FEckRVect.kx * m + LastMove.kx, FEckRVect.ky * m + LastMove.ky, FEckRVect.kz * m + LastMove.kz};
    InitQuickOverlapp();
    // The search ends at the first hit of the quick test, closed or not, so at most one strand
    // gets the move per scan.
    for (TElKontDyn* k : korvex::KontDyns())
        if (QuickOverLapp(*k)) {
            if (Geschlossen()) k->KontDynWirdGemangelt(NextMove);
            break;
        }
}
