#pragma once
// A code block of STL statement lines, made in the block list and saved to the current
// folder, as the tests of the compiler and of end-to-end runs write their programs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "plc/blocks/S7Bau.h"

namespace korvex::test {

inline TS7Bau* NewStlBlock(TOpt kind, uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines,
                           const std::vector<std::tuple<const char*, TDeklaTyp, const char*>>& interface = {}) {
    auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
    for (const auto& [name, d, type] : interface) b->FDeklaB->AddNewLine(name, d, type);
    b->FDeklaB->UpdateMainDekla();
    for (const auto& [c, text] : lines) {
        auto l = std::make_unique<TS7Line>();
        l->C = c;
        l->Arga.FSym = text;
        b->an(0)->Add(std::move(l));
    }
    EXPECT_TRUE(b->SaveToFile());
    return b;
}

}  // namespace korvex::test
