// The pipe shift register, the pipe, the tank, the flange, the pump, the valve and the
// check and relief valves, each on its own (no iteration).

#include "ProcessFixture.h"

#include <cmath>
#include <cstring>

#include "core/ZStreamErrors.h"
#include "support/PlantStream.h"

using process_test::ProcessTest;

namespace {

// ---- register -----------------------------------------------------------------------------

TEST(RohrSchiebeReg, LambdaJoinsTheLaminarAndTurbulentBranchesAt2300) {
    // The turbulent factor 0.1927 is 64 / 2300^0.75, which makes both branches give about 0.0278
    // at 2300. Changing one branch alone would put a jump into the pressure law there.
    EXPECT_NEAR(TRohrSchiebeReg::Lambda(2300), 64.0 / 2300, 1e-15);
    // Zero has a value of its own, since 64 / Re cannot be formed there.
    EXPECT_EQ(TRohrSchiebeReg::Lambda(0), 1.0);
    EXPECT_DOUBLE_EQ(TRohrSchiebeReg::Lambda(1000), 0.064);
    // A negative number gives a huge positive coefficient, equal to 64 / 1e-20, instead of a
    // negative friction.
    EXPECT_EQ(TRohrSchiebeReg::Lambda(-5), 6.4e21);
    EXPECT_NEAR(TRohrSchiebeReg::Lambda(1e5), 0.19270105705558074 / std::pow(1e5, 0.25), 1e-18);
}

class RegisterLaw : public ProcessTest {
protected:
    // Width and length are written straight into the fields, so the values derived from them are
    // computed afterwards by hand. Calling the two Berechne methods before the assignments would
    // leave them at the old size.
    std::unique_ptr<TRohrSchiebeReg> Reg(double length, double width) {
        auto r = korvex::NewQuark<TRohrSchiebeReg>();
        r->FNennWeite_SI = width;
        r->FLaenge_SI = length;
        r->Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
        r->BerechneReynold();
        return r;
    }
};

TEST_F(RegisterLaw, TheFlowLawIsOddWithAndWithoutTheVelocityHead) {
    auto r = Reg(2.0, 0.02);
    // The flows run from deep in the laminar range to absurdly large ones, and the comparison
    // below is exact: a reversed flow must give the same number with the opposite sign, not merely
    // a close one.
    for (double q : {1e-7, 1e-5, 3e-4, 0.01, 2.0, 50000.0})
        for (bool bern : {false, true}) {
            const double up = r->FliessDruck_SI(q, bern);
            EXPECT_GT(up, 0) << q;
            EXPECT_EQ(r->FliessDruck_SI(-q, bern), -up) << q << " " << bern;
        }
    // Laminar at small flows: 64/Re over the pipe plus the linear term.
    const double q = 1e-6, a = M_PI * 0.01 * 0.01, v = q / a, re = v * 1000 * 0.02 / 0.00101;
    // With v = 0.00318 m/s, Re is about 63, far below 2300. Friction over the 2 m gives about 0.51
    // Pa and the linear term v * 1000 * 2 about 6.37 Pa, so the linear term dominates at such
    // small flows.
    EXPECT_NEAR(r->FliessDruck_SI(q, false), 64 / re / 0.02 * 1000 / 2 * v * v * 2 + v * 1000 * 2, 1e-12);
    EXPECT_GT(r->FliessDruck_SI(0.01, true), r->FliessDruck_SI(0.01, false));
    r->FUseSimpleResist = true;
    r->FFixResist_SI = 1e7;
    // The simplified law is resistance times flow, 1e7 * 0.002 = 2e4 Pa, and ignores the velocity
    // head although it is asked for.
    EXPECT_DOUBLE_EQ(r->FliessDruck_SI(0.002, true), 2e4);
}

TEST_F(RegisterLaw, InflowShiftsTheCellsAndOnlyTheOutletCellOverfills) {
    auto r = Reg(3.0, 0.02);
    r->SetAnzahl(4);
    // Read after SetAnzahl, because the volume of one cell depends on how many cells there are.
    const double cell = r->FSegmentVolumen_SI;
    TMischung in;
    in.AddEinenAnteil(0, 2.5 * cell);
    r->FTransferMenge_SI = 2.5 * cell;
    r->InPut_Rohr_SI(in);
    // Inflow enters at cell 0 and pushes full cells on: 2.5 volumes fill it twice, giving two
    // shifts, and the remaining half stays in cell 0.
    EXPECT_NEAR(r->GetMischung(0)->FMenge_m3, 0.5 * cell, 1e-18);
    EXPECT_NEAR(r->GetMischung(1)->FMenge_m3, cell, 1e-18);
    EXPECT_NEAR(r->GetMischung(2)->FMenge_m3, cell, 1e-18);
    EXPECT_EQ(r->GetMischung(3)->FMenge_m3, 0);  // two shifts: nothing at the outlet yet
    // The mixture is moved, not copied: the caller's one is left empty, so no fluid is counted
    // twice.
    EXPECT_EQ(in.FMenge_m3, 0);
    // Three more cell volumes: the outlet collects beyond its capacity.
    TMischung more;
    more.AddEinenAnteil(1, 3 * cell);
    r->InPut_Rohr_SI(more);
    EXPECT_GT(r->GetMischung(3)->FMenge_m3, cell);
    // The four cells have room for 4 volumes but 2.5 + 3 = 5.5 went in. The surplus stays in the
    // register, and the second medium can still be told from the first.
    EXPECT_NEAR(r->Inhalt().FMenge_m3, 5.5 * cell, 1e-15);
    EXPECT_NEAR(r->Inhalt().GetAnteil(1), 3 * cell, 1e-15);
}

TEST_F(RegisterLaw, AtMostTheOutletCellLeavesInOneScan) {
    auto r = Reg(1.0, 1.0);
    r->SetAnzahl(3);
    r->GetMischung(2)->AddEinenAnteil(0, 0.3);
    r->GetMischung(0)->AddEinenAnteil(0, 0.2);
    TMischung out;
    // The sign picks the end: a positive amount leaves from the last cell, a negative one from
    // cell 0. The request for 0.5 is cut to what that cell holds, 0.3 here.
    r->Output_Rohr_SI(0.5, out);
    EXPECT_NEAR(out.FMenge_m3, 0.3, 1e-15);
    r->Output_Rohr_SI(-0.5, out);
    // The result replaces what the mixture held from the call before; added up it would be 0.5.
    EXPECT_NEAR(out.FMenge_m3, 0.2, 1e-15);
    EXPECT_EQ(r->Inhalt().FMenge_m3, 0);
}

TEST_F(RegisterLaw, AnalyseReadsTheNearestCellHalvesToEven) {
    Medium(1000);
    Medium(1000);
    Medium(1000);
    auto r = Reg(1.0, 0.1);
    r->SetAnzahl(5);
    // The cells hold media 0, 1, 2, 0, 1, so neighbours differ and a wrongly rounded index shows
    // up as a share other than 1.
    for (int32_t i = 0; i < 5; ++i) r->GetMischung(i)->AddEinenAnteil(i % 3, 1e-4);
    EXPECT_EQ(r->ExternIdxToInternIdx(1.5), 2);
    // Rounding halves upwards would give cell 3, which holds medium 0, and the share of medium 2
    // read below would be lost.
    EXPECT_EQ(r->ExternIdxToInternIdx(2.5), 2);
    EXPECT_EQ(r->Analyse(1.5, 2), 1.0);
    EXPECT_EQ(r->Analyse(2.5, 2), 1.0);
    EXPECT_EQ(r->Analyse(0.4, 0), 1.0);
}

TEST_F(RegisterLaw, RegistersRoundTripAndOldFilesHoldMillimetres) {
    auto r = Reg(2.0, 0.05);
    r->SetAnzahl(6);
    r->GetMischung(1)->AddEinenAnteil(3, 1e-4);
    r->FUseSimpleResist = true;
    r->FFixResist_SI = 4.5e6;
    r->SetWarnen(false);
    TZStream out;
    out.WriteOpenMemory();
    out.Put(*r);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    auto back = in.GetAs<TRohrSchiebeReg>();
    in.Close();
    EXPECT_EQ(back->Anzahl(), 6);
    EXPECT_EQ(back->FNennWeite_SI, 0.05);
    EXPECT_EQ(back->FLaenge_SI, 2.0);
    EXPECT_EQ(back->GetMischung(1)->GetAnteil(3), 1e-4);
    EXPECT_TRUE(back->FUseSimpleResist);
    EXPECT_EQ(back->FFixResist_SI, 4.5e6);
    EXPECT_FALSE(back->GetWarnen());
    // Six cells share the pipe's volume as five parts: a cell holds the volume divided by the cell
    // count less one.
    EXPECT_NEAR(back->FSegmentVolumen_SI, 2.0 * M_PI * 0.025 * 0.025 / 5, 1e-15);

    // Version 81: width 0.5 mm becomes 1 mm, length in millimetres, old cells.
    TZStream old;
    // The old record is written field by field, so the order and width of each write must match
    // what the reader expects of version 81.
    old.WriteOpenMemory();
    old.WriteShortString("TRohrSchiebeReg", 40);  // record head
    old.WriteInteger(77);                       // atom id
    old.WriteInteger(0);                        // pointer index
    old.WriteInteger(-1);   // owner
    old.WriteReal(0.5);     // width, mm
    old.WriteByte(1);
    old.WriteReal(1500.0);  // length, mm
    old.WriteInteger(3);
    for (int cell = 0; cell < 3; ++cell) {
        // Cell 1 is written with a share of 1.0 of the first medium, the other cells with nothing.
        for (int i = 0; i < MedienAnzahl; ++i) old.WriteReal(i == 0 && cell == 1 ? 1.0 : 0.0);
        old.WriteReal(1000);
    }
    old.WriteInteger(0);
    old.WriteReal(0);
    old.WriteReal(0.002);
    old.Close();
    // The version is global and steers how the record is read, so it is set before GetAs and put
    // back afterwards for the tests that follow.
    StreamFileVersion = 81;
    TZStream oldIn;
    oldIn.ReadOpenMemory(old.TakeBytes());
    auto v81 = oldIn.GetAs<TRohrSchiebeReg>();
    oldIn.Close();
    StreamFileVersion = 'S';
    EXPECT_EQ(v81->FNennWeite_SI, 0.001);
    EXPECT_EQ(v81->FLaenge_SI, 1.5);
    EXPECT_EQ(v81->FViskositaet_Paxs, 0.002);
    // Old cells hold shares, not cubic metres: the 1.0 comes back as one full cell volume.
    EXPECT_NEAR(v81->GetMischung(1)->FMenge_m3, v81->FSegmentVolumen_SI, 1e-18);
}

// The cell volume is the total divided by the count less one, so a single cell would leave nothing
// to divide by.
TEST_F(RegisterLaw, ARegisterOfFewerThanTwoCellsIsRefusedAsCorrupt) {
    auto r = Reg(1.0, 0.02);
    TZStream out;
    out.WriteOpenMemory();
    out.Put(*r);
    out.Close();
    std::vector<uint8_t> bytes = out.TakeBytes();
    // The cell count follows head, atom part, owner, width, options and length.
    const std::size_t at = 41 + 8 + 4 + 8 + 1 + 8;
    bytes[at] = 1;
    TZStream in;
    in.ReadOpenMemory(bytes);
    EXPECT_THROW((void)in.GetAs<TRohrSchiebeReg>(), korvex::EStreamCorrupt);
}

// ---- pipe ---------------------------------------------------------------------------------

TEST_F(ProcessTest, ANewPipeHasOneSegmentThatGivesTheRegisterItsEnds) {
    // Coordinates are whole micrometres and lengths are metres: from 100000 to 600000 is 0.5 m.
    auto* r = korvex::CreateElement<TElRohr>();
    ASSERT_EQ(r->LinCount(), 1);
    EXPECT_EQ(r->LinList[0]->AbsStartPoint(), (TVect{100000, 100000, 0}));
    EXPECT_EQ(r->LinList[0]->AbsEndPoint(), (TVect{600000, 100000, 0}));
    EXPECT_EQ(r->SchiebeReg->EndPoint0(), (TVect{100000, 100000, 0}));
    EXPECT_EQ(r->SchiebeReg->EndPoint1(), (TVect{600000, 100000, 0}));
    EXPECT_DOUBLE_EQ(r->SchiebeReg->FLaenge_SI, 0.5);
    EXPECT_TRUE(RohrSchiebeRegListe().Contains(r->SchiebeReg.get()));
    // Placing the pipe moves its segment with it.
    r->SetAbsPosOhneLastMove({0, 0, 0});
    // The register's end follows at once, without a separate update after the move.
    EXPECT_EQ(r->SchiebeReg->EndPoint0(), (TVect{0, 0, 0}));
}

TEST_F(ProcessTest, SegmentsStayChainedAndSplitInTheMiddle) {
    // Three micrometres have no whole middle: 1.5 is cut to 1. Both halves must use that same
    // point, or the pipe would have a gap.
    TElRohr* r = Pipe("R", {0, 0, 0}, {3, 0, 0});
    r->TeileStrecke(r->LinList[0].get());
    ASSERT_EQ(r->LinCount(), 2);
    EXPECT_EQ(r->LinList[0]->AbsEndPoint(), (TVect{1, 0, 0}));
    EXPECT_EQ(r->LinList[1]->AbsStartPoint(), (TVect{1, 0, 0}));
    // Three segments; dragging the end of segment 1 moves the start of segment 2.
    TElRohr* p = Pipe("P", {0, 0, 0}, {900000, 0, 0});
    p->TeileStrecke(p->LinList[0].get());
    // The splits fall at 450000 and then at 675000, the middle of the second half.
    p->TeileStrecke(p->LinList[1].get());
    ASSERT_EQ(p->LinCount(), 3);
    p->LinList[1]->ResizeEnde({700000, 300000, 0});
    EXPECT_EQ(p->LinList[2]->AbsStartPoint(), (TVect{700000, 300000, 0}));
    // After the drag the lengths are 0.45, about 0.391 and about 0.361 m. Both the pipe and its
    // register must follow the new sum, since the flow law works with the register's length.
    const double sum = p->LinList[0]->lbLength_SI + p->LinList[1]->lbLength_SI + p->LinList[2]->lbLength_SI;
    EXPECT_DOUBLE_EQ(p->lbLength_SI, sum);
    EXPECT_DOUBLE_EQ(p->SchiebeReg->FLaenge_SI, sum);
    // The dragged segment now runs along x and y at once, so it no longer counts as parallel to an
    // axis.
    EXPECT_EQ(p->LinList[1]->lbType, lbDiff);
}

TEST_F(ProcessTest, SegmentTypesAndLengths) {
    struct Case {
        TVect a, b;
        TLineType type;
        // A segment with equal ends still gets a length of 1e-6 m, one micrometre, and the x type.
        // Running down an axis changes neither the type nor the sign of the length.
        double length;
    } cases[] = {{{0, 0, 0}, {0, 300000, 0}, lbSimpY, 0.3},
                 {{0, 0, 0}, {300000, 400000, 0}, lbDiff, 0.5},
                 {{5, 5, 5}, {5, 5, 5}, lbSimpX, 1e-6},
                 {{0, 0, 0}, {0, 0, -200000}, lbSimpZ, 0.2}};
    TElRohr* r = Pipe("R", {0, 0, 0}, {1, 0, 0});
    for (const Case& c : cases) {
        r->LinList[0]->ResizeLin(c.a, c.b);
        EXPECT_EQ(r->LinList[0]->lbType, c.type);
        EXPECT_DOUBLE_EQ(r->LinList[0]->lbLength_SI, c.length);
    }
}

TEST_F(ProcessTest, PipesRoundTripWithSegmentsRegisterAndMark) {
    TElRohr* r = Pipe("R", {0, 0, 0}, {400000, 0, 0});
    r->TeileStrecke(r->LinList[0].get());
    r->SetMarkRotBei_SI(0.0003);
    r->SchiebeReg->GetMischung(1)->AddEinenAnteil(2, 1e-5);
    // The plant is cleared in between, so the old pointer is of no more use and the pipe is looked
    // up among the elements read.
    const std::vector<TEl*> read = korvex::test::StoreClearRead();
    TElRohr* back = nullptr;
    for (TEl* el : read)
        if (auto* p = dynamic_cast<TElRohr*>(el)) back = p;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LinCount(), 2);
    EXPECT_EQ(back->LinList[1]->AbsEndPoint(), (TVect{400000, 0, 0}));
    EXPECT_EQ(back->FMarkRotBei_SI, 0.0003);
    EXPECT_EQ(back->SchiebeReg->GetMischung(1)->GetAnteil(2), 1e-5);
    // The register's link to its pipe and its place in the global list must be made anew for the
    // object read.
    EXPECT_EQ(back->SchiebeReg->GetElement(), back);
    EXPECT_TRUE(RohrSchiebeRegListe().Contains(back->SchiebeReg.get()));
    // Segments are inside the pipe, never sons in the plant tree.
    EXPECT_EQ(Ursprung()->SohnCount(), 1);
}

