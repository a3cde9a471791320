#include "plc/compiler/S7CompileBridge.h"

#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7Netz.h"
#include "plc/types/S7Line.h"

using namespace korvex::cpu;

void TS7CompilerBridge::LoadIndirectNumber(TS7Line& l) {
    // The address cells of an indirect statement: the load procedure goes into the cell
    // reserved here, its operand after it. They leave room for a statement procedure behind
    // them, which the number load has none of: the find procedure takes that cell.
    c.Emit(IntCell(0));
    if (c.Abbruch) return;
    c.PtrTyp = xW_Ptr;
    c.IndirectCells(l);
    c.C -= 1;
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

void TS7CompilerBridge::Reset(TS7Netz& netz, TS7DeklaB* dekla, TModul* elem) {
    c.StartCompile(elem);
    c.DumpRecursion = true;  // scripts have no watch dumps
    c.Netz = &netz;
    c.NwNr_1 = 1;
    c.C = 0;
    c.z = 0;
    c.AktDeklaB = dekla;
    c.IsFC = false;
    c.FCVersatz = 0;
    c.PtrTyp = KeiPtr;
}

void TS7CompilerBridge::AddLabel(TS7Line& l) {
    int32_t err = l.ErrNo;
    c.JumpList.AddLabel(l.Lbl, c.C, c.NwNr_1, c.z, err);
    if (!c.Abbruch) c.EmitMarkerPair();
}

void TS7CompilerBridge::CompileStatement(TS7Line& l, TUnfertige& unfertige) {
    c.CompileEinBefehl(l, unfertige);
    if (!c.Abbruch && c.PtrTyp != KeiPtr) c.CompileEinArgument(l);
}

void TS7CompilerBridge::ReportAborted(int32_t z) {
    AddMeldungWithList("Compiling of network aborted", {}, std::make_shared<TLocationScript>(z, 0, c.FElem));
}

bool TS7Compiler::CompileGenauEinSimNW(TS7Netz& nw, TS7DeklaB* dekla, const TPlcArea* simDi, const TPlcArea* vaterDi,
                                       const TPlcArea* friendDi, TUnfertige& unfertige, TModul* elem) {
    FS7CompilerBau = nullptr;
    TS7CompilerBridge b(*this, unfertige);
    return ::CompileGenauEinSimNW(b, nw, dekla, simDi, vaterDi, friendDi, unfertige, elem);
}
