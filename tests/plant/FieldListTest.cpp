// A class's field list: the record it writes, what files of each version give back, and
// the one undoable setter.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"
#include "plant/UnDo.h"

using namespace plant_test;

namespace {

// Checks the field lists that say how the members of a class are stored, loaded, preset, captioned
// and set. Two small classes carry such lists: this one with flag bits, version limits and an
// older layout, the other with reserve and zero slots. The tests store and load through memory
// streams and compare the bytes with records written by hand. The order of the entries is the
// order in the record, so moving an entry changes the file layout.
class TFieldsEl : public TElStatik {
public:
    KORVEX_FIELD_LIST(TFieldsEl);
    int32_t FLaenge = 7;
    bool FStark = false;
    bool FLeise = false;
    uint32_t FOpts = 0;
    bool FRatsch = false;
    uint32_t FReserve = 0;
    std::string FText = "neu";
    int32_t Loaded = 0;
    int32_t StarkChanged = 0;
};

// The list is built at the first call and shared by the objects of the class. A Bit entry belongs
// to the flags slot before it, and Since leaves a slot out of files older than the given version.
const korvex::TFieldList<TFieldsEl>& TFieldsEl::Fields() {
    using F = korvex::TFieldList<TFieldsEl>;
    static const F list{
        F::Of(&TFieldsEl::FLaenge, "Laenge").Default(5000).Caption("Länge").Unit(korvex::UnitMy()),
        F::Flags<uint16_t>().Since('E').DefaultWhenOlder(),
        F::Bit(0, &TFieldsEl::FStark, "Stark").Default(true).Changed([](TFieldsEl& e) { ++e.StarkChanged; }),
        F::Bit(2, &TFieldsEl::FLeise, "Leise"),
        F::Reserve(&TFieldsEl::FReserve).Since('E'),
        // Before 'E' the length was stored in millimetres after an unused word.
        F::Older('E',
                 [](TFieldsEl& e, TZStream& s) {
                     (void)s.ReadWord();
                     // The Laenge entry has no version limit and has already read a number by now,
                     // which is overwritten here: in the 'D' record below, 99 gives way to 3 *
                     // 1000 = 3000.
                     e.FLaenge = s.ReadInteger() * 1000;
                 }),
        F::Flags(&TFieldsEl::FOpts).Since('R'),
        F::Bit(1, &TFieldsEl::FRatsch, "Ratsch"),
        F::Of(&TFieldsEl::FText, "Text").Since('S'),
        F::AfterLoad([](TFieldsEl& e) { ++e.Loaded; }),
    };
    return list;
}

// Reserves as the records keep them: an array of slots, a slot written as zero whatever its
// member holds, and one no member keeps.
class TReservesEl : public TElStatik {
public:
    KORVEX_FIELD_LIST(TReservesEl);
    std::array<uint16_t, 3> FRes{};
    uint32_t FWasFlags = 0;
    bool FLast = false;
};

const korvex::TFieldList<TReservesEl>& TReservesEl::Fields() {
    using F = korvex::TFieldList<TReservesEl>;
    // The record is three words, a 32-bit value, a double and a boolean. Zero<double>() names no
    // member, so its type alone tells how much to write and to skip.
    static const F list{
        F::Reserve(&TReservesEl::FRes),
        F::Zero(&TReservesEl::FWasFlags),
        F::Zero<double>(),
        F::Of(&TReservesEl::FLast, "Last"),
    };
    return list;
}

class FieldList : public PlantTest {
protected:
    // Runs the writer on a fresh memory stream and returns its bytes. Expected and actual records
    // both go through TZStream, so the comparisons do not depend on how it encodes a number or a
    // string.
    static std::vector<uint8_t> Bytes(const std::function<void(TZStream&)>& write) {
        TZStream s;
        s.WriteOpenMemory();
        write(s);
        s.Close();
        return s.TakeBytes();
    }
    // Loads the body `bytes` into `e` as a file of `version` holds it.
    static void LoadAs(int32_t version, TFieldsEl& e, std::vector<uint8_t> bytes) {
        // The bytes do not say which version they are; the load takes it from this global, so it
        // has to be set first.
        StreamFileVersion = version;
        TZStream s;
        s.ReadOpenMemory(std::move(bytes));
        TFieldsEl::Fields().Load(e, s);
        StreamFileVersion = korvex::kStreamFileVersionCurrent;
    }
};

TEST_F(FieldList, TheRecordHoldsTheSlotsInTheirOrderWithTheBitsInPlaceAndTheRawBitsKept) {
    TFieldsEl e;
    e.FLaenge = -2;
    e.FStark = true;
    e.FLeise = true;
    e.FReserve = 0xA1B2C3D4;
    e.FOpts = 0x80000003;  // bit 1 is the ratchet's: the flag decides it, the rest stays
    e.FRatsch = false;
    e.FText = "ab";
    const auto written = Bytes([&](TZStream& s) { TFieldsEl::Fields().Store(e, s); });
    const auto expected = Bytes([](TZStream& s) {
        s.WriteInteger(-2);
        // Bit 0 is FStark and bit 2 is FLeise; bit 1 has no entry in this slot and is written as
        // 0.
        s.WriteWord(0b101);
        s.WriteDWord(0xA1B2C3D4);
        s.WriteDWord(0x80000001);
        s.WriteString("ab");
    });
    EXPECT_EQ(written, expected);
    // Store also puts the merged flags back into the member: 0x80000003 without bit 1 is
    // 0x80000001, in the record and in e.
    EXPECT_EQ(e.FOpts, 0x80000001u);
}

TEST_F(FieldList, EachFileVersionReadsItsOwnLayout) {
    // The body of a file of the given version, followed by the values the fields must show after
    // loading it.
    struct Case {
        int32_t version;
        std::function<void(TZStream&)> body;
        int32_t laenge;
        bool stark, leise, ratsch;
        uint32_t opts;
        std::string text;
    } cases[] = {
        {'S',
         [](TZStream& s) {
             s.WriteInteger(12);
             s.WriteWord(0b100);
             s.WriteDWord(9);
             // 0x12 has bit 1 set, so FRatsch becomes true, while FOpts keeps the whole value. The
             // 9 before it goes into the reserve.
             s.WriteDWord(0x12);
             s.WriteString("alt");
         },
         12, false, true, true, 0x12, "alt"},
        // No text yet: the constructor's stays.
        {'R',
         [](TZStream& s) {
             s.WriteInteger(13);
             s.WriteWord(0b1);
             s.WriteDWord(0);
             s.WriteDWord(0);
         },
         13, true, false, false, 0, "neu"},
        // No options yet: they stay as made.
        {'E',
         [](TZStream& s) {
             s.WriteInteger(14);
             s.WriteWord(0);
             s.WriteDWord(0);
         },
         14, false, false, false, 0, "neu"},
        // The old layout; the flags slot gives its defaults, its unnamed bit the constructor's.
        {'D',
         [](TZStream& s) {
             s.WriteInteger(99);
             // This is the unused word of the old layout. Read as flags, its bit 2 would make
             // FLeise true; instead FStark gets its list default and FLeise stays false.
             s.WriteWord(0xFFFF);
             s.WriteInteger(3);
         },
         3000, true, false, false, 0, "neu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.version)));
        TFieldsEl e;
        LoadAs(c.version, e, Bytes(c.body));
        EXPECT_EQ(e.FLaenge, c.laenge);
        EXPECT_EQ(e.FStark, c.stark);
        EXPECT_EQ(e.FLeise, c.leise);
        EXPECT_EQ(e.FRatsch, c.ratsch);
        EXPECT_EQ(e.FOpts, c.opts);
        EXPECT_EQ(e.FText, c.text);
        // The AfterLoad step runs once per load, also for the old layout.
        EXPECT_EQ(e.Loaded, 1);
    }
}

TEST_F(FieldList, ReservesKeepWhatTheFileHeldAndZeroSlotsAreWrittenAsZero) {
    // Builds a record whose words and last boolean are fixed. Loading it with 0x11 and 2.5 and
    // storing again must give the same record with just these two slots at zero.
    const auto record = [](uint32_t flags, double spare) {
        return Bytes([&](TZStream& s) {
            for (uint16_t w : {uint16_t{7}, uint16_t{8}, uint16_t{9}}) s.WriteWord(w);
            s.WriteDWord(flags);
            s.WriteReal(spare);
            s.WriteBoolean(true);
        });
    };
    TReservesEl e;
    StreamFileVersion = korvex::kStreamFileVersionCurrent;
    TZStream in;
    in.ReadOpenMemory(record(0x11, 2.5));
    TReservesEl::Fields().Load(e, in);
    EXPECT_EQ(e.FRes, (std::array<uint16_t, 3>{7, 8, 9}));
    EXPECT_EQ(e.FWasFlags, 0x11u) << "read for what follows the loading";
    EXPECT_TRUE(e.FLast) << "the spare slot is skipped";
    EXPECT_EQ(Bytes([&](TZStream& s) { TReservesEl::Fields().Store(e, s); }), record(0, 0.0));
    // Storing clears the member as well as its slot, so its value has to be used between loading
    // and the next store.
    EXPECT_EQ(e.FWasFlags, 0u);
}

TEST_F(FieldList, ARecordThatEndsEarlyIsRefused) {
    TFieldsEl e;
    // The record stops after the length, so the flags word that version 'S' expects next finds no
    // bytes.
    EXPECT_THROW(LoadAs('S', e, Bytes([](TZStream& s) { s.WriteInteger(12); })), EMakroException);
}

TEST_F(FieldList, DefaultsAndCaptionsComeFromTheList) {
    TFieldsEl e;
    TFieldsEl::Fields().InitDefaults(e);
    // The member itself starts at 7, so 5000 can only have come from the list.
    EXPECT_EQ(e.FLaenge, 5000);
    EXPECT_TRUE(e.FStark);
    // FieldOf finds the entry by the member pointer, with no object needed.
    EXPECT_EQ(korvex::FieldOf(&TFieldsEl::FLaenge).FCaption, "Länge");
    EXPECT_EQ(korvex::FieldOf(&TFieldsEl::FLaenge).FUnit.Scale, korvex::TFieldScale::My);
}

TEST_F(FieldList, TheSetterRecordsOneStepNamedAfterTheFieldAndRunsItsChangeOnUndoToo) {
    auto* e = Make<TFieldsEl>("Feld");
    korvex::SetField(*e, &TFieldsEl::FStark, true);
    korvex::SetField(*e, &TFieldsEl::FStark, true);  // unchanged: nothing
    ASSERT_EQ(UnDoList().Count(), 1u);
    EXPECT_EQ(e->StarkChanged, 1);
    // The step in the undo list is a collection that holds the single change, and its text is
    // formed from the field's name in the list with "Set" before it.
    const auto* coll = dynamic_cast<const TUnDoColl*>(UnDoList().Step(0));
    ASSERT_TRUE(coll && coll->Count() == 1);
    EXPECT_NE(coll->Step(0)->Erklaerung().find("SetStark"), std::string::npos) << coll->Step(0)->Erklaerung();
    UnDoGlobal();
    EXPECT_FALSE(e->FStark);
    // The undo runs the Changed function of the field as the setter does: one call for setting,
    // one for taking it back.
    EXPECT_EQ(e->StarkChanged, 2);
}

TEST_F(FieldList, AFieldTheListDoesNotHoldIsRefused) {
    auto* e = Make<TFieldsEl>("Feld");
    // Loaded is a member of the class but has no entry in the list, so the setter throws and
    // leaves the value at 0.
    EXPECT_THROW(korvex::SetField(*e, &TFieldsEl::Loaded, 3), EMakroException);
    EXPECT_EQ(e->Loaded, 0);
}

}  // namespace
