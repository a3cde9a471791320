#pragma once
// Test support of the symbol table: a clean global table in a project folder of its own,
// rows made from texts, and the rows of a table as comparable tuples.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/RunModes.h"
#include "plc/types/DataTypes.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"

namespace symtest {

using RowText = std::tuple<std::string, std::string, std::string, std::string>;  // symbol, address, type, comment

inline std::vector<RowText> Rows(const TSymDataSet& d) {
    std::vector<RowText> r;
    for (int32_t i = 0; i < d.RowCount(); ++i) r.emplace_back(d.GetCells(1, i), d.GetCells(2, i), d.GetCells(3, i), d.GetCells(4, i));
    return r;
}

class SymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVclThread();
        korvex::symbols::RegisterSymbols();
        korvex::test::ResetBlockState();
        GlobalSymList().NewSymList();
    }
    void TearDown() override {
        GlobalSymList().NewSymList();
        korvex::test::ResetBlockState();
    }
    static TSymList& Table() { return GlobalSymList(); }
    static void Add(const std::string& sym, const std::string& adr, const std::string& kom = {}, const std::string& typ = {}) {
        ASSERT_GE(Table().AddSymbol(sym, adr, kom, false), 0) << sym;
        if (!typ.empty()) StrToParaTyp(typ, Table().DataSet().GetData(Table().Count() - 1)->FTyp);
    }

    korvex::test::TempFolder Folder{"korvex_symbols_"};
    korvex::test::CurrentFolderScope InFolder{Folder.Path()};
    korvex::test::RecordingMainForm MainForm;  // renamed rows are sent to the main form
    korvex::test::RecordingMessages Boxes;
};

}  // namespace symtest
