// The fluid sensors and the level switch in small plants: the binding at the start (pipes
// before containers, the position on the pipe, the warning and its answers), the values
// each writes in tick phase 6, the fill-level kind's scale with its undo, and the records
// in the current and the older stream layouts.

#include "ProcessFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/FloatCell.h"
#include "core/ZStreamErrors.h"
#include "signals/MethInfo.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElUltraSens.h"
#include "plant/ElDyn.h"
#include "support/Signals.h"

using process_test::ProcessTest;

namespace {

constexpr int32_t M = 1000000;  // micrometres per metre

// Fixture for the sensor tests. Sensors built with Sensor get an input word of their own, Word
// reads it back after a tick, and RoundTrip sends an element through a memory stream. The reactor
// and ultrasonic fixtures below build on it.
class FluidSensors : public ProcessTest {
protected:
    // The caller gives the centre, but the element is placed by its lower corner, so half the size
    // is taken off on each axis. A sensor of 100 mm centred at x = 1 m thus covers 0.95 to 1.05 m.
    template <class T>
    T* Sensor(const std::string& name, TVect centre, TVect size = {100000, 100000, 100000}) {
        auto* s = korvex::CreateElement<T>();
        s->SetElName(name);
        s->SetSize(size);
        s->SetAbsPosOhneLastMove({centre.kx - size.kx / 2, centre.ky - size.ky / 2, centre.kz - size.kz / 2});
        // Each sensor writes an input word of its own.
        const uint32_t byte = 2 * static_cast<uint32_t>(Bytes.size());
        // The address was worked out before this entry enlarges the map, so the first sensor gets
        // EW 0, the second EW 2 and so on, and no two words overlap.
        Bytes[s] = byte;
        korvex::test::Bind(s->IntfMessung(), "EW " + std::to_string(byte));
        // Building the sensor must leave no undo steps behind, or a later UnDo() in a test could
        // take back the setup instead of the change under test.
        UnDoList().Clear();
        return s;
    }
    // The PLC word the element wrote.
    int32_t Word(const TElFluidSensor& s) { return korvex::test::ImageWord(EAdr, Bytes.at(&s)); }
    // Byte address of each sensor's input word. Word looks it up with at(), which throws for an
    // element that was not made by Sensor.
    std::map<const TEl*, uint32_t> Bytes;

