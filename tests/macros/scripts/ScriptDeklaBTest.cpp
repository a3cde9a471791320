// Declaration blocks of element scripts: the VAR text read and written, the default
// variables, and the prefixed names that reach the father's and friend's data and the
// element's own properties.

#include "core/Units.h"
#include "macros/scripts/ScriptDeklaB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "core/RunModes.h"
#include "core/ZStream.h"
#include "plant/ElStatik.h"
#include "plc/operands/S7OperandReader.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"
#include "support/Messages.h"

namespace {

using Text = std::vector<std::string>;

// Reduces a declaration line to the values the tests compare. The defaulted operator== lets whole
// lists be compared in one go, so the order of the variables counts as well as their content.
struct Var {
    std::string Name;
    TParaTypI Typ;
    int ByteNr, BitNr;
    bool operator==(const Var&) const = default;
};

// Keeps the order in which the block iterates. The expected lists run upwards by byte and then
// bit, whatever the order in the text: in the version 77 case "a" stands first in the text but
// comes last, because it lies at byte 12.
std::vector<Var> VarsOf(const TScriptDeklaB& d) {
    std::vector<Var> v;
    for (const auto& l : d) v.push_back({l->FDeklaName, l->Code(), l->ByteNr, l->BitNr});
    return v;
}

// GoogleTest finds this by argument-dependent lookup and uses it for failure messages. The type is
// cast to int so that it prints as a number; an INT at byte 4 reads as int0, its type number, then
// @4.0.
void PrintTo(const Var& v, std::ostream* os) { *os << v.Name << ":" << int(v.Typ) << "@" << v.ByteNr << "." << v.BitNr; }

class ScriptDekla : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::ResetCoreState(); }
    void TearDown() override { korvex::test::ResetCoreState(); }
    korvex::test::RecordingMessages Messages;
};

// Expected is the complete variable list after construction, the declared variables and the
// defaults together, so a default too many fails a case just like a missing one.
struct DefaultsCase {
    int32_t Version;
    Text Vars;
    std::vector<Var> Expected;
    const char* What;
};

// The defaults sit at bit 0.0, byte 4 and byte 8, and one is left out when a declared variable
// already covers its place. A DINT at 2 occupies bytes 2 to 5 and so displaces int0, but not dint0
// at 8; an INT at 2 ends at byte 3 and displaces nothing. Version 77 changes just the names of the
// defaults: word0 and dword0 keep the types IntTyp and DIntTyp.
TEST_F(ScriptDekla, DefaultVariablesFillTheirPlacesWhereTheTextLeavesThemFree) {
    const std::vector<Var> plain = {{"bool0", BoolTyp, 0, 0}, {"int0", IntTyp, 4, 0}, {"dint0", DIntTyp, 8, 0}};
    const DefaultsCase cases[] = {
        {83, {}, plain, "an empty text"},
        {83, {"  x : INT = %DIW 4 ;"}, plain, "no VAR in the first line: nothing is read"},
        {66, {}, plain, "version 66 has the new names"},
        {77, {}, {{"bool0", BoolTyp, 0, 0}, {"word0", IntTyp, 4, 0}, {"dword0", DIntTyp, 8, 0}}, "version 77"},
        {83, {"VAR", "  d : DINT = %DID2 ;", "END_VAR"},
         {{"bool0", BoolTyp, 0, 0}, {"d", DIntTyp, 2, 0}, {"dint0", DIntTyp, 8, 0}}, "a DINT at 2 covers byte 4"},
        {83, {"VAR", "  w : WORD = %DIW3 ;", "END_VAR"},
         {{"bool0", BoolTyp, 0, 0}, {"w", WordTyp, 3, 0}, {"dint0", DIntTyp, 8, 0}}, "a WORD at 3 covers byte 4"},
        {83, {"VAR", "  i : INT = %DIW2 ;", "END_VAR"},
         {{"bool0", BoolTyp, 0, 0}, {"i", IntTyp, 2, 0}, {"int0", IntTyp, 4, 0}, {"dint0", DIntTyp, 8, 0}},
         "an INT at 2 ends before byte 4"},
        {83, {"VAR", "  s : BOOL = %DIX0.0 ;", "END_VAR"},
         {{"s", BoolTyp, 0, 0}, {"int0", IntTyp, 4, 0}, {"dint0", DIntTyp, 8, 0}}, "bit 0.0 taken"},
        {77, {"VAR", "  a : BYTE = %DIB 12 ; #bool3 #word1", "END_VAR"},
         {{"bool0", BoolTyp, 0, 0}, {"bool3", BoolTyp, 0, 3}, {"word0", IntTyp, 4, 0}, {"word1", IntTyp, 6, 0},
          {"dword0", DIntTyp, 8, 0}, {"a", ByteTyp, 12, 0}},
         "old markers name variables"},
    };
    for (const DefaultsCase& c : cases) {
        // The version is a global and the names of the defaults depend on it, so it has to be set
        // before the block is built.
        StreamFileVersion = c.Version;
        // The third argument is the owning element. Reading the text works without one, so null is
        // enough here.
        const TScriptDeklaB d(1, c.Vars, nullptr);
        EXPECT_EQ(VarsOf(d), c.Expected) << c.What;
    }
}

