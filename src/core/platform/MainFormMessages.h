#pragma once
// Numbers of the window messages to the main form (and the few to other windows) that
// model code sends. Names are those of the main form's handlers. WParam and LParam say
// what the payload of MainFormMessage carries where the message has one.

#include <cstdint>

namespace korvex::msg {

// Simulation control.
inline constexpr uint32_t CmStartAnlage = 3040;        // WParam: caller tag (1 editor shortcut, 3 project load)
inline constexpr uint32_t CmStopSimuUnbedingt = 3045;  // stop when a simulation thread exists (after an error box)
inline constexpr uint32_t CmStopAnlage = 3046;         // the stop command (sent)
inline constexpr uint32_t CmSchnellHalt = 3309;        // quick halt (before an error box)
inline constexpr uint32_t CmHptTbStartStopToStart = 3226;
inline constexpr uint32_t CmHptTbStartStopToStop = 3227;
inline constexpr uint32_t CmHptStatusBarPaint = 3228;
inline constexpr uint32_t CmAnlageStopZuEdit = 3232;
inline constexpr uint32_t CmAnlageStopZuVisu = 3233;
inline constexpr uint32_t CmVisuRefreshGrafik = 3220;  // redraw after a scan; at most one waits in the queue
inline constexpr uint32_t CmTreeRebuildElementBaum = 3154;
inline constexpr uint32_t CmPauseAnlage = 3071;
inline constexpr uint32_t CmAnlRefreshStopTicks = 3094;
inline constexpr uint32_t CmALangsamer = 3102;        // WParam: sender
inline constexpr uint32_t CmASchneller = 3103;        // WParam: sender
inline constexpr uint32_t CmAEchteZeit = 3104;        // WParam: sender
inline constexpr uint32_t CmHptEraseDyns = 3190;      // delete the normal products
inline constexpr uint32_t CmAnlgGetPublicMaxVt = 3219;  // payload: std::atomic<int32_t> written with MaxVT
inline constexpr uint32_t CmRun = 3288;               // start command; result 1
inline constexpr uint32_t CmStop = 3289;              // stop command; result 1

// Plant editor.
inline constexpr uint32_t CmAnlageClearSelected = 3068;  // WParam: with-refresh flag
inline constexpr uint32_t CmEdithLocation = 3061;        // payload: a location to show
inline constexpr uint32_t CmEdithSelected = 3088;        // payload: a location or none
inline constexpr uint32_t CmAnlShowSelected = 3090;
inline constexpr uint32_t CmAnlDeleteFromGroups = 3092;  // WParam: element (sent)
inline constexpr uint32_t CmAnlDelMarkierung = 3093;     // WParam: element; LParam: -1 with children, else 0
inline constexpr uint32_t CmAnlShowSelectedPos = 3095;
inline constexpr uint32_t CmAnlAddSelected = 3096;       // WParam: element
inline constexpr uint32_t CmAnlCopySelected = 3105;      // payload: file name; result -1 when copied, else 0
inline constexpr uint32_t CmAnlPaste = 3106;             // payload: file name; LParam: flag
inline constexpr uint32_t CmAnlEinfuegen = 3111;
inline constexpr uint32_t CmAnlCutSelected = 3125;       // payload: file name

// Plant views.
inline constexpr uint32_t CmVisSetCursorMode = 3098;      // WParam: the cursor mode (sent)
inline constexpr uint32_t CmAnlFocusiere = 3101;          // WParam: -1 with messages, else 0 (sent)
inline constexpr uint32_t CmVisuRefreshAll = 3072;
inline constexpr uint32_t CmVisuOpenAll = 3294;
inline constexpr uint32_t CmVisuLoadAnlageVisu = 3204;
inline constexpr uint32_t CmVisuAusblenden = 3117;        // WParam: the window (0: the first)
inline constexpr uint32_t CmVisuEinblenden = 3118;
inline constexpr uint32_t CmVisuKinderAusblenden = 3119;
inline constexpr uint32_t CmVisuKinderEinblenden = 3120;
inline constexpr uint32_t CmVisuDrehen = 3113;
inline constexpr uint32_t CmVisuIsOpenGrafForm = 3069;    // WParam: window number; result -1 when open
inline constexpr uint32_t CmVisuFirstRichtung = 3075;     // result: the view plane of window 0
inline constexpr uint32_t CmVisStreifenDblClick = 3275;
inline constexpr uint32_t CmEnsureDragHandVisible = 3185; // WParam, LParam: mouse x, y in the window
inline constexpr uint32_t CmTbDim = 3180;                 // WParam: the view plane

// Project and main window.
inline constexpr uint32_t CmHptSaveIni = 3136;             // save the project-local settings
inline constexpr uint32_t CmHptOptions = 3164;             // WParam: page message below
inline constexpr uint32_t CmHptOptionsSim = 3165;
inline constexpr uint32_t CmHptOptionsVerz = 3166;
inline constexpr uint32_t CmHptOptionsAnlg = 3167;
inline constexpr uint32_t CmHptOptionsAnlgEdit = 3168;
inline constexpr uint32_t CmHptOptionsSpsEdit = 3169;
inline constexpr uint32_t CmHptOptionsExtern = 3170;
inline constexpr uint32_t CmHptOptionsSymbolBar = 3171;
inline constexpr uint32_t CmHptOptionsFluids = 3172;
inline constexpr uint32_t CmHptOptionsSymbole = 3173;
inline constexpr uint32_t CmHptOptionsAutoSave = 3177;
inline constexpr uint32_t CmMiAllesSpeichernClick = 3259;  // WParam: sender
inline constexpr uint32_t CmAnlWasModidfied = 3066;        // the plant was modified
inline constexpr uint32_t CmKorvexBeenden = 3067;          // close the main form
inline constexpr uint32_t CmSetOriginText = 3082;          // payload: the text (second status bar, field 0)
inline constexpr uint32_t CmHptCloseProjektComment = 3181;
inline constexpr uint32_t CmHptDeleteTempFiles = 3182;
inline constexpr uint32_t CmHptMsgBar1Text = 3229;         // WParam: field; payload: the text
inline constexpr uint32_t CmHptMsgBar2Text = 3230;         // WParam: field; payload: the text
inline constexpr uint32_t CmHptFormHauptSaveIni = 3243;
inline constexpr uint32_t CmHptTestClick = 3245;
inline constexpr uint32_t CmHptCsDestroying = 3258;        // result 1 while the main form is destroyed
inline constexpr uint32_t CmHptDeaktivateTimers = 3260;    // WParam: not 0 off, 0 on again
inline constexpr uint32_t CmAllesSpeichern = 3290;         // result 1
inline constexpr uint32_t CmFormHauptClose = 3291;         // result 1
inline constexpr uint32_t CmHalt = 3292;                   // WParam: exit code
inline constexpr uint32_t CmOpenPrjKommentar = 3308;       // WParam low byte 0: close the comment editor
inline constexpr uint32_t CMAskTopDockVisible = 3145;      // result -1 when visible, else 0
inline constexpr uint32_t CMAskHauptStatusBarVisible = 3146;
inline constexpr uint32_t CmISymbolleisteClick = 3147;
inline constexpr uint32_t CmMIStatusleisteClick = 3148;
inline constexpr uint32_t SchnittstellenStatusAenderung = 3135;  // repaint the coupling field

// The rest of the main form's numbers, by the area they serve.
// Simulation.
inline constexpr uint32_t CmAnlEinScanPlusEinsIcon = 3100;  // one single scan
inline constexpr uint32_t CmVisShowErrorSimulate = 3206;    // payload: RSimulateErrorPack
inline constexpr uint32_t CmAnlgSetRvRatio = 3217;          // WParam: the ratio's float bits
inline constexpr uint32_t CmDownloadBausteine = 3238;       // download blocks compiled meanwhile
// Plant editing.
inline constexpr uint32_t CmCloseCancel = 3039;           // payload: a location
inline constexpr uint32_t CmEdithScript = 3043;           // payload: a location
inline constexpr uint32_t CmKonsistenzCheck = 3048;
inline constexpr uint32_t CmKillCurElForm = 3049;
inline constexpr uint32_t CmAusblenden = 3052;            // clicks the menu item of that name
inline constexpr uint32_t CmKinderAusblenden = 3053;
inline constexpr uint32_t CmEinblenden = 3054;
inline constexpr uint32_t CmKinderEinblenden = 3055;
inline constexpr uint32_t CmAnlOeffneScript = 3070;       // WParam low byte: block kind; LParam: number
inline constexpr uint32_t CmAnlKopieren = 3110;
inline constexpr uint32_t CmAnlLoeschen = 3112;
inline constexpr uint32_t CmAnlAlleKinderMarkieren = 3114;
inline constexpr uint32_t CmAnlAlleMarkieren = 3115;
inline constexpr uint32_t CmAnlMarkierungUmkehren = 3116;
inline constexpr uint32_t CmAnlAusrichten = 3121;
inline constexpr uint32_t CmAnlSave = 3127;
inline constexpr uint32_t CmAnlKinderFixieren = 3129;     // WParam: module
inline constexpr uint32_t CmAnlKinderDefixieren = 3130;   // WParam: module
inline constexpr uint32_t CmAnlSelectGroup = 3131;        // WParam: group
inline constexpr uint32_t CmAnlDeleteList = 3132;         // payload: TElemList
inline constexpr uint32_t CmAnlCutList = 3133;            // payload: file name; LParam: list
inline constexpr uint32_t CmAnlgElemBecomesZombie = 3214; // WParam: element
inline constexpr uint32_t CmAnlgChangeBezugsPunkt = 3215;
inline constexpr uint32_t CmAnlgGetBezugsPunkt = 3216;    // payload: std::atomic<TEl*> written
inline constexpr uint32_t CmCheckKonsistenz = 3310;
inline constexpr uint32_t CmAnlNurKinderMarkierern = 13114;
// PLC program, CPU and couplings.
inline constexpr uint32_t CmSpsUrloeschen = 3058;
inline constexpr uint32_t CmSpsReset = 3059;
inline constexpr uint32_t CmSpsCloseItem = 3150;          // WParam low byte: kind; LParam low word: number
inline constexpr uint32_t CmSpsItemAddTypNr = 3151;       // WParam low byte: kind; LParam: number
inline constexpr uint32_t CMSpsQuickLoad = 3189;
inline constexpr uint32_t CmShowCpuView = 3234;
inline constexpr uint32_t CmSpsProgAddFileName = 3235;
inline constexpr uint32_t CmSpsCloseBau = 3236;
inline constexpr uint32_t CmSpsProgAddUdt = 3237;         // payload: UDT name
inline constexpr uint32_t CmHptSetDbWatchChecked = 3246;  // WParam: flag
inline constexpr uint32_t CmHptGetDbWatchChecked = 3247;  // result: not 0 while on
inline constexpr uint32_t CmSpsItemAddFileName = 3267;    // payload: the request
inline constexpr uint32_t CmBitListOperandHatSym = 3269;  // payload: the variable information
// Windows, tables and dialogs.
inline constexpr uint32_t CmSuchen = 3050;
inline constexpr uint32_t CmQuerverweise = 3051;
inline constexpr uint32_t CmAliasTabelle = 3060;
inline constexpr uint32_t CmOpenGruppen = 3064;
inline constexpr uint32_t CmShowElemTree = 3080;          // WParam: element; LParam: flag
inline constexpr uint32_t CmBausteinOeffnen = 3087;       // WParam: sender
inline constexpr uint32_t CmHptCloseAliasTable = 3152;
inline constexpr uint32_t CMTreeFocus = 3155;
inline constexpr uint32_t CmHptKillFsVisible = 3174;      // WParam: a window
inline constexpr uint32_t CmHptCloseMemoInfo = 3176;
inline constexpr uint32_t CmHptAdrTabelFilter = 3184;     // payload: TElemList
inline constexpr uint32_t CmCdsOpenGlobalVar = 3186;
inline constexpr uint32_t CmOmrOpenGlobalVar = 3187;
inline constexpr uint32_t CmHptMiAdrTabelleClick = 3231;
inline constexpr uint32_t CmMiEditScriptClick = 3262;     // WParam: sender
// Menu forwards (WParam: the sender).
inline constexpr uint32_t CmHptMiSymboltabelleClick = 3249;
inline constexpr uint32_t CmHptMiQuerverweiseClick = 3250;
inline constexpr uint32_t CmHptMiResetSpsClick = 3251;
inline constexpr uint32_t CmHptMiSpsUrloeschenClick = 3252;
inline constexpr uint32_t CmMiCpuEigenschaftenClick = 3253;
inline constexpr uint32_t CmHptBausteinHistoryClick = 3254;  // payload: the entry's caption
inline constexpr uint32_t CmHptMiSpsDruckenClick = 3255;
inline constexpr uint32_t CmHptMiBausteineImAsClick = 3256;
inline constexpr uint32_t CmHptMiBausteinNeuClick = 3257;
// Tool bars.
inline constexpr uint32_t CmAskHauptTbOrigin = 3081;      // result: the tool button (not 0)
inline constexpr uint32_t CmHptTBWatchAwlDown = 3139;     // WParam: flag (also 3140 FBD, 3141 LAD)
inline constexpr uint32_t CmHptTBWatchFupDown = 3140;
inline constexpr uint32_t CmHptTBWatchKopDown = 3141;
inline constexpr uint32_t CmHptAwlDown = 3142;            // WParam: flag (also 3143 FBD, 3144 LAD)
inline constexpr uint32_t CmHptFupDown = 3143;
inline constexpr uint32_t CmHptKopDown = 3144;
inline constexpr uint32_t CmHptAdrFilterDown = 3153;      // WParam: flag
inline constexpr uint32_t CmHptSetTbDiaOrigin = 3242;     // WParam: down flag; LParam: image
inline constexpr uint32_t CmHptTbDeklarationEnabled = 3248;  // WParam: flag
// Test runs: load a project for a test (payload: TQmLoadProjectRequest).
inline constexpr uint32_t CmQmLoadProject = 3276;

// Messages, dialogs and logs from any thread.
inline constexpr uint32_t CmHptMsgDialog = 3179;  // payload: RMessageDialogPack
inline constexpr uint32_t CmException = 3277;     // payload: the text; LParam: the exception object
inline constexpr uint32_t CmShowMessage = 3279;   // payload: the text

// Macros (a macro thread sends or posts them; the macro window and the editor shell serve them).
inline constexpr uint32_t CmShowMakroReport = 3270;  // WParam 2 (sent): the program has ended
inline constexpr uint32_t CmMakroThreadEnd = 3271;   // sent when the program thread ends
inline constexpr uint32_t CmShowMakroIndex = 3278;   // WParam: index of the module ALLMODUL visits
inline constexpr uint32_t CmEigenerTeiber = 3280;    // WParam low byte: open (not 0) or close the mapped memory
inline constexpr uint32_t CmCloseMasks = 3282;
inline constexpr uint32_t CmEdiModulStart = 3283;    // payload: TModul*; result 1
inline constexpr uint32_t CmEdiModulOk = 3284;       // payload: TModul*; result 1
inline constexpr uint32_t CmDeleteList = 3285;       // payload: TElemList; result 0 deleted, 1 failed
inline constexpr uint32_t CmUnDo = 3286;             // result 0 done, 1 failed
inline constexpr uint32_t CmReDo = 3287;             // result 1
inline constexpr uint32_t CmCloseGrafiks = 3293;
inline constexpr uint32_t CmOpenGrafiks = 3294;
inline constexpr uint32_t CmOpenBauDialog = 3295;    // WParam: show (not 0) or close
inline constexpr uint32_t CmOpenAdrTabelle = 3296;   // WParam: show (not 0) or close
inline constexpr uint32_t CmOpenSymTabelle = 3297;
inline constexpr uint32_t CmOpenElemTree = 3298;
inline constexpr uint32_t CmQmScrollDownUp = 3299;   // to a list window
inline constexpr uint32_t CmQmExpandCollaps = 3300;  // to a list window
inline constexpr uint32_t CmOpenAllUdts = 3301;      // 3302 DBs, 3303 FCs, 3304 FBs, 3305 OBs
inline constexpr uint32_t CmOpenGrafik_3D = 3306;
inline constexpr uint32_t CmPasteFromBibByName = 3307;  // payload: the file name
// To the active PLC editor window.
inline constexpr uint32_t CmEditorFup = 3030, CmEditorAwl = 3031, CmEditorKop = 3032;
inline constexpr uint32_t CmEditorGoToNw = 3272, CmEditorWatchOn = 3273, CmEditorWatchOff = 3041;
inline constexpr uint32_t CmFupGoToCur = 3274;  // to the FBD/LAD control: WParam x, LParam y

// Not to the main form: to every form (a property form closes itself when shown modally).
inline constexpr uint32_t CMCloseIfModal = 3036;

// Jumps from a signal panel to the windows of an operand; payload: TOperObj (3083 to 3085)
// or the symbol text (3086, 3268).
inline constexpr uint32_t CmShowAdressenTabelle = 3083;
inline constexpr uint32_t CmShowQuerverweise = 3084;
inline constexpr uint32_t CmShowSymbolTabelle = 3085;
inline constexpr uint32_t CmShowAliasTable = 3086;
inline constexpr uint32_t CmAskIsRslAlias = 3268;  // result not 0: an alias of an imported tag list

}  // namespace korvex::msg
