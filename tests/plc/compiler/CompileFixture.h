#pragma once
// Compiling small STL texts in the compiler tests' project folder: one network of lines
// becomes a block, compiled through the compile manager.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"

namespace cputest {

class CompileFixture : public compilertest::ProjectFolderTest {
protected:
    // Compiles a new block of one network of these lines ("LBL: text" carries a label); the
    // compile manager's error number.
    int32_t CompileBlock(TOpt kind, uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        FBlock = b;
        FKind = kind;
        FNr = nr;
        for (const auto& [c, text] : lines) b->an(0)->Add(compilertest::TextLine(c, text));
        int32_t err = -1;
        CompileManager().CompileEinBau(*b, err);
        return err;
    }
    int32_t CompileOb1(const std::vector<std::pair<TCom, std::string>>& lines) { return CompileBlock(OB_Opt, 1, lines); }
    int32_t LineError(int i) { return FBlock->an(0)->an(i)->ErrNo; }
    // The block's code start; 0 when it is not in block memory.
    int32_t CodeStart() {
        int32_t err = 0;
        RCodeMemAddr* rec = S7Mem().GiveCodeStart(FKind, FNr, err);
        return rec ? rec->Start.load() : 0;
    }
    // The cells of the first statement (after the block frame and the network marker).
    const TS7Cell* FirstStatement() {
        const int32_t start = CodeStart();
        EXPECT_NE(start, 0);
        return &S7Code[start + 4];
    }

    TS7Bau* FBlock = nullptr;
    TOpt FKind = OB_Opt;
    uint16_t FNr = 1;
};

}  // namespace cputest
