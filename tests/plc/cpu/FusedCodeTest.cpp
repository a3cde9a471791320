// Fused sequences of the free-running loop: every sequence ends exactly as its statements
// run one by one (results, status bits, runtime errors), a breakpoint turns off only the
// sequence it lies in, and REAL arithmetic rounds as in extended precision.

#include "CpuTestSupport.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "core/ScopeGuard.h"
#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7FastCode.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7Watch.h"
#include "support/Wait.h"

using namespace cputest;

namespace {

// Everything a statement may change, after a run.
struct Outcome {
    // The defaulted comparison covers all fields. A field added here is compared without further
    // work, but means nothing until FusedSequence::Run fills it.
    uint16_t Status = 0;
    uint8_t FirstCheck = 0, Sta = 0;
    uint64_t Accu1 = 0, Accu2 = 0;
    uint32_t LocCode = 0;
    bool Ended = true;
    int32_t ErrorNr = 0, ErrorPos = 0;
    size_t Errors = 0;
    std::vector<uint8_t> E, A, M, Db;
    bool operator==(const Outcome&) const = default;
};

// Shown when a comparison fails. ErrorPos, Errors and the memory copies are left out, so two
// outcomes that print alike can still differ there.
std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    return o << "status " << std::hex << r.Status << " fc " << int(r.FirstCheck) << " sta " << int(r.Sta)
             << " accu1 " << r.Accu1 << " accu2 " << r.Accu2 << " loc " << r.LocCode << std::dec << " ended "
             << r.Ended << " error " << r.ErrorNr;
}

// Flag bytes 0..7 hold REALs, 8..15 INTs and DINTs near their limits, 16..23 one LREAL.
void FillFlags(ProcessImage& image) {
    // The last byte of an operand has the lowest address, so a little-endian host value is copied
    // to there: MD 0 goes to M(3), MD 4 to M(7).
    const float reals[] = {1.5f, -2.25f};
    for (int k = 0; k < 2; ++k) {
        const uint32_t b = std::bit_cast<uint32_t>(reals[k]);
        std::memcpy(image.M(4 * k + 3), &b, 4);
    }
    // MW 8 holds 32767 and MW 10 holds 2, so their sum overflows. MD 12 lies 15 below the DINT
    // limit.
    const uint16_t w = 0x7FFF;
    std::memcpy(image.M(9), &w, 2);
    const uint16_t w2 = 0x0002;
    std::memcpy(image.M(11), &w2, 2);
    const uint32_t d = 0x7FFFFFF0;
    std::memcpy(image.M(15), &d, 4);
    const uint64_t lr = std::bit_cast<uint64_t>(3.25);
    std::memcpy(image.M(23), &lr, 8);
    // A mix of set and clear bits. EB 0 becomes 0xA5, so E 0.0, 0.2, 0.5 and 0.7 are 1; EB 1
    // becomes 0xB8.
    for (uint32_t i = 0; i < 8; ++i) *image.E(i) = static_cast<uint8_t>(0xA5 ^ (i * 0x1D));
}

// The pointer P#byte.bit (with the area bits given) in MD n.
void SetPointer(ProcessImage& image, uint32_t n, uint32_t pointer) { std::memcpy(image.M(n + 3), &pointer, 4); }

// The body is called once for the fused and once for the plain run, so it must produce the same
// statements and the same data both times.
struct SequenceCase {
    const char* what;
    // Appends the statements of network 1 (the block adds the marker and the end).
    std::function<void(Block&, ProcessImage&)> body;
    uint16_t status = 0;    // status word before the run
    bool skipErrors = false;
    bool fuses = true;      // the network becomes one fused sequence
};

class FusedSequence : public CpuTest, public ::testing::WithParamInterface<SequenceCase> {
protected:
    std::vector<uint8_t> db = std::vector<uint8_t>(16);

