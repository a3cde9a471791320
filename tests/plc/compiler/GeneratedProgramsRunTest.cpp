// Generated STL programs, run over the fused and the unfused view of their code: an OB 1
// that calls an FB with its instance DBs and an FC with parameters, in networks of bit
// logic with brackets and edges, word logic and arithmetic, nested LOOPs, forward jumps,
// timers and counters, and accesses to a global DB direct, through AR1 and through a
// memory-indirect pointer. A seeded generator writes each program; after several cycles
// both runs must leave the same memory, accumulators, status word and registers.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"

namespace {

using namespace cputest;
using namespace compilertest;

using Lines = std::vector<std::pair<TCom, std::string>>;

// The global DB that the programs walk: 64 bytes.
constexpr uint16_t kDb = 20;
constexpr int32_t kDbLen = 64;

// Writes random statement groups. Every group is a complete piece of STL: brackets close,
// jumps go forward to a label of the same group, loops count a word of their own.
class TProgramWriter {
public:
    // What the block may address: the FB its parameters and statics, the FC its
    // parameters, OB 1 only globals; OB 1 and the FB call, the FC does not.
    enum class TScope { Ob1, Fb, Fc };

    TProgramWriter(uint32_t seed, TScope scope) : FRng(seed), FScope(scope) {}

    // One network of `groups` statement groups.
    Lines Network(int groups) {
        Lines l;
        for (int g = 0; g < groups; ++g) Group(l, 0);
        return l;
    }

private:
    int Pick(int n) { return static_cast<int>(FRng() % static_cast<uint32_t>(n)); }
    std::string N(int v) { return std::to_string(v); }
    std::string NewLabel() { return "L" + N(FLabels++ % 1000); }

    // A bit to read: inputs, outputs, flags, the DB, and in the FB and FC its parameters.
    std::string ReadBit() {
        switch (Pick(FScope == TScope::Ob1 ? 4 : 6)) {
        case 0: return "E " + N(Pick(8)) + "." + N(Pick(8));
        case 1: return "A " + N(Pick(8)) + "." + N(Pick(8));
        case 2: return "M " + N(Pick(16)) + "." + N(Pick(8));
        case 3: return "DB" + N(kDb) + ".DBX " + N(Pick(kDbLen)) + "." + N(Pick(8));
        default: return FScope == TScope::Fb ? (Pick(2) ? "#in1" : "#st1") : (Pick(2) ? "#fb" : "#fbio");
        }
    }
    std::string WriteBit() {
        switch (Pick(FScope == TScope::Ob1 ? 3 : 4)) {
        case 0: return "A " + N(Pick(8)) + "." + N(Pick(8));
        case 1: return "M " + N(Pick(16)) + "." + N(Pick(8));
        case 2: return "DB" + N(kDb) + ".DBX " + N(Pick(kDbLen)) + "." + N(Pick(8));
        default: return FScope == TScope::Fb ? (Pick(2) ? "#out1" : "#st1") : "#fbio";
        }
    }
    // A word to read or write (even flag bytes below 100; the loops' counters lie above).
    std::string Word(bool write) {
        switch (Pick(FScope == TScope::Ob1 ? 2 : 3)) {
        case 0: return "MW " + N(2 * Pick(50));
        case 1: return "DB" + N(kDb) + ".DBW " + N(2 * Pick(kDbLen / 2 - 1));
        default:
            if (FScope == TScope::Fb) return write ? (Pick(2) ? "#out2" : "#io1") : (Pick(2) ? "#in2" : "#st2");
            return write ? (Pick(2) ? "#fw" : "#fwio") : (Pick(2) ? "#fi" : "#fwio");
        }
    }
    std::string Constant() {
        switch (Pick(3)) {
        case 0: return N(Pick(200) - 100);
        case 1: return "W#16#" + std::string(1, "0F3C"[Pick(4)]) + "0F" + std::string(1, "1A5E"[Pick(4)]);
        default: return "L#" + N(Pick(100000) - 50000);
        }
    }

    std::string Hex(int digits) {
        std::string h;
        for (int i = 0; i < digits; ++i) h += "0123456789ABCDEF"[Pick(16)];
        return h;
    }