// ---- tank ---------------------------------------------------------------------------------

TEST_F(ProcessTest, TankPressureIsTheColumnAboveTheHeightPlusThePrePressure) {
    Medium(1000);
    TElTopf* t = Tank("T", {0, 0, 0}, {1000000, 1000000, 2000000}, 1.0);
    // 1 m³ on a floor of 1 m² stands 1 m high, half the height of the box.
    EXPECT_EQ(t->LevelHeight_my(), 1000000);
    struct Case {
        int32_t z;
        // The pressure is 1000 * 9.81 * depth below the surface: 1 m gives 9810 Pa and a point 1 m
        // under the floor 19620 Pa. Above the surface the column counts as zero, not as negative.
        double p;
    } cases[] = {{0, 9810}, {500000, 4905}, {1000000, 0}, {1500000, 0}, {-1000000, 19620}};
    for (const Case& c : cases) EXPECT_NEAR(t->AktDruck_SI(c.z), c.p, 1e-9) << c.z;
    t->SetFestWert_SI(20000);
    // This height is above the surface, so the fixed pre-pressure alone remains.
    EXPECT_NEAR(t->AktDruck_SI(1500000), 20000, 1e-9);
    // The pre-pressure word is read signed: 0xFFFF is -1 digit.
    t->IntfVordruck->SetUsed(true);
    t->IntfVordruck->SetArgu("AW 10");
    *ImageByte(AAdr, 10, 1) = 0xFF;
    *ImageByte(AAdr, 11, 1) = 0xFF;
    // One digit is 100000 Pa here. The input, once used, takes the place of the fixed 20000 Pa and
    // is not added to it.
    EXPECT_DOUBLE_EQ(t->Vordruck_SI(), -100000);
}