    // Builds, stores and runs the case from a fixed starting state. sequenceUsed reports whether
    // the marker of network 1 was given the fused routine.
    Outcome Run(bool fused, bool& sequenceUsed) {
        korvex::test::CpuReset::Reset();
        SetCpuHost(&host);
        image = ProcessImage{};
        image.Bind();
        FillFlags(image);
        std::fill(db.begin(), db.end(), 0);
        const SequenceCase& c = GetParam();
        host.SkipErrors = c.skipErrors;
        host.Errors.clear();
        SetCodeFusion(fused);
        // Fusion is a global switch. It keeps the chosen setting until the run is over and is
        // turned back on however this function is left.
        korvex::ScopeExit back([] { SetCodeFusion(true); });
        Block ob(OB_Opt, 1, 32);
        ob.Net(1);
        // Bodies also write flags, pointers and DB registers, so they have to come after the reset
        // and FillFlags.
        c.body(ob, image);
        // Network 2 ends the block. Its check also depends on what network 1 left behind, such as
        // a logic string still open.
        ob.Net(2).P("U___pr").Bit(image.E(0), 0).P("gl__pr").Bit(image.A(7), 7).P("PE_pr");
        const int32_t s = ob.Store();
        // Two cells of the stored block lie before the marker of network 1.
        sequenceUsed = FastProcAt(s + 2) == &FusedRun_pr;
        SetStatusWord(c.status);
        // The accumulators outlive a run; both runs start from the same.
        Cpu.Accu1 = 0x1111222233334444;
        Cpu.Accu2 = 0x5555666677778888;
        Outcome r;
        r.Ended = RunOb1();
        r.Status = StatusWord();
        r.FirstCheck = Cpu.FirstCheck;
        r.Sta = Cpu.STA;
        r.Accu1 = Cpu.Accu1;
        r.Accu2 = Cpu.Accu2;
        r.LocCode = Cpu.LocCode;
        r.ErrorNr = LastRuntimeError.Nr;
        r.ErrorPos = LastRuntimeError.CodePos;
        r.Errors = host.Errors.size();
        // Byte 63 has the lowest address and byte 0 the highest, so this copies bytes 0 to 63 in
        // descending order.
        r.E.assign(image.E(63), image.E(0) + 1);
        r.A.assign(image.A(63), image.A(0) + 1);
        r.M.assign(image.M(63), image.M(0) + 1);
        r.Db = db;
        return r;
    }
};

TEST_P(FusedSequence, EndsAsItsStatementsOneByOne) {
    const SequenceCase& c = GetParam();
    bool usedFused = false, usedPlain = true;
    const Outcome fused = Run(true, usedFused);
    const Outcome plain = Run(false, usedPlain);
    // Without this check a case that had stopped fusing would compare two plain runs and pass.
    EXPECT_EQ(usedFused, c.fuses);
    EXPECT_FALSE(usedPlain);
    EXPECT_EQ(fused, plain);
}

// Bit b of input byte n, of flag byte n, output bit.
#define IN(n, b) Bit(img.E(n), b)
// These macros continue a Block call chain and need a ProcessImage named img in scope.
#define FLAG(n, b) Bit(img.M(n), b)
#define OUT(n, b) Bit(img.A(n), b)

