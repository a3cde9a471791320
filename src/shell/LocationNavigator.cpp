/*
 * Sends a location to the place that can display it, chosen by its area code. Block and data type
 * places go to the PLC program's editors, global variable and script places to window hooks.
 * Whatever is left, including hook places whose window is not installed, falls through to the
 * property form of the location's module. The navigator keeps no state, so closing a form asks the
 * location for its module again.
 */
#include "shell/LocationNavigator.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/El.h"
#include "plant/Modul.h"
#include "plc/blocks/SPSProgU.h"
#include "views/AnlageVisu.h"

namespace korvex::shell {

// Registers itself globally, and the destructor clears that entry without checking who holds it.
// Two navigators alive at once would therefore break: the first to go unhooks the other.
TShellLocationNavigator::TShellLocationNavigator() { korvex::SetLocationNavigator(this); }

TShellLocationNavigator::~TShellLocationNavigator() { korvex::SetLocationNavigator(nullptr); }

void TShellLocationNavigator::Show(TLocation& location) {
    // The area code decides the unchecked casts below, so a location must report the area that
    // matches its real class.
    switch (location.LocBereich()) {
        case lbS7Editor: {
            auto& at = static_cast<TLocationS7Editor&>(location);
            const TBauLocInfo& b = at.BauLocInfo();
            // A structured-text block opens by its file.
            if (b.LBauTyp == FCSOpt) {
                // A block named "Pump" is opened as "Pump.ST", with its line but without block
                // number or network.
                if (TSPSProg* p = SPSProg()) p->ItemAddFileName(b.LBauName + ".ST", FCSOpt, 0, 0, at.FLine);
                return;
            }
            if (TSPSProg* p = SPSProg())
                p->ItemAddFileName("", static_cast<TOpt>(b.LBauTyp), static_cast<uint16_t>(b.LBauNr), at.FNetwork, at.FLine);
            // Leaves even when there is no PLC program; a block place does not go on to the module
            // part.
            return;
        }
        case lbUdtEditor:
            if (TSPSProg* p = SPSProg()) p->ItemAddUdtName(static_cast<TLocationBau&>(location).BauLocInfo().LBauName);
            return;
        case lbBauStein:
        case lbDeklaB:
        case lbDBEditor: {
            const TBauLocInfo& b = static_cast<TLocationBau&>(location).BauLocInfo();
            if (TSPSProg* p = SPSProg()) p->ItemAddTypNr(static_cast<TOpt>(b.LBauTyp), static_cast<uint16_t>(b.LBauNr));
            return;
        }
        case lbCgvDeklaB:
        case lbOgvDeklaB: {
            // The global variable window of the block's family, at the line. The location
            // lives for the call; the payload does not own it.
            const bool cds = location.LocBereich() == lbCgvDeklaB;
            // An aliasing pointer with an empty owner: it carries the address but keeps nothing
            // alive. A hook that stored it beyond the call would be left with a dangling pointer.
            const std::shared_ptr<const void> at(std::shared_ptr<const void>{}, &location);
            if (platform::RunWindowHook(cds ? "CdsGlobalVar" : "OmrGlobalVar",
                                        {cds ? msg::CmCdsOpenGlobalVar : msg::CmOmrOpenGlobalVar, 0,
                                         GlobalVarLocationMessage, at}))
                return;
            break;
        }
        case lbScript:
            // The element's script window, at the line, when the program has one.
            if (platform::WindowHookInstalled("ScriptEditor")) {
                auto& at = static_cast<TLocationScript&>(location);
                // Unlike the global variable case, the message owns a fresh copy of the place, so
                // the receiver may keep it after this call.
                platform::RunWindowHook("ScriptEditor", {msg::CmEdithScript, at.FLine, 0,
                                                        std::make_shared<TLocationScript>(at.FLine, at.FNetwork, at.FElement)});
                return;
            }
            break;
        default: break;
    }
    TModul* modul = location.GetModul();
    if (!modul) return;
    // Brings the element into view before the form opens. A module without an element skips this
    // step and still gets its form.
    if (auto* el = korvex::ElOf(modul))
        if (TAnlageVisu* v = AnlageVisu()) v->FocusiereErstesFensterAufDiesesElement(el, false);
    modul->EdiModulStart(&location);
}

void TShellLocationNavigator::CloseOk(TLocation& location) {
    if (TModul* m = location.GetModul()) m->EdiModulOk();
}

void TShellLocationNavigator::CloseCancel(TLocation& location) {
    if (TModul* m = location.GetModul()) m->EdiModulCancel();
}

}  // namespace korvex::shell