// Script data ends at byte 19, and a variable must fit with its whole size. The LREAL at 12 fills
// bytes 12 to 19 and just fits; at 13 it would need byte 20, as would the DWORD at 17 and the WORD
// at 19. The other lines fail on bit number 8, a name already used, an empty name, the type
// STRING, or their place after END_VAR.
TEST_F(ScriptDekla, LinesThatDeclareNoFittingVariableAreDropped) {
    const TScriptDeklaB d(1,
                          {"VAR", "  lr : LREAL = %DILR12 ; //fits", "  lr2 : LREAL = %DILR13 ;",
                           "  dw : DWORD = %DID17 ;", "  w : WORD = %DIW19 ;", "  b : BYTE = %DIB20 ;",
                           "  x : BOOL = %DIX1.8 ;", "  lr : INT = %DIW14 ; //second of the name", "   : INT = %DIW2 ;",
                           "  s : STRING = %DIB3 ;", "END_VAR", "  after : BYTE = %DIB1 ;"},
                          nullptr);
    std::vector<std::string> names;
    for (const auto& l : d) names.push_back(l->FDeklaName);
    EXPECT_EQ(names, (std::vector<std::string>{"bool0", "int0", "dint0", "lr"}));
    // Index 3 follows the three defaults at 0, 1 and 2. The type and byte also prove that the
    // first "lr" was kept and not the later INT of the same name.
    const auto* lr = d.GetLine(3);
    EXPECT_EQ(lr->Code(), LREALtyp);
    EXPECT_EQ(lr->ByteNr, 12);
    EXPECT_EQ(lr->FKommentar, "fits");
}

// The source text cannot be compared with the written one directly, because the block adds its
// default variables. The test therefore writes, reads that text into a second block and writes
// again: variables and text must both come out unchanged.
TEST_F(ScriptDekla, TheVarTextReadsBackAsItWasWritten) {
    TScriptDeklaB d(1, {"VAR", "  Start : BOOL = %DIX0.1 ; //Taster", "  Wert : REAL = %DID12 ;", "  G : OKTO = %DIL12",
                        "END_VAR"},
                    nullptr);
    Text written;
    d.WriteDeklaDataToStrings(written);
    // At least one variable line must stand between VAR and END_VAR. Stopping here also keeps
    // front() and back() from being called on an empty vector.
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written.front(), "VAR");
    EXPECT_EQ(written.back(), "END_VAR");
    const TScriptDeklaB again(1, written, nullptr);
    EXPECT_EQ(VarsOf(again), VarsOf(d));
    Text rewritten;
    again.WriteDeklaDataToStrings(rewritten);
    EXPECT_EQ(rewritten, written);
    EXPECT_NE(std::find(written.begin(), written.end(), "  Start : BOOL = %DIX0.1 ; //Taster"), written.end())
        << ::testing::PrintToString(written);
}