const SequenceCase kSequences[] = {
    {"every check on set and clear inputs",
     [](Block& ob, ProcessImage& img) {
         ob.P("e___pr").IN(0, 0).P("U___pr").IN(0, 1).P("UN__pr").IN(0, 2).P("O___pr").IN(1, 3);
         ob.P("ON__pr").IN(1, 4).P("X___pr").IN(2, 5).P("XN__pr").IN(2, 6).P("gl__pr").OUT(0, 0);
         ob.P(&eN__pr).IN(3, 7).P("X___pr").IN(4, 0).P("gl__pr").OUT(0, 1);
     }},
    {"runs of 1 to 12 checks U, UN, O, ON, each behind an assignment or an X",
     [](Block& ob, ProcessImage& img) {
         // Seeded inside the body so that the fused and the plain run get the same random checks.
         std::mt19937 rng(7);
         const char* ops[] = {"U___pr", "UN__pr", "O___pr", "ON__pr"};
         for (int n = 1; n <= 12; ++n)
             for (int start = 0; start < 2; ++start) {
                 // A new logic string after "=", or the string of an X going on.
                 if (start) ob.P("X___pr").IN(7, n % 8);
                 for (int k = 0; k < n; ++k) ob.P(ops[rng() % 4]).IN(rng() % 8, static_cast<int>(rng() % 8));
                 // Each of the 24 runs has its own output bit, so no result hides another: start
                 // selects the lower or upper half of the byte, and the pair n % 6, n % 4 does not
                 // repeat for n from 1 to 12. With start 0, n = 1 goes to A 2.1 and n = 7 to A
                 // 2.3.
                 ob.P("gl__pr").OUT(1 + n % 6, start * 4 + n % 4);
             }
         // A run that ends in S and R, and one behind a closing bracket.
         ob.P("U___pr").IN(0, 1).P("UN__pr").IN(0, 2).P("O___pr").IN(1, 3).P("S___pr").FLAG(32, 0);
         ob.P("U___pr").IN(2, 1).P("R___pr").FLAG(32, 1);
         ob.P("Uk__pr").P("O___pr").IN(3, 3).P("O___pr").IN(3, 4).P("kU__pr").P("U___pr").IN(4, 4);
         ob.P("UN__pr").IN(4, 5).P("gl__pr").OUT(7, 0);
     }},
    {"a check that starts the logic string after an assignment",
     [](Block& ob, ProcessImage& img) {
         // E 0.0 is 1, so A 0.0 becomes 1. The UN then starts afresh with 0, E 5.1 is 0 as well,
         // and A 0.1 becomes 0. E 6.2 is 0, so the ON gives 1 for A 0.2.
         ob.P("U___pr").IN(0, 0).P("gl__pr").OUT(0, 0).P("UN__pr").IN(0, 0).P("O___pr").IN(5, 1);
         ob.P("gl__pr").OUT(0, 1).P("ON__pr").IN(6, 2).P("gl__pr").OUT(0, 2);
     }},
    {"S and R with RLO 1 and with RLO 0",
     [](Block& ob, ProcessImage& img) {
         *img.M(30) = 0x0F;
         // MB 30 goes from 0x0F to 0x4E: with RLO 1 bit 6 is set and bit 0 cleared, with RLO 0
         // bits 7 and 1 stay as they are.
         ob.P("U___pr").Ptr(&Cpu.ConstTrue).I(1).P("S___pr").FLAG(30, 6).P("R___pr").FLAG(30, 0);
         ob.P("U___pr").Ptr(&Cpu.ConstFalse).I(1).P("S___pr").FLAG(30, 7).P("R___pr").FLAG(30, 1);
     }},
    {"S and R keep the status bit of the RLO",
     [](Block& ob, ProcessImage& img) {
         // E 0.5 is 1 and sets M 31.2. E 0.6 is 0, so the R leaves that flag set.
         ob.P("U___pr").IN(0, 5).P("S___pr").FLAG(31, 2).P("U___pr").IN(0, 6).P("R___pr").FLAG(31, 2);
     }},
    {"loads and transfers of every width",
     [](Block& ob, ProcessImage& img) {
         // The pointer names the last byte of the operand: M(9) is MW 8, M(15) is MD 12. Targets
         // start at byte 40, clear of the values that are loaded.
         ob.P("LBPpr").Ptr(img.M(8)).P("LWPpr").Ptr(img.M(9)).P("TBPpr").Ptr(img.M(40));
         ob.P("LDPpr").Ptr(img.M(15)).P("TWPpr").Ptr(img.M(42)).P("LOPpr").Ptr(img.M(23));
         ob.P("TDPpr").Ptr(img.M(47)).P("TOPpr").Ptr(img.M(55));
     }},
    {"INT addition that overflows keeps the stored overflow",
     [](Block& ob, ProcessImage& img) {
         // 32767 + 2 overflows to 0x8001. The subtraction 2 - 2 behind it does not overflow, so
         // the stored overflow must survive a statement that clears the ordinary overflow bit.
         ob.P("LWPpr").Ptr(img.M(9)).P("LWPpr").Ptr(img.M(11)).P("pI_pr").P("TWPpr").Ptr(img.M(40));
         ob.P("LWPpr").Ptr(img.M(11)).P("LWPpr").Ptr(img.M(11)).P("mI_pr").P("xI_pr");
     }},
    {"DINT arithmetic near the limits",
     [](Block& ob, ProcessImage& img) {
         ob.P("LDPpr").Ptr(img.M(15)).P("LDPpr").Ptr(img.M(15)).P("pD_pr").P("TDPpr").Ptr(img.M(47));
         ob.P("LDPpr").Ptr(img.M(15)).P("LWPpr").Ptr(img.M(11)).P("xD_pr").P("mD_pr");
     }},
    {"REAL arithmetic and its status bits",
     [](Block& ob, ProcessImage& img) {
         // The steps are 1.5 + -2.25 = -0.75, times -2.25 = 1.6875, divided by 1.5 = 1.125, minus
         // 1.5 = -0.375. That result goes to MD 48.
         ob.P("LDPpr").Ptr(img.M(3)).P("LDPpr").Ptr(img.M(7)).P("pR_pr").P("LDPpr").Ptr(img.M(7));
         ob.P("xR_pr").P("LDPpr").Ptr(img.M(3)).P("dR_pr").P("LDPpr").Ptr(img.M(3)).P("mR_pr");
         ob.P("TDPpr").Ptr(img.M(51));
     }},
    {"REAL division by zero and a NaN operand",
     [](Block& ob, ProcessImage& img) {
         // A NaN with extra bits set, so that a difference in how the two paths pass it on shows
         // in MD 48. MD 44 has not been written and supplies the zero divisor.
         const uint32_t nan = 0x7FC01234;
         std::memcpy(img.M(35), &nan, 4);
         ob.P("LDPpr").Ptr(img.M(3)).P("LDPpr").Ptr(img.M(47)).P("dR_pr").P("LDPpr").Ptr(img.M(35));
         ob.P("pR_pr").P("TDPpr").Ptr(img.M(51));
     }},
    {"comparisons start a new logic string and set CC1 CC0",
     [](Block& ob, ProcessImage& img) {
         ob.P("U___pr").IN(0, 0).P("LWPpr").Ptr(img.M(9)).P("LWPpr").Ptr(img.M(11)).P("gI_pr");
         ob.P("gl__pr").OUT(1, 0).P("LDPpr").Ptr(img.M(15)).P("LDPpr").Ptr(img.M(15)).P("glDpr");
         ob.P("O___pr").IN(0, 3).P("gl__pr").OUT(1, 1).P("LDPpr").Ptr(img.M(3)).P("LDPpr").Ptr(img.M(7));
         ob.P("kgRpr").P("gl__pr").OUT(1, 2);
     }},
    {"a REAL comparison with a NaN is unordered",
     [](Block& ob, ProcessImage& img) {
         const uint32_t nan = 0xFFC00000;
         std::memcpy(img.M(35), &nan, 4);
         ob.P("LDPpr").Ptr(img.M(35)).P("LDPpr").Ptr(img.M(3)).P("ugRpr").P("gl__pr").OUT(1, 3);
     }},
    {"called statements between fused ones: brackets and word logic",
     [](Block& ob, ProcessImage& img) {
         // RLO and accumulators have to be up to date when a called statement starts, and its
         // results must reach the fused statements behind it.
         ob.P("U___pr").IN(0, 0).P("Ok__pr").P("U___pr").IN(0, 1).P("UN__pr").IN(0, 2).P("kO__pr");
         ob.P("gl__pr").OUT(2, 0).P("LWPpr").Ptr(img.M(9)).P("UWK__pr").I(0x0F0F).P("TWPpr").Ptr(img.M(40));
     }},
    {"a called statement that fails ends the run at its place",
     [](Block& ob, ProcessImage& img) {
         // The body opens no DB, so LWDpr fails. A 3.0 has been assigned by then, but the transfer
         // to MW 39 and the second assignment must not happen, and the error position must match
         // the plain run.
         ob.P("U___pr").IN(0, 0).P("gl__pr").OUT(3, 0).P("LWDpr").I(5).P("TWPpr").Ptr(img.M(40));
         ob.P("U___pr").IN(0, 1).P("gl__pr").OUT(3, 1);
     }},
    {"a failing statement skipped: the sequence goes on behind it",
     [](Block& ob, ProcessImage& img) {
         ob.P("U___pr").IN(0, 0).P("gl__pr").OUT(3, 0).P("LWDpr").I(5).P("TWPpr").Ptr(img.M(40));
         ob.P("U___pr").IN(0, 1).P("gl__pr").OUT(3, 1);
     },
     0, true},
    {"the status word before the run reaches the first check",
     [](Block& ob, ProcessImage& img) {
         // None of these statements touches BR, so it must still be set at the end, whereas pI_pr
         // renews CC1 and CC0.
         ob.P("O___pr").IN(0, 0).P("gl__pr").OUT(4, 0).P("LWPpr").Ptr(img.M(9)).P("LWPpr").Ptr(img.M(9));
         ob.P("pI_pr");
     },
     kStwOS | kStwCC1 | kStwBR},
    {"a watch dump passes while the watch is off",
     [](Block& ob, ProcessImage& img) {
         // Static because the block keeps its address and runs after the body has returned.
         static TWatch w;
         ob.P("U___pr").IN(0, 0).P("DumpWatch5").Ptr(&w).P("e___pr").IN(0, 0).P("gl__pr").OUT(5, 0);
     }},
    {"a jump inside the block goes on in the sequence at its target",
     [](Block& ob, ProcessImage& img) {
         ob.P("U___pr").IN(0, 0).P("gl__pr").OUT(6, 0).P("SPA__pr").I(2).P("U___pr").IN(0, 1).P("gl__pr").OUT(6, 1);
     }},
    // Memory-indirect: each access behind its own pointer statement, as the compiler emits
    // them. The pointers lie in MD 56 and MD 60 (their area bits are dropped).
    {"memory-indirect checks, assignments, S and R in E, A and M",
     [](Block& ob, ProcessImage& img) {
         SetPointer(img, 56, 0x84000000u | (2 * 8 + 5));  // bit 2.5
         SetPointer(img, 60, 40 * 8 + 2);                  // bit 40.2
         for (const char* check : {"U___ex", "UN__ex", "O___ax", "ON__mx", "X___ex", "XN__mx", "U___mx"})
             ob.P("LMD_Ar").Ptr(img.M(59)).P(check);
         ob.P("LMD_Ar").Ptr(img.M(63)).P("gl__mx").P("LMD_Ar").Ptr(img.M(63)).P("gl__ax");
         // S and R also write into the input image, which is why Outcome compares the inputs as
         // well.
         ob.P("U___pr").IN(0, 0).P("LMD_Ar").Ptr(img.M(63)).P("S___ex").P("LMD_Ar").Ptr(img.M(59)).P("R___mx");
         ob.P("U___pr").Ptr(&Cpu.ConstFalse).I(1).P("LMD_Ar").Ptr(img.M(59)).P("S___ax");
         ob.P("LMD_Ar").Ptr(img.M(63)).P("R___mx").P("LMD_Ar").Ptr(img.M(59)).P("U___ax").P("gl__pr").OUT(2, 1);
     }},
    {"memory-indirect loads and transfers of every width",
     [](Block& ob, ProcessImage& img) {
         // Sources start at byte 8 and targets at byte 40. The widest transfer ends at byte 47, so
         // the pointers in bytes 56 to 63 stay intact.
         SetPointer(img, 56, 8 * 8);
         SetPointer(img, 60, 40 * 8);
         for (const char* load : {"LBMxpr", "LWMxpr", "LDMxpr", "LOMxpr", "LWExpr"}) ob.P("LMD_Ar").Ptr(img.M(59)).P(load);
         for (const char* trans : {"TBAxpr", "TWMxpr", "TDAxpr", "TOMxpr", "TWExpr"}) ob.P("LMD_Ar").Ptr(img.M(63)).P(trans);
     }},
    {"memory-indirect in the open DB and the instance DB, the pointer in either",
     [](Block& ob, ProcessImage& img) {
         // Static because the DB registers still point here when the block runs. The loop refills
         // both arrays for each run, since the statements change them.
         static uint8_t db[16], di[16];
         for (int k = 0; k < 16; ++k) db[k] = static_cast<uint8_t>(0x5A ^ (k * 0x27)), di[k] = static_cast<uint8_t>(k * 0x11);
         const uint32_t inDb = 12 * 8;  // DBD 8 holds P#12.0 (byte 8 is the highest of DBD 8 here)
         std::memcpy(&db[15 - 11], &inDb, 4);
         const uint32_t inDi = 2 * 8 + 3;  // DID 0 holds P#2.3
         std::memcpy(&di[15 - 3], &inDi, 4);
         // DBReg and DIReg point at byte 0, the highest address; DBLow and DILow at the lowest.
         // Byte n is therefore db[15 - n].
         Cpu.DBReg = db + 15;
         Cpu.DBLow = db;
         Cpu.DIReg = di + 15;
         Cpu.DILow = di;
         // P#4.6 keeps the writes to bytes 4 to 7 of both blocks, away from the pointers in DBD 8
         // and DID 0 that are read later.
         SetPointer(img, 56, 4 * 8 + 6);
         ob.P("LMD_Ar").Ptr(img.M(59)).P("LWDxpr").P("LMD_Ar").Ptr(img.M(59)).P("LBIxpr").P("TWPpr").Ptr(img.M(41));
         ob.P("LMD_Ar").Ptr(img.M(59)).P("TDIxpr").P("LMD_Ar").Ptr(img.M(59)).P("U___dx").P("LMD_Ar").Ptr(img.M(59));
         ob.P("O___ix").P("LMD_Ar").Ptr(img.M(59)).P("gl__dx").P("LMD_Ar").Ptr(img.M(59)).P("S___ix");
         // LDBDAr and LDIDAr also name the last byte: 11 means DBD 8, 3 means DID 0. P#12.0 from
         // DBD 8 makes LWMxpr load MW 12, which is 0x7FFF.
         ob.P("LDBDAr").I(11).P("LWMxpr").P("LDIDAr").I(3).P("UN__ix").P("LDIDAr").I(3).P("gl__mx");
         // The two arrays are no part of Outcome, so the case ends by copying DBD 4 and DID 4 into
         // MD 44 and MD 48, where the comparison sees them.
         ob.P("LMD_Ar").Ptr(img.M(59)).P("LDDxpr").P("TDPpr").Ptr(img.M(47)).P("LMD_Ar").Ptr(img.M(59)).P("LDIxpr");
         ob.P("TDPpr").Ptr(img.M(51));
     }},
    {"a memory-indirect word outside its area ends the run at its place",
     [](Block& ob, ProcessImage& img) {
         // A word at byte 65535 would need byte 65536, one past the end of the area.
         SetPointer(img, 56, 65535 * 8);
         ob.P("U___pr").IN(0, 0).P("gl__pr").OUT(3, 0).P("LMD_Ar").Ptr(img.M(59)).P("LWMxpr");
         ob.P("TWPpr").Ptr(img.M(40)).P("U___pr").IN(0, 1).P("gl__pr").OUT(3, 1);
     }},
    {"memory-indirect reads outside the open DB skipped, then the write outside it reported",
     [](Block& ob, ProcessImage& img) {
         static uint8_t db[16];
         Cpu.DBReg = db + 15;
         Cpu.DBLow = db;
         // The DB has bytes 0 to 15. P#15.1 is inside for a bit but not for a word, which needs
         // byte 16; the pointer in MD 60 starts at byte 16 and is outside for both.
         SetPointer(img, 56, 15 * 8 + 1);
         SetPointer(img, 60, 16 * 8);
         ob.P("LMD_Ar").Ptr(img.M(59)).P("LWDxpr").P("TWPpr").Ptr(img.M(40)).P("LMD_Ar").Ptr(img.M(63));
         ob.P("U___dx").P("LMD_Ar").Ptr(img.M(63)).P("gl__dx").P("LMD_Ar").Ptr(img.M(59)).P("TWDxpr");
         ob.P("LDBDAr").I(17).P("LBMxpr").P("U___pr").IN(0, 1).P("gl__pr").OUT(3, 1);
     },
     0, true},
    {"a marker alone before a statement that is never fused stays unfused",
     [](Block& ob, ProcessImage& img) { ob.P("PushV_pr").P("U___pr").IN(0, 0); }, 0, false, false},
};