    void Group(Lines& l, int depth) {
        const int kinds = depth < 2 ? 12 : 9;  // loops and calls only two levels deep
        switch (Pick(kinds)) {
        case 0: BitLogic(l); break;
        case 1: Brackets(l); break;
        case 2: Edge(l); break;
        case 3: Arithmetic(l); break;
        case 4: WordLogic(l); break;
        case 5: Compare(l); break;
        case 6: ForwardJump(l, depth); break;
        case 7: Indirect(l); break;
        case 8: if (FScope == TScope::Ob1) Indirect(l); else TimerCounter(l); break;
        case 9: Loop(l, depth); break;
        case 10: Loop(l, depth); break;
        default: Call(l); break;
        }
    }
    void Checks(Lines& l, int n) {
        static const TCom ops[] = {u__tok, un_tok, o__tok, on_tok, x__tok, xn_tok};
        for (int i = 0; i < n; ++i) l.push_back({ops[Pick(6)], ReadBit()});
    }
    void Assign(Lines& l) {
        static const TCom ops[] = {gl_tok, s__tok, r__tok};
        l.push_back({ops[Pick(3)], WriteBit()});
    }
    void BitLogic(Lines& l) {
        Checks(l, 1 + Pick(4));
        if (Pick(3) == 0) {
            l.push_back({o__tok, ""});
            Checks(l, 1 + Pick(2));
        }
        Assign(l);
    }
    void Brackets(Lines& l) {
        static const TCom opens[] = {uk_tok, unktok, ok_tok, onktok, xk_tok, xnktok};
        Checks(l, Pick(2));
        for (int k = 0, n = 1 + Pick(2); k < n; ++k) {
            l.push_back({opens[Pick(6)], ""});
            Checks(l, 1 + Pick(3));
            if (Pick(3) == 0) {
                l.push_back({uk_tok, ""});
                Checks(l, 1 + Pick(2));
                l.push_back({k__tok, ""});
            }
            l.push_back({k__tok, ""});
        }
        Assign(l);
    }
    void Edge(Lines& l) {
        Checks(l, 1 + Pick(2));
        // Edge flags of their own: M 20.0 to M 23.7.
        l.push_back({Pick(2) ? FP_tok : FN_tok, "M " + N(20 + Pick(4)) + "." + N(Pick(8))});
        Assign(l);
    }
    void Arithmetic(Lines& l) {
        static const TCom ops[] = {pI_tok, mI_tok, xI_tok, pD_tok, mD_tok, xD_tok};
        l.push_back({l__tok, Word(false)});
        l.push_back({l__tok, Pick(2) ? Word(false) : Constant()});
        l.push_back({ops[Pick(6)], ""});
        if (Pick(2)) l.push_back({ITD__tok, ""});
        l.push_back({t__tok, Word(true)});
    }
    void WordLogic(Lines& l) {
        static const TCom ops[] = {UW_tok, OW_tok, XOWtok, UD_tok, OD_tok, XODtok};
        l.push_back({l__tok, Word(false)});
        if (Pick(2)) {
            const int op = Pick(6);
            const std::string hex = Hex(op < 3 ? 4 : 8);
            l.push_back({ops[op], (op < 3 ? "W#16#" : "DW#16#") + hex});
        } else {
            l.push_back({l__tok, Word(false)});
            l.push_back({ops[Pick(6)], ""});
        }
        l.push_back({t__tok, Word(true)});
    }
    void Compare(Lines& l) {
        static const TCom ops[] = {gI_tok, ggItok, kI_tok, kgItok, glItok, ugItok, gD_tok, glDtok};
        l.push_back({l__tok, Word(false)});
        l.push_back({l__tok, Pick(2) ? Word(false) : Constant()});
        l.push_back({ops[Pick(8)], ""});
        if (Pick(2)) Checks(l, 1);
        Assign(l);
    }
    void ForwardJump(Lines& l, int depth) {
        static const TCom jumps[] = {spb__tok, spbn_tok, spa__tok, spbb_tok, SPP__tok, SPZ__tok};
        const std::string to = NewLabel();
        Checks(l, 1 + Pick(2));
        l.push_back({jumps[Pick(6)], to});
        Group(l, depth + 1);
        l.push_back({l__tok, to + ": " + Word(false)});
        l.push_back({t__tok, Word(true)});
    }
    void Loop(Lines& l, int depth) {
        // Counter words MW 200 and above, one per block and nesting level: no body writes them.
        const std::string counter = "MW " + N(200 + 10 * static_cast<int>(FScope) + 2 * depth);
        const std::string at = NewLabel();
        l.push_back({l__tok, N(1 + Pick(4))});
        l.push_back({t__tok, at + ": " + counter});
        for (int k = 0, n = 1 + Pick(2); k < n; ++k) Group(l, depth + 1);
        l.push_back({l__tok, counter});
        l.push_back({LOOP_tok, at});
    }
    void Indirect(Lines& l) {
        // Through AR1 inside the DB, through a pointer in MD 100, or bits and DB words
        // through pointers in MD 104 to MD 112.
        const int form = Pick(3);
        if (form == 2) {
            l.push_back({l__tok, "P#" + N(Pick(8)) + "." + N(Pick(8))});
            l.push_back({t__tok, "MD 104"});
            l.push_back({l__tok, "P#" + N(40 + Pick(20)) + "." + N(Pick(8))});
            l.push_back({t__tok, "MD 108"});
            l.push_back({u__tok, "E [MD 104]"});
            l.push_back({on_tok, "M [MD 104]"});
            l.push_back({gl_tok, "M [MD 108]"});
            l.push_back({u__tok, "M [MD 108]"});
            l.push_back({Pick(2) ? s__tok : r__tok, "A [MD 104]"});
            l.push_back({auftok, "DB " + N(kDb)});
            l.push_back({l__tok, "P#" + N(2 * Pick(kDbLen / 2 - 1)) + ".0"});
            l.push_back({t__tok, "MD 112"});
            l.push_back({l__tok, "DBW [MD 112]"});
            l.push_back({l__tok, Constant()});
            l.push_back({pI_tok, ""});
            l.push_back({t__tok, "DBW [MD 112]"});
            l.push_back({x__tok, "DBX [MD 112]"});
            l.push_back({gl_tok, "M [MD 104]"});
        } else if (form == 1) {
            l.push_back({auftok, "DB " + N(kDb)});
            l.push_back({LAR1tok, "P#DBX " + N(2 * Pick(20)) + ".0"});
            l.push_back({l__tok, "DBW [AR1,P#" + N(2 * Pick(4)) + ".0]"});
            l.push_back({l__tok, "DBW [AR1,P#" + N(2 * Pick(4)) + ".0]"});
            l.push_back({pI_tok, ""});
            l.push_back({t__tok, "DBW [AR1,P#" + N(2 * Pick(4)) + ".0]"});
            l.push_back({u__tok, "DBX [AR1,P#" + N(Pick(8)) + "." + N(Pick(8)) + "]"});
            l.push_back({gl_tok, "DBX [AR1,P#" + N(Pick(8)) + "." + N(Pick(8)) + "]"});
            l.push_back({pAR1tok, "P#" + N(2 * Pick(3)) + ".0"});
            l.push_back({l__tok, "DBD [AR1,P#0.0]"});
            l.push_back({t__tok, "DBD " + N(4 * Pick(kDbLen / 4))});
        } else {
            l.push_back({l__tok, "P#" + N(2 * Pick(40)) + ".0"});
            l.push_back({t__tok, "MD 100"});
            l.push_back({l__tok, "MW [MD 100]"});
            l.push_back({l__tok, Constant()});
            l.push_back({pI_tok, ""});
            l.push_back({t__tok, "MW [MD 100]"});
        }
    }
    void TimerCounter(Lines& l) {
        const std::string t = N(1 + Pick(4));
        Checks(l, 1 + Pick(2));
        if (Pick(2)) {
            l.push_back({l__tok, "S5T#" + N(10 * (1 + Pick(5))) + "MS"});
            l.push_back({SE_tok, "T " + t});
            l.push_back({u__tok, "T " + t});
        } else {
            l.push_back({Pick(2) ? ZV_tok : ZR_tok, "Z " + t});
            l.push_back({u__tok, "Z " + t});
        }
        Assign(l);
    }
    void Call(Lines& l) {
        if (FScope != TScope::Ob1 && Pick(4) == 0) {
            // A conditional block end.
            Checks(l, 1 + Pick(2));
            l.push_back({BEBtok, ""});
            return;
        }
        if (FScope == TScope::Fc) {
            BitLogic(l);
            return;
        }
        if (FScope == TScope::Fb || Pick(2)) {
            // FC 2 (b: BOOL IN, i: INT IN, w: INT OUT, bio: BOOL IN_OUT, wio: INT IN_OUT).
            l.push_back({caltok, "FC 2"});
            l.push_back({partok, ReadBit()});
            l.push_back({partok, "MW " + N(2 * Pick(50))});
            l.push_back({partok, "MW " + N(2 * Pick(50))});
            l.push_back({partok, "M " + N(Pick(16)) + "." + N(Pick(8))});
            l.push_back({partok, "MW " + N(2 * Pick(50))});
            return;
        }
        // FB 1 with one of three instance DBs.
        l.push_back({caltok, "FB 1, DB " + N(31 + Pick(3))});
        l.push_back({partok, ReadBit()});
        l.push_back({partok, "MW " + N(2 * Pick(50))});
        l.push_back({partok, "A " + N(Pick(8)) + "." + N(Pick(8))});
        l.push_back({partok, "MW " + N(2 * Pick(50))});
        l.push_back({partok, "MW " + N(2 * Pick(50))});
    }

