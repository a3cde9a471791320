#pragma once
// Test lines of a network: a statement with its operand kind, byte and DB number.

#include <memory>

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

}  // namespace compilertest