#undef IN
#undef FLAG
#undef OUT

INSTANTIATE_TEST_SUITE_P(Sequences, FusedSequence, ::testing::ValuesIn(kSequences));

// ---- breakpoints ------------------------------------------------------------------------

class FusedBreakTest : public CpuTest {
protected:
    // Three networks of a check and an assignment; the cells of each network's marker and
    // of its assignment.
    void Program() {
        Block ob(OB_Opt, 1);
        for (uint16_t n = 1; n <= 3; ++n) {
            // Here() counts from the start of the block being built, so the noted cells get the
            // address returned by Store() added below.
            marker[n - 1] = ob.Here();
            ob.Net(n).P("U___pr").Bit(image.E(0), n).P("UN__pr").Bit(image.E(1), n);
            assign[n - 1] = ob.Here();
            ob.P("gl__pr").Bit(image.A(0), n);
        }
        ob.P("PE_pr");
        start = ob.Store();
        for (int32_t& m : marker) m += start;
        for (int32_t& a : assign) a += start;
    }
    int32_t start = 0, marker[3] = {}, assign[3] = {};
};

TEST_F(FusedBreakTest, OnlyTheNetworkWithTheBreakpointRunsUnfused) {
    Program();
    for (int32_t m : marker) EXPECT_EQ(FastProcAt(m), &FusedRun_pr);
    // The breakpoint sits on the assignment, not on the marker. The marker of that network must
    // fall back to its plain routine, because a fused run would pass the assignment without
    // stopping.
    ReplaceBreakEntry(assign[1], new TBreakData);
    EXPECT_EQ(FastProcAt(marker[0]), &FusedRun_pr);
    EXPECT_EQ(FastProcAt(marker[1]), &SetNetzNrPr);
    EXPECT_EQ(FastProcAt(marker[2]), &FusedRun_pr);
    EXPECT_EQ(FastProcAt(assign[1]), &BreakTrap_pr);
    // A second breakpoint in the network: removing one keeps the network unfused.
    ReplaceBreakEntry(marker[1], new TBreakData);
    EXPECT_EQ(FastProcAt(marker[1]), &BreakTrap_pr);
    // The assignment gets its own routine back, but the marker still carries the other breakpoint.
    // The network fuses again once both are gone.
    ReplaceBreakEntry(assign[1], nullptr);
    EXPECT_EQ(FastProcAt(assign[1]), &gl__pr);
    EXPECT_EQ(FastProcAt(marker[1]), &BreakTrap_pr);
    ReplaceBreakEntry(marker[1], nullptr);
    EXPECT_EQ(FastProcAt(marker[1]), &FusedRun_pr);
}

