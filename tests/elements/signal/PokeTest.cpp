// Poke and peek elements: resolution of the father's numbered properties, the poke on each
// change with and without reset, the value lists of the form, the peek of a list property,
// and the replacement of the old poke classes.
#include <gtest/gtest.h>

#include <cstring>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "elements/signal/ElPoke2.h"

using namespace operator_test;

namespace {

// A father whose numbered properties record what is poked and answer what is peeked.
class TPokeTarget : public TElStatik {
public:
    std::string EdiElemName() const override { return "Ziel"; }
    // The entries are appended to those of the base class. All three write to the same Poked list,
    // so a test sees the order of pokes across entries. They capture this, so the list must not be
    // used after the target is gone.
    std::unique_ptr<TPokeList> PokeProcList() override {
        auto list = TElStatik::PokeProcList();
        list->Add("Block", [this](uint32_t& v) { Poked.push_back(v); }, pnBlock, ptWord);
        list->Add("Bit", [this](uint32_t& v) { Poked.push_back(v); }, pnLaeuftBit, ptBit);
        list->Add("Byte", [this](uint32_t& v) { Poked.push_back(v); }, pnStapelDickeS, ptByte);
        return list;
    }
    std::unique_ptr<TPokeList> PeekProcList() override {
        auto list = TElStatik::PeekProcList();
        list->Add("Zahl", [this](uint32_t& v) { v = Peeked; }, pnSpeedDW, ptDInt);
        // A list entry has two functions: the last one gives the number of values, the first
        // delivers one value per call. The float's bits are copied unchanged into the 32-bit
        // parameter, not converted to an integer.
        list->AddList(
            "Sollpositionen", [this](uint32_t& v) { std::memcpy(&v, &Targets[FNext++ % Targets.size()], 4); },
            pnServoSollPosList, ptRealList, [this] {
                // Asking for the count also goes back to the first value. Without this, a round
                // that stopped after two of five values would let the next one begin with the
                // third.
                FNext = 0;
                return static_cast<int32_t>(Targets.size());
            });
        return list;
    }
    void PeekPokeChange(bool anMeld, TPokeNum num, uint32_t& param) override {
        // A plus stands for registering and a minus for leaving, so pnBlock gives +36 and -36.
        Announced.push_back((anMeld ? "+" : "-") + std::to_string(num));
        TElStatik::PeekPokeChange(anMeld, num, param);
    }
    std::vector<uint32_t> Poked;
    std::vector<std::string> Announced;
    uint32_t Peeked = 0;
    // These values are exact in binary, so the tests can compare them with equality.
    std::vector<float> Targets{1.5f, 2.5f, 3.5f, 4.5f, 5.5f};

private:
    std::size_t FNext = 0;
};

// Tests put a value into the output image, run Tic1 and look at what arrived in Target. Poke only
// prepares the element; the entry is looked up when a test calls ResolvePokeNr or reloads the
// plant.
class PokeTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        static const bool registered = [] {
            RegisterZStreamClass<TPokeTarget>("TPokeTarget");
            return true;
        }();
        (void)registered;
        // The base fixture has set the status to Run, which is taken back here.
        SimGlobals().PutStatus(Stop);  // resolution happens at load and at the start
        Target = Make<TPokeTarget>("Ziel");
    }
    TElPoke2* Poke(TPokeNum num, const char* operand = "AW 10", bool reset = false) {
        TElCreateOpts opts;
        opts.FVater = Target;
        auto* p = korvex::CreateElement<TElPoke2>(&opts);
        p->SetElName("Poke");
        Bind(p->IntfPoke(), operand);
        p->FPoke2Num = num;
        p->FReset = reset;
        return p;
    }
    static uint16_t Out(uint32_t byte = 10) {
        // Copying the bytes avoids an unaligned access and reads the word in the host's byte
        // order.
        uint16_t v;
        std::memcpy(&v, ImageByte(AAdr, byte, 2), 2);
        return v;
    }
    static void PutOut(uint16_t v, uint32_t byte = 10) { std::memcpy(ImageByte(AAdr, byte, 2), &v, 2); }
    TPokeTarget* Target = nullptr;
};

