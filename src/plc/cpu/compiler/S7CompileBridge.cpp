#include "plc/cpu/compiler/S7CompileBridge.h"

#include "core/MessageBoxes.h"
#include "plc/types/S7Line.h"

using namespace korvex::cpu;

void TS7CompilerBridge::LoadIndirectNumber(TS7Line& l) {
    // The word load writes its procedure over the cell before its operand.
    c.Emit(IntCell(0));
    c.PtrTyp = xW_Ptr;
    c.IndirectCells(l);
    c.PtrTyp = KeiPtr;
}

bool TS7CompilerBridge::WarnungFragen(const std::string& t, int32_t h) {
    // The second answer stops the compilation.
    if (ChoiceDialog("Warnung", t, {"Sind OK", "Ändern"}, h, 1) == 1) return true;
    c.Abbruch = true;
    return false;
}

void TS7CompilerBridge::As(TS7Line& actual, TCom cmd) {
    TS7Line l;
    l.C = cmd;
    l.O = actual.O;
    l.AdrArt = actual.AdrArt;
    l.Val = actual.Val;
    l.Arga = actual.Arga;
    l.LinePara = actual.LinePara;
    c.CompileEinBefehl(l, u);
    if (c.PtrTyp != KeiPtr && c.PtrTyp != NopPtr) c.CompileEinArgument(l);
    c.PtrTyp = KeiPtr;
}
