/*
 * Keeps the panel texts, the current operand and its error number, and reports changes through
 * callbacks that may be left unset. RefreshSymbolErrPanel stores operand and error before it
 * formats panel 2 from them, so FindText and the other readers see the new operand even if the
 * formatting throws.
 */
#include "plc/editors/S7StatusBar.h"

#include <exception>

#include "core/ErrorNumbers.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7Netz.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/SymbolRecords.h"

namespace korvex::editors {

TS7StatusBar::TS7StatusBar() { FPanels[3] = "Einfg__"; }

void TS7StatusBar::SetPanel(int32_t i, const std::string& text) {
    auto& p = FPanels.at(static_cast<std::size_t>(i));
    // An unchanged text raises no callback; an index outside 0 to 3 has already thrown in at().
    if (p == text) return;
    p = text;
    if (OnPanelChanged) OnPanelChanged(i);
}

void TS7StatusBar::SetAktOpr(const TOper& o) {
    FAdr = o.A;
    FSym = o.S;
}

void TS7StatusBar::RefreshSymbolErrPanel(const TOper& oper, int32_t errNo, const std::string& arg) {
    SetAktOpr(oper);
    FErr = errNo;
    try {
        if (errNo != 0) {
            std::string text = ErrorNumberText(errNo);
            if (errNo == 285) text += arg;
            SetPanel(2, text);
        } else {
            // An absolute operand's text as typed is no symbol.
            const bool symbol = !FSym.FSym.empty() && RemoveBlanks(FSym.FSym) != RemoveBlanks(FSym.FAbs);
            const std::string sym = symbol ? FSym.FSym : FSym.FAbs;
            SetPanel(2, PadRight(sym, 25) + " = " + PadRight(FSym.FAbs, 20) + FSym.FKom);
        }
    } catch (const std::exception&) {
        // the operand stays kept; the panel keeps its text
    }
}

std::string TS7StatusBar::FindText() const {
    const bool global = korvex::blocks::IsGlobalOperandKind(FAdr.Opt) || FAdr.Opt == FB_Opt || FAdr.Opt == SFBOpt;
    return global ? AdrsToOperandStr(FAdr) : std::string();
}

void TS7StatusBar::IncProgress() {
    // Counts 0, 10 up to 60 and then starts over, so the full bar is shown for one step.
    FProgress = FProgress >= ProgressMax ? 0 : FProgress + ProgressStep;
    if (OnProgress) OnProgress(FProgress);
}

void TS7StatusBar::ResetProgress() {
    FProgress = 0;
    if (OnProgress) OnProgress(FProgress);
}

}  // namespace korvex::editors