TEST_F(PokeTest, ChoosingAnEntryPokesTheCurrentValueAtOnce) {
    auto* p = Poke(pnBlock);
    // The output holds 0 when the entry is resolved, so the poke recorded below comes from the
    // resolving itself and not from a change.
    PutOut(0);
    p->ResolvePokeNr();
    ASSERT_NE(p->Poke2(), nullptr);
    EXPECT_EQ(p->Poke2()->PType, ptWord);
    EXPECT_EQ(Target->Poked, (std::vector<uint32_t>{0})) << "even though the value equals the last one";
    EXPECT_EQ(Target->Announced, (std::vector<std::string>{"+36"}));
    // The output is still 0, which was already poked, so this tick must add nothing.
    p->Tic1();
    PutOut(7);
    p->Tic1();
    p->Tic1();
    EXPECT_EQ(Target->Poked, (std::vector<uint32_t>{0, 7})) << "one poke per change";
    // Resolving again first signs off the old entry and then registers the new one, even when both
    // are the same, so the target's registrations stay balanced.
    p->ResolvePokeNr();
    EXPECT_EQ(Target->Announced, (std::vector<std::string>{"+36", "-36", "+36"}));
}

TEST_F(PokeTest, ResetPokesEveryNonZeroValueOnceAndClearsTheOutput) {
    auto* p = Poke(pnBlock, "AW 10", true);
    p->ResolvePokeNr();
    // Drops whatever resolving has poked, so that the list holds only the pokes of the loop.
    Target->Poked.clear();
    // The result is 5, 5, 9. The second 5 counts because the output went back to 0 in between; the
    // 0 itself equals the reset value and pokes nothing.
    for (uint16_t v : {uint16_t{5}, uint16_t{0}, uint16_t{5}, uint16_t{9}}) {
        PutOut(v);
        p->Tic1();
        EXPECT_EQ(Out(), 0) << "the output returns to the reset value";
        // The second tick sees the reset value that the element wrote itself and must not take it
        // for a new command.
        p->Tic1();
    }
    EXPECT_EQ(Target->Poked, (std::vector<uint32_t>{5, 5, 9}));
}

TEST_F(PokeTest, ResetValueIsWrittenByTheSignalsWidth) {
    struct {
        const char* operand;
        TAmorphType type;
        TPokeNum num;
        int16_t resetVal;
        uint32_t poke;
        uint32_t raw;  // the output after the poke
        uint32_t size;
    } cases[] = {{"A 10.0", atBit, pnLaeuftBit, 3, 0, 1, 1},
                 {"AB 10", atUByte, pnStapelDickeS, -2, 7, 0xFE, 1},
                 {"AD 10", atUDWord, pnXPosD, -2, 7, 0xFFFFFFFE, 4}};
    for (const auto& c : cases) {
        auto* p = Poke(c.num, "AW 10", true);
        p->IntfPoke()->SetAmorphType(c.type);
        p->IntfPoke()->SetArgu(c.operand);
        p->FResetVal = c.resetVal;
        p->ResolvePokeNr();
        ASSERT_NE(p->Poke2(), nullptr) << c.operand;
        std::memcpy(ImageByte(AAdr, 10, c.size), &c.poke, c.size);
        p->Tic1();
        uint32_t raw = 0;
        std::memcpy(&raw, ImageByte(AAdr, 10, c.size), c.size);
        // Only bit 0 of the byte belongs to A 10.0.
        if (c.type == atBit) raw &= 1;
        EXPECT_EQ(raw, c.raw) << c.operand;
        // All cases use output byte 10, so the element is retired and the image cleared before the
        // next one.
        p->MacheModulUnTot();
        Schnittstelle().ResetMem(0);
    }
}

TEST_F(PokeTest, UnknownNumberClearsThePokeAndIsReported) {
    // The target offers no entry with this number.
    auto* p = Poke(pnRailAktiv);
    p->ResolvePokeNr();
    EXPECT_EQ(p->Poke2(), nullptr);
    EXPECT_TRUE(MeldungGiven("Undefined Poke"));
    PutOut(3);
    // A tick without a resolved entry must pass without a poke, although the output has changed.
    p->Tic1();
    EXPECT_TRUE(Target->Poked.empty());
    // The earlier message is removed, otherwise the check after EdiOnStart would find it and prove
    // nothing.
    korvex::ClearAndCloseMeldungen();
    p->EdiOnStart();
    EXPECT_TRUE(MeldungGiven("Undefined Poke")) << "again at every start";
}

