// The thermal model in small plants: the curve's interpolation and its guards, the thermal
// mass's exchange and energy input by the textbook, the thermometer's units and the
// thermostat's hysteresis, the heater's energy per scan and its curve, and their records.

#include "ProcessFixture.h"

#include <cmath>

#include "core/FloatCell.h"
#include "core/ZStreamErrors.h"
#include "drives/AntrPumpHeiz.h"
#include "elements/process/ElThermik.h"
#include "signals/MethInfo.h"
#include "support/Signals.h"

using process_test::ProcessTest;

namespace {

// Positions and sizes in these tests are whole micrometres, so 40 * MM is 40000.
constexpr int32_t MM = 1000;  // micrometres per millimetre

class Thermik : public ProcessTest {
protected:
    // Makes a mass with its corner at pos, split into x by y by z cells. The plant keeps the
    // element; the pointer is only for use within the test.
    TElThermMasse* Masse(TVect pos, TVect size, int32_t x, int32_t y, int32_t z) {
        auto* m = korvex::CreateElement<TElThermMasse>();
        m->SetAbsPosOhneLastMove(pos);
        m->SetSize(size);
        m->SetTeilung(x, y, z);
        // Drops the undo entries the setup may have made, so that a test starts with an empty
        // list.
        UnDoList().Clear();
        return m;
    }
    // Writes one element by itself, without the plant around it, and reads it into a new object
    // that the caller owns; the original stays as it was. An exception from reading passes through
    // to the caller, which the test of the huge grids relies on.
    template <class T>
    std::unique_ptr<T> RoundTrip(T& el) {
        TZStream out;
        out.WriteOpenMemory();
        out.Put(el);
        out.Close();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        auto back = in.GetAs<T>();
        in.Close();
        return back;
    }
};

TEST_F(Thermik, TheCurveInterpolatesAndExtendsItsEndSegments) {
    auto* k = korvex::CreateElement<TElKennLinie>();
    EXPECT_EQ(k->Wert(50), 1.0) << "never initialised: no step";
    // A line from 0 to 40 over 0 to 100, so the slope is 0.4: 55 gives 22. Outside the range the
    // line goes on instead of stopping at the end values: -10 gives -4 and 150 gives 60.
    k->Init(0, 100, 0, 40);
    const struct {
        double x, y;
    } cases[] = {{-10, -4}, {0, 0}, {55, 22}, {100, 40}, {150, 60}};
    for (const auto& c : cases) EXPECT_NEAR(k->Wert(c.x), c.y, 1e-5) << c.x;
    k->SetPunktAnzahl(1);
    // One point has no segment and so no step to interpolate over. The curve then answers 1.0, as
    // it does before Init.
    k->BerechneXStep();
    EXPECT_EQ(k->Wert(30), 1.0) << "one point";
    k->SetPunktAnzahl(5);
    k->Init(0, 100, 0, 40);
    k->SetElName("Neue_Kennlinie_3");
    auto* other = korvex::CreateElement<TElKennLinie>();
    other->SetElName("Neue_Kennlinie_x");
    // The number after the 3 already in use; the name ending in "x" has no number and doesn't
    // disturb the count.
    EXPECT_EQ(NeuerKennLinienName(), "Neue_Kennlinie_4");
    auto back = RoundTrip(*k);
    EXPECT_EQ(back->FAnzahl, 5);
    EXPECT_NEAR(back->Wert(55), 22, 1e-5);
}

TEST_F(Thermik, TwoCellsExchangeByTheTextbookAndKeepTheirSum) {
    TElThermMasse* m = Masse({0, 0, 0}, {20 * MM, 10 * MM, 10 * MM}, 2, 1, 1);
    // Cuts off the exchange with the surroundings. Only then must the sum of the two cells stay at
    // 700.
    m->FLeitAussen = 0;
    m->Teta(0, 0, 0) = 300;
    m->Teta(1, 0, 0) = 400;
    m->LastVT = 0;
    // One short of the 1000 at which the exchange takes place. LastVT must stay too, so that the
    // time waited isn't lost.
    SimGlobals().FVirtualTime = 999;
    m->Tic3();
    EXPECT_EQ(m->Teta(0, 0, 0), 300) << "below the interval nothing happens";
    EXPECT_EQ(m->LastVT, 0);
    SimGlobals().FVirtualTime = 1000;
    m->Tic3();
    // 300.58 / 399.42 after the first exchange, then the second from the other side.
    EXPECT_NEAR(m->Teta(0, 0, 0), 301.153272, 1e-9);
    // Each exchange moves 0.0058 of the difference: 100 gives 0.58, then 399.42 - 300.58 = 98.84
    // gives 0.573272, and 399.42 - 0.573272 = 398.846728.
    EXPECT_NEAR(m->Teta(1, 0, 0), 398.846728, 1e-9);
    EXPECT_NEAR(m->Teta(0, 0, 0) + m->Teta(1, 0, 0), 700, 1e-9);
    // A very long interval exchanges at most half the difference per face.
    SimGlobals().FVirtualTime = 1000 + 100000000;
    m->Tic3();
    EXPECT_NEAR(m->Teta(0, 0, 0) + m->Teta(1, 0, 0), 700, 1e-9);
    // Without the bound, a share growing with the time would be 0.0058 x 100000 = 580 differences
    // at once, and the cells would swing far past each other.
    EXPECT_TRUE(std::isfinite(m->Teta(0, 0, 0)));
}

TEST_F(Thermik, EnergyRaisesTheCellsItCoversByTheTextbook) {
    // 1000 cm³ of water: 1000 W for 4.18 s gives 1 K.
    TElThermMasse* m = Masse({0, 0, 0}, {100 * MM, 100 * MM, 100 * MM}, 1, 1, 1);
    // The curve element serves only as a body with a position and a size; its curve plays no part
    // here.
    auto* probe = korvex::CreateElement<TElKennLinie>();
    probe->SetAbsPosOhneLastMove({10 * MM, 10 * MM, 10 * MM});
    probe->SetSize({5 * MM, 5 * MM, 5 * MM});
    m->Energiezufuhr(*probe, 1000 * 4.18, {});
    EXPECT_NEAR(m->Teta(0, 0, 0), 293.15 + 1, 1e-9);
    // A corner outside gives nothing; negative energy stops at 223.15 K.
    probe->SetAbsPosOhneLastMove({-MM, 0, 0});
    m->Energiezufuhr(*probe, 1e6, {});
    EXPECT_NEAR(m->Teta(0, 0, 0), 294.15, 1e-9);
    probe->SetAbsPosOhneLastMove({0, 0, 0});
    // Unbounded, this would cool 1000 cm³ by 1e9 / 4180, about 239000 K, far below absolute zero.
    m->Energiezufuhr(*probe, -1e9, {});
    EXPECT_EQ(m->Teta(0, 0, 0), 223.15);
    // A body reaching beyond the mass spreads over the cells inside only.
    TElThermMasse* g = Masse({0, 0, 0}, {40 * MM, 10 * MM, 10 * MM}, 4, 1, 1);
    // The probe covers 20 to 120 mm, the mass ends at 40 mm: cells 2 and 3 of 1 cm³ each share 2 x
    // 4.18 J, which warms them by 1 K.
    probe->SetAbsPosOhneLastMove({20 * MM, 0, 0});
    probe->SetSize({100 * MM, 5 * MM, 5 * MM});
    g->Energiezufuhr(*probe, 2 * 4.18, {});
    EXPECT_EQ(g->Teta(1, 0, 0), 293.15);
    EXPECT_NEAR(g->Teta(2, 0, 0), 293.15 + 4.18 * 1000 / (4.18 * 1000), 1e-9);
    double t = 0;
    EXPECT_FALSE(g->GiveTemperatur_K({40 * MM, 0, 0}, t)) << "the far face lies outside the cells";
    EXPECT_TRUE(g->GiveTemperatur_K({39 * MM, 0, 0}, t));
}

TEST_F(Thermik, AMassFollowsItsSizeBeforeTheFirstTickAndRefusesAHugeGrid) {
    auto* m = korvex::CreateElement<TElThermMasse>();
    m->FSize = {40 * MM, 40 * MM, 40 * MM};  // set without the editor
    auto* probe = korvex::CreateElement<TElKennLinie>();
    probe->SetSize({MM, MM, MM});
    m->Energiezufuhr(*probe, 4.18, {});
    EXPECT_NEAR(m->Teta(0, 0, 0), 293.15 + 1, 1e-9) << "cells of 10 mm: 1 cm³";
    // 101 x 100 x 100 = 1,010,000, just over the limit. A refused call leaves the former factors
    // in place.
    m->SetTeilung(101, 100, 100);
    EXPECT_EQ(m->DivX, 4) << "more than 1,000,000 cells are refused";
    // In 32 bits this product would wrap round to 2 and pass the limit, so the check can't rest on
    // a 32-bit multiplication.
    m->SetTeilung(2147483647, 2147483647, 2);
    EXPECT_EQ(m->DivX, 4) << "factors whose product overflows are refused too";
    struct Case {
        int32_t x, y, z;
        const char* text;
    };
    const Case cases[] = {
        {1000, 1000, 2, "Teilung 1000 x 1000 x 2"},
        {2147483647, 2147483647, 2147483647, "Teilung 2147483647 x 2147483647 x 2147483647"},
        {-1, 1, 1, "Teilung -1 x 1 x 1"},
    };
    for (const Case& c : cases) {
        // Written past SetTeilung, which would refuse such factors, so that the bad grid gets into
        // the record and the reading has to refuse it. -1 x 1 x 1 lies below the upper limit and
        // needs a check of its own.
        m->DivX = c.x;
        m->DivY = c.y;
        m->DivZ = c.z;
        try {
            RoundTrip(*m);
            ADD_FAILURE() << "the grid was read: " << c.text;
        } catch (const korvex::EStreamCorrupt& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

// A script sets every cell by "SET_TETA" (°C as a 32-bit float) and back to the
// surroundings by "RESET_TETA"; the poke list offers "Reset" under the same number.
TEST_F(Thermik, TheScriptNamesSetEveryCellAndResetToTheSurroundings) {
    TElThermMasse* m = Masse({0, 0, 0}, {10 * MM, 10 * MM, 10 * MM}, 2, 1, 1);
    // The language is global; the value from before is put back after the loop.
    const uint8_t sprache = UiLanguage;
    for (uint8_t language : {uint8_t{0}, uint8_t{1}}) {
        UiLanguage = language;
        TMethRec reset, teta;
        ASSERT_TRUE(m->EdiElemDeklaNameToOper("RESET_TETA", reset, nullptr)) << int(language);
        ASSERT_TRUE(m->EdiElemDeklaNameToOper("SET_TETA", teta, nullptr)) << int(language);
        auto get = [&](const TMethRec& r) {
            uint32_t v = 0;
            m->EdiElemNumGetMethod(static_cast<TPokeNum>(r.Adrs.ByteNr), r.Adrs.BitNr)(v);
            return v;
        };
        auto set = [&](const TMethRec& r, uint32_t v) {
            m->EdiElemNumSetMethod(static_cast<TPokeNum>(r.Adrs.ByteNr), r.Adrs.BitNr)(v);
        };
        set(teta, korvex::FloatCell(25.0f));
        // 25 °C is 25 + 273.15 = 298.15 K, in both cells.
        EXPECT_DOUBLE_EQ(m->Teta(0, 0, 0), 298.15);
        EXPECT_DOUBLE_EQ(m->Teta(1, 0, 0), 298.15);
        EXPECT_EQ(get(teta), korvex::FloatCell(25.0f)) << "the same bits back";
        set(teta, korvex::FloatCell(std::nanf("")));
        EXPECT_DOUBLE_EQ(m->Teta(0, 0, 0), 298.15) << "a NaN changes nothing";
        set(reset, 2);
        // Holds in the second round too, although the first one ended with 1 in this place.
        EXPECT_EQ(get(reset), 0u);
        EXPECT_DOUBLE_EQ(m->Teta(0, 0, 0), 298.15) << "only 1 resets";
        set(reset, 1);
        EXPECT_EQ(get(reset), 1u);
        EXPECT_DOUBLE_EQ(m->Teta(1, 0, 0), m->FTetaUmgebung_K);
    }
    UiLanguage = sprache;
    // Moves the cells away from the surroundings, so that the reset below has something to change.
    m->SetzeAlleTeta(350);
    auto list = m->PokeProcList();
    const TPoke* p = list->Find("Reset");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PNum, pnResetThermMasse);
    uint32_t one = 1;
    p->PAdr(one);
    EXPECT_DOUBLE_EQ(m->Teta(0, 0, 0), m->FTetaUmgebung_K);
}

TEST_F(Thermik, TheThermometerWritesItsUnitAndTheThermostatSwitchesWithHysteresis) {
    TElThermMasse* m = Masse({0, 0, 0}, {10 * MM, 10 * MM, 10 * MM}, 1, 1, 1);
    auto* th = korvex::CreateElement<TElThermometer>();
    th->SetAbsPosOhneLastMove({MM, MM, MM});
    korvex::test::Bind(th->IntfTeta(), "EW 10");
    const struct {
        TGradEinheit Einheit;
        double Teta_K, Scale;
        int16_t Plc;
    } cases[] = {{geCelsius, 310.15, 0.1, 370}, {geFahrenheit, 273.15, 1.0, 32}, {geKelvin, 300, 1.0, 300}};
    // 310.15 K is 37 °C, and 37 / 0.1 = 370 digits; 273.15 K is 0 °C, which is 32 °F.
    for (const auto& c : cases) {
        m->Teta(0, 0, 0) = c.Teta_K;
        th->FGradEinheit = c.Einheit;
        th->IntfTeta()->SetScale_SI_digit(c.Scale);
        th->Tic6();
        EXPECT_EQ(korvex::test::ImageWord(EAdr, 10), c.Plc) << int(c.Einheit);
    }
    th->SetAbsPosOhneLastMove({20 * MM, 0, 0});
    th->Tic6();
    EXPECT_EQ(korvex::test::ImageWord(EAdr, 10), 300) << "outside every mass it keeps its value";

    auto* ts = korvex::CreateElement<TElThermostat>();
    ts->SetAbsPosOhneLastMove({MM, MM, MM});
    korvex::test::Bind(ts->IntfBit(), "E 20.0");
    EXPECT_EQ(ts->FTyp, stOeffner);
    const struct {
        double Teta_K;
        bool Bit;
    } steps[] = {{323.2, false}, {320, false}, {318.1, true}, {320, true}};
    // The order matters: 320 K leaves the bit off when coming from above and on when coming from
    // below, since between the two switching points the last state stays.
    for (const auto& s : steps) {
        m->Teta(0, 0, 0) = s.Teta_K;
        ts->Tic6();
        EXPECT_EQ(korvex::test::ImageBit(EAdr, 20, 0), s.Bit) << s.Teta_K;
    }
    ts->SetSchaltPunkt_K(330);
    // The lower point follows the setter at a distance of 5 K: 330 - 5 = 325.
    EXPECT_DOUBLE_EQ(ts->FSchaltRunter_K, 325);
    auto back = RoundTrip(*ts);
    EXPECT_DOUBLE_EQ(back->FSchaltPunkt_K, 330);
    EXPECT_DOUBLE_EQ(back->FSchaltRunter_K, 325);
}

TEST_F(Thermik, TheHeaterGivesPowerTimesScanAndFollowsItsCurve) {
    TElThermMasse* m = Masse({0, 0, 0}, {100 * MM, 100 * MM, 100 * MM}, 1, 1, 1);
    auto* h = korvex::CreateElement<TElHeizung>();
    h->SetAbsPosOhneLastMove({MM, MM, MM});
    h->SetSize({MM, MM, MM});
    auto* d = dynamic_cast<TAntrHeizBit1*>(h->GetRunAntrieb1());
    ASSERT_NE(d, nullptr) << "the one-bit heating drive";
    d->SetMaxSpeed_SI_s(1000);
    korvex::test::Bind(d->IntfHeiz, "A 0.0");
    h->Tic3();
    EXPECT_EQ(m->Teta(0, 0, 0), 293.15) << "switched off";
    EXPECT_TRUE(h->FLpWirkungsGradVisible);
    korvex::test::SetImageBit(AAdr, 0, 0, true);
    EXPECT_DOUBLE_EQ(h->EnergieProScan(), 100) << "1000 W for 100 ms";
    h->Tic3();
    // 100 J into 1000 cm³ of water at 4180 J/K give about 0.024 K.
    EXPECT_NEAR(m->Teta(0, 0, 0), 293.15 + 100.0 / 4180, 1e-9);
    h->FBlock = true;
    h->Tic3();
    EXPECT_NEAR(m->Teta(0, 0, 0), 293.15 + 100.0 / 4180, 1e-9) << "blocked";
    // The default curve of a new heater curve: 1 at 0 °C down to 0 at 200 °C.
    auto* k = korvex::CreateElement<TElKennLinie>();
    k->Init(0, 200, 1, 0);
    h->FWirkungsGradLinie_C = k;
    // 373.15 K is 100 °C, the middle of the curve: 1 - 100 / 200 = 0.5.
    EXPECT_NEAR(h->GetWirkungsgrad_K(373.15f), 0.5, 1e-5);
    // Ends the curve while the heater still refers to it. The heater's pointer must be null
    // afterwards, or its next use would reach an object that is gone; k must not be used from here
    // on either.
    k->MacheModulUnTot();
    EXPECT_EQ(h->FWirkungsGradLinie_C, nullptr);
}

}  // namespace
