#pragma once
// Test lines of a network: a statement with its operand kind, byte and DB number, or with
// its operand text.

#include <memory>
#include <string>

#include "plc/types/S7Line.h"

namespace compilertest {

inline std::unique_ptr<TS7Line> Stmt(TCom c, TOpt o, uint16_t by, uint16_t p3 = 0) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    l->O = o;
    l->SetBy(by);
    l->SetP3(p3);
    return l;
}

// A statement with its operand text as typed; a text "LBL: rest" gives the line a label.
inline std::unique_ptr<TS7Line> TextLine(TCom c, std::string text) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    if (auto colon = text.find(": "); colon != std::string::npos && colon <= 4) {
        l->Lbl = text.substr(0, colon);
        text = text.substr(colon + 2);
    }
    l->Arga.FSym = text;
    return l;
}

}  // namespace compilertest