TEST_F(PokeTest, ValueListsOfferTheEntriesOfTheFormat) {
    auto names = [](const std::vector<TPoke>& list) {
        std::vector<std::string> out;
        for (const TPoke& p : list) out.push_back(p.PName);
        return out;
    };
    using V = std::vector<std::string>;
    // The three positions come from the base class and stand before the target's own entry,
    // because its list is built on top of the inherited one.
    EXPECT_EQ(names(TElPoke2::FillWertList(Target, atSWord)), (V{"X-Pos", "Y-Pos", "Z-Pos", "Block"}));
    EXPECT_EQ(names(TElPoke2::FillWertList(Target, atBit)), (V{"Bit"}));
    EXPECT_EQ(names(TElPoke2::FillWertList(Target, atUByte)), (V{"Byte"}));
    // Signedness matters for bytes: the entry offered for atUByte is not offered for atSByte.
    EXPECT_TRUE(TElPoke2::FillWertList(Target, atSByte).empty());
    EXPECT_TRUE(TElPoke2::FillWertList(Target, atSingle).empty());
    EXPECT_TRUE(TElPoke2::FillWertList(Origin, atSWord).empty()) << "no father chosen yet";
    const V peekD = names(TElPeek::FillWertList(Target, atSDWord));
    // Only the presence of the entries is checked, so further ones in the list do no harm.
    EXPECT_NE(std::find(peekD.begin(), peekD.end(), "Zahl"), peekD.end());
    EXPECT_NE(std::find(peekD.begin(), peekD.end(), "Sollpositionen"), peekD.end());
}

TEST_F(PokeTest, PokeSurvivesTheFile) {
    auto* p = Poke(pnBlock, "AW 10", true);
    // A negative value shows that the sign survives storing.
    p->FResetVal = -3;
    // The reload also runs the after-load steps, so the entry must be resolved without a call from
    // the test. Target and p are invalid from here on.
    ReloadPlant();
    auto* back = Find<TElPoke2>("Poke");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FPoke2Num, pnBlock);
    EXPECT_TRUE(back->FReset);
    EXPECT_EQ(back->FResetVal, -3);
    ASSERT_NE(back->Poke2(), nullptr) << "resolved after loading";
    EXPECT_EQ(back->IntfPoke()->AmorphType(), atSWord);
}

// The peek works in the other direction: Tic1 fetches the father's value and writes it to the
// input image. As with the poke, the helper leaves the entry unresolved until RichtePeekEin is
// called.
class PeekTest : public PokeTest {
protected:
    TElPeek* Peek(TPokeNum num, TAmorphType type, const char* operand) {
        TElCreateOpts opts;
        opts.FVater = Target;
        auto* p = korvex::CreateElement<TElPeek>(&opts);
        p->SetElName("Peek");
        p->IntfPeek()->SetAmorphType(type);
        Bind(p->IntfPeek(), operand);
        p->FPeekNum = num;
        return p;
    }
    static float In(uint32_t byte) {
        float f;
        std::memcpy(&f, ImageByte(EAdr, byte, 4), 4);
        return f;
    }
};

TEST_F(PeekTest, PeekWritesTheFathersValueByFormat) {
    auto* p = Peek(pnSpeedDW, atUDWord, "ED 20");
    // Four different bytes reveal a value that is cut short or written in the wrong order.
    Target->Peeked = 0x12345678;
    p->RichtePeekEin();
    ASSERT_NE(p->Peek(), nullptr);
    p->Tic1();
    uint32_t v;
    std::memcpy(&v, ImageByte(EAdr, 20, 4), 4);
    EXPECT_EQ(v, 0x12345678u);
    auto* s = Peek(pnSpeedDW, atSDWord, "ED 30");
    s->RichtePeekEin();
    EXPECT_EQ(s->Peek(), nullptr) << "a signed format resolves to nothing";
    s->FPeekNum = pnRailAktiv;
    p->FPeekNum = pnRailAktiv;
    // The entry found earlier must be dropped when the number no longer exists, not kept in use.
    p->RichtePeekEin();
    EXPECT_EQ(p->Peek(), nullptr);
    EXPECT_FALSE(MeldungGiven("Undefined Poke")) << "a peek is cleared silently";
}

TEST_F(PeekTest, TargetPositionsGoToConsecutiveDoubleWords) {
    auto* p = Peek(pnServoSollPosList, atUDWord, "ED 20");
    p->RichtePeekEin();
    p->Tic1();
    // Value k goes to byte 20 + 4k, so the fifth, 5.5, lies at byte 36 and byte 40 stays
    // untouched.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(In(20 + 4 * k), 1.5f + k) << k;
    EXPECT_EQ(In(40), 0.0f) << "nothing beyond the five";
    // At the end of the area only what fits is written.
    auto* q = Peek(pnServoSollPosList, atUDWord, "ED 65528");
    q->RichtePeekEin();
    q->Tic1();
    // The area ends at byte 65536, so from 65528 there is room for two double words; the other
    // three values are left out.
    EXPECT_EQ(In(65528), 1.5f);
    EXPECT_EQ(In(65532), 2.5f);
}

