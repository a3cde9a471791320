// The menu commands that the core serves itself.
#include <exception>

#include "core/MessageBoxes.h"
#include "core/Atom.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/AnlageEdit.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainFormCore.h"
#include "shell/MainMenuTable.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"

namespace korvex::shell {

namespace {

// A command of a project part that may be missing; an error is shown and the plant stays
// as it was.
template <class Part, class F>
TMainMenu::Action On(Part* (*part)(), F f) {
    // The getter and the command are captured by value because the action outlives this call. The
    // part is fetched anew at each click, so a command can be installed before its part exists.
    return [part, f] {
        Part* p = part();
        // Without the part the action does nothing, but TMainMenu::Click has still found a
        // command, so it runs AfterCommand and returns true.
        if (!p) return;
        try {
            f(*p);
        } catch (const std::exception& e) {
            // Since the exception ends here, Click goes on to AfterCommand and the views redraw
            // even after a failed command.
            ErrorBox(e.what());
        }
    };
}

}  // namespace

// Binds the commands to item names for TMainMenu::Click to find. The lambdas hold references to
// the core and its TSimCommands, so the core must live as long as these actions. SetAction throws
// for a name that is not in the table, and the commands after it would then stay uninstalled.
// Actions made by On show an error box; the plain lambdas let an exception pass through Click,
// which then skips AfterCommand.
void InstallCoreMenuActions(TMainFormCore& core) {
    TMainMenu& m = core.Menu();
    TSimCommands& cmd = core.Commands();
    // Turns a TAnlageEdit method without parameters into an action; the method pointer is copied
    // into the lambda, the object comes from On at the click.
    const auto edit = [](void (TAnlageEdit::*command)()) {
        return On(&AnlageEdit, [command](TAnlageEdit& e) { (e.*command)(); });
    };
    const auto visu = [](auto f) { return On(&AnlageVisu, f); };
    const auto prog = [](void (TSPSProg::*command)()) {
        return On(&SPSProg, [command](TSPSProg& p) { (p.*command)(); });
    };

    // Projekt
    m.SetAction("MIProjektNeu", [&core] { core.ProjektNeu(); });
    m.SetAction("MIAllesspeichern", [&core] { core.AllesSpeichern(); });
    m.SetAction("Kommentar1", [&core] { core.Kommentar(); });
    m.SetAction("MiKonsistenz", [&core] { core.Projekt().KonsistenzClick(); });

    // Bearbeiten
    m.SetAction("MiUnDo", [] { UnDoList().UnDo(); });
    // No test is needed here: Click refuses MiReDo while ReDoPossible() is false, just as it
    // refuses MiUnDo without a step to undo.
    m.SetAction("MiReDo", [] { UnDoList().ReDo(); });
    m.SetAction("MIEditElem", [] { AnlageGlob().EditSelected(nullptr); });
    m.SetAction("MIKopieren", edit(&TAnlageEdit::Kopieren));
    m.SetAction("MIEinfuegen", edit(&TAnlageEdit::Einfuegen));
    m.SetAction("MILoeschen", edit(&TAnlageEdit::Loeschen));
    m.SetAction("Allemarkieren1", edit(&TAnlageEdit::AlleMarkieren));
    m.SetAction("MIAusblenden", visu([](TAnlageVisu& v) { v.Ausblenden(nullptr); }));
    m.SetAction("MIKinderAusblenden", visu([](TAnlageVisu& v) { v.KinderAusblenden(nullptr); }));
    m.SetAction("MIEinblenden", visu([](TAnlageVisu& v) { v.Einblenden(nullptr); }));
    m.SetAction("MIKinderEinblenden", visu([](TAnlageVisu& v) { v.KinderEinblenden(nullptr); }));
    m.SetAction("MIFocussieren", visu([](TAnlageVisu& v) { v.FocusiereErstesFensterAufSelectiertesElement(true); }));

    // Anlage
    m.SetAction("MIStart", [&cmd] { cmd.AStartStopExecute(); });
    m.SetAction("AStop", [&cmd] { cmd.AStopExecute(); });
    m.SetAction("MILangsamer", [&cmd] { cmd.ALangsamerExecute(); });
    m.SetAction("MISchneller", [&cmd] { cmd.ASchnellerExecute(); });
    m.SetAction("EchteZeit1", [&cmd] { cmd.AEchteZeitExecute(); });
    // The same command as EchteZeit1: a table entry has one parent and one key, so the item with
    // F8 and the one in the submenu MIAndere need a name each.
    m.SetAction("AEchteZeit", [&cmd] { cmd.AEchteZeitExecute(); });
    m.SetAction("AZeitlupe100", [&cmd] { cmd.AZeitlupe100Execute(); });
    m.SetAction("AZeitlupe10", [&cmd] { cmd.AZeitlupe10Execute(); });
    m.SetAction("AZeitraffer10", [&cmd] { cmd.AZeitraffer10Execute(); });
    m.SetAction("AZeitraffer100", [&cmd] { cmd.AZeitraffer100Execute(); });
    m.SetAction("ANichtSpeicherbareLoeschen", [&cmd] { cmd.DeleteProducts(TProductKind::Normal); });
    m.SetAction("ASpeicherbareLoeschen", [&cmd] { cmd.DeleteProducts(TProductKind::Storable); });
    m.SetAction("AKontinuierlicheLoeschen", [&cmd] { cmd.DeleteProducts(TProductKind::Continuous); });
    m.SetAction("AAlleSichtBarMachen", visu([](TAnlageVisu& v) { v.AlleDynsSichtbarMachen(); }));
    m.SetAction("MiResetIDs", [] { TAllAtomIds::IdManager().ResetDynamiksID(); });
    m.SetAction("MIResetZeit", [&cmd] { cmd.AResetZeitExecute(); });

    // Grafik and the view of the active 2D window
    m.SetAction("MIGrafikProps", visu([](TAnlageVisu& v) { v.GrafikPropsClick(); }));
    // The names must match those MakeTable builds, zero included: 3 gives "MGraf_0_03", 12 gives
    // "MGraf_0_12". The index is captured by value, so each action keeps its own number after the
    // loop.
    for (int32_t i = 0; i < GrafCount; ++i) {
        const std::string name = "MGraf_0_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        m.SetAction(name, visu([i](TAnlageVisu& v) { v.GrafXClick(i); }));
    }
    m.SetAction("MIDimXY", visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brXY); }));
    m.SetAction("MIDimYZ", visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brYZ); }));
    m.SetAction("MIDimXZ", visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brXZ); }));
    m.SetAction("MIStarkVerkleinern", visu([](TAnlageVisu& v) {
                    // With no active 2D window the pointer is null and the command does nothing.
                    if (TGraf2DForm* g = v.ActiveGraf2DForm()) g->ZoomMinus(4);
                }));
    m.SetAction("MIVergroessern", visu([](TAnlageVisu& v) { v.TbZoomPlusClick(); }));
    m.SetAction("MIVerkleinern", visu([](TAnlageVisu& v) { v.TbZoomMinusClick(); }));

    // ActiveChild is tested before it is called; while it is not set, ShowNext gets a null
    // pointer.
    m.SetAction("ANextGrafik", visu([](TAnlageVisu& v) { v.ShowNext(v.ActiveChild ? v.ActiveChild() : nullptr); }));
    m.SetAction("TbDimClick", visu([](TAnlageVisu& v) { v.TbDimClick(); }));
    // The symbol button opens the tool of the user's choice.
    m.SetAction("TBSymboltabelle", [&core] {
        // The option is read at the click, so a changed choice works without installing the action
        // again. 0 and values without a case open the symbol table.
        switch (core.Options().SymIconMeaning) {
            case 1: core.Menu().Click("MiAliasTabelle"); break;
            // This case and the next run the hook directly with their own message instead of
            // clicking a menu item.
            case 2: RunMainWindowHook("CdsGlobalVar", {msg::CmCdsOpenGlobalVar, 0, 0, {}}, "TBSymboltabelle"); break;
            case 3: RunMainWindowHook("OmrGlobalVar", {msg::CmOmrOpenGlobalVar, 0, 0, {}}, "TBSymboltabelle"); break;
            default: core.Menu().Click("MISymboltabelle"); break;
        }
    });

    // SPS
    m.SetAction("MIResetSPS", prog(&TSPSProg::ResetSps));
    m.SetAction("MISpsurloeschen", prog(&TSPSProg::SpsUrloeschenClick));

    // Fenster
    m.SetAction("Allelinksoben1", [&core] { core.Projekt().PositionAllToNull(); });
    m.SetAction("MiAlleSchliessen", [&core] { core.Projekt().CloseAllWindows(); });

    // The views redraw after a command (undo, paste, delete ...) at once, not only at the
    // next redraw of a running plant; the element tree follows names and fathers.
    m.AfterCommand = [] {
        // Runs after commands set by SetAction, not after items that Click passes to a hook. The
        // views may be missing, hence the test; the tree is rebuilt either way.
        if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
        RebuildElementTree();
    };
}

}  // namespace korvex::shell