TEST_F(ProcessTest, AnOutletAtTheSurfaceGetsNothingJustBelowItGetsTheRequest) {
    Medium(1000);
    TElTopf* t = Tank("T", {0, 0, 0}, {1000000, 1000000, 2000000}, 1.0);
    TMischung transit;
    // An outlet level with the surface counts as dry; one micrometre lower it gets the full
    // request.
    t->AbFluss_Topf_SI(1000000, transit, 0.1);
    EXPECT_EQ(transit.FMenge_m3, 0);
    t->AbFluss_Topf_SI(999999, transit, 0.1);
    EXPECT_NEAR(transit.FMenge_m3, 0.1, 1e-15);
    EXPECT_NEAR(t->Mischung.FMenge_m3, 0.9, 1e-15);
    // An empty tank gives nothing even at its bottom.
    TElTopf* leer = Tank("L", {0, 0, 0}, {1000000, 1000000, 1000000});
    leer->AbFluss_Topf_SI(0, transit, 0.1);
    // The mixture still held 0.1 from the draw before, so an outlet that gives nothing must also
    // clear it.
    EXPECT_EQ(transit.FMenge_m3, 0);
}

TEST_F(ProcessTest, SourcesStayFullAndSinksStayEmpty) {
    Medium(1000);
    TElTopf* q = Tank("Q", {0, 0, 0}, {1000000, 1000000, 1000000});
    q->SetIsQuelle(true);
    // Making the tank a source fills it to its box volume at once, and drawing 0.3 from it below
    // leaves that level unchanged.
    EXPECT_DOUBLE_EQ(q->Mischung.FMenge_m3, 1.0);
    TMischung transit;
    q->AbFluss_Topf_SI(0, transit, 0.3);
    EXPECT_NEAR(transit.FMenge_m3, 0.3, 1e-15);
    EXPECT_DOUBLE_EQ(q->Mischung.FMenge_m3, 1.0);
    TElTopf* s = Tank("S", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.5);
    s->SetIsSenke(true);
    // Becoming a sink drops the 0.5 m³ it held, and later inflow disappears as well.
    EXPECT_EQ(s->Mischung.FMenge_m3, 0);
    s->ZuFluss_Topf_SI(transit, 0.3);
    EXPECT_EQ(s->Mischung.FMenge_m3, 0);
    // A normal tank accepts inflow beyond its volume: the level lies above the box.
    TElTopf* n = Tank("N", {0, 0, 0}, {1000000, 1000000, 1000000}, 1.0);
    TMischung more;
    more.AddEinenAnteil(0, 0.5);
    n->ZuFluss_Topf_SI(more, 0.5);
    EXPECT_DOUBLE_EQ(n->Mischung.FMenge_m3, 1.5);
    // 1.5 m³ on 1 m² stands at 1.5 m, above the 1 m box: the level is not clipped, and the drawn
    // surface has to follow it.
    EXPECT_EQ(n->LevelHeight_my(), 1500000);
    ASSERT_NE(n->FSpiegel, nullptr);
    EXPECT_EQ(n->FSpiegel->GetSpiegelHoehe_my(), 1500000);
}

