/*
 * Turns the script lines of a static element into a network of STL lines, has it compiled into a
 * numbered script block and runs that block on request. Each element's state object owns its
 * declarations, its network and the signals of its operands. A compile first drops the signals and
 * removes the old block, then refills the network, compiles it and builds the signals again from
 * the lines. The registration function connects all this to the elements by a factory and two
 * look-up hooks, so it has to run before elements can get script states from here.
 */
#include "shell/ElemScriptService.h"

#include <atomic>

#include "core/AsciiText.h"
#include "core/Meldungen.h"
#include "core/TextUtils.h"
#include "core/Units.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "plant/ElStatik.h"
#include "plant/ElemList.h"
#include "plant/ElemScripts.h"
#include "plc/blocks/S7Netz.h"
#include "plc/compiler/CompileManager.h"
#include "plc/editors/S7EditorPrint.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/StlCommand.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"
#include "signals/ScriptIntf.h"

namespace korvex::shell {

// Works from the outside in: comment, label, statement, operand. "M001: U #Start // comment" loses
// its comment, gives the label "M001" (colon at index 4, the last place allowed), and what follows
// the scanned statement becomes the operand "#Start".
std::unique_ptr<TS7Line> ScriptLineToS7Line(const std::string& text) {
    std::string t = text;
    if (const auto c = t.find("//"); c != std::string::npos) t.erase(c);
    t = TrimBlanks(t);
    if (t.empty()) return nullptr;
    auto line = std::make_unique<TS7Line>();
    // A label is a name of at most four characters before a colon.
    if (const auto colon = t.find(':'); colon != std::string::npos && colon <= 4 && colon > 0) {
        const std::string lbl = t.substr(0, colon);
        // A colon alone makes no label: if the text before it is no identifier, the line stays
        // whole and goes to the statement scan.
        bool name = IsIdentStart(lbl[0]);
        for (char c : lbl) name = name && IsIdentChar(c);
        if (name) {
            line->Lbl = lbl;
            t = TrimBlanks(t.substr(colon + 1));
        }
    }
    // The scan position counts from 1, hence the "pos - 1" below; a position beyond the text means
    // that no operand follows.
    int32_t pos = 1;
    line->C = ScanStlCommand(t, pos);
    std::string operand = pos <= static_cast<int32_t>(t.size()) ? TrimBlanks(t.substr(static_cast<std::size_t>(pos - 1))) : "";
    if (!operand.empty() && operand.back() == ';') operand = TrimBlanks(operand.substr(0, operand.size() - 1));
    line->Arga.FSym = operand;
    // A label without a statement is kept, so that "M001:" on a line of its own can still be a
    // jump target.
    if (line->C == lertok && line->Lbl.empty()) return nullptr;
    return line;
}

namespace {

// The script state of one element. It keeps a reference to the element, which therefore has to
// outlive it.
class TElemScript : public TElemScriptState {
public:
    explicit TElemScript(TElStatik& el)
        : FEl(el),
          FDekla(std::make_unique<TScriptDeklaB>(el.FElSibNum, el.FVarText, &el)),
          FNetz(std::make_unique<TS7Netz>(FDekla.get(), nullptr)),
          FSignals(&el) {}
    // The signals go before the block, as in a compile; the listener is still called here because
    // the members live until this body ends.
    ~TElemScript() override {
        DropSignals();
        Remove();
    }

    TScriptDeklaB* DeklaB() override { return FDekla.get(); }
    void WriteVarText(std::vector<std::string>& varText) override { FDekla->WriteDeklaDataToStrings(varText); }
    bool Compiled() const override { return FCompiled.load(); }

