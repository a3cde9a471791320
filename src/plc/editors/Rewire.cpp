#include "plc/editors/Rewire.h"

#include "plc/editors/ProjectBlocks.h"

#include <filesystem>
#include <vector>

#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"

namespace korvex::editors {

namespace {

constexpr int32_t ErrDeferred = 405;

bool IsCodeKind(TOpt k) {
    switch (k) {
    case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case OBSOpt: case FBSOpt: case FCSOpt:
        return true;
    default:
        return false;
    }
}

// The code blocks of the program, with their editors closed so that none holds an old copy.
std::vector<TS7Bau*> CodeBlocks() {
    if (auto* editors = korvex::blocks::BlockEditors()) editors->CloseAll();
    // Every block of the folder, also those not loaded yet: a use in a block that never ran
    // is rewired too.
    return ProjectCodeBlocks(IsCodeKind);
}

std::filesystem::path FileOf(TS7Bau& b) { return std::filesystem::path(korvex::blocks::BlockFolder()) / b.GetFileNameStr(); }

}  // namespace

bool OperExistsInProgram(const TAdrs& adr) {
    for (TS7Bau* b : CodeBlocks())
        if (b->OperExists(adr)) return true;
    return false;
}

bool ParseRewireOperand(std::string_view text, TOper& oper) {
    TAdrs a{};
    if (!ReadOperandText(text, a)) {
        TParaTyp typ;
        if (!korvex::BlockNeighbours().GiveAdr(text, nullptr, a, typ)) a = TAdrs{};
    }
    oper = TOper{};
    if (a.Opt == O__Opt) return false;
    oper.A = a;
    oper.S.FSym = std::string(text);
    oper.S.SymAbs = saSym;
    oper.S.FCanAbs = caCanAbs;
    return OperExistsInProgram(a);
}

int32_t RewireOperand(const TOper& old, const TOper& neu) {
    TOperObjList pairs;
    pairs.AddOper(old, neu);
    struct TDone {
        TS7Bau* Bau;
        std::filesystem::path File;
        std::string Before;
        bool HadFile;
    };
    std::vector<TDone> done;
    int32_t count = 0;
    auto restore = [&done] {
        for (TDone& d : done) {
            if (d.HadFile) {
                korvex::platform::SaveFileIfChanged(d.File, d.Before);
                d.Bau->LoadCodeFromFile(d.File.string());
            }
            int32_t err = 0;
            CompileManager().CompileEinBau(*d.Bau, err);
        }
    };
    for (TS7Bau* b : CodeBlocks()) {
        if (!b->OperExists(old.A)) continue;
        TDone d{b, FileOf(*b), {}, std::filesystem::exists(FileOf(*b))};
        if (d.HadFile) d.Before = korvex::platform::ReadWholeFile(d.File, korvex::blocks::BlockFileLimit);
        int32_t n = 0;
        b->UmverdrahtenOperListe(pairs, n);
        if (n == 0) continue;
        done.push_back(std::move(d));
        count += n;
        int32_t err = 0;
        try {
            b->SaveToFile();
            CompileManager().CompileEinBau(*b, err);
        } catch (const EMakroException& e) {
            restore();
            throw ERewireFailed("#110718_0814\r\nUmverdrahten abgebrochen, nichts wurde geändert: " + b->ShortName() +
                                "\r\n" + e.what());
        }
        if (err != 0 && err != ErrDeferred) {
            restore();
            throw ERewireFailed("#110718_0814\r\nUmverdrahten abgebrochen, nichts wurde geändert: " + b->ShortName() +
                                " lässt sich umverdrahtet nicht übersetzen");
        }
    }
    return count;
}

bool CommaToPoint(std::string& text) {
    bool found = false;
    for (char& c : text)
        if (c == ',') {
            c = '.';
            found = true;
        }
    return found;
}

TRewireToolRun RunRewireTool(std::string oldText, std::string newText, const std::function<bool()>& cancelOnConflict) {
    TRewireToolRun r;
    r.OldCorrected = CommaToPoint(oldText);
    r.NewCorrected = CommaToPoint(newText);
    r.OldText = oldText;
    r.NewText = newText;
    TOper oldOper, newOper;
    ParseRewireOperand(oldText, oldOper);
    if (oldOper.A.Opt == O__Opt) {
        r.Error = "#110717_1311\r\nDie Adresse ist ungültig: " + oldText;
        return r;
    }
    const bool newInUse = ParseRewireOperand(newText, newOper);
    if (newOper.A.Opt == O__Opt) {
        r.Error = "#110717_1312\r\nDie Adresse ist ungültig: " + newText;
        return r;
    }
    if (newInUse && (!cancelOnConflict || cancelOnConflict())) return r;
    try {
        r.Count = RewireOperand(oldOper, newOper);
    } catch (const ERewireFailed& e) {
        r.Error = e.what();
    }
    return r;
}

bool AskUmverdrahten(const std::function<TRewireQuestion()>& ask) {
    TSPSProg* prog = SPSProg();
    uint8_t* setting = prog ? &prog->CpuProps().Umverdrahten : nullptr;
    if (setting && *setting == kJnqJa) return true;
    if (setting && *setting == kJnqNein) return false;
    const TRewireQuestion a = ask ? ask() : TRewireQuestion{};
    if (setting && a.DontAskAgain) *setting = a.Yes ? kJnqJa : kJnqNein;
    return a.Yes;
}

}  // namespace korvex::editors
