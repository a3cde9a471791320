#pragma once
// Breakpoints of STL lines in compiled code: toggling a line's breakpoint installs its
// break data at the line's code cell and makes the network's status recording permanent
// up to that cell, so the halted CPU shows the network's status whatever the editor shows.

#include <cstdint>

#include "plc/blocks/S7Bau.h"
#include "plc/compiler/S7CompileQueue.h"

namespace korvex::cpu {

// Installs bp's break data at code cell pos; watch activations of the same network before
// pos become permanent ones.
void InstallBreakData(const TLineBreakPoint& bp, int32_t pos, uint32_t locCode);

// Toggles the breakpoint of line alNr of network netzIdx (from 0). True only when a
// breakpoint was created; empty and block-end lines get none. The line's ErrNo receives the
// block memory's code. Without compiled code the line keeps its breakpoint for the next
// compile and no table entry is touched.
bool AwlBreakClick(TS7Bau& bau, int32_t netzIdx, int32_t alNr);
// "Bedingter Breakpoint" / "Edit Breakpoint": the line gets its breakpoint when it has none,
// its condition dialog runs, and the break data as they stand then are installed. False for a
// line that can carry no breakpoint (empty and block-end lines, no such line).
bool AwlEditBreak(TS7Bau& bau, int32_t netzIdx, int32_t alNr);
// The network's FBD/LAD breakpoint, at the code of its last line (the network end). Toggling
// refuses, with a warning, a network whose last line is no network end yet (switched to a
// diagram, not yet compiled); true when a breakpoint was created.
bool FupBreakClick(TS7Bau& bau, int32_t netzIdx);
// Its condition dialog: created when missing, edited, installed at the last line's code.
bool FupEditBreak(TS7Bau& bau, int32_t netzIdx);
// Removes the line's breakpoint; true when it had none.
bool AwlClearBreak(TS7Bau& bau, int32_t netzIdx, int32_t alNr);
// The breakpoint of a line that has left its network (the editor deleted the statement):
// freed, and its table entry too, so that the CPU never halts on it.
void DropLineBreak(const TS7Bau& bau, TS7Line& line);

}  // namespace korvex::cpu
