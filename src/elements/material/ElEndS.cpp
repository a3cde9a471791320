/*
 * Finds out in its tick whether a machine part touches an end switch, writes the answer to the
 * contact, and supplies the cams that actuate such switches. On start the kind of master is sorted
 * into three flags, and the touch test reads them to choose its way of testing. Cams and switches
 * meet through the global cam list: a cam enters it when it joins the global lists, and the switch
 * walks it. The rest stores both kinds, opens the cam's identifier to reading and writing, makes a
 * matching cam as one undo step and exchanges old cam elements.
 */
#include "elements/material/ElEndS.h"

#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElReiter.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElStatik.h"
#include "core/Location.h"
#include "plant/AltZuNeu.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethKeywords.h"
#include "signals/MethInfo.h"

// ---- end switch ----

const korvex::TFieldList<TElEndS>& TElEndS::Fields() {
    using F = korvex::TFieldList<TElEndS>;
    // The entries follow the layout of the stream: the switching type of older files is read at
    // the place its entry has here, so moving an entry would shift all that is read after it.
    static const F list{
        F::Flags<uint32_t>().Since('S'),
        F::Bit(0, &TElEndS::FNaseWieIch),
        F::Reserve(&TElEndS::FReserveVect).Since('S'),
        // Files before 'R' hold the switching type (from '!' on) in this place.
        F::Older('R',
                 [](TElEndS& e, TZStream& s) {
                     // Versions compare as character codes: '!' is 33 and 'R' is 82, so versions
                     // 33 to 81 carry the type here. For a still older file nothing is read and
                     // FTyp keeps its value.
                     if (StreamFileVersion >= '!') e.FTyp = s.ReadOrdinalAs(stKeiner);
                 }),
        F::Reserve(&TElEndS::ElEndSReserve1).Since('E'),
        F::Reserve(&TElEndS::ElEndSReserve2).Since('E'),
        F::AfterDefaults([](TElEndS& e) {
            e.SetVisColorRun(255);
            e.EdiNotSizeable();
        }),
    };
    return list;
}

void TElEndS::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase != iiInit) return;
    TIntfInfo* bit = IntfBit();
    if (!bit) return;
    bit->InitUsed(korvex::Caption4("ausgelöst", "tripped", "déclenché", "se ha disparado"), atBit, mbEing);
    // A normally closed contact starts closed.
    if (FTyp == stOeffner && bit->Used()) bit->SXX(true);
}

void TElEndS::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// Betaetigt asks for the master afresh on each call but relies on the flags set here, so this has
// to run before the first tick.
void TElEndS::EdiOnStart() {
    TElBitBase::EdiOnStart();
    const TEl* m = GetMaster();
    if (m == Ursprung()) m = nullptr;
    KettenMaster = m && m->IsKette();
    DrehMaster = m && m->FRunTurnable;
    ReiterBMaster = korvex::OfFamily<TElReiterBahn>(m) != nullptr;
}

// The first kind that fits decides: chain, turnable part, rider track, then any other master or
// none. A chain that can also turn is therefore tested as a chain.
bool TElEndS::Betaetigt() const {
    const auto* master = korvex::StatikOf(GetMaster());
    // The origin is the master of elements that have none.
    if (master == Ursprung()) master = nullptr;
    const TElemList& cams = korvex::SensorLists().NasenListe;
    // Stops at the first hit; an empty list gives false. FModulIsUnTot is asked of the cams here,
    // while the master is tested without it.
    auto anyCam = [&](auto&& test) {
        for (int32_t i = 0; i < cams.Count(); ++i) {
            const TEl* c = cams.Get(i);
            if (!c->FModulIsUnTot && test(*c)) return true;
        }
        return false;
    };
    auto turnedTest = [this](const TEl& c) { return c.OverLapp1(*this) || c.OverLapp2(*this); };
    if (master && KettenMaster) {
        const TElemList& slaves = master->EdiSlavesFunc();
        for (int32_t i = 0; i < slaves.Count(); ++i)
            if (korvex::OfFamily<TElKnoten>(slaves.Get(i)) && slaves.Get(i)->Overlapp(*this)) return true;
        // The chain itself is left out of the cams: its nodes count as contact, its own box does
        // not.
        return anyCam([&](const TEl& c) { return &c != master && c.Overlapp(*this); });
    }
    // Under a turnable master every cam goes through the turned test, even one that cannot turn
    // itself.
    if (master && DrehMaster) return turnedTest(*master) || anyCam(turnedTest);
    // Only riders that are direct sons of the track count; neither the track's own body nor the
    // cam list is asked.
    if (master && ReiterBMaster) {
        for (const TElStatik* s = master->FSohn; s; s = s->SmaBro)
            if (korvex::OfFamily<TElReiter>(s) && s->Overlapp(*this)) return true;
        return false;
    }
    // The master, then every cam. A switch without master still sees the cams.
    auto candidate = [&](const TEl& c) {
        // Whichever of the two can turn is the one asked, the switch first; the plain overlap
        // serves when neither can.
        if (FRunTurnable) return OverLapp1(c) || OverLapp2(c);
        if (c.FRunTurnable) return turnedTest(c);
        return c.Overlapp(*this);
    };
    if (master && candidate(*master)) return true;
    return anyCam(candidate);
}

void TElEndS::Tic6c() {
    const bool a = Betaetigt();
    // The second argument is true when the tick before found no touch. For the touches false,
    // true, true it is true, true, false, which is why FlipFlop may be updated only after this
    // call.
    WriteContact(a, !FlipFlop);
    FlipFlop = a;
}