    std::mt19937 FRng;
    TScope FScope;
    int FLabels = 0;
};

class GeneratedPrograms : public ProjectFolderTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    using TInterface = std::vector<std::tuple<const char*, TDeklaTyp, const char*>>;

    TS7Bau* Block(TOpt kind, uint16_t nr, const std::vector<Lines>& nets, const TInterface& interface = {}) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : interface) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        for (size_t n = 0; n < nets.size(); ++n) {
            TS7Netz* netz = n == 0 ? b->an(0) : b->AddNewNetz();
            for (const auto& [c, text] : nets[n]) netz->Add(TextLine(c, text));
        }
        EXPECT_TRUE(b->SaveToFile());
        return b;
    }
    // The lines the compile refused, as "FB1 2/3 error 267: text".
    static std::string Refused() {
        std::string r;
        for (auto [kind, nr] : {std::pair{OB_Opt, 1}, std::pair{FB_Opt, 1}, std::pair{FC_Opt, 2}}) {
            auto* b = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(kind, static_cast<uint16_t>(nr)));
            for (int32_t n = 0; b && n < b->Count(); ++n)
                for (int32_t i = 0; i < b->an(n)->Count(); ++i)
                    if (const TS7Line* l = b->an(n)->an(i); l->ErrNo != 0)
                        r += b->GetBauName() + " " + std::to_string(n + 1) + "/" + std::to_string(i + 1) + " error " +
                             std::to_string(l->ErrNo) + ": " + ComToStr(l->C) + " " + l->Arga.FSym + "\n";
        }
        return r;
    }
    std::vector<Lines> Networks(uint32_t seed, TProgramWriter::TScope scope, int count) {
        TProgramWriter w(seed, scope);
        std::vector<Lines> nets;
        for (int n = 0; n < count; ++n) nets.push_back(w.Network(2 + static_cast<int>(seed % 3)));
        return nets;
    }
};