    // Writes the element to memory and reads a second one from those bytes. A record that is
    // refused lets the exception of GetAs through to the caller, which the tests of bad values
    // rely on.
    template <class T>
    std::unique_ptr<T> RoundTrip(T& el, int32_t version = 'S') {
        TZStream out;
        out.WriteOpenMemory();
        out.Put(el);
        out.Close();
        // Set only after the writing stream is closed, so the version governs how the bytes are
        // read and not how they were written.
        StreamFileVersion = version;
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        auto back = in.GetAs<T>();
        in.Close();
        StreamFileVersion = 'S';
        return back;
    }
};

// ---- binding at the start -----------------------------------------------------------------

TEST_F(FluidSensors, ASensorOnAPipeTakesThePipeBeforeTheTankAndItsPlaceOnIt) {
    Medium(1000);
    // The tank reaches from -1 m to 3 m along x and so encloses the whole pipe. Both are
    // candidates at each sensor's place, and only the search order decides.
    Tank("T", {-M, -M, -M}, {4 * M, 2 * M, 2 * M}, 1.0);
    TElRohr* r = Pipe("R", {0, 0, 0}, {2 * M, 0, 0});
    // With 11 cells the index runs from 0 at the start of the pipe to 10 at its end. The place 1 m
    // along the 2 m pipe gives 1 / 2 * 10 = 5.0, and 0.5 m gives 2.5, so the index may fall
    // between two cells.
    r->SchiebeReg->SetAnzahl(11);
    auto* p = Sensor<TElDruckSensor>("P", {M, 0, 0});
    auto* f = Sensor<TElDurchFlussMesser>("F", {M / 2, 0, 0});
    auto* l = Sensor<TElFuellStand>("L", {M, 0, 0});
    Prepare();
    EXPECT_EQ(p->FTarget.FRohr, r->SchiebeReg.get()) << "pipes are searched first";
    EXPECT_EQ(p->FTarget.FTopf, nullptr);
    EXPECT_EQ(p->FTarget.FEchtePos_my, M);
    EXPECT_DOUBLE_EQ(p->FTarget.FRohrIdx, 5.0);
    EXPECT_EQ(f->FTarget.FEchtePos_my, M / 2);
    EXPECT_DOUBLE_EQ(f->FTarget.FRohrIdx, 2.5);
    EXPECT_EQ(p->FTarget.Zuordnung(), r) << "the panel names the pipe";
    EXPECT_EQ(l->FTarget.FRohr, nullptr) << "a fill-level meter takes no pipe";
    EXPECT_TRUE(l->FTarget.FZugeordnet);
    EXPECT_EQ(l->FTarget.Zuordnung()->GetElName(), "T");
}

// The tanks share the face at x = 1 m, and the sensor centred there reaches 50 mm into both. The
// binding goes to the tank created first, and the start still runs through with a message.
TEST_F(FluidSensors, ASensorInTwoTanksTakesTheFirstAndSaysSo) {
    TElTopf* a = Tank("A", {0, 0, 0}, {M, M, M});
    Tank("B", {M, 0, 0}, {M, M, M});
    auto* l = Sensor<TElFuellStand>("Level", {M, M / 2, M / 2});
    Prepare();
    EXPECT_EQ(l->FTarget.FTopf, a);
    EXPECT_TRUE(Messages.Has("Level ist in mehreren Behältern oder Flanschen")) << Messages.Texts.size();
}

// The unbound sensor as the user answers the warning: "Zuordnen" moves it into the
// nearest container and binds it, "Abbrechen" stops the start; without warnings, or with
// "Ignorieren", it starts unbound.
TEST_F(FluidSensors, AnUnboundSensorAsksAndIsAssignedOrStopsTheStart) {
    // The tank ends at x = 1 m and the sensor stands at 3 m, so the search at the start finds
    // nothing there and has to ask.
    TElTopf* t = Tank("T", {0, 0, 0}, {M, M, M});
    auto* p = Sensor<TElDruckSensor>("P", {3 * M, M / 2, M / 2});
    std::vector<std::string> asked;
    int32_t answer = RohrWarnAnschliessen;
    // The handler holds references to the local variables, so a later change of answer takes
    // effect at the next start. For the same reason it has to be removed before the test returns.
    korvex::SetRohrWarnDialog([&](TElStatik& el, int32_t help, const korvex::TRohrWarnText& text) {
        EXPECT_EQ(&el, p);
        EXPECT_EQ(help, HcSensorNichtZugeordnet);
        EXPECT_EQ(text.Verbinden, "Zuordnen");
        asked.push_back(text.Warnung);
        return answer;
    });
    Prepare();
    EXPECT_EQ(asked, (std::vector<std::string>{"Ein Drucksensor ist nicht zugeordnet !"}));
    EXPECT_EQ(p->FTarget.FTopf, t);
    EXPECT_EQ(p->Mitte(), (TVect{M, M / 2, M / 2})) << "moved onto the tank's face";
    // Taking the move back also puts the sensor outside the tank again, which the following starts
    // need in order to find it unbound.
    UnDoList().UnDo();
    EXPECT_EQ(p->Mitte().kx, 3 * M) << "the move is an undo step";

    answer = RohrWarnAbbrechen;
    EXPECT_THROW(Prepare(), ERohrWarn);
    answer = RohrWarnIgnorieren;
    Prepare();
    EXPECT_FALSE(p->FTarget.FZugeordnet);
    // The answer is still to ignore, so only the empty list shows that the question was not asked
    // at all with the warning off.
    p->FTarget.FWarnen = false;
    asked.clear();
    Prepare();
    EXPECT_TRUE(asked.empty());
    // An empty handler replaces the one that refers to this test's local variables, which end
    // here.
    korvex::SetRohrWarnDialog({});
}

// ---- values -------------------------------------------------------------------------------

TEST_F(FluidSensors, TheAnalyserReadsTheShareOfItsMediumInACellOrATank) {
    // Media are numbered from 0 in the order they are made, so the analysers below, set to number
    // 2, look for the one of 900. The densities differ so that a share by mass would give other
    // readings than the share by volume.
    Medium(1000);
    Medium(800);
    Medium(900);
    TElRohr* r = Pipe("R", {0, 0, 0}, {2 * M, 0, 0});
    r->SchiebeReg->SetAnzahl(11);
    TElTopf* leer = Tank("Leer", {0, 3 * M, 0}, {M, M, M});
    TElTopf* voll = Tank("Voll", {3 * M, 3 * M, 0}, {M, M, M});
    // 0.1 of medium 2 beside 0.3 of medium 0 makes 0.1 / 0.4 = 25 % by volume. Weighed with the
    // densities it would be 90 / 390, about 23 %.
    voll->AddEinenAnteil(2, 0.1);
    voll->AddEinenAnteil(0, 0.3);
    auto* a = Sensor<TElAnalyse>("A", {M, 0, 0});
    auto* inLeer = Sensor<TElAnalyse>("AL", {M / 2, 3 * M + M / 2, M / 2});
    auto* inVoll = Sensor<TElAnalyse>("AV", {3 * M + M / 2, 3 * M + M / 2, M / 2});
    for (TElAnalyse* x : {a, inLeer, inVoll}) x->FMediumNr = 2;
    Prepare();
    // The binding's index counts along the pipe and must be converted to the internal cell number
    // before a cell is fetched. It is known only after Prepare has bound the sensor.
    TMischung* cell = r->SchiebeReg->GetMischung(r->SchiebeReg->ExternIdxToInternIdx(a->FTarget.FRohrIdx));
    ASSERT_NE(cell, nullptr);
    cell->AddEinenAnteil(2, 0.3e-6);
    cell->AddEinenAnteil(1, 0.7e-6);
    // The pipe cell holds 0.3 of 1.0 parts and reads 30, at 1 % per digit. The empty tank has a
    // total of 0, and its share must come out as 0 and not as a division by zero.
    for (TElAnalyse* x : {a, inLeer, inVoll}) x->Tic6();
    EXPECT_EQ(Word(*a), 30);
    EXPECT_EQ(Word(*inLeer), 0) << leer->GetElName();
    EXPECT_EQ(Word(*inVoll), 25);
}

TEST_F(FluidSensors, TheFlowMeterSumsTheFlowAndShowsItsMode) {
    TElRohr* r = Pipe("R", {0, 0, 0}, {2 * M, 0, 0});
    auto* f = Sensor<TElDurchFlussMesser>("F", {M, 0, 0});
    Prepare();
    r->SchiebeReg->Fluss_SI_s = 0.002;
    f->Tic6();
    EXPECT_EQ(Word(*f), 2) << "0.002 m³/s at 0.001 per digit";
    // Clears whatever the tick in flow mode may have left in the sum, so the ten ticks below start
    // from 0.
    f->ResetFlussSum();
    f->SetDurchFlussModus(dfWasserUhr);
    // Ten ticks at 0.002 m³/s are expected to give 0.002 m³, so each tick adds 0.0002 m³, the flow
    // of 0.1 s. The word then shows the sum, 0.002 / 0.001 = 2 digits, and no longer the flow.
    for (int i = 0; i < 10; ++i) f->Tic6();
    EXPECT_NEAR(static_cast<double>(f->FFlussSum_SI), 0.002, 1e-15);
    EXPECT_EQ(Word(*f), 2);
    f->ResetFlussSum();
    EXPECT_EQ(Word(*f), 0) << "the reset shows at once";
    // Without a pipe nothing changes.
    f->FTarget.FRohr = nullptr;
    // A value other than 0 shows both that the tick adds nothing and that it does not clear the
    // sum. The flow in the pipe is still set, only the binding is gone.
    f->FFlussSum_SI = 0.5;
    f->Tic6();
    EXPECT_EQ(static_cast<double>(f->FFlussSum_SI), 0.5);
}

// A script clears the sum by "RESET" and reads or sets it by "SUMME_WERT".
TEST_F(FluidSensors, TheFlowMetersSumIsResetAndSetByItsScriptNames) {
    // The sensor is neither bound nor started, since the script access works on the element's own
    // sum and needs no pipe.
    auto* f = Sensor<TElDurchFlussMesser>("F", {0, 0, 0});
    TMethRec reset, summe;
    // The script names depend on the language of the interface. It is global, so the old value is
    // kept and put back at the end for the tests that follow.
    const uint8_t sprache = UiLanguage;
    UiLanguage = 1;  // German names
    ASSERT_TRUE(f->EdiElemDeklaNameToOper("RESET", reset, nullptr));
    ASSERT_TRUE(f->EdiElemDeklaNameToOper("SUMME_WERT", summe, nullptr));
    // The lookup by name fills in an address whose ByteNr is the method's number and whose BitNr
    // is passed along with it. The getter and setter for that pair exchange 32-bit cells, so a
    // floating point value travels as its bit pattern.
    auto get = [&](const TMethRec& r) {
        uint32_t v = 0;
        f->EdiElemNumGetMethod(static_cast<TPokeNum>(r.Adrs.ByteNr), r.Adrs.BitNr)(v);
        return v;
    };
    auto set = [&](const TMethRec& r, uint32_t v) {
        f->EdiElemNumSetMethod(static_cast<TPokeNum>(r.Adrs.ByteNr), r.Adrs.BitNr)(v);
    };
    // Reading RESET tells whether the sum is 0: all bits set for yes, 0 for no. Writing it clears
    // the sum only for a value other than 0.
    EXPECT_EQ(get(reset), 0xFFFFFFFFu) << "the sum is 0";
    set(summe, korvex::FloatCell(2.5f));
    EXPECT_EQ(static_cast<double>(f->FFlussSum_SI), 2.5);
    EXPECT_FLOAT_EQ(korvex::CellFloat(get(summe)), 2.5f);
    EXPECT_EQ(get(reset), 0u);
    set(reset, 0);
    EXPECT_EQ(static_cast<double>(f->FFlussSum_SI), 2.5) << "writing 0 keeps the sum";
    set(reset, 1);
    EXPECT_EQ(static_cast<double>(f->FFlussSum_SI), 0);
    UiLanguage = sprache;
}

TEST_F(FluidSensors, TheFillLevelKindScalesOnlyOnARealChangeAndUndoesWithIt) {
    Medium(1000);
    Tank("T", {0, 0, 0}, {M, M, 2 * M}, 1.0);
    auto* l = Sensor<TElFuellStand>("L", {M / 2, M / 2, M / 2});
    Prepare();
    l->Tic6();
    EXPECT_EQ(Word(*l), 1000) << "1 m³ at 0.001 m³ per digit";
    // The same kind is set twice on purpose. The first step turns the scale from 0.001 into 1.0,
    // and the second must leave it alone; a scale multiplied again would be 1000.
    const struct {
        TFuellEinheit Kind;
        double Scale;
    } steps[] = {{feKG, 1.0}, {feKG, 1.0}};
    for (const auto& s : steps) {
        // The change of kind and the change of scale are gathered in one undo step, so a single
        // UnDo() takes back both. The second round changes nothing and must not leave a step of
        // its own, or the UnDo() below would hit that one.
        l->MakeSammelndeUnDoEditColl();
        l->SetEinheit(s.Kind);
        l->SchliesseUnDoEditCollAb();
        EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), s.Scale);
    }
    l->Tic6();
    EXPECT_EQ(Word(*l), 1000) << "1000 kg of water at 1 kg per digit";
    UnDoList().UnDo();
    EXPECT_EQ(l->FEinheit, feCM);
    EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), 0.001);
}