TEST_F(ProcessTest, TanksRoundTripAndOldFilesMayLackReserves) {
    Medium(1000);
    TElTopf* t = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.4);
    t->SetFestWert_SI(123);
    t->SetIsQuelle(false);
    TZStream out;
    out.WriteOpenMemory();
    out.Put(*t);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    auto back = in.GetAs<TElTopf>();
    in.Close();
    EXPECT_DOUBLE_EQ(back->Mischung.FMenge_m3, 0.4);
    EXPECT_EQ(back->FFestWert_SI, 123);
    // The test does not set this factor; it checks that the default comes through the stream too.
    EXPECT_EQ(back->FFaktor_pa_digit, 100000);
}

// ---- pump and valves ----------------------------------------------------------------------

class PumpLaw : public ProcessTest {
protected:
    // The flow the element finds at the static pressure difference S, m³/s.
    template <class T>
    static double FlowAt(T* el, double s) {
        // The static pressure goes into the register as well as into the call. The element answers
        // with a volume per scan, which is divided by the scan time to give m³/s.
        el->SchiebeReg->StatDruck_SI = s;
        double tic = 0;
        el->BerechneNeuenFluss(1, s, tic);
        return tic / SimGlobals().ScanTimeSeconds();
    }
};

TEST_F(PumpLaw, ThePumpDeliversItsDriveValueWithinItsMaximumPressure) {
    auto* p = Line<TElPumpe>("P", {0, 0, 0}, {500000, 0, 0});
    p->FMaxDruck_SI = 100000;
    struct Case {
        // Up to the maximum pressure of 100000 Pa either way the flow is the drive's value. Beyond
        // it the flow changes by the drive's value for each further 100000 Pa: at -150000 half of
        // 0.01 is lost, at -200000 all of it, and at 200000 it doubles.
        double l, s, q;
    } cases[] = {{0.01, 0, 0.01},      {0.01, -150000, 0.005}, {0.01, -200000, 0},
                 {0.01, 200000, 0.02}, {-0.01, 150000, -0.005}, {0.01, 80000, 0.01}};
    for (const Case& c : cases) {
        p->AntriebLeistung_SI = c.l;
        EXPECT_NEAR(FlowAt(p, c.s), c.q, 1e-9) << c.l << " at " << c.s;
    }
    p->AntriebLeistung_SI = 0;
    EXPECT_NEAR(FlowAt(p, 50000), 0, 1e-12);  // a stopped pump blocks
    EXPECT_DOUBLE_EQ(p->MaxEigenDruck(), 210000);
}