// Old poke records: before version 82 the signal in its old layout (the 8-byte address, from
// 69 two reserves, from 70 a dropped operand), the number, and from 69 options, reset value
// and a reserve.
template <class Base>
class TOldPokeWriter : public Base {
public:
    // This must match the version given to ReloadPlant, because it decides which fields are
    // written and the reader expects exactly those.
    int32_t Version = 68;
    uint16_t ByteNr = 10;
    uint8_t Opt = AW_Opt;
    void Store(TZStream& s) override {
        // The static part is called directly, so nothing of the base's current layout gets into
        // the record.
        TElStatik::Store(s);
        s.WriteWord(0);
        s.WriteWord(ByteNr);
        s.WriteWord(0);
        s.WriteByte(Opt);
        s.WriteByte(0);
        if (Version >= 69) {
            s.WriteInteger(0);
            s.WriteInteger(0);
        }
        if (Version >= 70) sensor_test::WriteOldAddress(s);
        // The this-> is required: the base is a template parameter, so its members are not found
        // by their plain names.
        s.WriteByte(this->FPokeNum);
        if (Version >= 69) {
            // The reset option is bit 0 of the option word.
            s.WriteWord(this->FReset ? 1 : 0);
            s.WriteSmallInt(this->FResetVal);
            s.WriteDWord(0);
        }
    }
};

TEST_F(PokeTest, OldPokeElementsAreReplacedByPokesOfTheirFormat) {
    static const bool registered = [] {
        // Each instantiation is a class of its own and needs its own name in the register.
        RegisterZStreamClass<TOldPokeWriter<TElPokeWordD>>("TOldPokeWordD");
        RegisterZStreamClass<TOldPokeWriter<TElWordPoke>>("TOldWordPoke");
        return true;
    }();
    (void)registered;
    struct {
        bool doubleWord;
        int32_t version;
        bool reset;
        TAmorphType type;
        TOpt opt;
    } cases[] = {{true, 68, false, atUDWord, AD_Opt}, {false, 75, true, atUWord, AW_Opt}};
    for (const auto& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Target = Make<TPokeTarget>("Ziel");
        TElCreateOpts opts;
        opts.FVater = Target;
        // The two writers share no base that knows Version and Opt, so these are set in the
        // branches; the common fields are then set through this pointer.
        TElOldPoke* old;
        if (c.doubleWord) {
            auto* w = korvex::CreateElement<TOldPokeWriter<TElPokeWordD>>(&opts);
            w->Version = c.version;
            w->Opt = c.opt;
            old = w;
        } else {
            auto* w = korvex::CreateElement<TOldPokeWriter<TElWordPoke>>(&opts);
            w->Version = c.version;
            w->Opt = c.opt;
            old = w;
        }
        old->SetElName("Alt");
        old->FPokeNum = pnBlock;
        // Both cases set reset and value 4. Version 68 does not write them, so its replacement
        // must show false and 0, while version 75 brings back true and 4.
        old->FReset = true;  // written only from version 69
        old->FResetVal = 4;
        // The loaded old element is replaced in the last step of the reload, so only the new poke
        // may remain alive.
        ReloadPlant(c.version);
        EXPECT_TRUE(All<TElOldPoke>().empty()) << c.version;
        const auto pokes = All<TElPoke2>();
        ASSERT_EQ(pokes.size(), 1u) << c.version;
        TElPoke2* p = pokes[0];
        EXPECT_EQ(p->GetElName(), "Alt");
        // The father must be the reloaded target, not the one that was stored, so it is looked up
        // by name.
        EXPECT_EQ(p->FVater, Find<TPokeTarget>("Ziel"));
        EXPECT_EQ(p->IntfPoke()->AmorphType(), c.type);
        EXPECT_EQ(p->IntfPoke()->Adrs().Opt, c.opt);
        EXPECT_EQ(p->IntfPoke()->Adrs().ByteNr, 10);
        EXPECT_EQ(p->FPoke2Num, pnBlock);
        EXPECT_EQ(p->FReset, c.reset);
        EXPECT_EQ(p->FResetVal, c.reset ? 4 : 0);
        // The replacement is made after the after-load steps have run, so it cannot rely on them
        // to look up its entry.
        EXPECT_NE(p->Poke2(), nullptr) << "resolved at its creation";
    }
}

}  // namespace