    // Returns true for a script without statements, though nothing is compiled then and Run does
    // nothing. On every other way out that is not a stored block, the state also stays uncompiled,
    // because Remove has already cleared the flag and the number.
    bool Compile(bool silent) override {
        // Has to come before ClearLines: the line list and the signals hold plain pointers to
        // lines that the network owns.
        DropSignals();
        Remove();
        FDekla->ClearBoundMethods();
        FDekla->SIBNr = FEl.FElSibNum;
        FNetz->ClearLines();
        FNetz->SIBNr = FEl.FElSibNum;
        for (std::size_t i = 0; i < FEl.FScriptLines.size(); ++i)
            if (auto l = ScriptLineToS7Line(FEl.FScriptLines[i])) {
                // The number is the index among the element's lines, with skipped ones counted: of
                // "U #A", an empty line and "= #B", the entries get 0 and 2. The pointer is taken
                // before the line moves into the network.
                FLines.push_back({static_cast<int32_t>(i), l.get()});
                FNetz->Add(std::move(l));
            }
        if (FNetz->Count() == 0) return true;
        if (FEl.FElSibNum < 1 || FEl.FElSibNum >= ElemScriptNumLimit) {
            // The CPU memory holds script blocks 1 to 4095 only.
            AddMeldung("#261227_0720 " + FEl.GetElName() + ": element script number " +
                       std::to_string(FEl.FElSibNum) + " is beyond the script blocks of the CPU (1 .. 4095)");
            return false;
        }
        // The compiled code opens these areas by their address: they live with the script.
        FOwn = TPlcArea{FDekla->SimDiStart(), ScriptDataBytes};
        // Without such a data block the start is null and the length 0, so the area is empty.
        FVater = TPlcArea{FDekla->VaterDiStart(), FDekla->VaterDiStart() ? uint32_t{ScriptDataBytes} : 0u};
        FFreund = TPlcArea{FDekla->FriendDiStart(), FDekla->FriendDiStart() ? uint32_t{ScriptDataBytes} : 0u};
        // The compile gives each line its operand kind (jumps have none): the lines it reached
        // get their signals, also when a later line stops it.
        bool stored = false;
        try {
            stored = CompileManager().CompileEinSimNw(*FNetz, &FOwn, silent ? slSilent : slLoud, &FVater, &FFreund, &FEl);
        } catch (...) {
            // An exception still leaves the signals of the lines built so far, then goes on to the
            // caller with the state uncompiled.
            MakeSignals();
            throw;
        }
        MakeSignals();
        FCompiled = stored;
        // Keeps the number the block was stored under, since the element's own number may have
        // changed by the time the block is removed.
        FNumber = stored ? FEl.FElSibNum : 0;
        if (stored) FEl.ScriptCompiledChanged(true);
        return stored;
    }

    void Run() override {
        if (FCompiled.load()) RunBlock(SIBOpt, static_cast<uint16_t>(FNumber));
    }

    // Null when the line has no operand or was skipped as empty; the search is linear over the
    // signals.
    TIntfInfo* LineSignal(int32_t line) const override {
        for (int32_t i = 0; i < FSignals.Count(); ++i)
            if (FSignals.Get(i)->LineNr() == line) return FSignals.Get(i);
        return nullptr;
    }
    void SetLineSignalsGone(std::function<void()> gone) override { FGone = std::move(gone); }
    const TS7Line* CompiledLine(int32_t line) const {
        for (const auto& [nr, s7] : FLines)
            if (nr == line) return s7;
        return nullptr;
    }
    void PrintSymbols(IPlainPrinter& printer) const override { korvex::editors::PrintNetzSymbols(printer, *FNetz); }

private:
    void MakeSignals() {
        for (const auto& [nr, s7] : FLines)
            if (!s7->Arga.FSym.empty()) FSignals.AddScriptIntf(s7->Arga.FSym, s7, nr);
    }
    // The listener is told first, while the signals still exist, so that it can let go of its
    // pointers. It stays installed and hears of every later drop too.
    void DropSignals() {
        if (FGone) FGone();
        FSignals.Clear();
        FLines.clear();
    }

    // The compiled block leaves the CPU memory with the script.
    void Remove() {
        if (FNumber > 0) S7Mem().RemoveBau(SIBOpt, NrSym(static_cast<uint16_t>(FNumber)));
        FNumber = 0;
        // The exchange reports the change to the element only if a block was compiled before, so
        // repeated calls stay silent.
        if (FCompiled.exchange(false)) FEl.ScriptCompiledChanged(false);
    }

