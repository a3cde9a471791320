#pragma once
// The element scripts of the program: every static element gets its declaration block from
// its VAR text, its script lines become an STL network compiled into the element's script
// block, and the CPU runs that block once per scan.

#include <memory>
#include <string>

struct TS7Line;
class TElemList;
class TElemScriptState;

namespace korvex::shell {

// Installs the script service of the elements and the declaration look-up of their signals
// (idempotent).
void RegisterElemScripts();

// Compiles the scripts of these elements silently (after a plant was loaded); false when one
// of them has errors (reported in the message list).
bool CompileElemScripts(const TElemList& statiks);

// One script line ("M001: U #Start // comment") as an STL line: label, statement, operand
// text; nil for a line with no statement (empty or only a comment).
std::unique_ptr<TS7Line> ScriptLineToS7Line(const std::string& text);

// The operand of a script line (counted from 0 among the element's lines) as the last compile
// of the state read it: its symbolic or its absolute text; empty when the line has no operand
// or the compile did not reach it.
std::string CompiledLineOperand(const TElemScriptState& state, int32_t line, bool symbolic);

}  // namespace korvex::shell
