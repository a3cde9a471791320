// The script names every static element has (position, size, colour) and those of driven
// elements (blocking), as the program installs them: resolved in the language, read and
// written through their numbers.

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "core/FloatCell.h"
#include "core/RunModes.h"
#include "plant/ElGetrieben.h"
#include "plant/ModulFactory.h"
#include "signals/MethInfo.h"

namespace {

class ElemScriptNames : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MakeCore();
        korvex::shell::AnlageEdit()->NewAnlageEdit();
    }
    // The language is a global and one test leaves it at 2, so it is set back for whatever runs
    // next.
    void TearDown() override {
        UiLanguage = 1;
        ShellFixture::TearDown();
    }
    // For these names the record holds no memory address: ByteNr carries the number of the value
    // and BitNr goes along as second argument. The getter found with them is called at once and
    // fills a 32-bit cell, whatever the type of the value.
    static uint32_t Peek(TModul& m, const TMethRec& rec) {
        uint32_t v = 0;
        m.EdiElemNumGetMethod(static_cast<TPokeNum>(rec.Adrs.ByteNr), rec.Adrs.BitNr)(v);
        return v;
    }
    static void Poke(TModul& m, const TMethRec& rec, uint32_t v) {
        m.EdiElemNumSetMethod(static_cast<TPokeNum>(rec.Adrs.ByteNr), rec.Adrs.BitNr)(v);
    }
};

TEST_F(ElemScriptNames, StaticElementsReadAndSetTheirPositionSizeAndColour) {
    auto* el = static_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
    // Elements hold lengths as whole numbers, a thousand to one unit of the script: 12000 reads as
    // 12.0, 3500 as 3.5, and 20.5 written back becomes 20500.
    el->FAbsPos = TVect{12000, 0, 0};
    el->FSize = TVect{3500, 1000, 1000};
    TMethRec pos, size, color;
    ASSERT_TRUE(el->EdiElemDeklaNameToOper("POS_X", pos, nullptr));
    ASSERT_TRUE(el->EdiElemDeklaNameToOper("SIZE_X", size, nullptr));
    ASSERT_TRUE(el->EdiElemDeklaNameToOper("COLOR", color, nullptr));
    EXPECT_EQ(pos.Adrs.Opt, ElDOpt);
    EXPECT_EQ(color.ParaTypI, DWordTyp);
    EXPECT_FLOAT_EQ(korvex::CellFloat(Peek(*el, pos)), 12.0f);
    EXPECT_FLOAT_EQ(korvex::CellFloat(Peek(*el, size)), 3.5f);
    Poke(*el, pos, korvex::FloatCell(20.5f));
    EXPECT_EQ(el->FAbsPos.kx, 20500);
    Poke(*el, color, 0x00FF00);
    EXPECT_EQ(el->FVisColor, 0x00FF00u);
    EXPECT_FALSE(el->EdiElemDeklaNameToOper("BLOCK", pos, nullptr)) << "a plain static element is never blocked";
}

TEST_F(ElemScriptNames, DrivenElementsAreBlockedByNameInOneDirectionAtATime) {
    auto* el = static_cast<TElGetrieben*>(korvex::CreateElementByName("TElGetrieben"));
    UiLanguage = 1;
    TMethRec vor, all;
    ASSERT_TRUE(el->EdiElemDeklaNameToOper("BLOCK_VOR", vor, nullptr));
    ASSERT_TRUE(el->EdiElemDeklaNameToOper("BLOCK", all, nullptr));
    // The refused lookup gets the record that is already filled, and the Poke below still writes
    // through it, so a failed lookup must leave it usable.
    EXPECT_FALSE(el->EdiElemDeklaNameToOper("BLOCK_FORW", vor, nullptr)) << "English form in German";
    // The general flag is set first, so that its clearing by the second write can be seen.
    Poke(*el, all, 1);
    Poke(*el, vor, 1);
    EXPECT_TRUE(el->FBlockVor);
    EXPECT_FALSE(el->FBlock) << "setting one flag clears the others";
    EXPECT_EQ(Peek(*el, vor), 1u);
    EXPECT_EQ(Peek(*el, all), 0u);
    // The language counts at the moment of the lookup, so the same element now answers to the
    // English form.
    UiLanguage = 2;
    EXPECT_TRUE(el->EdiElemDeklaNameToOper("BLOCK_FORW", vor, nullptr));
}

}  // namespace