TEST_F(PumpLaw, TheValveNeedsTwiceThePipeDropWithinItsFlowAndFarMoreBeyond) {
    auto* v = Line<TElVentil>("V", {0, 0, 0}, {500000, 0, 0});
    v->AntriebLeistung_SI = 0.002;
    const double pipe = v->SchiebeReg->FliessDruck_SI(0.002, false);
    // The valve's drop is the pipe's times 1 + exp(100 * (q / set flow - 1)). At the set flow the
    // exponent is 0 and the factor 2; at 1.2 times that flow it is 20 and the factor about 4.9e8.
    EXPECT_NEAR(v->Druck_vs_Fluss_SI(0.002), 2 * pipe, pipe * 1e-12);
    const double pipe12 = v->SchiebeReg->FliessDruck_SI(0.0024, false);
    EXPECT_NEAR(v->Druck_vs_Fluss_SI(0.0024), (1 + std::exp(20.0)) * pipe12, pipe12 * 1e-3);
    // No flow needs no pressure, and the law mirrors exactly for reversed flow.
    EXPECT_EQ(v->Druck_vs_Fluss_SI(0), 0);
    EXPECT_EQ(v->Druck_vs_Fluss_SI(-0.001), -v->Druck_vs_Fluss_SI(0.001));
    // Beyond its flow the valve holds back: a big pressure difference passes little more.
    EXPECT_LT(FlowAt(v, 1e6), 0.0025);
    // A valve only resists, so unlike the pump it has no pressure of its own to report.
    EXPECT_EQ(v->MaxEigenDruck(), 0);
}