// The lookup needs the matching byte and an operand kind of the matching size. Byte 8 holds a
// DINT, so IWSOpt finds nothing there while IDSOpt does; MW_Opt finds nothing at the same byte,
// since it does not address instance data.
TEST_F(ScriptDekla, AnInstanceAddressFindsTheLineOfItsSize) {
    TScriptDeklaB d(1, {"VAR", "  w : WORD = %DIW4 ;", "  dd : DINT = %DID8 ;", "END_VAR"}, nullptr);
    int32_t err = 0;
    const TS7DL* w = d.OperToDeklaL(TAdrs{0, 4, 0, IWSOpt, 0}, err);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FDeklaName, "w");
    EXPECT_EQ(d.OperToDeklaL(TAdrs{0, 8, 0, IWSOpt, 0}, err), nullptr) << "a DINT is no word";
    EXPECT_NE(d.OperToDeklaL(TAdrs{0, 8, 0, IDSOpt, 0}, err), nullptr);
    EXPECT_EQ(d.OperToDeklaL(TAdrs{0, 8, 0, MW_Opt, 0}, err), nullptr);
}

TEST_F(ScriptDekla, InstanceDataRunsDownwardsFromIndex92) {
    const TScriptDeklaB d(1, {}, nullptr);
    // Script byte n lies at DIData[92 - n], so byte 0 is index 92 and byte 19 is index 73. Code
    // that walks the bytes must subtract from the start pointer.
    EXPECT_EQ(d.SimDiStart(), &d.DIData[92]);
    EXPECT_EQ(d.SimDiStart() - 19, &d.DIData[73]) << "byte 19 is the last script byte";
    // A block without an element has no father to ask: the data pointer is null and the name is
    // empty, so callers must check the pointer before using it.
    EXPECT_EQ(d.VaterDiStart(), nullptr);
    EXPECT_EQ(d.VaterName(), "");
}

// ---- names of the neighbours ----------------------------------------------------------------

// A static element whose scripts name its X position.
class TNamedElement : public TElStatik {
public:
    // Offers a single property name, which is why Element.POS_X resolves in the tests below and
    // Element.SIZE_Q does not. The table is static, so it outlives the call.
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override {
        static const TAntrDeklaName names[] = {{korvex::kw::PosX, pnXPosS, ptReal, u_mm, rwRW}};
        return korvex::MatchDeklaNamesIn(*this, names, nameUpper, rec, list);
    }
};

// The element's declaration block as the program's script state keeps it.
class TBlockOnly : public TElemScriptState {
public:
    // The block reads FVarText here, at construction. A later change to the text has no effect
    // until the script state is made anew.
    explicit TBlockOnly(TElStatik& el) : FDekla(el.FElSibNum, el.FVarText, &el) {}
    TScriptDeklaB* DeklaB() override { return &FDekla; }
    void WriteVarText(std::vector<std::string>& v) override { FDekla.WriteDeklaDataToStrings(v); }
    // No program is kept here, just declarations: Compile reports success while Compiled stays
    // false and Run does nothing.
    bool Compile(bool) override { return true; }
    bool Compiled() const override { return false; }
    void Run() override {}

private:
    TScriptDeklaB FDekla;
};

