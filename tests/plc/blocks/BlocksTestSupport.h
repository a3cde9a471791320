#pragma once
// Shared pieces of the declaration tests: every box recorded instead of shown, and small
// builders of declarations.

#include <gtest/gtest.h>

#include "plc/blocks/S7DeklaB.h"
#include "support/PlcBoxes.h"

#include <memory>
#include <string>

namespace korvex::test {

// One line "name : type" in a section, appended to the list.
inline TS7DL* AddDecl(TS7List& list, const std::string& name, TDeklaTyp section, const std::string& type) {
    return list.AddNewLine(name, section, type);
}

// A member appended to a STRUCT line, before its END_STRUCT.
inline TS7DL* AddMember(TS7DL& structLine, const std::string& name, const std::string& type) {
    auto m = std::make_unique<TS7DL>();
    m->FDeklaName = name;
    m->FDeklaTyp = structLine.FDeklaTyp;
    m->FOwnerDeklaB = structLine.StruDekluB.get();
    m->StrToPara(type, true);
    TS7DL* raw = m.get();
    structLine.StruDekluB->AddS7DlBeforeEndStruct(std::move(m));
    return raw;
}

inline std::string Pos(const TS7DL& l) { return std::to_string(l.ByteNr) + "." + std::to_string(l.BitNr); }

}  // namespace korvex::test