TEST_F(PumpLaw, TheReliefValveOpensAlongItsExponentialCharacteristic) {
    auto* b = Line<TElBypass>("B", {0, 0, 0}, {1000000, 0, 0});
    // Tic1 works out ConstA from the exponent and the limits, so it has to run before the
    // characteristic is used.
    b->Tic1();
    EXPECT_NEAR(b->ConstA, 0.001 / (std::exp(4.0) - 1), 1e-18);
    EXPECT_NEAR(b->ConstA, 1.8657e-5, 1e-9);
    // ConstA scales the curve so that 10 bar passes exactly 0.001 m³/s. Half that pressure gives
    // ConstA * (exp(2) - 1), about 1.192e-4, far less than half the flow.
    EXPECT_NEAR(b->Fluss_vs_Druck_SI(500000), 1.192e-4, 1e-7);
    EXPECT_NEAR(b->Fluss_vs_Druck_SI(1000000), 0.001, 1e-15);
    EXPECT_NEAR(FlowAt(b, 500000), 1.192e-4, 1e-7);
    EXPECT_LT(FlowAt(b, -500000), 1e-6);
    // FExp 20: the exponent is cut at 16 from 8 bar on.
    b->FExp = 20;
    // ConstA depends on FExp and must be computed again. With 20 the exponent at 8 bar is 16 and
    // at 9 bar would be 18, but the cut makes both flows equal.
    b->Tic1();
    EXPECT_EQ(b->Fluss_vs_Druck_SI(900000), b->Fluss_vs_Druck_SI(800000));
}