TEST_P(GeneratedPrograms, RunAlikeFusedAndUnfused) {
    const uint32_t seed = GetParam();
    int32_t err = 0;
    S7Mem().MakeDB(kDb, kDbLen, err);
    ASSERT_EQ(err, 0);
    using S = TProgramWriter::TScope;
    Block(FC_Opt, 2, Networks(seed * 3 + 1, S::Fc, 2),
          {{"fb", FInDekla, "BOOL"}, {"fi", FInDekla, "INT"}, {"fw", FOutDekla, "INT"},
           {"fbio", FInOutDekla, "BOOL"}, {"fwio", FInOutDekla, "INT"}});
    Block(FB_Opt, 1, Networks(seed * 3 + 2, S::Fb, 3),
          {{"in1", InDekla, "BOOL"}, {"in2", InDekla, "INT"}, {"out1", OutDekla, "BOOL"}, {"out2", OutDekla, "INT"},
           {"io1", InOutDekla, "INT"}, {"st1", StatDekla, "BOOL"}, {"st2", StatDekla, "INT"}});
    TS7Bau* ob1 = Block(OB_Opt, 1, Networks(seed * 3 + 3, S::Ob1, 4));
    int32_t compileErr = -1;
    CompileManager().CompileEinBau(*ob1, compileErr);
    ASSERT_EQ(compileErr, 0) << Refused();

    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < 8; ++i) *image.E(i) = static_cast<uint8_t>(rng());
    for (uint32_t i = 0; i < 100; ++i) *image.M(i) = static_cast<uint8_t>(rng());
    // Time goes on between the cycles, so that the timers run out now and then, and the
    // inputs change.
    RunOb1BothWays(6, [&](int cycle) {
        host.Now = 25 * cycle;
        *image.E(static_cast<uint32_t>(cycle) % 8) ^= static_cast<uint8_t>(1u << (cycle % 8));
    });
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPrograms, ::testing::Range(1u, 41u));

}  // namespace