// The tank has a base of 1 m², so 2.5 m³ put the surface at 2.5 m. At 10000 Pa per digit a depth
// of 0.5 m gives 4905 Pa and reads 0, and 2 m gives 19620 Pa and reads 2, so the digits are
// rounded and not cut off.
TEST_F(FluidSensors, ThePressureSensorReadsTheColumnAboveIt) {
    Medium(1000);
    Tank("T", {0, 0, 0}, {M, M, 3 * M}, 2.5);
    const struct {
        int32_t Tiefe_my;
        int32_t Plc;
    } cases[] = {{M / 2, 0}, {2 * M, 2}};
    for (const auto& c : cases) {
        auto* p = Sensor<TElDruckSensor>("P", {M / 2, M / 2, 0}, {100000, 100000, 100000});
        // Placed again by its lower corner, so the depth in the table runs from the surface down
        // to the sensor's lower edge, without half the sensor's height in between.
        p->SetAbsPosOhneLastMove({M / 2, M / 2, 5 * M / 2 - c.Tiefe_my});
        Prepare();
        p->Tic6();
        EXPECT_NEAR(p->FAktDruck_SI, 1000 * 9.81 * c.Tiefe_my / 1e6, 1e-6) << c.Tiefe_my;
        EXPECT_EQ(Word(*p), c.Plc) << c.Tiefe_my;
        // Takes the sensor out of the plant before the next depth is tried with a new one of the
        // same name.
        p->MacheModulUnTot();
    }
}