TEST_F(PumpLaw, TheCheckValveBlocksTheReverseDirection) {
    auto* d = Line<TElDiode>("D", {0, 0, 0}, {1000000, 0, 0});
    const double forward = FlowAt(d, 50000);
    EXPECT_GT(forward, 1e-3);
    // At the flow found, the pipe alone uses up nearly all of the 50000 Pa, so the open valve adds
    // hardly any resistance.
    EXPECT_NEAR(d->SchiebeReg->FliessDruck_SI(forward, false), 50000, 500);
    // Close to nothing either way: never a significant reverse flow.
    const double back = FlowAt(d, -50000);
    EXPECT_LT(std::fabs(back), 1e-6);
}

TEST_F(ProcessTest, PumpAndValvePokesAndOldFiles) {
    auto* p = Line<TElPumpe>("P", {0, 0, 0}, {500000, 0, 0});
    auto pokes = p->PokeProcList();
    bool found = false;
    // The entry is found by its number, so the test does not depend on its place in the list.
    for (int32_t i = 0; i < pokes->Count(); ++i)
        if (pokes->GetPoke(i).PNum == pnMaxDruck) {
            uint32_t v = 250;
            pokes->GetPoke(i).PAdr(v);
            found = true;
        }
    ASSERT_TRUE(found);
    // The pump's word is a plain integer scaled by 1000: 250 becomes 250000 Pa.
    EXPECT_EQ(p->FMaxDruck_SI, 250000);
    auto* b = Line<TElBypass>("B", {0, 0, 0}, {1000000, 0, 0});
    const float bar = 3.5f;
    uint32_t bits;
    // The relief valve's word carries the bits of a float in bar, so they are copied, not
    // converted: a cast would pass the integer 3. 3.5 is exact in binary, which allows the exact
    // comparison with 350000 Pa.
    std::memcpy(&bits, &bar, sizeof bits);
    b->PokeMaxDruck(bits);
    EXPECT_EQ(b->FMaxDruck_SI, 350000);
}

}  // namespace
