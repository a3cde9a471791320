/*
 * Gives the main form's messages their effect. A table lists the numbers with their names and, for
 * some, the hook that serves them. InstallMessageHandlers first registers the entries with a hook
 * in one loop, then the numbers handled here, one by one. Those handlers fetch the plant editor,
 * the PLC program or the tool buttons when a message arrives, not at registration, and test them
 * for null. Arguments travel in WParam, LParam or an untyped payload, so sender and handler must
 * agree on the packing for each number.
 */
#include "shell/MessageHandlers.h"

#include <atomic>
#include <exception>
#include <memory>

#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroRunState.h"
#include "macros/QmLog.h"
#include "macros/QmProjectLoad.h"
#include "plant/AnlageGlob.h"
#include "plant/Modul.h"
#include "plant/SimulationU.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/types/VarInfo.h"
#include "shell/AnlageEdit.h"
#include "shell/Gruppen.h"
#include "shell/History.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainFormCore.h"
#include "shell/MainToolBars.h"
#include "shell/SimulationPart.h"
#include "signals/BitList.h"
#include "views/AnlageVisu.h"

using korvex::platform::MainFormMessage;

namespace korvex::shell {

const std::vector<TMainFormMessageInfo>& MainFormMessageTable() {
    // A third value names the hook that serves the number, and a trailing true keeps a missing
    // hook out of the log. Rows without a hook get nothing from the loop in InstallMessageHandlers
    // and need a handler of their own: 3052, for example, becomes a menu click there.
    static const std::vector<TMainFormMessageInfo> table = {
        {3039, "CmCloseCancel"},
        {3040, "CmStartAnlage"},
        {3043, "CmEdithScript", "ScriptEditor"},
        {3045, "CmStopSimuUnbedingt"},
        {3046, "CmStopAnlage"},
        {3048, "CmKonsistenzCheck"},
        {3049, "CmKillCurElForm"},
        {3050, "CmSuchen"},
        {3051, "CmQuerverweise"},
        {3052, "CmAusblenden"},
        {3053, "CmKinderAusblenden"},
        {3054, "CmEinblenden"},
        {3055, "CmKinderEinblenden"},
        {3058, "CmSpsUrloeschen"},
        {3059, "CmSpsReset"},
        {3060, "CmAliasTabelle", "AliasTabelle"},
        {3061, "CmEdithLocation"},
        {3064, "CmOpenGruppen", "Gruppen"},
        {3066, "CmAnlWasModidfied"},
        {3067, "CmKorvexBeenden"},
        {3068, "CmAnlageClearSelected"},
        {3069, "CmAskIfIsOpenGrafForm"},
        {3070, "CmAnlOeffneScript", "ScriptEditor"},
        {3071, "CmPauseAnlage"},
        {3072, "CmAnlageRefreshAll"},
        {3075, "CmASKAnlFirstRichtung"},
        {3080, "CmShowElemTree", "ElementBaum"},
        {3081, "CmAskHauptTbOrigin"},
        {3082, "CmSetOriginText"},
        {3083, "CmShowAdressenTabelle", "AdressenTabelle"},
        {3084, "CmShowQuerverweise", "Querverweise"},
        {3085, "CmShowSymbolTabelle", "SymbolTabelle"},
        {3086, "CmShowAliasTable", "AliasTabelle"},
        {3087, "CmBausteinOeffnen"},
        {3088, "CmEdithSelected"},
        {3090, "CmAnlShowSelected", "EditorCommands", true},
        {3092, "CmAnlDeleteFromGroups"},
        {3093, "CmAnlDelMarkierung"},
        {3094, "CmAnlRefreshStopTicks"},
        {3095, "CmAnlShowSelectedPos", "EditorCommands", true},
        {3096, "CmAnlAddSelected"},
        {3098, "CmVisSetCursorMode"},
        {3100, "CmAnlEinScanPlusEinsIcon"},
        {3101, "CmAnlFocusiere"},
        {3102, "CmALangsamer"},
        {3103, "CmASchneller"},
        {3104, "CmAEchteZeit"},
        {3105, "CmAnlCopySelected"},
        {3106, "CmAnlPaste"},
        {3110, "CmAnlKopieren"},
        {3111, "CmAnlEinfuegen"},
        {3112, "CmAnlLoeschen"},
        {3113, "CmAnlDrehen"},
        {3114, "CmAnlAlleKinderMarkieren", "EditorCommands"},
        {3115, "CmAnlAlleMarkieren"},
        {3116, "CmAnlMarkierungUmkehren", "EditorCommands"},
        {3117, "CmAnlAusblenden"},
        {3118, "CmAnlEinblenden"},
        {3119, "CmAnlKinderAusblenden"},
        {3120, "CmAnlKinderEinblenden"},
        {3121, "CmAnlAusrichten"},
        {3125, "CmAnlCutSelected"},
        {3127, "CmAnlSave"},
        {3129, "CmAnlKinderFixieren", "EditorCommands"},
        {3130, "CmAnlKinderDefixieren", "EditorCommands"},
        {3131, "CmAnlSelectGroup"},
        {3132, "CmAnlDeleteList"},
        {3133, "CmAnlCutList"},
        {3135, "SchnittstellenStatusAenderung"},
        {3136, "CmHptSaveIni"},
        {3139, "CmHptTBWatchAwlDown"},
        {3140, "CmHptTBWatchFupDown"},
        {3141, "CmHptTBWatchKopDown"},
        {3142, "CmHptAwlDown"},
        {3143, "CmHptFupDown"},
        {3144, "CmHptKopDown"},
        {3145, "CMAskTopDockVisible"},
        {3146, "CMAskHauptStatusBarVisible"},
        {3147, "CmISymbolleisteClick"},
        {3148, "CmMIStatusleisteClick"},
        {3150, "CmSpsCloseItem"},
        {3151, "CmSpsItemAddTypNr"},
        {3152, "CmHptCloseAliasTable", "AliasTabelle", true},
        {3153, "CmHptAdrFilterDown"},
        {3154, "CmTreeRebuildElementBaum", "ElementBaum", true},
        {3155, "CMTreeFocus", "ElementBaum"},
        {3164, "CmHptOptions", "Optionen"},
        {3165, "CmHptOptionsSim", "Optionen"},
        {3166, "CmHptOptionsVerz", "Optionen"},
        {3167, "CmHptOptionsAnlg", "Optionen"},
        {3168, "CmHptOptionsAnlgEdit", "Optionen"},
        {3169, "CmHptOptionsSpsEdit", "Optionen"},
        {3170, "CmHptOptionsExtern", "Optionen"},
        {3171, "CmHptOptionsSymbolBar", "Optionen"},
        {3172, "CmHptOptionsFluids", "Optionen"},
        {3173, "CmHptOptionsSymbole", "Optionen"},
        {3174, "CmHptKillFsVisible", "BlockEditor", true},
        {3176, "CmHptCloseMemoInfo"},
        {3179, "CmHptMsgDialog"},
        {3180, "CmHptSetTbDim"},
        {3181, "CmHptCloseProjektComment"},
        {3182, "CmHptDeleteTempFiles"},
        {3184, "CmHptAdrTabelFilter", "AdressenTabelle"},
        {3185, "CmEnsureDragHandVisible"},
        {3186, "CmCdsOpenGlobalVar", "CdsGlobalVar"},
        {3187, "CmOmrOpenGlobalVar", "OmrGlobalVar"},
        {3189, "CMSpsQuickLoad"},
        {3190, "CmHptEraseDyns"},
        {3204, "CmVisLoad"},
        {3206, "CmVisShowErrorSimulate"},
        {3214, "CmAnlgElemBecomesZombie", "EditorCommands"},
        {3215, "CmAnlgChangeBezugsPunkt", "EditorCommands"},
        {3216, "CmAnlgGetBezugsPunkt", "EditorCommands"},
        {3217, "CmAnlgSetRvRatio"},
        {3219, "CmAnlgGetPublicMaxVt"},
        {3220, "CmVisuRefreshGrafik"},
        {3226, "CmHptTbStartStopToStart"},
        {3227, "CmHptTbStartStopToStop"},
        {3228, "CmHptStatusBarPaint"},
        {3229, "CmHptMsgBar1Text"},
        {3230, "CmHptMsgBar2Text"},
        {3231, "CmHptMiAdrTabelleClick"},
        {3232, "CmAnlageStopZuEdit"},
        {3233, "CmAnlageStopZuVisu"},
        {3234, "CmShowCpuView", "CpuView"},
        {3235, "CmSpsProgAddFileName", "BlockShowRunning"},
        {3236, "CmSpsCloseBau", "BlockEditor", true},
        {3237, "CmSpsProgAddUdt"},
        {3238, "CmDownloadBausteine"},
        {3242, "CmHptSetTbDiaOrigin"},
        {3243, "CmHptFormHauptSaveIni"},
        {3245, "CmHptTestClick"},
        {3246, "CmHptSetDbWatchChecked"},
        {3247, "CmHptGetDbWatchChecked"},
        {3248, "CmHptTbDeklarationEnabled"},
        {3249, "CmHptMiSymboltabelleClick"},
        {3250, "CmHptMiQuerverweiseClick"},
        {3251, "CmHptMiResetSpsClick"},
        {3252, "CmHptMiSpsUrloeschenClick"},
        {3253, "CmMiCpuEigenschaftenClick"},
        {3254, "CmHptBausteinHistoryClick"},
        {3255, "CmHptMiSpsDruckenClick"},
        {3256, "CmHptMiBausteineImAsClick"},
        {3257, "CmHptMiBausteinNeuClick"},
        {3258, "CmHptCsDestroying"},
        {3259, "CmMiAllesSpeichernClick"},
        {3260, "CmHptDeaktivateTimers"},
        {3262, "CmMiEditScriptClick"},
        {3267, "CmSpsItemAddFileName"},
        {3268, "CmAskIsRslAlias", "AliasTabelle"},
        {3269, "CmBitListOperandHatSym"},
        {3270, "CmShowMakroReport", "MakroFenster", true},
        {3271, "CmMakroThreadEnd", "MakroFenster", true},
        {3275, "CmAfterStreifenDblClick"},
        {3276, "CmQmLoadProject"},
        {3277, "CmException"},
        {3278, "CmShowMakroIndex", "MakroFenster", true},
        {3279, "CmShowMessage"},
        {3280, "CmEigenerTeiber"},
        {3282, "CmCloseMasks"},
        {3283, "CmEdiModulStart"},
        {3284, "CmEdiModulOk"},
        {3285, "CmDeleteList"},
        {3286, "CmUnDo"},
        {3287, "CmReDo"},
        {3288, "CmRun"},
        {3289, "CmStop"},
        {3290, "CmAllesSpeichern"},
        {3291, "CmFormHauptClose"},
        {3292, "CmHalt"},
        {3293, "CmCloseGrafiks"},
        {3294, "CmOpenGrafiks"},
        {3295, "CmOpenBauDialog", "BlockOpen"},
        {3296, "CmOpenAdrTabelle", "AdressenTabelle"},
        {3297, "CmOpenSymTabelle", "SymbolTabelle"},
        {3298, "CmOpenElemTree", "ElementBaum"},
        {3301, "CmOpenAllUdts", "BlockEditor"},
        {3302, "CmOpenAllDbs", "BlockEditor"},
        {3303, "CmOpenAllFcs", "BlockEditor"},
        {3304, "CmOpenAllFbs", "BlockEditor"},
        {3305, "CmOpenAllObs", "BlockEditor"},
        {3306, "CmOpenGrafik_3D", "Graf3D"},
        {3307, "CmPasteFromBibByName"},
        {3308, "CmOpenPrjKommentar"},
        {3309, "CmSchnellHalt"},
        {3310, "CmCheckKonsistenz"},
        {13114, "CmAnlNurKinderMarkierern", "EditorCommands"},
    };
    return table;
}

const TMainFormMessageInfo* FindMainFormMessage(uint32_t msg) {
    // The numbers have gaps, and 13114 lies far from the rest, so the entry is searched for, not
    // indexed. An unknown number gives nullptr.
    for (const TMainFormMessageInfo& i : MainFormMessageTable())
        if (i.Msg == msg) return &i;
    return nullptr;
}

namespace {

// The cast is unchecked: the sender has to supply an object of the type the handler asks for under
// this number. The const is cast away because some handlers answer through the payload, such as
// CmAnlgGetPublicMaxVt, which stores its value there. The pointer owns nothing and must not be
// kept after the handler returns.
template <class T>
T* PayloadAs(const MainFormMessage& m) {
    return m.Payload ? const_cast<T*>(static_cast<const T*>(m.Payload.get())) : nullptr;
}
// Gives a copy, and an empty text when the message has no payload, so callers need no test.
std::string PayloadText(const MainFormMessage& m) {
    const std::string* s = PayloadAs<std::string>(m);
    return s ? *s : std::string();
}
// The pointer comes as a bare number, so nothing here keeps the object alive: the sender must do
// that until the message is handled.
template <class T>
T* WParamAs(const MainFormMessage& m) {
    return reinterpret_cast<T*>(static_cast<intptr_t>(m.WParam));
}

// 3276: the load of a test run. The runner waits for the event: it is set also when the
// load raises, and the request carries what came of it.
int64_t QmLoadProject(TMainFormCore& core, const MainFormMessage& m) {
    const auto* request = PayloadAs<macros::TQmLoadProjectRequest>(m);
    if (!request) return 0;
    bool loaded = false;
    // This text stands until the load has returned. The runner gets it if something other than a
    // std::exception is thrown and passes the catch below.
    std::string error = "Ausnahme beim Laden";
    {
        // The guard captures `loaded` and `error` by reference and so reports their last values.
        // Its block ends before the macro hook is run, so the runner is released by the load and
        // does not wait for the macro's start.
        ScopeExit signal([&] {
            // Set before the event, so that a runner woken by it finds the result in place.
            request->SetResult(loaded, error);
            QmEvents().QmProjectLoadedEvent.Set();
        });
        try {
            loaded = core.Projekt().LoadProjekt(request->Folder);
            if (loaded && request->OpenLog) macros::QmLogOpen(core.Projekt().ProjektDir());
            // Reached also when LoadProjekt gives false: the runner then gets a failed load with
            // an empty text, which differs from a load that threw.
            error.clear();
        } catch (const std::exception& e) {
            error = e.what();
            HandleApplicationException(e);
        }
    }
    // The macro window opens, loads and starts the macro.
    if (loaded && !request->MacroFile.empty()) RunMainWindowHook("MakroFenster", m, "CmQmLoadProject");
    return 0;
}

}  // namespace

// The handlers hold `core` by reference, so none may run after it is gone. Names of items and
// buttons are kept as bare pointers, which works because string literals are passed.
void InstallMessageHandlers(TMainFormCore& core) {
    // Wraps a handler that has no answer of its own: `f` runs, then `result`, 0 unless given, goes
    // back to the sender. Handlers whose answer depends on the message call SetHandler directly.
    auto on = [&core](uint32_t msg, std::function<void(const MainFormMessage&)> f, int64_t result = 0) {
        core.SetHandler(msg, [f = std::move(f), result](const MainFormMessage& m) {
            f(m);
            return result;
        });
    };
    // A message that clicks a menu item.
    auto click = [&core](uint32_t msg, const char* item) {
        // WParam and LParam are not handed on to the item, so a CmSpsReset from
        // TMappedMemory::Close is the same click here as one from another sender.
        core.SetHandler(msg, [&core, item](const MainFormMessage&) -> int64_t {
            core.Menu().Click(item);
            return 0;
        });
    };
    // Turns a TAnlageEdit command without arguments into a handler. The editor is fetched anew for
    // each message, and without one the message has no effect.
    auto edit = [](void (TAnlageEdit::*command)()) {
        return [command](const MainFormMessage&) {
            if (TAnlageEdit* e = AnlageEdit()) (e->*command)();
        };
    };
    auto buttons = [&core]() { return core.View().ToolButtons(); };
    // A WParam other than 0 presses the button, 0 releases it.
    auto buttonDown = [&core, buttons](uint32_t msg, const char* button) {
        core.SetHandler(msg, [buttons, button](const MainFormMessage& m) -> int64_t {
            if (IToolButtons* b = buttons()) b->SetButtonDown(button, m.WParam != 0);
            return 0;
        });
    };

    // Numbers served by a window of its own library: its hook alone.
    for (const TMainFormMessageInfo& i : MainFormMessageTable()) {
        if (!i.Hook) continue;
        core.SetHandler(i.Msg, [i](const MainFormMessage& m) {
            // A quiet entry answers 0 without a log line when its hook is missing: 3152 stays
            // silent, while 3060, served by the same hook, writes one.
            if (i.Quiet) return korvex::platform::RunWindowHook(i.Hook, m).value_or(0);
            return RunMainWindowHook(i.Hook, m, i.Name);
        });
    }

    // Plant editing.
    on(msg::CmCloseCancel, [](const MainFormMessage& m) {
        try {
            if (TLocation* loc = PayloadAs<TLocation>(m)) loc->CloseCancelLocation();
        } catch (const std::exception&) {
            // A place whose form is gone already has nothing to close.
        }
    });
    on(msg::CmKonsistenzCheck, [&core](const MainFormMessage& m) {
        // Asked for while a project loads (its symbol list): the check looks at the whole
        // project once the load is done.
        if (ProjektIsClearingOrLoading()) {
            // The same message is posted again and comes back to this handler, so it may go round
            // several times before the load is done. A check made now would see a half-loaded
            // project.
            platform::MainFormQueue().Post(m);
            return;
        }
        core.Projekt().KonsistenzPruefen();
    });
    on(msg::CmKillCurElForm, [](const MainFormMessage&) { CloseAllEditForms(); });
    on(msg::CmCloseMasks, [](const MainFormMessage&) { CloseAllEditForms(); });
    on(msg::CmEdithSelected, [](const MainFormMessage& m) { AnlageGlob().EditSelected(PayloadAs<TLocation>(m)); });
    on(msg::CmAnlKopieren, edit(&TAnlageEdit::Kopieren));
    on(msg::CmAnlLoeschen, edit(&TAnlageEdit::Loeschen));
    on(msg::CmAnlAlleMarkieren, edit(&TAnlageEdit::AlleMarkieren));
    on(msg::CmAnlSave, [&core](const MainFormMessage&) {
        // The plant of the open project into its folder.
        const std::string& dir = core.Projekt().ProjektDir();
        // Needs an editor and a project folder; if either is missing the message ends without
        // effect.
        if (TAnlageEdit* e = AnlageEdit(); e && !dir.empty()) e->SaveAnlageEdit(dir);
    });
    on(msg::CmAnlSelectGroup, [](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->SelectGroup(WParamAs<TGruppe>(m));
    });
    on(msg::CmAnlDeleteList, [](const MainFormMessage& m) {
        TAnlageEdit* e = AnlageEdit();
        // Deletes only while both an editor and a simulation exist. Payload is tested first
        // because the call dereferences it.
        if (e && ProjektSimulation() && m.Payload) e->DeleteList(*PayloadAs<TElemList>(m));
    });
    on(msg::CmAnlCutList, [](const MainFormMessage& m) {
        TAnlageEdit* e = AnlageEdit();
        const TCutListPack* pack = PayloadAs<TCutListPack>(m);
        // Cutting is copying to a file and then deleting. The copy stands in the condition so that
        // the deletion depends on it: when CopyList gives false, DeleteList is not called.
        if (e && pack && e->CopyList(pack->FileName, pack->List)) e->DeleteList(pack->List);
    });
    core.SetHandler(msg::CmEdiModulStart, [](const MainFormMessage& m) -> int64_t {
        TModul* mod = PayloadAs<TModul>(m);
        // The answer tells the sender whether editing began: 0 for no module or one with
        // FModulIsUnTot set, 1 after EdiModulStart.
        if (!mod || mod->FModulIsUnTot) return 0;
        mod->EdiModulStart(nullptr);
        return 1;
    });
    core.SetHandler(msg::CmEdiModulOk, [](const MainFormMessage& m) -> int64_t {
        if (TModul* mod = PayloadAs<TModul>(m)) mod->EdiModulOk();
        return 1;
    });
    on(msg::CmCheckKonsistenz, [&core](const MainFormMessage&) { core.Projekt().KonsistenzClick(); });
    // The macro procedure EigenerTreiber: the low byte of WParam opens (not 0) or closes the
    // mapped-memory coupling.
    on(msg::CmEigenerTeiber, [&core](const MainFormMessage& m) {
        // Only the low byte counts: a WParam of 0x101 gives 1 and opens, 0x100 gives 0 and closes.
        // Close is called with its default argument, so closing an open coupling also sends
        // CmSpsReset.
        if ((m.WParam & 0xFF) != 0)
            core.MappedMemory().Open();
        else
            core.MappedMemory().Close();
    });

    // Menu items clicked by other windows.
    click(msg::CmSuchen, "MiSuchen");
    click(msg::CmQuerverweise, "MIQuerverweise");
    click(msg::CmAusblenden, "MIAusblenden");
    click(msg::CmKinderAusblenden, "MIKinderAusblenden");
    click(msg::CmEinblenden, "MIEinblenden");
    click(msg::CmKinderEinblenden, "MIKinderEinblenden");
    // TMappedMemory::Open dispatches this number as the first of its three PLC steps, so the
    // overall reset of the coupling is this menu click.
    click(msg::CmSpsUrloeschen, "MISpsurloeschen");
    click(msg::CmSpsReset, "MIResetSPS");
    click(msg::CmBausteinOeffnen, "MIBausteinOeffnen");
    click(msg::CmAnlAusrichten, "MiAusrichten");
    click(msg::CmHptMiAdrTabelleClick, "MIAdressentabelle");
    click(msg::CmHptMiSymboltabelleClick, "MISymboltabelle");
    click(msg::CmHptMiQuerverweiseClick, "MIQuerverweise");
    // MIResetSPS, like MIQuerverweise and MISpsurloeschen, is reached by two numbers, so a renamed
    // item has to be changed in both places.
    click(msg::CmHptMiResetSpsClick, "MIResetSPS");
    click(msg::CmHptMiSpsUrloeschenClick, "MISpsurloeschen");
    click(msg::CmMiCpuEigenschaftenClick, "MICPUEigenschaften");
    click(msg::CmHptMiSpsDruckenClick, "MISPSDrucken");
    click(msg::CmHptMiBausteineImAsClick, "MIBausteineImAS");
    click(msg::CmHptMiBausteinNeuClick, "MIBausteinNeu");
    click(msg::CmMiEditScriptClick, "MiEditScript");

    // Plant views.
    on(msg::CmCloseGrafiks, [](const MainFormMessage&) {
        if (TAnlageVisu* v = AnlageVisu()) v->CloseAll();
    });
    // A macro's OPEN GRAFIKS: every graphic window of the plant.
    on(msg::CmOpenGrafiks, [](const MainFormMessage&) {
        if (TAnlageVisu* v = AnlageVisu()) v->OpenAll();
    });

    // PLC program.
    on(msg::CmSpsCloseItem, [](const MainFormMessage& m) {
        // The low byte of WParam is the TOpt value and the low 16 bits of LParam are the number.
        // Higher bits are dropped, so an LParam of 0x10005 means number 5.
        if (TSPSProg* p = SPSProg())
            p->CloseItem("", static_cast<TOpt>(m.WParam & 0xFF), static_cast<uint16_t>(m.LParam & 0xFFFF));
    });
    core.SetHandler(msg::CmSpsItemAddTypNr, [](const MainFormMessage& m) -> int64_t {
        TSPSProg* p = SPSProg();
        // The number travels as a signed 16-bit value.
        const auto nr = static_cast<uint16_t>(static_cast<int16_t>(m.LParam & 0xFFFF));
        // A number sent as -1 arrives as 65535 after the casts above, its 16 bits unchanged.
        // Without a program the answer is -1, where CmHptBausteinHistoryClick gives 0.
        return p ? p->ItemAddTypNr(static_cast<TOpt>(m.WParam & 0xFF), nr) : -1;
    });
    on(msg::CMSpsQuickLoad, [](const MainFormMessage&) {
        // TMappedMemory::Open sends this after the overall reset and before the consistency check;
        // the order lets the check come after the new load.
        if (TSPSProg* p = SPSProg()) p->Load();
    });
    on(msg::CmSpsProgAddUdt, [](const MainFormMessage& m) {
        if (TSPSProg* p = SPSProg()) p->ItemAddUdtName(PayloadText(m));
    });
    on(msg::CmSpsItemAddFileName, [](const MainFormMessage& m) {
        const TItemAddFileNameParas* r = PayloadAs<TItemAddFileNameParas>(m);
        if (TSPSProg* p = SPSProg(); p && r) p->ItemAddFileName(r->FFileName, r->FBauTyp, r->FBauNr, r->FNwNr, r->FZNr);
    });
    core.SetHandler(msg::CmHptBausteinHistoryClick, [](const MainFormMessage& m) -> int64_t {
        TSPSProg* p = SPSProg();
        // The payload is the caption of a history entry, which HistoryEntryOfCaption turns into
        // the file name that ItemAddFileName takes. The call's result goes back to the sender.
        return p ? p->ItemAddFileName(HistoryEntryOfCaption(PayloadText(m)), O__Opt, 0, 0, 0) : 0;
    });
    on(msg::CmBitListOperandHatSym, [](const MainFormMessage& m) {
        if (TVarInfo* var = PayloadAs<TVarInfo>(m)) AdrTable().OperandHatSymbolBekommen(*var);
    });
    on(msg::CmAnlgGetPublicMaxVt, [](const MainFormMessage& m) {
        auto* out = PayloadAs<std::atomic<int32_t>>(m);
        // The answer goes into the sender's atomic, not into the return value, which is 0 either
        // way. Without a simulation nothing is stored, and the atomic keeps what the sender put in
        // it.
        if (TSimulation* s = ProjektSimulation(); s && out) out->store(s->MaxVT.load());
    });

    // Tool bars.
    buttonDown(msg::CmHptTBWatchAwlDown, "TbWatchAwl");
    // The buttons set in this block are K::Check entries of MainToolBars and are addressed by the
    // names given there, so a name changed in that table must be changed here too.
    buttonDown(msg::CmHptTBWatchFupDown, "TbWatchFup");
    buttonDown(msg::CmHptTBWatchKopDown, "TbWatchKop");
    buttonDown(msg::CmHptAwlDown, "TbAwl");
    buttonDown(msg::CmHptFupDown, "TbFup");
    buttonDown(msg::CmHptKopDown, "TbKop");
    buttonDown(msg::CmHptAdrFilterDown, "TbAdrFilter");
    buttonDown(msg::CmHptSetDbWatchChecked, "TbWatchDb");
    core.SetHandler(msg::CmHptGetDbWatchChecked, [buttons](const MainFormMessage&) -> int64_t {
        IToolButtons* b = buttons();
        // 0 stands for a released button as well as for a view without tool buttons.
        return b && b->ButtonDown("TbWatchDb") ? 1 : 0;
    });
    on(msg::CmHptTbDeklarationEnabled, [buttons](const MainFormMessage& m) {
        if (IToolButtons* b = buttons()) b->SetButtonEnabled("TbDeklaration", m.WParam != 0);
    });
    on(msg::CmTbDim, [buttons](const MainFormMessage& m) {
        // The image number is WParam moved up by 6: a WParam of 2 selects image 8.
        if (IToolButtons* b = buttons()) b->SetButtonImage("TbDim", static_cast<int32_t>(m.WParam) + 6);
    });
    on(msg::CmHptSetTbDiaOrigin, [buttons](const MainFormMessage& m) {
        if (IToolButtons* b = buttons()) {
            b->SetButtonDown("TbDiaOrigin", m.WParam != 0);
            // Unlike CmTbDim, LParam is the image number itself, with no offset.
            b->SetButtonImage("TbDiaOrigin", static_cast<int32_t>(m.LParam));
        }
    });
    core.SetHandler(msg::CmAskHauptTbOrigin, [buttons](const MainFormMessage&) -> int64_t {
        IToolButtons* b = buttons();
        // IToolButtons promises a handle other than 0, so 0 tells the sender that there are no
        // tool buttons.
        return b ? b->ButtonHandle("TbBezugspunkt") : 0;
    });
    on(msg::CmHptCloseMemoInfo, [](const MainFormMessage&) { CloseMeldungenWindow(); });

    // Test runs.
    core.SetHandler(msg::CmQmLoadProject, [&core](const MainFormMessage& m) { return QmLoadProject(core, m); });
}

}  // namespace korvex::shell