uint32_t TElEndS::GetVisColor3D() const {
    // The colour follows the contact's bit, not the touch state in FlipFlop; a switch without a
    // bit is grey.
    const TIntfInfo* bit = IntfBit();
    return bit && bit->GXX() ? FVisColor : 0xC0C0C0;
}

// ---- cam ----

const korvex::TFieldList<TElNase2>& TElNase2::Fields() {
    using F = korvex::TFieldList<TElNase2>;
    static const F list{
        F::Enum(&TElNase2::FAmorphType, atOkto, "AmorphTypeEdit").Caption("Darstellung"),
        F::Of(&TElNase2::FAutoCreateSize),
        F::Reserve(&TElNase2::ElNaseReserve1),
        F::Reserve(&TElNase2::ElNaseReserve2),
        F::AfterDefaults([](TElNase2& n) { n.SetVisColorRun(0x008000); }),
    };
    return list;
}

void TElNase2::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    // The signal is added in the create phase alone. Both phases then look it up at index 0, so
    // init finds the signal again instead of adding a second one.
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase != iiCreate && phase != iiInit) return;
    IntfKennung = korvex::SignalAt(*this, 0);
    // Declared for the form only: the cam never reads or writes it.
    if (IntfKennung) IntfKennung->InitBlind(korvex::Caption4("Kennung", "ID", "ID", "ID"), atSWord, mbAusg);
}

void TElNase2::JoinGlobalLists() {
    // The base class goes first, so that a place it may give the cam in the platform list is taken
    // back below.
    TElAmorphAdr::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(korvex::SensorLists().NasenListe);
    RemoveFromList(SimGlobals().PlattformListe);
}

namespace {
// A name added here also needs its number served by the get and set methods below.
const TAntrDeklaName Nase2Names[] = {
        {korvex::kw::BarCodeW, pnDynBarCodeW, ptWord, u_None, rwRW},
        {korvex::kw::BarCode, pnDynBarCodeD, ptDWord, u_None, rwRW},
    };
}  // namespace

std::optional<TAntrDeklaName> TElNase2::FindDeklaName(const std::string& nameUpper) {
    return korvex::FindDeklaNameIn(Nase2Names, nameUpper);
}

bool TElNase2::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, Nase2Names, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElNase2::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnDynBarCodeW: return [this](uint32_t& v) { v = ElKennung & 0xFFFFu; };
        case pnDynBarCodeD: return [this](uint32_t& v) { v = ElKennung; };
        default: return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElNase2::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnDynBarCodeW:
            return [this](uint32_t& v) {
                // Only the low 16 bits are tested and kept: 0x10000 counts as 0 and changes
                // nothing, while 5 written over 0x20007 leaves 5, because the upper half is not
                // preserved.
                if ((v & 0xFFFFu) != 0) ElKennung = v & 0xFFFFu;
            };
        case pnDynBarCodeD:
            return [this](uint32_t& v) {
                if (v != 0) ElKennung = v;
            };
        default: return TElAmorphAdr::EdiElemNumSetMethod(num, subNr);
    }
}

TElStatik* TElEndS::NaseVater() const {
    for (TElStatik* v = FVater; v && v != Ursprung(); v = v->FVater)
        if (v->FEdiFixed) return v;
    return nullptr;
}

TElNase2* TElEndS::EdiErzeugeNase() {
    TElCreateOpts opts;
    opts.FVater = NaseVater();
    // The collection is opened before the cam exists and handed to EndRecording only after
    // success; a failed creation returns before that.
    auto coll = TUnDoColl::CreateDetached(&UnDoList());
    TElNase2* nase = nullptr;
    {
        TUnDoBlockScope quiet;  // the creation is the step
        nase = dynamic_cast<TElNase2*>(korvex::CreateElementByName("TElNase2", &opts));
        if (nase) {
            // Size and place are set inside the quiet block, before TUnDoCreate is built, so they
            // make no steps of their own.
            nase->SetSize(FSize);
            nase->SetAbsPos(GetAbsPos());
        }
    }
    if (!nase) return nullptr;
    if (coll) coll->AttachStep(std::make_unique<TUnDoCreate>(nase));
    TUnDoColl::EndRecording(std::move(coll));
    if (auto loc = nase->MyLocation()) loc->ShowLocation();
    return nase;
}

// ---- old cam ---------------------------------------------------------------------------------

TElNase2* TElNase2::CreateAusNase(TElStatik& old) {
    auto* n = korvex::CreateElement<TElNase2>();
    // The old element is still read after the exchange, so it must outlive this call.
    n->EdiTauscheDiesesElementGegenMich(old);
    n->SetElName(old.GetElName());
    n->FAbsPos = old.FAbsPos;
    n->FSize = old.FSize;
    return n;
}

void TElNase::Load(TZStream& s) {
    TElKasten::Load(s);
    // Dropped values must still be read, or the next element would start at the wrong place.
    // Version 70 gives two integers here, version 83 a vector and then the two integers.
    if (StreamFileVersion >= 83) {
        TVect dropped{};
        s.ReadVect(dropped);
    }
    if (StreamFileVersion >= 69) {
        (void)s.ReadInteger();
        (void)s.ReadInteger();
    }
    korvex::AddToAltZuNeuListe(this);
}

void TElNase::Store(TZStream& s) {
    TElKasten::Store(s);
    // Zeros fill the places that Load reads for version 83 and newer, in the same order: the
    // vector, then two integers.
    s.WriteVect(TVect{});
    s.WriteInteger(0);
    s.WriteInteger(0);
}

void TElNase::DoAltZuNeu() { TElNase2::CreateAusNase(*this); }