TEST_F(FusedBreakTest, AStoredBlockTrapsItsBreakEntries) {
    Block ob(OB_Opt, 1);
    ob.Net(1).P("U___pr").Bit(image.E(0), 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    std::vector<TBreakData*> breaks(ob.Cells().size(), nullptr);
    // Break entries run parallel to the cells. The marker is cell 2 and its network number cell 3,
    // so cell 4 is the U___pr.
    breaks[4] = new TBreakData;
    int32_t err = 0;
    const int32_t s = S7Mem().PutCodeBau(OB_Opt, 1, static_cast<int32_t>(ob.Cells().size()), ob.Cells().data(),
                                         breaks.data(), err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(FastProcAt(s + 2), &SetNetzNrPr);
    EXPECT_EQ(FastProcAt(s + 4), &BreakTrap_pr);
}

TEST_F(FusedBreakTest, HaltsAtTheStatementInsideAFusedNetwork) {
    // Inside network 3, and on its marker, where network 2's sequence would go straight on.
    for (const bool onMarker : {false, true}) {
        SCOPED_TRACE(onMarker ? "on the marker" : "on the assignment");
        Program();
        *image.E(0) = 0xFF;
        *image.A(0) = 0;
        // A breakpoint on the marker of network 3 lies outside the sequence of network 2, which
        // must still stop there instead of running into network 3.
        const int32_t where = onMarker ? marker[2] : assign[2];
        ReplaceBreakEntry(where, new TBreakData);
        // OB1 halts in the breakpoint, so it needs a thread of its own while the test looks at the
        // CPU.
        std::thread cpu([this] { RunOb1(); });
        // The result is kept and asserted after the join: leaving the test here would destroy a
        // running std::thread and end the process.
        const bool halted = korvex::test::WaitFor([] { return CpuInBreak(); });
        // Position and output are read before ClearBreak() lets the CPU go on and change them.
        const int32_t at = Cpu.IP;
        const uint8_t shown = *image.A(0);
        ClearBreak();
        cpu.join();
        ReplaceBreakEntry(where, nullptr);
        ASSERT_TRUE(halted);
        EXPECT_EQ(at, where);
        // Networks 1 and 2 (fused) had run, network 3's assignment had not.
        EXPECT_EQ(shown & 0x0E, 0x06);
        // Bits 1 to 3 belong to networks 1 to 3. After the halt network 3 must still complete,
        // taking the value from 0x06 to 0x0E.
        EXPECT_EQ(*image.A(0) & 0x0E, 0x0E);
    }
}

// ---- REAL arithmetic --------------------------------------------------------------------

template <TRealOp O>
float Extended(float a, float b) {
    // The reference value: the result of RealOp is narrowed to REAL by this cast.
    return static_cast<float>(RealOp<O>(a, b));
}

template <TRealOp O>
void ExpectSameAsExtended(float a, float b) {
    // Compared as bit patterns, because == would treat 0.0 and -0.0 as equal and a NaN as
    // different from itself.
    const float fast = RealRounded<O>(a, b), ext = Extended<O>(a, b);
    EXPECT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(ext))
        << a << " op " << static_cast<int>(O) << " " << b;
}

void ExpectAllOps(float a, float b) {
    ExpectSameAsExtended<TRealOp::Add>(a, b);
    ExpectSameAsExtended<TRealOp::Sub>(a, b);
    ExpectSameAsExtended<TRealOp::Mul>(a, b);
    // Leaves out 0.0 and -0.0 as divisors; a NaN divisor passes the condition and is tested.
    if (b != 0) ExpectSameAsExtended<TRealOp::Div>(a, b);
}

TEST(RealRounding, EdgeValuesRoundAsInExtendedPrecision) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The small values surround the step from subnormal to normal numbers: 1e-45 is the smallest
    // subnormal, 1.1754942e-38 the largest, 1.17549435e-38 the smallest normal. 16777217 is 2^24 +
    // 1, which a float cannot hold, so it is stored as 16777216. The NaNs are quiet and
    // signalling, with either sign.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 3.0f, 1e-45f, -1e-45f, 1.1754942e-38f, 1.17549435e-38f,
                            3.4028235e38f, -3.4028235e38f, inf, -inf, 16777217.0f, 0.1f, 1.0f / 3.0f,
                            std::bit_cast<float>(0x7FC01234u), std::bit_cast<float>(0xFFC00000u),
                            std::bit_cast<float>(0x7F800001u), std::bit_cast<float>(0xFFFFFFFFu)};
    for (float a : values)
        for (float b : values) ExpectAllOps(a, b);
}

TEST(RealRounding, RandomOperandsRoundAsInExtendedPrecision) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Any 32-bit pattern can come up, including subnormals, infinities and NaNs, and the
        // exponents are spread over the full range. Two random operands are therefore seldom close
        // in size, which is why the second call below builds a close partner for a: for a = 1 it
        // is the float just above -1, and the sum is 2^-24.
        const float a = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        const float b = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        ExpectAllOps(a, b);
        // Close exponents, where an addition cancels.
        ExpectAllOps(a, std::nextafter(-a, 0.0f));
    }
}

}  // namespace
