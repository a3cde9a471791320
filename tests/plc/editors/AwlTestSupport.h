#pragma once
// Blocks for the STL view's tests: OB 1 with one network in a project folder of its own, FCs
// and FBs with interfaces, and the network's text as the view renders it.

#include <string>
#include <tuple>
#include <vector>

#include "../compiler/CompileFixture.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/editors/AwlMemoCodec.h"

namespace awltest {

using namespace korvex::editors;

using TParams = std::vector<std::tuple<std::string, TDeklaTyp, std::string>>;

class AwlTest : public cputest::CompileFixture {
protected:
    void SetUp() override {
        CompileFixture::SetUp();
        Ob1 = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
        Ob1->FDeklaB->UpdateMainDekla();
    }

    TS7Bau* Block(TOpt kind, uint16_t nr, const TParams& params) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : params) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        return b;
    }

    TS7Netz& Netz() { return *Ob1->an(0); }
    TAwlCodec Codec(int32_t kommPos = 40) { return TAwlCodec(Netz(), Ob1, {kommPos, false}); }

    // Parses the memo lines (the empty line behind the network appended) into OB 1.
    TAwlParseResult Parse(std::vector<std::string> memo) {
        memo.push_back({});
        FMemo = memo;
        return Codec().Parse(FMemo);
    }
    std::vector<std::string> Texts(int32_t kommPos = 40) {
        std::vector<std::string> out;
        for (const auto& l : Codec(kommPos).Render()) out.push_back(l.Text);
        return out;
    }
    const TS7Line& Line(int32_t i) { return *Netz().an(i); }

    TS7Bau* Ob1 = nullptr;
    std::vector<std::string> FMemo;
};

inline std::string Pad(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

}  // namespace awltest