TEST_F(FluidSensors, TheLevelSwitchTripsWhereTheSurfaceReachesItsLowerEdge) {
    Medium(1000);
    TElTopf* t = Tank("T", {0, 0, 0}, {M, M, 2 * M});
    // The switch writes a bit and not a word, so it is made directly instead of through Sensor,
    // which binds an input word.
    auto* n = korvex::CreateElement<TElNiveau>();
    // A new switch has its fixed small size, red, and cannot be sized.
    EXPECT_EQ(n->FSize, (TVect{50000, 50000, 50000}));
    EXPECT_EQ(n->EdiSizeable, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(n->FVisColor, 0x0000FFu);
    n->SetAbsPosOhneLastMove({M / 2, M / 2, M / 2});
    korvex::test::Bind(n->IntfBit(), "E 100.0");
    Prepare();
    const struct {
        double Anteil;
        TSchalterTypV33 Typ;
        bool Bit;
    } cases[] = {{0.24, stSchliesser, false}, {0.25, stSchliesser, true}, {0.24, stOeffner, true}, {0.25, stOeffner, false}};
    // The tank holds 2 m³ on a base of 1 m², and the switch's lower edge is at 0.5 m. A share of
    // 0.25 is 0.5 m³ and brings the surface exactly to the edge, which already counts as reached;
    // 0.24 ends at 0.48 m, just below.
    for (const auto& c : cases) {
        t->Mischung.UserNeueFuellung(c.Anteil * t->FVolumen_SI);
        n->FTyp = c.Typ;
        n->Tic6();
        EXPECT_EQ(korvex::test::ImageBit(EAdr, 100, 0), c.Bit) << c.Anteil << " type " << int(c.Typ);
        EXPECT_EQ(n->GetVisColor3D(), c.Bit ? 0x0000FFu : 0xC0C0C0u) << "3D: own colour while TRUE, else silver";
    }
    EXPECT_NEAR(n->FHoeheUeNiveau_SI, 0.0, 1e-9);
    // The toggle inverts once when the level first arrives, not while it stays.
    n->FTyp = stSchalter;
    // The last case left the surface at the edge. It is lowered to 0.1 m first, so that the rise
    // to 1.5 m is a new arrival. The second tick up there must not invert the bit back.
    const bool before = korvex::test::ImageBit(EAdr, 100, 0);
    t->Mischung.UserNeueFuellung(0.1);
    n->Tic6();
    t->Mischung.UserNeueFuellung(1.5);
    n->Tic6();
    n->Tic6();
    EXPECT_EQ(korvex::test::ImageBit(EAdr, 100, 0), !before);
    // Unbound it sees no level.
    n->FTarget.FTopf = nullptr;
    n->FTarget.FZugeordnet = false;
    n->FTyp = stSchliesser;
    n->Tic6();
    EXPECT_FALSE(korvex::test::ImageBit(EAdr, 100, 0));
    // Without a container the height is not a number, so it can't be mistaken for 0, which stands
    // for a surface exactly at the edge.
    EXPECT_TRUE(std::isnan(n->FHoeheUeNiveau_SI));
}

// ---- records ------------------------------------------------------------------------------

TEST_F(FluidSensors, EverySensorKeepsItsSettingsThroughTheFile) {
    auto* a = Sensor<TElAnalyse>("A", {0, 0, 0});
    a->FMediumNr = 7;
    a->FTarget.FWarnen = false;
    auto* f = Sensor<TElDurchFlussMesser>("F", {0, 0, 0});
    f->FDurchflussModus = dfWasserUhr;
    auto* l = Sensor<TElFuellStand>("L", {0, 0, 0});
    // Uses the setter so that the scale follows the kind. Reading the record must take over the
    // stored scale of 1.0 without applying the change of kind a second time.
    l->SetEinheit(feKG);
    auto* p = Sensor<TElDruckSensor>("P", {0, 0, 0});
    p->FTarget.FWarnen = false;
    auto* n = korvex::CreateElement<TElNiveau>();
    korvex::test::Bind(n->IntfBit(), "E 100.0");
    n->FTyp = stOeffner;
    n->FTarget.FWarnen = false;

    auto a2 = RoundTrip(*a);
    EXPECT_EQ(a2->FMediumNr, 7);
    EXPECT_FALSE(a2->FTarget.FWarnen);
    EXPECT_DOUBLE_EQ(a2->IntfMessung()->Scale_SI_digit(), 0.01);
    auto f2 = RoundTrip(*f);
    EXPECT_EQ(f2->FDurchflussModus, dfWasserUhr) << "kept in the reserve word";
    EXPECT_TRUE(f2->FTarget.FWarnen);
    auto l2 = RoundTrip(*l);
    EXPECT_EQ(l2->FEinheit, feKG);
    EXPECT_DOUBLE_EQ(l2->IntfMessung()->Scale_SI_digit(), 1.0);
    auto p2 = RoundTrip(*p);
    EXPECT_FALSE(p2->FTarget.FWarnen);
    EXPECT_DOUBLE_EQ(p2->IntfMessung()->Scale_SI_digit(), 10000.0);
    // The bit is cleared first, so the TRUE expected below can only come from the loaded switch.
    // Reading alone is not enough for that; EdiDoAfterLoad has to run.
    korvex::test::SetImageBit(EAdr, 100, 0, false);
    auto n2 = RoundTrip(*n);
    EXPECT_EQ(n2->FTyp, stOeffner);
    EXPECT_FALSE(n2->FTarget.FWarnen);
    n2->EdiDoAfterLoad();
    EXPECT_TRUE(korvex::test::ImageBit(EAdr, 100, 0)) << "a normally closed switch reads TRUE once loaded";

    // Writing accepts the number and reading refuses it. The exception is caught here and not
    // merely expected, because its text must name both the element and the medium.
    a->FMediumNr = 16;
    try {
        RoundTrip(*a);
        ADD_FAILURE() << "medium 16 was read";
    } catch (const korvex::EStreamCorrupt& e) {
        EXPECT_NE(std::string(e.what()).find("'A': Medium 16"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// ---- reactor ------------------------------------------------------------------------------

class Reaktor : public FluidSensors {
protected:
    // Puts the reactor 0.1 m inside the tank's corner in x and y. The height is a plant coordinate
    // and not relative to the tank, so a test can place it above or below the surface.
    TElReaktor* InTank(TElTopf* t, int32_t z_my) {
        auto* r = korvex::CreateElement<TElReaktor>();
        r->SetSize({50000, 50000, 50000});
        r->SetAbsPosOhneLastMove({t->FAbsPos.kx + 100000, t->FAbsPos.ky + 100000, z_my});
        return r;
    }
    // The reactor works with the virtual time that has passed since its last tick, so the clock
    // has to be moved before Tic3 is called.
    static void Lauf(TElReaktor* r, int64_t ms) {
        SimGlobals().FVirtualTime += ms;
        r->Tic3();
    }
};

// Whatever the fill, the rate of input becomes product, and the tank's level follows.
TEST_F(Reaktor, TheRateOfInputBecomesProductWhateverTheFill) {
    Medium(1000);
    Medium(500);
    // The reaction runs at 1e-6 m³ per second, so one second turns 1e-6 m³ of medium 0 into medium
    // 1 in a tank of 1 m³ just as in one of 2 m³.
    for (double fill : {1.0, 2.0}) {
        SCOPED_TRACE(fill);
        TElTopf* t = Tank("T", {0, 0, 0}, {M, M, 3 * M}, fill);
        TElReaktor* r = InTank(t, 100000);
        r->FSpeed_SI = 1e-6;
        Prepare();
        ASSERT_EQ(r->FTarget.FTopf, t);
        Lauf(r, 1000);
        EXPECT_NEAR(t->Mischung.GetAnteil(1), 1e-6, 1e-15);
        EXPECT_NEAR(t->Mischung.GetAnteil(0), fill - 1e-6, 1e-12);
        EXPECT_NEAR(t->Mischung.FMenge_m3, fill, 1e-12) << "factor 1 keeps the volume";
        Lauf(r, 0);
        EXPECT_NEAR(t->Mischung.GetAnteil(1), 1e-6, 1e-15) << "dt = 0 does nothing";
        // From here each part of input makes two parts of product. The second run takes 1e-6 and
        // adds 2e-6, which leaves 3e-6 of product in all and a volume larger by 1e-6.
        r->FNeuVolumen = 2;
        Lauf(r, 1000);
        EXPECT_NEAR(t->Mischung.FMenge_m3, fill + 1e-6, 1e-12) << "volume factor 2";
        EXPECT_NEAR(t->Mischung.BestimmeMasse_SI(), (fill - 2e-6) * 1000 + 3e-6 * 500, 1e-9) << "the mass follows";
        // Tank and reactor both leave the plant, or the next round's reactor would find two tanks
        // at the same place.
        t->MacheModulUnTot();
        r->MacheModulUnTot();
    }
}

TEST_F(Reaktor, AboveTheSurfaceOnlyWhenImmersedNothingHappensAndNoTimeAccumulates) {
    Medium(1000);
    Medium(500);
    TElTopf* t = Tank("T", {0, 0, 0}, {M, M, 2 * M}, 0.5);  // surface at 0.5 m
    TElReaktor* r = InTank(t, M);
    r->FSpeed_SI = 1e-6;
    r->FWennFeucht = true;
    Prepare();
    // Five seconds pass with the reactor at 1 m and the surface at 0.5 m. The tick converts
    // nothing but still has to take note of the time, or these seconds would be made up for once
    // the tank is full.
    Lauf(r, 5000);
    EXPECT_EQ(t->Mischung.GetAnteil(1), 0);
    t->Mischung.UserNeueFuellung(1.5);
    Lauf(r, 1000);
    EXPECT_NEAR(t->Mischung.GetAnteil(1), 1e-6, 1e-15) << "one second, not six";
    // The concentration mode stops when the input is gone; a scarce input limits the step.
    r->FKonzentration = true;
    // Setting single shares does not update the total, so BestimmeMenge must follow before the
    // reactor works with the mixture.
    t->Mischung.AllesNull();
    t->Mischung.SetAnteil(1, 1.5);
    t->Mischung.BestimmeMenge();
    Lauf(r, 1000);
    EXPECT_EQ(t->Mischung.GetAnteil(1), 1.5);
    r->FKonzentration = false;
    // One second would use 1e-6, but only 2e-7 is there. The step is cut to that amount, so the
    // input ends at exactly 0, never below, and the product grows by just 2e-7.
    t->Mischung.SetAnteil(0, 2e-7);
    t->Mischung.BestimmeMenge();
    Lauf(r, 1000);
    EXPECT_EQ(t->Mischung.GetAnteil(0), 0);
    EXPECT_NEAR(t->Mischung.GetAnteil(1), 1.5 + 2e-7, 1e-12);
}

TEST_F(Reaktor, TheReactorKeepsItsRecipeThroughTheFileAndRefusesABadAssignment) {
    auto* r = korvex::CreateElement<TElReaktor>();
    r->SetElName("R1");
    r->FInMedienZuordnung[1] = 3;
    // Sets the first input to 40 percent, which comes back from the record as the fraction 0.4.
    // BerechneAnteile then brings the calculated shares in line with the recipe.
    TElReaktor::SetzeRezept(r->FInAnteil, r->FInMedienZuordnung, 40);
    r->BerechneAnteile();
    r->FNeuVolumen = 1.5;
    r->FWennFeucht = true;
    auto back = RoundTrip(*r);
    EXPECT_DOUBLE_EQ(back->InAnteil1, 0.4);
    EXPECT_EQ(back->II2, 3);
    EXPECT_DOUBLE_EQ(back->FNeuVolumen, 1.5);
    EXPECT_TRUE(back->FWennFeucht);
    // As with the analyser's medium, 16 is written without complaint and refused on reading.
    r->FOutMedienZuordnung[5] = 16;
    try {
        RoundTrip(*r);
        ADD_FAILURE() << "the assignment was read";
    } catch (const korvex::EStreamCorrupt& e) {
        EXPECT_NE(std::string(e.what()).find("'R1': Medien-Zuordnung"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// ---- ultrasonic sensor --------------------------------------------------------------------

class UltraSchall : public FluidSensors {
protected:
    // A beam along x from the origin, 1 m long, 0.2 m above the floor.
    TElUltraSens* Beam() {
        auto* u = korvex::CreateElement<TElUltraSens>();
        u->ResizeLin({0, 0, 200000}, {M, 0, 200000});
        korvex::test::Bind(u->IntfMessung(), "EW 40");
        return u;
    }
    static TElDyn* Box(TVect pos, TVect size) {
        auto* d = korvex::CreateElement<TElDyn>();
        d->SetAbsPosOhneLastMove(pos);
        d->SetSize(size);
        return d;
    }
    // Cast to 16 bits with a sign, because a surface above the sensor gives a negative reading.
    static int16_t Plc() { return korvex::test::ImageWord(EAdr, 40); }
};

TEST_F(UltraSchall, NothingOnTheBeamGivesItsLengthOrZero) {
    TElUltraSens* u = Beam();
    u->Tic6();
    EXPECT_EQ(Plc(), 1000) << "1 m at 1 mm per digit";
    u->FSelMaxVal = false;
    u->Tic6();
    EXPECT_EQ(Plc(), 0);
}

TEST_F(UltraSchall, TheNearestProductOnTheBeamIsMeasuredByBisection) {
    TElUltraSens* u = Beam();
    // The farther box is made first, so a search that stopped at the first hit in the list would
    // give 600 instead of 300.
    Box({600000, -50000, 100000}, {100000, 100000, 200000});
    Box({300000, -50000, 100000}, {100000, 100000, 200000});
    Box({100000, 200000, 100000}, {100000, 100000, 200000});  // nearer, but off the beam
    u->Tic6();
    // The nearer box begins at 0.3 m; the bisection ends within a step of 1/21 m / 2^10.
    EXPECT_NEAR(Plc(), 300, 1);
}

TEST_F(UltraSchall, ABeamEndingInATankMeasuresDownToTheSurface) {
    Medium(1000);
    // 0.5 m³ on a base of 2 m² stands 0.25 m high. The sensor looks down from 1 m, so the distance
    // is 0.75 m or 750 digits. The box below has its top at 0.5 m and would give 500 if it
    // counted.
    TElTopf* t = Tank("T", {0, -M / 2, 0}, {2 * M, M, M}, 0.5);  // surface at 0.25 m
    auto* u = korvex::CreateElement<TElUltraSens>();
    u->ResizeLin({M / 2, 0, M}, {M / 2, 0, M / 10});
    korvex::test::Bind(u->IntfMessung(), "EW 40");
    Box({M / 2 - 50000, -50000, 400000}, {100000, 100000, 100000});  // the tank wins
    u->Tic6();
    EXPECT_EQ(Plc(), 750);
    // 2.2 m³ on 2 m² make a level of 1.1 m, which is 0.1 m above the sensor and reads as -100. The
    // distance is not held at 0.
    t->Mischung.UserNeueFuellung(2.2);  // above the sensor
    u->Tic6();
    EXPECT_EQ(Plc(), -100);
}

TEST_F(UltraSchall, TheSensorKeepsItsBeamAndCountThroughTheFile) {
    TElUltraSens* u = Beam();
    u->SetSensitive(33);
    u->FSelMaxVal = false;
    auto back = RoundTrip(*u);
    EXPECT_EQ(back->FSensitive, 33);
    EXPECT_FALSE(back->FSelMaxVal);
    EXPECT_EQ(back->AbsEndPoint(), (TVect{M, 0, 200000}));
    EXPECT_DOUBLE_EQ(back->IntfMessung()->Scale_SI_digit(), 0.001);
}

// A beam point beyond the plant's range is refused on loading with the point's place, as every
// other element's points are; loaded, such a beam would be written into a file that no longer
// loads. The sensor's record holds its beam's points once more after the element's own, and
// only that copy is damaged here.
TEST_F(UltraSchall, ABeamPointBeyondThePlantsRangeIsRefusedWithItsPlace) {
    // 123 m, in range: a beam climbing by it holds it as a coordinate of a beam point.
    constexpr int32_t mark = 123456789;
    // Each beam has the mark in just one coordinate of one point. The bad values go past the limit
    // on either side: the first is far above it, the second is the first value below the lower
    // end.
    struct Case {
        const char* what;
        TVect from, to;
        int32_t bad;
    } cases[] = {
        {"Startpunkt", {0, 0, mark}, {M, 0, 0}, 1801538885},
        {"Endpunkt", {0, 0, 0}, {M, 0, mark}, -MaxPlantCoord - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* u = korvex::CreateElement<TElUltraSens>();
        u->SetElName("Schall");
        u->ResizeLin(c.from, c.to);
        TZStream out;
        out.WriteOpenMemory();
        out.Put(*u);
        out.Close();
        std::vector<uint8_t> bytes = out.TakeBytes();
        uint8_t pattern[4], bad[4];
        // The number is turned into its four bytes as they lie in memory, the form in which it is
        // searched for and replaced in the record.
        std::memcpy(pattern, &mark, 4);
        std::memcpy(bad, &c.bad, 4);
        // Searching from the end finds the sensor's own copy of the point. The check after it
        // makes sure that an earlier copy exists, so the element's points stay intact and the
        // refusal comes from the sensor's part of the record.
        auto last = std::find_end(bytes.begin(), bytes.end(), pattern, pattern + 4);
        ASSERT_NE(last, bytes.end());
        ASSERT_NE(std::search(bytes.begin(), bytes.end(), pattern, pattern + 4), last) << "the element's own copy";
        std::copy(bad, bad + 4, last);
        TZStream in;
        in.ReadOpenMemory(std::move(bytes));
        try {
            in.GetAs<TElUltraSens>();
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string(c.what) + " ("), std::string::npos) << text;
            EXPECT_NE(text.find("von 'Schall' liegt außerhalb von ±1000000000 µm"), std::string::npos) << text;
        }
    }
}

}  // namespace
