/*
 * Covers signals that belong to script lines and signals whose value is served by methods instead
 * of a memory cell. The fixture makes every module resolve to one fake declaration block, so an
 * element operand ends up in its ElemNumMethods. Line signals are created through a list that
 * finds them again by their line. The resolver refers to the fixture and has to be removed before
 * the fixture ends.
 */
#include "plc/types/OperandModel.h"
#include "signals/BitList.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "signals/ScriptIntf.h"
#include "signals/Schnittstelle.h"

#include "plant/Modul.h"
#include "support/Messages.h"
#include "support/SignalState.h"

#include <gtest/gtest.h>

namespace {

class TTestModul : public TModul {
public:
    std::string EdiElemName() const override { return "Testelement"; }
};

// A script declaration block whose element method 5 is a property cell of another object,
// and whose method 6 is served by `Self` (a signal referring to itself).
class FakeScriptDekla : public TSimDeklaIntf {
public:
    bool IsScriptDekla() const override { return true; }
    // Answers for area 0 and the numbers 5 and 6. The object it reports tells the caller who
    // serves the value; the outputs are left untouched when it returns false. The accessors hold a
    // pointer to this block, so it must outlive the signals bound to it.
    bool ElemNumMethods(uint16_t area, uint16_t num, uint16_t, std::function<void(uint32_t&)>& get,
                        std::function<void(uint32_t&)>& set, const void*& object) const override {
        if (area != 0) return false;
        if (num == 5) {
            get = [this](uint32_t& v) { v = Cell; };
            set = [this](uint32_t& v) { Cell = v; };
            object = &Cell;
            return true;
        }
        if (num == 6 && Self != nullptr) {
            // The accessors do nothing, because the circular reference is recognised by the object
            // alone.
            get = set = [](uint32_t&) {};
            object = Self;
            return true;
        }
        return false;
    }
    // Mutable because the setter is created in a const method and still has to write here.
    mutable uint32_t Cell = 0;
    const void* Self = nullptr;
};

class ScriptSignals : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SignalReset::Reset();
        korvex::SetSimDeklaResolver([this](TModul&, bool) -> const TSimDeklaIntf* { return &Dekla; });
    }
    void TearDown() override {
        korvex::SetSimDeklaResolver({});
        korvex::test::SignalReset::Reset();
    }
    TTestModul Owner;
    FakeScriptDekla Dekla;
    korvex::test::RecordingMessages Messages;
};

TEST_F(ScriptSignals, LineSignalsBindAndStayOutOfTheAddressTable) {
    TScriptInfoList list(&Owner);
    TS7Line word, timer, bad;
    word.O = MW_Opt;
    timer.O = T__Opt;
    bad.O = MW_Opt;
    TS7LineIntf* s = list.AddScriptIntf("MW 12", &word, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetIntfName(), "Script");
    EXPECT_EQ(s->AmorphType(), ParaTypIToAmorphType(OptToParaTyp(MW_Opt).ParaTypI));
    EXPECT_TRUE(s->PointerIsIntfOk());
    EXPECT_TRUE(s->Used());
    // A timer operand gives no signal and adds nothing to the list, which is why the count below
    // is 2.
    EXPECT_EQ(list.AddScriptIntf("T 1", &timer, 4), nullptr);  // no script operand
    TS7LineIntf* b = list.AddScriptIntf("MW 65535", &bad, 5);
    ASSERT_NE(b, nullptr);
    // A word at 65535 would need byte 65536. The signal is created all the same; the error is
    // noted in the line, and the signal's location leads back to the script.
    EXPECT_EQ(bad.ErrNo, 30021);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ScriptInfo(&word), s);
    EXPECT_EQ(list.ScriptInfo(&timer), nullptr);
    EXPECT_EQ(AdrTable().Count(), 0);
    auto* loc = dynamic_cast<TLocationScript*>(b->MyLocation().get());
    ASSERT_NE(loc, nullptr);
}

TEST_F(ScriptSignals, ElementMethodsAndTheCircularReference) {
    TIntfInfo s(&Owner, [] { return std::string("Soll"); });
    s.SetAmorphType(atUByte);
    s.SetUsed(true);
    s.SetOpr({TSyms{"#soll", "", "", saSym, caCanAbs}, TAdrs{0, 5, 0, ElBOpt, 0}});
    s.SetArguState(asOK);
    // Type, use, operand and state are all in place before UpdateIntf, which does the binding.
    s.UpdateIntf();
    // A value served by methods has no pointer, yet the signal counts as bound. SB and GB go
    // through the setter and getter to Cell.
    EXPECT_EQ(s.IntfPtr().V, nullptr);
    EXPECT_TRUE(s.PointerIsIntfOk());
    s.SB(0x42);
    EXPECT_EQ(Dekla.Cell, 0x42u);
    Dekla.Cell = 7;
    EXPECT_EQ(s.GB(), 7);

    // Method 6 now names the signal itself as the object that serves it. The update throws, puts
    // the signal into the error state and reports the operand in one message.
    Dekla.Self = &s;
    s.SetOpr({TSyms{"#selbst", "", "", saSym, caCanAbs}, TAdrs{0, 6, 0, ElBOpt, 0}});
    EXPECT_THROW(s.UpdateIntf(), EUpdateAdr);
    EXPECT_EQ(s.ArguState(), asErr);
    EXPECT_EQ(Messages.CountStarting("#110705_1229\r\nZirkelbezug: \r\n#selbst"), 1);
    EXPECT_FALSE(s.PointerIsIntfOk());
}

}  // namespace
