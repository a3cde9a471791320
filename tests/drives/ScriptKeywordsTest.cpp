// Script names of drives and driven elements: the keyword of the user-interface language
// resolves to the element-method operand of its property, the method lists describe each
// keyword once, and a driven element passes its drive's numbered properties on.

#include <gtest/gtest.h>

#include "DriveTestSupport.h"
#include "core/AsciiText.h"
#include "core/FloatCell.h"
#include "core/TextUtils.h"
#include "core/RunModes.h"
#include "drives/AntrServo.h"
#include "drives/AntrSpeedBit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

using drives_test::DriveTypeTest;

namespace {

class ScriptKeywords : public DriveTypeTest {
protected:
    void TearDown() override {
        UiLanguage = 1;
        DriveTypeTest::TearDown();
    }
    // The record of a name asked in a language, or none.
    std::optional<TMethRec> Resolve(TModul& m, uint8_t language, const std::string& name) {
        UiLanguage = language;
        TMethRec rec;
        if (!m.EdiElemDeklaNameToOper(name, rec, nullptr)) return std::nullopt;
        return rec;
    }
};

struct LanguageCase {
    uint8_t Language;
    const char* Name;
    bool Resolves;
};

TEST_F(ScriptKeywords, KeywordsResolveOnlyInTheirLanguage) {
    auto* d = Drive<TAntrSpeedBit>("TAntrSpeedBit");
    const LanguageCase cases[] = {
        {1, "SPEED_SOLL", true},      {1, "SETPOINT_SPEED", false}, {2, "SETPOINT_SPEED", true},
        {2, "SPEED_SOLL", false},     {3, "SETPOINT_SPEED", true},  {4, "SETPOINT_SPEED", true},
        {1, "RAMPE", true},           {2, "RAMP", true},            {3, "RAMP", true},
        {4, "RAMPA", true},           {4, "RAMP", false},           {2, "RAMPA", false},
        {0, "SPEED_SOLL", true},  // any other setting counts as German
    };
    for (const LanguageCase& c : cases)
        EXPECT_EQ(Resolve(*d, c.Language, c.Name).has_value(), c.Resolves)
            << c.Name << " in language " << int(c.Language);
}

TEST_F(ScriptKeywords, RecordsCarryTheOperandKindNumberAndTypeOfTheFormat) {
    auto* servo = Drive<TAntrServoLin>("TAntrServoLin");
    struct Case {
        const char* Name;
        TOpt Opt;
        TPokeNum Num;
        TParaTypI Typ;
    } cases[] = {
        {"SPEED_SOLL", ElDOpt, pnSpeedSollS, RealTyp},
        {"POSITION_ERREICHT", ElXOpt, pnServoPosOk, BoolTyp},
        {"RAMPE", ElDOpt, pnServoRampeS, RealTyp},  // the servo's own ramp comes before the base's
    };
    for (const Case& c : cases) {
        const auto rec = Resolve(*servo, 1, c.Name);
        ASSERT_TRUE(rec.has_value()) << c.Name;
        EXPECT_EQ(rec->Adrs.Opt, c.Opt) << c.Name;
        EXPECT_EQ(rec->Adrs.ByteNr, c.Num) << c.Name;
        EXPECT_EQ(rec->Adrs.BitNr, 0) << c.Name;
        EXPECT_EQ(rec->ParaTypI, c.Typ) << c.Name;
        ASSERT_TRUE(rec->FNameFunc) << c.Name;
        UiLanguage = 2;
        EXPECT_NE(rec->Name(), c.Name) << "the name function follows the language";
    }
}

TEST_F(ScriptKeywords, AMethodListNamesEachKeywordOnceWithItsHelpLine) {
    auto* d = Drive<TAntrSpeedBit>("TAntrSpeedBit");
    UiLanguage = 2;
    TMethInfoList list;
    TMethRec rec;
    EXPECT_FALSE(d->EdiElemDeklaNameToOper("SETPOINT_SPEED", rec, &list)) << "a list is filled, never matched";
    const int32_t n = list.Count();
    ASSERT_GT(n, 0);
    d->EdiElemDeklaNameToOper("", rec, &list);
    EXPECT_EQ(list.Count(), n) << "asked twice, listed once";
    const TMethInfo& first = list.Get(0);
    EXPECT_EQ(first.FMethKeyWord, "SETPOINT_SPEED");
    EXPECT_EQ(first.FHelpContext, 31000 + pnSpeedSollS);
    EXPECT_EQ(first.FMethSource, msAntrieb);
    EXPECT_EQ(list.Lines().front(), first.InfoString());
}

// The element's script reaches its drive: the drive's names and its numbers, while the
// element's own numbers stay its own.
TEST_F(ScriptKeywords, ADrivenElementPassesItsDrivesPropertiesOn) {
    TElGetrieben* el = MakeGetrieben("Band");
    auto* d = Drive<TAntrSpeedBit>(el, "TAntrSpeedBit");
    d->SetMaxSpeed_SI_s(0.4);
    const auto rec = Resolve(*el, 1, "SPEED_SOLL");
    ASSERT_TRUE(rec.has_value());
    uint32_t v = 0;
    el->EdiElemNumGetMethod(static_cast<TPokeNum>(rec->Adrs.ByteNr), 0)(v);
    EXPECT_FLOAT_EQ(korvex::CellFloat(v), 400.0f);
    EXPECT_FALSE(Resolve(*el, 1, "SETPOINT_SPEED").has_value());
}

// A drive's bound signals are offered under their captions (poke number 90, the signal's
// index as sub number); unbound ones are not.
TEST_F(ScriptKeywords, BoundSignalsAreReachedUnderTheirNames) {
    auto* d = Drive<TAntrSpeedBit>("TAntrSpeedBit");
    ASSERT_GE(d->FIntfInfos.Count(), 2);
    auto* bound = dynamic_cast<TIntfInfo*>(d->GetIntfInfo(1));
    auto* free = dynamic_cast<TIntfInfo*>(d->GetIntfInfo(0));
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(free, nullptr);
    Bind(bound, "A 0.0");
    UiLanguage = 1;
    TMethRec rec;
    const std::string name = korvex::UpperAscii(ReplaceUmlauts(bound->GetIntfName()));
    ASSERT_TRUE(MatchIntfDeklaNames(*d, name, nullptr, rec)) << name;
    EXPECT_EQ(rec.Adrs.ByteNr, pnIntfAntrieb);
    EXPECT_EQ(rec.Adrs.BitNr, 1);
    EXPECT_EQ(rec.Adrs.Opt, ElemMethOpt(bound->AmorphType()));
    EXPECT_FALSE(MatchIntfDeklaNames(*d, korvex::UpperAscii(ReplaceUmlauts(free->GetIntfName())), nullptr, rec));
    TMethInfoList list;
    MatchIntfDeklaNames(*d, "", &list, rec);
    bool listed = false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        EXPECT_NE(list.Get(i).FMethKeyWord, ReplaceUmlauts(free->GetIntfName()));
        EXPECT_EQ(list.Get(i).FMethSource, msAntrIntf);
        listed = listed || list.Get(i).FMethKeyWord == ReplaceUmlauts(bound->GetIntfName());
    }
    EXPECT_TRUE(listed);
}

}  // namespace