class ScriptNames : public plant_test::PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        static bool registered = false;
        // SetUp runs for each test, but the type registry is a singleton that outlives the
        // fixture, so the type is registered once per process.
        if (!registered) {
            registered = true;
            TModulTypeRegistry::Instance().RegisterElementType<TNamedElement>(
                {.StreamName = "TNamedElement", .Name = "Benannt"});
        }
        // Must be in place before MakeFamily, whose RenewScriptState calls are to produce script
        // states of this kind.
        korvex::SetElemScriptFactory([](TElStatik& el) { return std::make_unique<TBlockOnly>(el); });
    }
    void TearDown() override {
        // The name test switches the language in its loop and can end in either one, so the value
        // is put back for the tests that follow.
        UiLanguage = 1;
        korvex::SetElemScriptFactory({});
        PlantTest::TearDown();
    }
    // Father "Papa" (speed at byte 6), its son "Kind" whose friend is "Freund" (flag at 2.5).
    void MakeFamily() {
        Papa = Make<TNamedElement>("Papa");
        Papa->FVarText = {"VAR", "  speed : INT = %DIW6 ;", "END_VAR"};
        // Comes after FVarText is set, because the new state builds its declaration block from
        // that text.
        Papa->RenewScriptState();
        Freund = Make<TNamedElement>("Freund");
        Freund->FVarText = {"VAR", "  flag : BOOL = %DIX2.5 ;", "END_VAR"};
        Freund->RenewScriptState();
        Kind = Make<TNamedElement>("Kind", Papa);
        // An own variable where the father's lies: names must not be mixed up.
        Kind->FVarText = {"VAR", "  mine : INT = %DIW6 ;", "END_VAR"};
        Kind->RenewScriptState();
        Kind->SetRunFriend(Freund);
    }
    struct Resolved {
        bool Ok;
        TAdrs Adr;
        TSyms Syms;
        RCorrName Corr;
    };
    // Value initialisation gives the result defined contents even when the name is not found. The
    // resolved type is dropped, as the tests look at the address, the symbol and the correction.
    Resolved Resolve(TElStatik* el, const std::string& name) {
        Resolved r{};
        TParaTyp typ;
        TDeklaTyp dek = NullDekla;
        r.Ok = el->GetSimDekla()->SimDeklaNameToOper(name, r.Adr, typ, dek, r.Syms, r.Corr, nullptr);
        return r;
    }
    TNamedElement* Papa = nullptr;
    TNamedElement* Freund = nullptr;
    TNamedElement* Kind = nullptr;
};

// For a variable, ByteNr and BitNr are its place in the instance data. For an element property,
// ByteNr carries the property number and DBNr tells whose property it is: pbOwner, pbVater or
// pbFriend.
struct NameCase {
    uint8_t Language;
    const char* Name;
    bool Ok;
    TOpt Opt;
    uint16_t ByteNr, BitNr, DBNr;
    const char* Wrong;  // the correction recorded, "" for none
    const char* Corr;
};

// The prefix is matched without regard to case and in both languages, but the other language's
// word is recorded as a correction. With language 1, FATHER.speed still resolves to byte 6 and
// leaves the pair FATHER and VATER; with language 2, Father.speed leaves none. After Friend the
// word Element may be left out, so Friend.POS_X reaches the property directly.
TEST_F(ScriptNames, PrefixedNamesReachTheFathersTheFriendsAndTheOwnData) {
    MakeFamily();
    const NameCase cases[] = {
        {1, "Vater.speed", true, ViWOpt, 6, 0, 0, "", ""},
        {1, "FATHER.speed", true, ViWOpt, 6, 0, 0, "FATHER", "VATER"},
        {2, "VATER.speed", true, ViWOpt, 6, 0, 0, "VATER", "FATHER"},
        {2, "Father.speed", true, ViWOpt, 6, 0, 0, "", ""},
        {1, "Friend.flag", true, FiXOpt, 2, 5, 0, "", ""},
        {1, "Element.POS_X", true, ElDOpt, pnXPosS, 0, pbOwner, "", ""},
        {1, "Vater.Element.POS_X", true, ElDOpt, pnXPosS, 0, pbVater, "", ""},
        {1, "Friend.POS_X", true, ElDOpt, pnXPosS, 0, pbFriend, "", ""},
        {1, "Vater.nothing", false, O__Opt, 0, 0, 0, "", ""},
        {1, "Mutter.speed", false, O__Opt, 0, 0, 0, "", ""},
        {1, "Element.SIZE_Q", false, O__Opt, 0, 0, 0, "", ""},
        {1, "CPU.EW0", false, O__Opt, 0, 0, 0, "", ""},
    };
    for (const NameCase& c : cases) {
        UiLanguage = c.Language;
        const Resolved r = Resolve(Kind, c.Name);
        EXPECT_EQ(r.Ok, c.Ok) << c.Name;
        // For a name that does not resolve, the result flag is the whole expectation; the address
        // and correction are not looked at.
        if (!c.Ok || !r.Ok) continue;
        EXPECT_EQ(r.Adr.Opt, c.Opt) << c.Name;
        EXPECT_EQ(r.Adr.ByteNr, c.ByteNr) << c.Name;
        EXPECT_EQ(r.Adr.BitNr, c.BitNr) << c.Name;
        EXPECT_EQ(r.Adr.DBNr, c.DBNr) << c.Name;
        EXPECT_EQ(r.Corr.FWrong, c.Wrong) << c.Name;
        EXPECT_EQ(r.Corr.FCorr, c.Corr) << c.Name;
        // The symbol keeps the spelling that was typed, even when a correction was recorded:
        // FATHER.speed gives #FATHER.speed and not #VATER.speed.
        EXPECT_EQ(r.Syms.FSym, std::string("#") + c.Name) << c.Name;
    }
    // The friend link to the root element names no friend.
    Kind->SetRunFriend(Origin);
    EXPECT_FALSE(Resolve(Kind, "Friend.flag").Ok);
}

