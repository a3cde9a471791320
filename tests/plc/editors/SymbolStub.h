#pragma once
// A symbol table stand-in for the editors' tests: it knows nothing and changes nothing until a
// test gives it the answers it needs.

#include <memory>
#include <string_view>

#include "plc/blocks/BlockNeighbours.h"

namespace editortest {

class SymbolTableStub : public korvex::ISymbolLookup {
public:
    bool GiveSyms(const TAdrs&, TSyms&, TNotifyTreaty*) override { return false; }
    bool GiveAdr(std::string_view, TNotifyTreaty*, TAdrs&, TParaTyp&) override { return false; }
    bool GiveTyp(const TAdrs&, TParaTyp&) override { return false; }
    bool AskUdtNumber(std::string_view) override { return false; }
    bool EnterSymbolOfKind(std::string_view, TOpt, std::string_view) override { return false; }
    void AddSymbol(std::string_view, std::string_view, std::string_view, bool) override {}
    void AddVarInfo(std::unique_ptr<TVarInfo>, bool) override {}
};

}  // namespace editortest
