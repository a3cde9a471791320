// The fluid sensors, the level switch, the thermometer and thermostat, the reactor and the
// ultrasonic sensor read from records written byte by byte in the layouts of older files:
// version 'R' (signals without their scale, the scale in the element's own part) and the
// layouts before it (the signal in its old operand record, old unit codes). A broken old
// record is refused with the element's name and the place.

#include "ProcessFixture.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/Meldungen.h"
#include "core/ZStreamErrors.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElThermik.h"
#include "elements/process/ElUltraSens.h"
#include "elements/signal/OldLayouts.h"
#include "support/Signals.h"

using process_test::ProcessTest;
using process_test::TOldRecord;

namespace {

using TWriter = std::function<void(TZStream&)>;

// The operand record of files before version 'R': the 8-byte address, from 'O' on symbol
// and comment.
void WriteOldOperand(TZStream& s, int32_t version, const std::string& sym = {}) {
    // Three words and two bytes, all zero, make up the eight address bytes.
    for (int i = 0; i < 3; ++i) s.WriteWord(0);
    s.WriteByte(0);
    s.WriteByte(0);
    // Versions are compared as character codes. 'O' is 79, so a record of version 81 carries the
    // two strings, while 75 and 60 end after the address.
    if (version >= 'O') {
        s.WriteString(sym);
        s.WriteString("");
    }
}

// A signal in the old layout: its operand, from 69 on two reserved words, from 70 on a
// second operand that is no longer used.
void WriteOldSignal(TZStream& s, int32_t version, const std::string& sym = {}) {
    WriteOldOperand(s, version, sym);
    if (version >= 69) {
        s.WriteInteger(0);
        s.WriteInteger(0);
    }
    // Written without the symbol, so a symbol found after loading can only have come from the
    // first operand.
    if (version >= 70) WriteOldOperand(s, version);
}

// The two reserved 32-bit words that records carry from version 69 on.
void WriteReserves69(TZStream& s, int32_t version) {
    if (version >= 69) {
        s.WriteDWord(0);
        s.WriteDWord(0);
    }
}

// The bit part of a bit element in version 'R' after its signal list: contact type,
// a dropped flag, active and change colour, options and reserves.
void WriteBitPartR(TZStream& s, TSchalterTypV33 typ) {
    // The order of these fields is the format. One left out would shift whatever the caller writes
    // next, such as the warning of the level switch or the set point of the thermostat.
    s.WriteOrdinalOf(typ);
    s.WriteBoolean(false);
    s.WriteColor(0x00FF00);
    s.WriteColor(0x808080);
    s.WriteWord(0);
    s.WriteWord(0);
    s.WriteDWord(0);
}

// Shared path of the tests: Make creates the element, a writer lambda supplies the bytes of its
// own part, and Load or Refused reads the record back as a file of the given version. The tests
// then compare the element that was read, not the one they made.
class OldRecords : public ProcessTest {
protected:
    template <class T>
    T* Make(const std::string& name) {
        auto* el = korvex::CreateElement<T>();
        el->SetElName(name);
        // Each element starts with an empty undo list, whatever creating and naming it may have
        // entered there.
        UnDoList().Clear();
        return el;
    }
    // `el`'s static part, then (for 'R') its signals, then `own`, read back as a file of
    // `version`, with the steps that follow loading a plant.
    template <class T>
    T* Load(T& el, int32_t version, const TWriter& own, int32_t elemVer = -1) {
        TOldRecord record(el, version, own);
        // Only the test on the first element version passes a number here; the others hand on -1.
        record.ElemVer = elemVer;
        T* back = record.template Read<T>();
        // This step is part of what is tested: the level switch is expected to have set its input
        // bit by the time Load returns.
        if (back) back->EdiDoAfterLoad();
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // and the pointer is still returned.
        EXPECT_NE(back, nullptr);
        return back;
    }
    // The text of a refused record, or "" when it was read.
    template <class T>
    std::string Refused(T& el, int32_t version, const TWriter& own) {
        try {
            Load(el, version, own);
        } catch (const korvex::EStreamCorrupt& e) {
            // Only EStreamCorrupt is turned into text. Any other exception leaves this function
            // and fails the test, so a refusal of the wrong kind does not pass as the expected
            // one.
            return e.what();
        }
        return "";
    }
};

// ---- fluid sensors ------------------------------------------------------------------------

TEST_F(OldRecords, TheAnalyserTakesItsScaleMediumAndWarningFromEachLayout) {
    // Each row pairs a writer with the values that must come out of it. The rows differ in layout
    // as well as in content, so a field read at the wrong place shows up as a wrong value in a
    // later field.
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        int8_t medium;
        double scale;
        bool warnen;
        uint32_t reserve1;
    } cases[] = {
        {"'R': scale, medium, warning in four bytes", 'R',
         [](TZStream& s) {
             s.WriteReal(0.5);
             s.WriteShortInt(3);
             // The warning is the first of four bytes. The other three are deliberately not zero:
             // a reader that took all four as one number would see a warning here.
             s.WriteBoolean(false);
             s.WriteByte(1);
             s.WriteWord(0xFFFF);
         },
         3, 0.5, false, 0},
        {"75: old signal, flag bit 2, reserves", 75,
         [](TZStream& s) {
             WriteOldSignal(s, 75);
             s.WriteReal(0.25);
             s.WriteShortInt(15);
             // Bit 2 of the flag byte, value 4, switches the warning on. Of the two reserves that
             // follow, the first must arrive in AnalyseReserve1, hence the different values 11 and
             // 22.
             s.WriteByte(4);
             s.WriteWord(0);
             s.WriteDWord(11);
             s.WriteDWord(22);
         },
         15, 0.25, true, 11},
        {"60: no reserves, flag bit 2 clear", 60,
         [](TZStream& s) {
             WriteOldSignal(s, 60);
             s.WriteReal(0.02);
             s.WriteShortInt(0);
             // Bits 0 and 1 are set and bit 2 is clear, so a reader that tests for any nonzero
             // byte would wrongly find a warning.
             s.WriteByte(3);
             s.WriteWord(0);
         },
         0, 0.02, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = Make<TElAnalyse>("A");
        auto* back = Load(*a, c.version, c.own);
        EXPECT_EQ(back->FMediumNr, c.medium);
        EXPECT_DOUBLE_EQ(back->IntfMessung()->Scale_SI_digit(), c.scale);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
        EXPECT_EQ(back->AnalyseReserve1, c.reserve1);
        EXPECT_TRUE(back->FTarget.FNehmeRohr && back->FTarget.FNehmeTopf);
    }
    // Medium 16 is one past the highest number, 15. The rest of the record is well formed, so the
    // refusal can only come from the medium, and its text must name the element, the value and the
    // position in the stream.
    auto* a = Make<TElAnalyse>("Kaputt");
    const std::string text = Refused(*a, 75, [](TZStream& s) {
        WriteOldSignal(s, 75);
        s.WriteReal(0.01);
        s.WriteShortInt(16);
        s.WriteByte(0);
        s.WriteWord(0);
        s.WriteDWord(0);
        s.WriteDWord(0);
    });
    EXPECT_NE(text.find("'Kaputt': Medium 16"), std::string::npos) << text;
    EXPECT_NE(text.find("position"), std::string::npos) << text;
}

TEST_F(OldRecords, TheFlowMeterTurnsItsOldUnitCodeIntoModeAndScale) {
    const auto old = [](int32_t version, uint8_t code, double v) {
        // Captures by value, because the writer runs after this lambda has returned and its
        // parameters are gone.
        return [=](TZStream& s) {
            WriteOldSignal(s, version);
            s.WriteByte(code);
            s.WriteReal(v);
            WriteReserves69(s, version);
        };
    };
    // Codes 0 to 2 select the flow mode and 3 to 5 the volume mode. The value is converted along
    // with it: 36 with code 1 gives 36 / 3600 = 0.01, and 60 with code 2 gives 60 / 60000 = 0.001.
    // The old layouts hold no warning flag, and the warning comes out on.
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        TDurchflussModus modus;
        double scale;
        bool warnen;
    } cases[] = {
        {"'R': scale and warning in four bytes", 'R',
         [](TZStream& s) {
             s.WriteReal(0.004);
             s.WriteBoolean(false);
             s.WriteByte(0);
             s.WriteWord(0);
         },
         dfDurchfluss, 0.004, false},
        {"µl of flow", 75, old(75, 0, 2000), dfDurchfluss, 0.002, true},
        {"l/h", 75, old(75, 1, 36), dfDurchfluss, 0.01, true},
        {"ml/min", 75, old(75, 2, 60), dfDurchfluss, 0.001, true},
        {"µl of volume", 75, old(75, 3, 5000), dfWasserUhr, 0.005, true},
        {"ml of volume", 60, old(60, 4, 2), dfWasserUhr, 0.002, true},
        {"m³", 60, old(60, 5, 0.5), dfWasserUhr, 0.5, true},
        {"an unknown code leaves the signal's own scale", 75, old(75, 9, 7), dfDurchfluss, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Make<TElDurchFlussMesser>("F");
        auto* back = Load(*f, c.version, c.own);
        EXPECT_EQ(back->FDurchflussModus, c.modus);
        EXPECT_NEAR(back->IntfMessung()->Scale_SI_digit(), c.scale, 1e-15);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
        // The flow meter looks for pipes only, whichever layout it came from; the analyser accepts
        // pipes and tanks.
        EXPECT_TRUE(back->FTarget.FNehmeRohr);
        EXPECT_FALSE(back->FTarget.FNehmeTopf);
    }
}

TEST_F(OldRecords, TheFillLevelMeterTakesItsKindFromTheKindByte) {
    // In 'R' one byte holds both facts: the low two bits are the kind, bit 2 is the warning. So 3
    // | 4 is mass with a warning, and the scale is taken as it stands.
    const auto r = [](uint8_t b, double scale) {
        return [=](TZStream& s) {
            s.WriteByte(b);
            s.WriteReal(scale);
        };
    };
    // Before 'R' the low bits name a unit and the scale has to be converted. Value 1 means litres
    // here but feMlAlt in 'R', so the same byte needs the file version to be understood.
    const auto old = [](int32_t version, uint8_t b, double v) {
        return [=](TZStream& s) {
            WriteOldSignal(s, version, "Niveau");
            s.WriteByte(b);
            s.WriteReal(v);
            WriteReserves69(s, version);
        };
    };
    // Traced for the old rows: 1000 millilitres become 1000 / 1000000 = 0.001, 1 litre becomes 1 /
    // 1000 = 0.001, 0.01 m³ stays, and 1 gram becomes 0.001 kg.
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        TFuellEinheit einheit;
        double scale;
        bool warnen;
    } cases[] = {
        {"'R' volume", 'R', r(2, 0.002), feCM, 0.002, false},
        {"'R' mass, warning in bit 2", 'R', r(3 | 4, 1.0), feKG, 1.0, true},
        {"'R' an old kind stays", 'R', r(1, 0.5), feMlAlt, 0.5, false},
        {"81 millilitres", 81, old(81, 0, 1000), feCM, 0.001, false},
        {"75 litres", 75, old(75, 1 | 4, 1), feCM, 0.001, true},
        {"75 m³", 75, old(75, 2, 0.01), feCM, 0.01, false},
        {"60 kilograms over grams", 60, old(60, 3, 1), feKG, 0.001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* l = Make<TElFuellStand>("L");
        auto* back = Load(*l, c.version, c.own);
        EXPECT_EQ(back->FEinheit, c.einheit);
        EXPECT_NEAR(back->IntfMessung()->Scale_SI_digit(), c.scale, 1e-15);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
        // Only 81 lies at or above 'O' among the old versions used here. For 75 and 60 the writer
        // is given the same symbol but does not store it.
        if (c.version == 81) {
            EXPECT_EQ(back->IntfMessung()->Syms().FSym, "Niveau") << "the old operand's symbol";
        }
    }
}

TEST_F(OldRecords, ThePressureSensorReadsItsWarningAndDropsTheRest) {
    const auto old = [](int32_t version, uint8_t flags) {
        return [=](TZStream& s) {
            WriteOldSignal(s, version);
            // The 123.0, the 7 and the block of set bits below are fields the loader must pass
            // over. Their odd values would show if one of them reached the scale or the warning.
            s.WriteReal(123.0);
            s.WriteByte(7);
            s.WriteByte(flags);
            s.WriteWord(0);
            WriteReserves69(s, version);
            s.WriteOrdinal(1);
            for (int i = 0; i < 16; ++i) s.WriteDWord(0xFFFFFFFF);
            s.WriteByte(0);
        };
    };
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        double scale;
        bool warnen;
    } cases[] = {
        {"'R': warning in four bytes, then the scale", 'R',
         [](TZStream& s) {
             // Here the warning comes before the scale, the reverse of the analyser and the flow
             // meter in the same version.
             s.WriteBoolean(true);
             s.WriteByte(0);
             s.WriteWord(0);
             s.WriteReal(20000.0);
         },
         20000.0, true},
        {"75 with flag bit 2", 75, old(75, 4), 10000.0, true},
        {"60 without", 60, old(60, 0), 10000.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = Make<TElDruckSensor>("P");
        // No row expects 3.0, so a scale carried over from the element that was written would be
        // noticed. The old layouts must end at 10000 by themselves.
        p->IntfMessung()->SetScale_SI_digit(3.0);
        auto* back = Load(*p, c.version, c.own);
        EXPECT_DOUBLE_EQ(back->IntfMessung()->Scale_SI_digit(), c.scale);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
    }
}

// Records of the first element version: warnings were on whatever the flag byte says, and
// the analyser's current layout still carries the scale. The same bytes of element version 1
// keep their flag.
TEST_F(OldRecords, RecordsOfTheFirstElementVersionWarnAndTheAnalyserKeepsItsScale) {
    const auto analyser75 = [](TZStream& s) {
        WriteOldSignal(s, 75);
        s.WriteReal(0.25);
        s.WriteShortInt(2);
        // The flag byte is 0 in this and the following writers. With element version 0 the warning
        // must be on all the same, and with 1 the byte decides and it is off.
        s.WriteByte(0);
        s.WriteWord(0);
        s.WriteDWord(0);
        s.WriteDWord(0);
    };
    const auto fuell = [](int32_t version, uint8_t b) {
        return [=](TZStream& s) {
            // For 'R' the record already contains the signals, so the writer adds an old signal
            // only for the earlier layouts.
            if (version != 'R') WriteOldSignal(s, version, "Niveau");
            s.WriteByte(b);
            s.WriteReal(version == 'R' ? 0.002 : 1.0);
            if (version != 'R') WriteReserves69(s, version);
        };
    };
    const auto druck75 = [](TZStream& s) {
        WriteOldSignal(s, 75);
        s.WriteReal(1.0);
        s.WriteByte(0);
        s.WriteByte(0);
        s.WriteWord(0);
        WriteReserves69(s, 75);
        s.WriteOrdinal(0);
        for (int i = 0; i < 16; ++i) s.WriteDWord(0);
        s.WriteByte(0);
    };
    const auto niveau75 = [](TZStream& s) {
        sensor_test::WriteOldBitPart(s, 75, true, 0, 0x00FF00, 0x808080);
        // The contact type alone, without the 4 that would switch the warning on.
        s.WriteByte(stOeffner);
        WriteReserves69(s, 75);
    };
    const struct {
        const char* what;
        // The elements have different types, so each row hides its own Load call behind one
        // signature that returns only the warning.
        std::function<bool(int32_t elemVer)> warnen;  // loads with that element version
    } cases[] = {
        {"analyser, 75",
         [&](int32_t ev) { return Load(*Make<TElAnalyse>("A"), 75, analyser75, ev)->FTarget.FWarnen; }},
        {"fill-level meter, 75",
         [&](int32_t ev) { return Load(*Make<TElFuellStand>("L"), 75, fuell(75, 1), ev)->FTarget.FWarnen; }},
        {"fill-level meter, 'R'",
         [&](int32_t ev) { return Load(*Make<TElFuellStand>("L"), 'R', fuell('R', 2), ev)->FTarget.FWarnen; }},
        {"pressure sensor, 75",
         [&](int32_t ev) { return Load(*Make<TElDruckSensor>("P"), 75, druck75, ev)->FTarget.FWarnen; }},
        {"level switch, 75",
         [&](int32_t ev) { return Load(*Make<TElNiveau>("N"), 75, niveau75, ev)->FTarget.FWarnen; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both calls load the same bytes; the element version is the only difference between them.
        EXPECT_TRUE(c.warnen(0));
        EXPECT_FALSE(c.warnen(1));
    }

    // Today's file: element versions 0 and 1 of the analyser hold the scale before the medium.
    for (int32_t ev : {0, 1}) {
        SCOPED_TRACE(ev);
        auto* a = Make<TElAnalyse>("A");
        TOldRecord record(*a, 'S', [](TZStream& s) {
            s.WriteReal(0.125);
            s.WriteShortInt(4);
            s.WriteBoolean(true);
        });
        record.ElemVer = ev;
        // The qualified call stores the base part alone. A virtual call could also write the
        // analyser's present own part, and the bytes from the lambda above would then no longer
        // follow directly.
        record.Base = [a](TZStream& s) { a->TElAmorphAdr::Store(s); };
        auto* back = record.Read<TElAnalyse>();
        ASSERT_NE(back, nullptr);
        EXPECT_DOUBLE_EQ(back->IntfMessung()->Scale_SI_digit(), 0.125);
        EXPECT_EQ(back->FMediumNr, 4);
        EXPECT_TRUE(back->FTarget.FWarnen);
    }
}

// ---- level switch, thermometer, thermostat ------------------------------------------------

TEST_F(OldRecords, TheLevelSwitchTakesItsContactTypeAndANormallyClosedOneReadsTrue) {
    const auto old = [](int32_t version, uint8_t b) {
        return [=](TZStream& s) {
            sensor_test::WriteOldBitPart(s, version, true, 0, 0x00FF00, 0x808080);
            // One byte carries the contact type in its low bits and the warning in bit 2, whereas
            // 'R' keeps the type in the bit part and the warning in a field of its own.
            s.WriteByte(b);
            WriteReserves69(s, version);
        };
    };
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        TSchalterTypV33 typ;
        bool warnen;
    } cases[] = {
        {"'R': bit part, warning in four bytes", 'R',
         [](TZStream& s) {
             WriteBitPartR(s, stOeffner);
             s.WriteBoolean(true);
             s.WriteByte(0);
             s.WriteWord(0);
         },
         stOeffner, true},
        {"75: the type in the low bits", 75, old(75, stOeffner), stOeffner, false},
        {"75: toggle with warning", 75, old(75, stSchalter | 4), stSchalter, true},
        {"60", 60, old(60, stSchliesser), stSchliesser, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so a TRUE found afterwards was written during loading and is not
        // left over from an earlier row.
        korvex::test::SetImageBit(EAdr, 100, 0, false);
        auto* n = Make<TElNiveau>("N");
        korvex::test::Bind(n->IntfBit(), "E 100.0");
        auto* back = Load(*n, c.version, c.own);
        EXPECT_EQ(back->FTyp, c.typ);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
        EXPECT_FALSE(back->FTarget.FNehmeRohr);
        // No level has been computed yet. NaN is unequal even to itself, so an equality check
        // could not be used.
        EXPECT_TRUE(std::isnan(back->FHoeheUeNiveau_SI));
        // Checked for 'R' only, because that record contains the signals of n and with them the
        // binding to E 100.0.
        if (c.version == 'R') {
            EXPECT_TRUE(korvex::test::ImageBit(EAdr, 100, 0)) << "a normally closed switch reads TRUE once loaded";
        }
    }
}

TEST_F(OldRecords, TheThermometerTakesUnitAndScaleFromItsOldUnitCode) {
    const auto old = [](int32_t version, uint8_t code) {
        return [=](TZStream& s) {
            WriteOldSignal(s, version);
            s.WriteByte(code);
            WriteReserves69(s, version);
        };
    };
    // The code selects unit and resolution together: 1, 3 and 5 give tenths in K, °C and °F, while
    // 4 gives whole °F. The unknown code 9 is not refused but leaves °C with a scale of 1.
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        TGradEinheit einheit;
        double scale;
    } cases[] = {
        {"'R' code 3: °C, tenths", 'R', [](TZStream& s) { s.WriteByte(3); }, geCelsius, 0.1},
        {"'R' code 4: °F", 'R', [](TZStream& s) { s.WriteByte(4); }, geFahrenheit, 1.0},
        {"75 code 1: K, tenths", 75, old(75, 1), geKelvin, 0.1},
        {"60 code 5: °F, tenths", 60, old(60, 5), geFahrenheit, 0.1},
        {"75 an unknown code leaves the defaults", 75, old(75, 9), geCelsius, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = Make<TElThermometer>("T");
        auto* back = Load(*t, c.version, c.own);
        EXPECT_EQ(back->FGradEinheit, c.einheit);
        EXPECT_DOUBLE_EQ(back->IntfTeta()->Scale_SI_digit(), c.scale);
    }
}

TEST_F(OldRecords, TheThermostatReadsTenthsOfAKelvin) {
    // Both temperatures are stored in tenths: 3231.5 becomes 323.15 K and 20 becomes 2 K. The
    // layouts differ in where the contact type stands.
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        TSchalterTypV33 typ;
    } cases[] = {
        {"'R'", 'R',
         [](TZStream& s) {
             // In 'R' the type is already in the bit part, so nothing follows the hysteresis but
             // one reserved word.
             WriteBitPartR(s, stSchliesser);
             s.WriteReal(3231.5);
             s.WriteReal(20);
             s.WriteDWord(0);
         },
         stSchliesser},
        {"75: the type after the hysteresis", 75,
         [](TZStream& s) {
             sensor_test::WriteOldBitPart(s, 75, false, 0, 0x00FF00, 0x808080);
             s.WriteReal(3231.5);
             s.WriteReal(20);
             s.WriteOrdinal(stSchalter);
             // Version 75 ends with three 32-bit words and 60 with one; the two more fit the
             // reserves that records carry from 69 on.
             s.WriteDWord(0);
             s.WriteDWord(0);
             s.WriteDWord(0);
         },
         stSchalter},
        {"60", 60,
         [](TZStream& s) {
             sensor_test::WriteOldBitPart(s, 60, true, 0, 0x00FF00, 0x808080);
             s.WriteReal(3231.5);
             s.WriteReal(20);
             s.WriteOrdinal(stOeffner);
             s.WriteDWord(0);
         },
         stOeffner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = Make<TElThermostat>("TS");
        auto* back = Load(*t, c.version, c.own);
        EXPECT_DOUBLE_EQ(back->FSchaltPunkt_K, 323.15);
        EXPECT_DOUBLE_EQ(back->FHysterese_K, 2.0);
        // The lower switching point is not in the record. It follows from the other two: 323.15 -
        // 2 = 321.15 K.
        EXPECT_DOUBLE_EQ(back->FSchaltRunter_K, 321.15);
        EXPECT_EQ(back->FTyp, c.typ);
    }
}

// ---- reactor ------------------------------------------------------------------------------

// The reactor before 'R': recipes as shares with a density, the rate in cm³/s, a dropped
// byte, the volume change, a flag word and from 69 reserves.
TWriter OldReaktor(int32_t version, int32_t outAssignment, uint16_t flags) {
    return [=](TZStream& s) {
        // Two recipes in a row, input then output, each with its density behind it. Both have 0.4
        // of medium 2, but the 0.6 is in medium 0 for the input and in medium 1 for the output, so
        // swapped sides would be noticed.
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < MedienAnzahl; ++i) s.WriteReal(i == side ? 0.6 : (i == 2 ? 0.4 : 0.0));
            s.WriteReal(1.0);
        }
        // Two assignment lists follow, input first, with -1 for an unused entry. Only the first
        // output entry comes from the caller, which lets a test put an invalid number into an
        // otherwise good record.
        for (int i = 0; i < MedienAnzahl; ++i) s.WriteInteger(i == 0 ? 0 : (i == 1 ? 2 : -1));
        for (int i = 0; i < MedienAnzahl; ++i) s.WriteInteger(i == 0 ? outAssignment : -1);
        s.WriteReal(2.5);
        s.WriteByte(0);
        s.WriteReal(0.25);
        s.WriteWord(flags);
        if (version >= 69) {
            for (int i = 0; i < 4; ++i) s.WriteReal(0);
            s.WriteDWord(0);
            s.WriteDWord(0);
        }
    };
}

TEST_F(OldRecords, TheReactorReadsItsOldRecipesRateInCubicCentimetresAndFlags) {
    // The flag bits are 1 for FKonzentration, 2 for FWennFeucht and 4 for the warning. The two
    // rows set complementary bits, so each flag is seen both on and off.
    const struct {
        int32_t version;
        uint16_t flags;
        bool konzentration, wennFeucht, warnen;
    } cases[] = {{75, 1 | 4, true, false, true}, {60, 2, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto* r = Make<TElReaktor>("R1");
        auto* back = Load(*r, c.version, OldReaktor(c.version, 1, c.flags));
        // 2.5 cm³/s is 2.5e-6 m³/s.
        EXPECT_DOUBLE_EQ(back->FSpeed_SI, 2.5e-6);
        // The record holds the change in volume, the element the resulting factor: 1 + 0.25 =
        // 1.25.
        EXPECT_DOUBLE_EQ(back->FNeuVolumen, 1.25);
        EXPECT_EQ(back->FKonzentration, c.konzentration);
        EXPECT_EQ(back->FWennFeucht, c.wennFeucht);
        EXPECT_EQ(back->FTarget.FWarnen, c.warnen);
        EXPECT_FALSE(back->FTarget.FNehmeRohr);
        EXPECT_EQ(back->II2, 2);
        EXPECT_DOUBLE_EQ(back->FInAnteil.GetAnteil(0), 0.6);
        EXPECT_DOUBLE_EQ(back->FOutAnteil.GetAnteil(1), 0.6);
    }
    auto* r = Make<TElReaktor>("R2");
    // An output assigned to medium 16 is out of range, and the text must name the element and the
    // assignment.
    const std::string text = Refused(*r, 75, OldReaktor(75, 16, 0));
    EXPECT_NE(text.find("'R2': Medien-Zuordnung"), std::string::npos) << text;
}

// ---- ultrasonic sensor --------------------------------------------------------------------

TEST_F(OldRecords, TheUltrasonicSensorTurnsItsOldFactorIntoTheScale) {
    const TVect a{0, 0, 200000}, b{1000000, 0, 200000};
    // 'R' stores digits per metre while the scale is metres per digit, so the reciprocal is taken:
    // 500 gives 1 / 500 = 0.002.
    const auto r = [=](int32_t points, double digitsPerMetre, uint32_t flags) {
        return [=](TZStream& s) {
            s.WriteVect(a);
            s.WriteVect(b);
            s.WriteInteger(points);
            s.WriteReal(digitsPerMetre);
            s.WriteDWord(flags);
            s.WriteDWord(0);
        };
    };
    // Here the factor is in digits per micrometre and single precision: 0.001 is 1000 digits per
    // metre, which gives 0.001, and 0.0001 gives 0.01.
    const auto old = [=](int32_t version, float digitsPerMicrometre, uint32_t flags) {
        return [=](TZStream& s) {
            WriteOldSignal(s, version);
            s.WriteVect(a);
            s.WriteVect(b);
            s.WriteInteger(25);
            s.WriteSingle(digitsPerMicrometre);
            // Version 60 ends after the factor. Its row passes flags of 0, which are never
            // written, and expects the maximum to be on.
            if (version >= 69) {
                s.WriteDWord(flags);
                s.WriteDWord(0);
            }
        };
    };
    const struct {
        const char* what;
        int32_t version;
        TWriter own;
        double scale;
        bool maxWert;
        bool meldung;
    } cases[] = {
        {"'R': digits per metre", 'R', r(25, 500, 0), 0.002, false, false},
        {"75: digits per micrometre", 75, old(75, 0.001f, 1), 0.001, true, false},
        {"60: no flags, the maximum is on", 60, old(60, 0.0001f, 0), 0.01, true, false},
        {"'R' with a factor 0: millimetres, and a message", 'R', r(25, 0, 1), 0.001, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so that a message from an earlier one is not counted.
        korvex::ClearAndCloseMeldungen();
        auto* u = Make<TElUltraSens>("U");
        auto* back = Load(*u, c.version, c.own);
        // The tolerance allows for the single-precision factor: its relative error of up to about
        // 6e-8 shifts a scale of 0.01 by up to 6e-10.
        EXPECT_NEAR(back->IntfMessung()->Scale_SI_digit(), c.scale, 1e-9);
        EXPECT_EQ(back->FSelMaxVal, c.maxWert);
        EXPECT_EQ(back->FSensitive, 25);
        EXPECT_EQ(back->StartPoint, a);
        EXPECT_EQ(back->EndPoint, b);
        bool said = false;
        for (const auto& m : korvex::MeldungenSnapshot()) said |= m.Text.find("'U': Skalierung 0") != std::string::npos;
        // Works both ways: the message must appear for the factor 0 and must be absent for the
        // other rows.
        EXPECT_EQ(said, c.meldung);
    }
    auto* u = Make<TElUltraSens>("U2");
    // The factor and both points are valid, so the refusal must come from the count of 99; the
    // rows above load with 25.
    const std::string text = Refused(*u, 'R', r(99, 1000, 0));
    EXPECT_NE(text.find("'U2': Punkte 99"), std::string::npos) << text;
}

}  // namespace