TEST_F(ScriptNames, TheOperandReaderResolvesPrefixedLocalNamesThroughTheScriptsBlock) {
    MakeFamily();
    TS7Line line;
    line.C = u__tok;
    RCorrName corr;
    TParaTyp typ;
    ASSERT_TRUE(ReadOperand("#Vater.speed", line, Kind->GetSimDekla(), nullptr, corr, typ, SymbolsFirst));
    EXPECT_EQ(line.O, ViWOpt);
    EXPECT_EQ(line.By(), 6);
    EXPECT_EQ(line.Arga.FSym, "#Vater.speed") << "not the name of an own variable at byte 6";
    // A fresh line for each read, so that nothing left over from the previous operand can make a
    // check pass.
    TS7Line method;
    method.C = l__tok;
    ASSERT_TRUE(ReadOperand("#Element.POS_X", method, Kind->GetSimDekla(), nullptr, corr, typ, SymbolsFirst));
    EXPECT_EQ(method.O, ElDOpt);
    EXPECT_EQ(method.Arga.FSym, "#Element.POS_X");
    TS7Line plain;
    plain.C = u__tok;
    EXPECT_FALSE(ReadOperand("Vater.speed", plain, Kind->GetSimDekla(), nullptr, corr, typ, SymbolsFirst))
        << "without the local mark the name is no script name";
}

TEST_F(ScriptNames, TheNeighboursBlocksAndTheirDataAreFoundThroughTheTree) {
    MakeFamily();
    const TScriptDeklaB* own = Kind->GetSimDekla();
    EXPECT_EQ(own->VaterSimDekla(), Papa->GetSimDekla());
    EXPECT_EQ(own->FriendSimDekla(), Freund->GetSimDekla());
    // Pointer equality shows that the son works on the father's live data and not on a copy.
    EXPECT_EQ(own->VaterDiStart(), Papa->GetSimDekla()->SimDiStart());
    EXPECT_EQ(own->VaterName(), "Papa");
    // An element without a friend yields this display text and not an empty string, so the name is
    // no test for whether a friend exists.
    EXPECT_EQ(Papa->GetSimDekla()->FriendName(), "Kein Friend");
    TPokeProc get;
    own->ElemNumGetMethod(pbVater, pnXPosS, 0, get);
    EXPECT_TRUE(static_cast<bool>(get));
    TPokeProc untouched;
    // With 7 as the owner number no method is assigned. The caller's TPokeProc stays empty, so it
    // has to be tested before it is called.
    own->ElemNumGetMethod(7, pnXPosS, 0, untouched);
    EXPECT_FALSE(static_cast<bool>(untouched));
}

}  // namespace