    TElStatik& FEl;
    // Declared before the network, which gets a pointer to it: members are destroyed in reverse
    // order, so the declarations outlast the network and the signals.
    std::unique_ptr<TScriptDeklaB> FDekla;
    std::unique_ptr<TS7Netz> FNetz;
    // The script lines that became network lines, by their number among the element's lines,
    // and the signals of their operands.
    std::vector<std::pair<int32_t, TS7Line*>> FLines;
    TScriptInfoList FSignals;
    std::function<void()> FGone;
    // Members rather than locals of Compile, as their addresses are handed to the compiler and
    // used by the block later.
    TPlcArea FOwn, FVater, FFreund;
    std::atomic<bool> FCompiled{false};
    int32_t FNumber = 0;
};

}  // namespace

void RegisterElemScripts() {
    static bool done = false;
    if (done) return;
    done = true;
    SetElemScriptFactory([](TElStatik& el) -> std::unique_ptr<TElemScriptState> {
        return std::make_unique<TElemScript>(el);
    });
    SetStatikDeklaNames([](const TElStatik& el, const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
        static const TAntrDeklaName names[] = {
            {kw::PosX, pnXPosS, ptReal, u_mm, rwRW},   {kw::PosY, pnYPosS, ptReal, u_mm, rwRW},
            {kw::PosZ, pnZPosS, ptReal, u_mm, rwRW},   {kw::SizeX, pnXSizeS, ptReal, u_mm, rwRW},
            {kw::SizeY, pnYSizeS, ptReal, u_mm, rwRW}, {kw::SizeZ, pnZSizeS, ptReal, u_mm, rwRW},
            {kw::Color, pnElemColor, ptDWord, u_RGB, rwRW},
        };
        // Driven elements can be blocked in both or one direction.
        static const TAntrDeklaName driven[] = {
            {kw::Block, pnBlock, ptBit, u_bool, rwRW},
            {kw::BlockForw, pnBlockVor, ptBit, u_bool, rwRW},
            {kw::BlockBack, pnBlockZur, ptBit, u_bool, rwRW},
        };
        // The second table is tried only for driven elements, and only when the first one gave no
        // match.
        const bool own = MatchDeklaNamesIn(el, names, nameUpper, rec, list);
        return own || (el.IsGetrieben() && MatchDeklaNamesIn(el, driven, nameUpper, rec, list));
    });
    // The signals of an element resolve its script's instance operands in its block.
    SetSimDeklaResolver([](TModul& owner, bool) -> const TSimDeklaIntf* {
        auto* el = korvex::StatikOf(&owner);
        // An element whose declarations are of another type, or an owner that is no static
        // element, gives null.
        return el ? dynamic_cast<TScriptDeklaB*>(el->GetSimDekla()) : nullptr;
    });
}

// A state of another class than the one made here gives an empty text, just like a line that is
// not in the network.
std::string CompiledLineOperand(const TElemScriptState& state, int32_t line, bool symbolic) {
    const auto* script = dynamic_cast<const TElemScript*>(&state);
    const TS7Line* l = script ? script->CompiledLine(line) : nullptr;
    if (!l) return {};
    // A constant or a jump target has no address: it stands as it is in both forms.
    if (symbolic || TrimBlanks(l->Arga.FAbs).empty()) return l->Arga.FSym;
    return l->Arga.FAbs;
}

// Walks a copy, so a change of the passed list during a compile does not disturb the loop. The
// compile stands left of "&& ok" so that one failing script does not keep the later ones from
// being compiled; elements with FModulIsUnTot set are passed over.
bool CompileElemScripts(const TElemList& statiks) {
    bool ok = true;
    const TElemList list = statiks.CopySelf();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (auto* s = korvex::StatikOf(list.Get(i)); s && !s->FModulIsUnTot) ok = s->EdiCompileElemNetz(true) && ok;
    return ok;
}

}  // namespace korvex::shell
