/*
 * Builds the window in which one S7 block is edited: the interface grid, the network comment and a
 * stack of text view and diagram. The window holds the widgets and menus, while TS7EditorCore does
 * the editing; commands and keys are passed to the core, which calls back through methods such as
 * ShowDeclaration, SetCommentLines and SetDarChecked. The widgets are made before the core and the
 * menus after it, so callbacks test for actions that don't exist yet. Closing stores layout and
 * bounds in the block, takes the core out of the editor list and closes the data set.
 */
#include "shell/editors/ui/S7Editor.h"
#include "controls/ui/UserFileDialogs.h"
#include "shell/editors/ui/BauKopfForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/Settings.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/compiler/S7LineBreaks.h"
#include "plc/editors/S7EditorList.h"
#include "core/platform/MainFormSenders.h"
#include "plc/types/VarInfo.h"
#include "plc/types/SymbolRecords.h"
#include "controls/ui/SimpleWidgets.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/EditorMenus.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/FupWahl.h"
#include "shell/editors/ui/FupWidget.h"
#include "shell/editors/ui/BauKopfForm.h"
#include "shell/editors/ui/NeuerBausteinDialog.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/History.h"
#include "shell/ui/QtPlainPrinter.h"
#include "signals/IntfInfo.h"

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The order of construction counts: widgets first, because the core gets this window as its view
// and may call it while it is built; then the core; then the diagram widget, which needs the
// core's control; then callbacks, menus and, last, the list entry and the place.
TS7Editor::TS7Editor(QMdiArea* area, TS7EditorList& list, TOpt kind, uint16_t nr)
    : TMDIChildWindow(area, SPSProg()), FList(list) {
    setObjectName(QStringLiteral("S7Editor"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMenuBar = new QMenuBar(body);
    layout->addWidget(FMenuBar);

    FSplitter = new QSplitter(Qt::Vertical, body);
    FFuncDataSet = std::make_unique<TFuncDataSet>();
    FGrid = new TFuncGrid(*FFuncDataSet, FSplitter);
    FKommMemo = new QPlainTextEdit(FSplitter);
    FKommMemo->setObjectName(QStringLiteral("KommMemo"));
    FKommMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The network shows as STL text or as the FBD/LAD diagram with its two scroll bars.
    FStack = new QStackedWidget(FSplitter);
    FMemo = new TAwlMemo(FStack);
    // Page 0 is the text and page 1 the diagram holder; ShowDiagram selects by these numbers.
    FStack->addWidget(FMemo);
    auto* fupHolder = new QWidget(FStack);
    auto* fupGrid = new QGridLayout(fupHolder);
    fupGrid->setContentsMargins(0, 0, 0, 0);
    fupGrid->setSpacing(0);
    FFupV = new QScrollBar(Qt::Vertical, fupHolder);
    FFupV->setObjectName(QStringLiteral("ScrollBarFupV"));
    FFupH = new QScrollBar(Qt::Horizontal, fupHolder);
    FFupH->setObjectName(QStringLiteral("ScrollBarFupH"));
    fupGrid->addWidget(FFupV, 0, 1);
    fupGrid->addWidget(FFupH, 1, 0);
    FStack->addWidget(fupHolder);
    FSplitter->addWidget(FGrid);
    FSplitter->addWidget(FKommMemo);
    FSplitter->addWidget(FStack);
    FSplitter->setSizes({114, 44, 300});
    // Pane 2 is the stack, the one pane given a stretch factor, so extra height goes to the
    // network and not to the grid or the comment.
    FSplitter->setStretchFactor(2, 1);
    // The arrows at the right edge step to the previous and the next network.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(FSplitter, 1);
    FUpDn = new controls::ui::TSimUpDnControl(body);
    FUpDn->setObjectName(QStringLiteral("UpDnControl"));
    FUpDn->OnUpClick = [this](controls::ui::TSimUpDnControl*) { FCore->ShowPrevNetz(); };
    FUpDn->OnDnClick = [this](controls::ui::TSimUpDnControl*) { FCore->ShowNextNetz(); };
    row->addWidget(FUpDn);
    layout->addLayout(row, 1);

    auto* bar = new QStatusBar(body);
    bar->setObjectName(QStringLiteral("S7StatusBar"));
    bar->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < FPanels.size(); ++i) {
        FPanels[i] = new QLabel(bar);
        FPanels[i]->setFrameShape(QFrame::Panel);
        FPanels[i]->setFrameShadow(QFrame::Sunken);
    }
    const QFontMetrics fm(bar->font());
    FPanels[0]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("999/999")) + 7);
    FPanels[1]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("OB4096")) + 7);
    FPanels[3]->setFixedWidth(50);
    bar->addWidget(FPanels[0]);
    bar->addWidget(FPanels[1]);
    bar->addWidget(FPanels[2], 1);
    FProgress = new QProgressBar(bar);
    FProgress->setRange(0, ProgressMax);
    FProgress->setTextVisible(false);
    FProgress->setMaximumWidth(120);
    FProgress->hide();
    bar->addPermanentWidget(FProgress);
    bar->addPermanentWidget(FPanels[3]);
    layout->addWidget(bar);
    setWidget(body);
    resize(760, 560);

    FCore = std::make_unique<TS7EditorCore>(*this, kind, nr);
    TS7StatusBar& sb = FCore->StatusBar();
    // The callback is also run by hand for panels 0 to 3, because texts set while the core was
    // being built came before it was attached.
    auto showPanel = [this, &sb](int32_t i) { FPanels.at(static_cast<std::size_t>(i))->setText(Q(sb.Panel(i))); };
    sb.OnPanelChanged = showPanel;
    for (int32_t i = 0; i < 4; ++i) showPanel(i);
    sb.OnProgress = [this](int32_t v) { FProgress->setValue(v); };
    FFup = new TFupWidget(FCore->FupControl(), FFupV, FFupH, fupHolder);
    fupGrid->addWidget(FFup, 0, 0);
    FFup->OnContextMenu = [this](QPoint at) {
        FCore->FupControl().LastKlickPoint = {at.x(), at.y()};
        if (!FCore->Bau()) {
            ErrorBox("#7604 kein Baustein vorhanden");
            return;
        }
        if (QMenu* m = PrepareFupMenu()) m->popup(at);
    };
    FFup->OnLeftClick = [this] { FupOperandAusAnlage(true); };
    FFup->OnFormKey = [this](QKeyEvent* k) { return FCore->FormKeyDown(TAwlMemo::KeyEventOf(*k), 0); };
    // The first network may be a diagram: shown again now that its window exists.
    if (FCore->DiagramShown()) FCore->SetDaten();
    FMemo->SetCore(&FCore->Memo());
    FMemo->FormKeyDown = [this](const TMemoKeyEvent& k, char letter) { return FCore->FormKeyDown(k, letter); };
    FMemo->ContextMenu = [this](const QPoint& at) {
        if (QMenu* m = PrepareContextMenu()) m->popup(at);
    };
    // The comment's first line is the network's title, in the caption at once.
    connect(FKommMemo, &QPlainTextEdit::textChanged, this, [this] {
        TS7Netz* n = FCore->Netz();
        if (!n || n->NetzKommentar.empty() || FKommMemo->document()->blockCount() == 0) return;
        // Text put in by SetCommentLines isn't a change of the user: signals are blocked there and
        // the modified mark is cleared, so it never gets written back as a title from here.
        if (!FKommMemo->document()->isModified()) return;
        // Just the first line is copied at once; when the comment loses the focus, eventFilter
        // calls GetDaten.
        n->NetzKommentar.front() = FKommMemo->document()->firstBlock().text().toStdString();
        SetCaption(FCore->Caption());
    });
    FKommMemo->installEventFilter(this);
    FGrid->installEventFilter(this);
    // Ctrl+W is "&Beobachten" here, not the sub-window's "Schließen".
    if (QMenu* sys = systemMenu())
        for (QAction* a : sys->actions())
            if (a->shortcut() == QKeySequence(QKeySequence::Close)) a->setShortcut({});
    MakeMenus();
    MakeContextMenus();
    // In a main window the menus take the places of its own; the window's bar only serves a
    // window shown alone.
    if (MainForm()) FMenuBar->hide();
    // Added before Place(), which counts this window in: the first gets cascade step 0, the third
    // 20 * (3 - 1) = 40.
    FList.Add(FCore.get());
    Place();
    FormCreate();
}

// Without an area or a block the window keeps the size from the constructor. If the active child
// is maximised, the new one is too, and the stored bounds aren't used.
void TS7Editor::Place() {
    QMdiArea* area = mdiArea();
    if (!area || !FCore->Bau()) return;
    if (ActiveChildMaximised()) {
        showMaximized();
        return;
    }
    // The block's stored bounds, kept inside the area; a new block gets a cascade place.
    const TWindProp& wp = FCore->Bau()->WindProp;
    const QSize space = area->viewport()->size();
    // A stored width of 1200 in an area 1000 wide becomes 1000; a width of 0 or less falls back to
    // 760. The floors of 200 and 150 keep the limit from shrinking to nothing in a very small
    // area.
    const int w = std::min(wp.BauWidth > 0 ? wp.BauWidth : 760, std::max(space.width(), 200));
    const int h = std::min(wp.BauHeight > 0 ? wp.BauHeight : 560, std::max(space.height(), 150));
    int x = wp.BauLeft, y = wp.BauTop;
    if (wp.BauWidth <= 0 || wp.BauHeight <= 0) x = y = 20 * (FList.Count() - 1);
    // With width 760 in an area of 1000, a stored left edge of 900 moves to 240. The max with 0
    // keeps the upper limit from falling below the lower one, which std::clamp doesn't allow.
    x = std::clamp(x, 0, std::max(space.width() - w, 0));
    y = std::clamp(y, 0, std::max(space.height() - h, 0));
    setGeometry(x, y, w, h);
}

TS7Editor::~TS7Editor() {
    // closeEvent already does this for a closed window; the call here also covers one that is
    // destroyed without being closed.
    FList.Remove(FCore.get());
    // The grid refers to the data set, which goes before the window's children.
    delete FGrid;
    FGrid = nullptr;
    FFuncDataSet->Close();
    // The diagram paints the core's control, which goes first.
    delete FFup;
    FFup = nullptr;
    // The memo's callbacks point into the core, which goes first.
    FMemo->SetCore(nullptr);
    FMemo->FormKeyDown = nullptr;
    // Both callbacks reach this window's labels and progress bar through the captured this; they
    // are cleared so the core's own destruction can't call into a window half gone.
    FCore->StatusBar().OnPanelChanged = nullptr;
    FCore->StatusBar().OnProgress = nullptr;
}

QAction* TS7Editor::Act(QMenu* menu, const QString& caption, std::function<void()> onClick, const QKeySequence& key) {
    return AddEditorAction(*this, menu, caption, std::move(onClick), key);
}

void TS7Editor::MakeMenus() {
    TS7EditorCore& c = *FCore;
    QMenu* bearbeiten = FMenuBar->addMenu(QStringLiteral("&Bearbeiten"));
    // The number goes to the main window with ChildMenus and stands for the menu's place there;
    // the cross-reference window uses 20 and 120 for the same two menus.
    FChildMenus.push_back({20, bearbeiten});
    Act(bearbeiten, QStringLiteral("Netzwerk wiederherstellen"), [&c] { c.MIRueckGaenigClick(); });
    bearbeiten->addSeparator();
    Act(bearbeiten, QStringLiteral("Ausschneiden"), [this] {
        // The comment gets the command when it has the focus; with the focus anywhere else it goes
        // to the text view.
        if (QWidget* f = QApplication::focusWidget(); f == FKommMemo) FKommMemo->cut(); else FMemo->cut();
    });
    Act(bearbeiten, QStringLiteral("Kopieren"), [this] {
        if (QWidget* f = QApplication::focusWidget(); f == FKommMemo) FKommMemo->copy(); else FMemo->copy();
    });
    Act(bearbeiten, QStringLiteral("Einfügen"), [this] {
        if (QWidget* f = QApplication::focusWidget(); f == FKommMemo) FKommMemo->paste(); else FMemo->paste();
    });
    bearbeiten->addSeparator();
    Act(bearbeiten, QStringLiteral("Neues Netzwerk"), [&c] { c.MINWNeuClick(); });
    Act(bearbeiten, QStringLiteral("Netzwerk ausschneiden"), [&c] { c.MiNwLoeschenClick(); });
    Act(bearbeiten, QStringLiteral("Netzwerk kopieren"), [&c] { c.MINwKopierenClick(); });
    Act(bearbeiten, QStringLiteral("Netzwerk einfügen"), [&c] { c.MiNwIEinfuegenClick(); });

    QMenu* baustein = FMenuBar->addMenu(QStringLiteral("Baustein"));
    FChildMenus.push_back({90, baustein});
    Act(baustein, QStringLiteral("&Neu"), [] { BausteinNeuClick(); });
    // F3 as in the main window's menu, whose place this menu takes.
    Act(baustein, QStringLiteral("Ö&ffnen"), [] { OpenBlockDialog(); }, QKeySequence(Qt::Key_F3));
    QMenu* history = baustein->addMenu(QStringLiteral("N&eu öffnen"));
    // Filled on opening, so blocks opened since the last time are listed.
    connect(history, &QMenu::aboutToShow, this, [history] { FillBlockHistoryMenu(*history); });
    // Goes through the window's own method, which puts the grid layout into the block before
    // saving.
    Act(baustein, QStringLiteral("&Speichern"), [this] { SaveSpsProg(); });
    Act(baustein, QStringLiteral("Speichern &unter..."), [&c] { c.SaveAs(); });
    Act(baustein, QStringLiteral("Su&chen"), [this] { FindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    Act(baustein, QStringLiteral("Über&tragen"), [&c] { c.Compile(); });
    FWatchAction = Act(baustein, QStringLiteral("&Beobachten"), [&c] { c.MIWatchClick(); }, QKeySequence(Qt::CTRL | Qt::Key_W));
    FWatchAction->setCheckable(true);
    Act(baustein, QStringLiteral("Drucken"), [this] { PrintDoc(); });
    Act(baustein, QStringLiteral("B&austeineigenschaften"), [this, &c] {
        TS7Bau* bau = c.Bau();
        if (!bau) return;
        std::string unused;
        // The header is edited in place; the block is marked as changed only when the dialog
        // reports true.
        if (EditBauKopf(bau->BauKopf, BauKopfInfoOf(*bau), unused)) bau->SetBauModified(true);
    });
    QMenu* run = baustein->addMenu(QStringLiteral("run"));
    run->menuAction()->setVisible(false);
    Act(run, QStringLiteral("Run"), [&c] { c.TestRun(1); });
    Act(run, QStringLiteral("Run 100 x"), [&c] { c.TestRun(100); });
    Act(run, QStringLiteral("Run 10 000 x"), [&c] { c.TestRun(10000); });
    Act(run, QStringLiteral("Run 1 000 000 x"), [&c] { c.TestRun(1000000); });
    Act(run, QStringLiteral("GetDaten"), [&c] { c.GetDaten(); });
    Act(run, QStringLiteral("SetDaten"), [&c] { c.SetDaten(); });
    Act(run, QStringLiteral("Dump"), [&c] {
        if (c.DiagramShown()) c.FupControl().Dump(::ProjectFolder());
    });

    QMenu* ansicht = FMenuBar->addMenu(QStringLiteral("A&nsicht"));
    FChildMenus.push_back({120, ansicht});
    auto* group = new QActionGroup(this);
    FAwlAct = Act(ansicht, QStringLiteral("&AWL"), [&c] { c.MIAwlClick(); });
    FFupAct = Act(ansicht, QStringLiteral("&FUP"), [&c] { c.MIFupClick(); });
    FKopAct = Act(ansicht, QStringLiteral("&KOP"), [&c] { c.MIKopClick(); });
    for (QAction* a : {FAwlAct, FFupAct, FKopAct}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // Called here because a call during the core's construction, before the menu existed, would
    // have found no actions to mark.
    SetDarChecked(c.Dar());
    Act(ansicht, QStringLiteral("Darstellung für alle Netzwerke übernehmen"), [&c] { c.MiAlleNetzeDieseDarstellungClick(); });
    FSymbolisch = Act(ansicht, QStringLiteral("Symbolische &Darstellung"), [&c] { c.MISymbolischeDarstellungClick(); });
    FSymbolisch->setCheckable(true);
    FSymbolInfo = Act(ansicht, QStringLiteral("Symbol&information"), [this, &c] {
        c.MISymbolinformationClick();
        // Qt has already toggled the mark by the click; the core's state decides what it shows in
        // the end.
        FSymbolInfo->setChecked(c.ShowWithComs());
    });
    FSymbolInfo->setCheckable(true);
    // The main window's tool bar and status bar, asked each time the menu opens.
    ansicht->addSeparator();
    AddMainBarSwitches(*this, ansicht);
    SetSymbolicChecked(FCore->Bau() && (FCore->Bau()->FDeklaB->FSymbDar == adSym || FCore->Bau()->FDeklaB->FSymbDar == adSymX));
}

// The order of the entries is fixed: PrepareContextMenu finds those of PMAwl by positions up to 6,
// and PrepareFupMenu takes 0, 1 and the last of PMFup. A new entry in between shifts them.
void TS7Editor::MakeContextMenus() {
    TS7EditorCore& c = *FCore;
    FPMAwl = new QMenu(this);
    FPMAwl->setObjectName(QStringLiteral("PMAwl"));
    QAction* bp = Act(FPMAwl, QStringLiteral("Breakpoint"), [&c] { c.Memo().BreakPoint1Click(); });
    bp->setCheckable(true);
    Act(FPMAwl, QStringLiteral("Edit BreakPoint"), [&c] { c.Memo().EditBreakPoint(); });
    Act(FPMAwl, QStringLiteral("Öffnen"), [&c] { c.Memo().DblClick(); });
    // The cross references and the tables jump to the status bar's operand.
    Act(FPMAwl, QStringLiteral("Querverweise      Alt+Q"), [&c] {
        platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(c.StatusBar().AktOpr()));
    });
    Act(FPMAwl, QStringLiteral("Adressentabelle Alt+A"), [&c] {
        platform::SendCmShowAdressenTabelle(std::make_shared<TOperObj>(c.StatusBar().AktOpr()));
    });
    Act(FPMAwl, QStringLiteral("Symboltabelle     Alt+S"), [&c] {
        platform::SendCmShowSymbolTabelle(std::make_shared<TOperObj>(c.StatusBar().AktOpr()));
    });
    Act(FPMAwl, QStringLiteral("Operand aus Anlage"), [this] { OperandAusAnlage(); });

    FPMFup = new QMenu(this);
    FPMFup->setObjectName(QStringLiteral("PMFup"));
    // The network's FBD/LAD breakpoint; the diagram shows it in its corner.
    QAction* fbp = Act(FPMFup, QStringLiteral("Breakpoint"), [this] { FupBreakCommand(false); });
    fbp->setCheckable(true);
    Act(FPMFup, QStringLiteral("Edit Breakpoint"), [this] { FupBreakCommand(true); });
    Act(FPMFup, QStringLiteral("Öffnen"), {});
    // The cross references of the operand at the diagram's cursor (its address when the text is absolute).
    Act(FPMFup, QStringLiteral("Querverweise      Alt+Q"), [this] {
        TComp* leaf = Fup().FupCursor;
        if (!leaf || leaf->typ != TCompTyp::Blatt) return;
        TOper o;
        o.S = static_cast<TBlatt*>(leaf)->FName;
        // When the name can't be read as an address, the address is set back to an empty TAdrs and
        // the symbol alone is looked up; ShowQuerverweise accepts an operand without a kind if it
        // has a symbol.
        if (!korvex::ReadOperandText(o.S.FSym, o.A)) o.A = TAdrs{};
        platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(o));
    });
    Act(FPMFup, QStringLiteral("Adressentabelle Alt+A"), {});
    Act(FPMFup, QStringLiteral("Symboltabelle     Alt+S"), {});
    Act(FPMFup, QStringLiteral("Operand aus Anlage"), [this] { FupOperandAusAnlage(false); });

    FPMAwlWatch = new QMenu(this);
    FPMAwlWatch->setObjectName(QStringLiteral("PMAwlWatch"));
    QAction* wbp = Act(FPMAwlWatch, QStringLiteral("Breakpoint"), [&c] { c.Memo().BreakPoint1Click(); });
    wbp->setCheckable(true);
    FPMAwlWatch->addSeparator();
    // PrepareContextMenu keeps the same captions and codes in a table and compares by caption, so
    // a change here must be made there as well.
    const std::pair<const char*, int32_t> formats[] = {{"Automatisch", 0}, {"Hex", 4},  {"Integer", 1}, {"Long", 2},
                                                       {"Real", 3},        {"Dual", 5}, {"Char", 6},    {"Pointer", 7}};
    for (const auto& [caption, code] : formats) {
        QAction* a = Act(FPMAwlWatch, QString::fromUtf8(caption), [code = code, this] {
            // The format belongs to no single editor: the call is static, and the refresh then
            // goes through the editor list.
            TS7EditorCore::SetAccuDar(code);
            FList.RefreshPBWatch();
        });
        a->setCheckable(true);
    }
}

std::vector<shell::ui::TChildMenu> TS7Editor::ChildMenus() const { return FChildMenus; }

bool TS7Editor::MainToolButtonClick(std::string_view button) {
    TS7EditorCore& c = *FCore;
    if (button == "TbAwl") {
        c.MIAwlClick();
        return true;
    }
    if (button == "TbFup") {
        c.MIFupClick();
        return true;
    }
    if (button == "TbKop") {
        c.MIKopClick();
        return true;
    }
    if (button == "TbFupElemente" || button == "TbKopElemente") {
        TBFUPAuswahlClick();
        return true;
    }
    using F = TFupControl;
    // The flag is passed to FupCommand as fupWennLeer: with true an empty network may switch to
    // FUP first, with false the command works only when a diagram already shows.
    static const std::pair<std::string_view, std::pair<void (F::*)(), bool>> commands[] = {
        {"TbFupUnd", {&F::UndProc, true}},          {"TbFupOder", {&F::OderProc, true}},
        {"TbFupBinEingang", {&F::PosiProc, true}},  {"TbFupNegieren", {&F::NegaProc, true}},
        {"TbFupSR", {&F::SRProc, true}},            {"TbFupRS", {&F::RSProc, true}},
        {"TbKopSchliesser", {&F::Schliesser, false}}, {"TbKopOeffner", {&F::Oeffner, false}},
        {"TbKopSpule", {&F::Spule, false}},         {"TbKopVerzweigung", {&F::KopVerzweig, false}},
        {"TbKopVerzweigungZu", {&F::KopVerzweigZu, false}},
    };
    for (const auto& [name, cmd] : commands)
        if (button == name) {
            FupCommand([f = cmd.first](F& ctl) { (ctl.*f)(); }, cmd.second);
            return true;
        }
    if (button == "TbWatchAwl" || button == "TbWatchFup" || button == "TbWatchKop") {
        c.MIWatchClick(false);
        return true;
    }
    return false;
}

QMenu* TS7Editor::PrepareContextMenu() {
    const TAwlMenuState s = FCore->Memo().PrepareContextMenu();
    QMenu* m = s.Watch ? FPMAwlWatch : FPMAwl;
    const auto actions = m->actions();
    actions.at(0)->setChecked(s.BreakChecked);
    if (s.Watch) {
        const int32_t dar = ProgCpuProps().AccuDar;
        // The breakpoint entry and the separator match no caption and keep their state. With
        // AccuDar 4 only "Hex" gets the mark, and the other seven formats lose it.
        for (QAction* a : actions) {
            static const std::pair<const char*, int32_t> codes[] = {{"Automatisch", 0}, {"Hex", 4},  {"Integer", 1},
                                                                    {"Long", 2},        {"Real", 3}, {"Dual", 5},
                                                                    {"Char", 6},        {"Pointer", 7}};
            for (const auto& [caption, code] : codes)
                if (a->text() == QString::fromUtf8(caption)) a->setChecked(code == dar);
        }
        return m;
    }
    actions.at(1)->setText(Q(s.EditBreakCaption));
    actions.at(1)->setEnabled(s.LineCommands);
    actions.at(2)->setEnabled(s.LineCommands && s.OpenEnabled);
    actions.at(4)->setEnabled(s.LineCommands && s.OperandCommands);
    actions.at(5)->setEnabled(s.LineCommands && s.OperandCommands);
    // The name of the selected plant element, when there is one, replaces the caption and so shows
    // where the operand would come from.
    const std::string statik = AnlageGlob().SelectedStatikName();
    actions.at(6)->setEnabled(s.LineCommands);
    actions.at(6)->setText(statik.empty() ? QStringLiteral("Operand aus Anlage") : Q(statik));
    return m;
}

void TS7Editor::OperandAusAnlage() {
    if (std::optional<std::string> oper = ChoosePlantOperand()) FCore->Memo().InsertOperand(*oper);
}

// The menu passes false and then gets ChoosePlantOperand's error box for a wrong plant selection;
// a left click passes true and returns quietly in that case, so ordinary clicks in the diagram
// raise no message.
void TS7Editor::FupOperandAusAnlage(bool fromClick) {
    TComp* c = Fup().FupCursor;
    if (!c || c->typ != TCompTyp::Blatt) return;
    // A click fills only a placeholder, and only while one plant element is selected.
    if (fromClick && (!c->IsTempBlatt(c) || AnlageGlob().Selected.Count() != 1 || !AnlageGlob().SelectedIsStatik()))
        return;
    std::optional<std::string> oper = ChoosePlantOperand();
    if (!oper) return;
    // The cursor is read again because the choice dialog may have run meanwhile and c could be out
    // of date.
    auto* leaf = static_cast<TBlatt*>(Fup().FupCursor);
    if (!leaf) return;
    // A fresh TSyms comes first, so that nothing of the former operand stays beside the new text;
    // Check() runs after the name is in.
    leaf->FName = TSyms{};
    leaf->FName.FSym = *oper;
    leaf->visible = true;
    leaf->Check();
    FCore->FupControl().Modified = true;
    korvex::platform::MainFormQueue().Post({korvex::msg::CmAnlageClearSelected, 1, 0, {}});
    FCore->FupControl().Redraw();
}

// Needs exactly one selected plant element, and a static one. An empty result stands for an error
// already shown or for a cancelled choice, so callers add no message.
std::optional<std::string> TS7Editor::ChoosePlantOperand() {
    TAnlageGlob& glob = AnlageGlob();
    if (glob.Selected.Count() != 1 || !glob.SelectedIsStatik()) {
        ErrorBoxNr("", 101003);
        return std::nullopt;
    }
    TEl* el = glob.Selected.GetElement(0);
    std::vector<std::string> operands;
    // Entries of another type, unused ones and ones without text are left out, so the choice holds
    // only operands that can be inserted.
    for (int32_t i = 0; i < el->FIntfInfos.Count(); ++i)
        if (auto* s = dynamic_cast<TIntfInfo*>(el->FIntfInfos.GetIntfInfo(i)); s && s->Used() && !s->ArguText().empty())
            operands.push_back(s->ArguText());
    if (operands.empty()) {
        ErrorBoxNr("", 101004);
        return std::nullopt;
    }
    std::string oper = operands.front();
    if (operands.size() > 1) {
        const int32_t chosen = ChoiceDialog("Operanden :", el->GetElName(), operands, 0, 0);
        // The dialog counts from 1: answer 2 of 3 takes operands[1], and 0 or less ends without a
        // result. A single operand is taken without asking.
        if (chosen < 1 || chosen > static_cast<int32_t>(operands.size())) return std::nullopt;
        oper = operands[static_cast<std::size_t>(chosen - 1)];
    }
    return oper;
}

void TS7Editor::FindClick() {
    const std::string find = FCore->StatusBar().FindText();
    // The status bar's text replaces the last search text even if the dialog is then cancelled;
    // when it's empty, the last one is offered again.
    if (!find.empty()) FFindText = find;
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Suchen"));
    auto* l = new QVBoxLayout(&dlg);
    auto* edit = new QLineEdit(Q(FFindText), &dlg);
    auto* down = new QCheckBox(QStringLiteral("Abwärts"), &dlg);
    down->setChecked(FFindDown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dlg);
    buttons->addButton(QStringLiteral("Weitersuchen"), QDialogButtonBox::AcceptRole);
    l->addWidget(edit);
    l->addWidget(down);
    l->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return;
    FFindText = edit->text().toStdString();
    FFindDown = down->isChecked();
    FCore->Suche(FFindText, FFindDown);
}

void TS7Editor::PrintDoc() {
    if (!FCore->Bau()) {
        ErrorBox("#110717_0940\r\nKein Baustein vorhanden");
        return;
    }
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    shell::ui::TQtPlainPrinter plain(printer);
    FCore->PrintDocSilent(plain, pdStored, psStored, korvex::blocks::BlockFolder());
}

void TS7Editor::SaveAs() {
    StoreInterfaceLayout();
    FCore->SaveAs();
}

void TS7Editor::SaveSpsProg() {
    StoreInterfaceLayout();
    FCore->SaveSpsProg();
}

void TS7Editor::StoreInterfaceLayout() {
    TS7Bau* b = FCore->Bau();
    // If the grid shows no declaration or another block's, its widths mustn't be written into this
    // block.
    if (!b || FFuncDataSet->Dekla() != b->FDeklaB) return;
    // A pending edit of the interface goes into the block first.
    FFuncDataSet->DoBeforeSave();
    // Widths go from the grid to the data set and on to the block, so the two calls can't be
    // swapped; ShowDeclaration takes the way back.
    FGrid->StoreFieldWidths();
    FFuncDataSet->GetFieldsWidth(b->WindProp);
    b->WindProp.GridHeight = FGrid->height();
}

std::string TS7Editor::AskSaveFileName(const std::string& defaultName, int32_t filterIndex) {
    const QStringList filters = {QStringLiteral("S7-Dateien (*.S7)"), QStringLiteral("OBs (OB*.S7)"),
                                 QStringLiteral("FBs (FB*.S7)"),      QStringLiteral("FCs (FC*.S7)"),
                                 QStringLiteral("DBs (DB*.S7)"),      QStringLiteral("Alle Dateien (*)")};
    // Index 3 gives the OB filter, 4 the FB filter and 5 the FC filter; other values fall back to
    // the S7 files. So 4 leads to filters[2], "FBs (FB*.S7)".
    const QString pre = filters.value(filterIndex == 3 ? 1 : filterIndex == 4 ? 2 : filterIndex == 5 ? 3 : 0);
    QString selected = pre;
    const QString file = korvex::ui::UserSaveFileName(
        this, QStringLiteral("Speichern unter"),
        (std::filesystem::path(korvex::blocks::BlockFolder()) / defaultName).string(), filters.join(QStringLiteral(";;")),
        &selected);
    return file.toStdString();
}

void TS7Editor::SaveIni() {
    TMDIChildWindow::SaveIni();
    if (TZqIniFile* ini = ZqIniFile(); ini && FCore->Bau()) ini->WriteString(IniSection(), "Bausteinname", FCore->Bau()->GetFileNameStr());
}

uint32_t TS7Editor::GetNativeToolbar() const {
    // FCore is still null while the core is being built, and a call that early is answered as for
    // ndAWL. One of the top three bits is then added: bit 29 for FUP, bit 30 for KOP, otherwise
    // bit 31. The unsigned literals keep the shift by 31 well defined.
    const TDar d = FCore ? FCore->Dar() : ndAWL;
    return TMDIChildWindow::GetNativeToolbar() | (d == ndFUP ? 1u << 29 : d == ndKOP ? 1u << 30 : 1u << 31);
}

IAwlMemoText& TS7Editor::MemoText() { return *FMemo; }

// A text document has at least one block, so an empty comment gives one empty line and not an
// empty vector.
std::vector<std::string> TS7Editor::CommentLines() const {
    std::vector<std::string> out;
    for (QTextBlock b = FKommMemo->document()->firstBlock(); b.isValid(); b = b.next()) out.push_back(b.text().toStdString());
    return out;
}

void TS7Editor::SetCommentLines(const std::vector<std::string>& lines) {
    QStringList t;
    for (const auto& l : lines) t << Q(l);
    // Blocked signals keep textChanged from writing a title into the network; clearing the mark
    // lets CommentModified report later edits only. The former blocking state is put back, so a
    // caller that had blocked the signals itself keeps them blocked.
    const bool blocked = FKommMemo->blockSignals(true);
    FKommMemo->setPlainText(t.join(QLatin1Char('\n')));
    FKommMemo->document()->setModified(false);
    FKommMemo->blockSignals(blocked);
}

bool TS7Editor::CommentModified() const { return FKommMemo->document()->isModified(); }

void TS7Editor::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TS7Editor::ShowDeclaration(TS7Bau& bau) {
    TS7DeklaB& d = *bau.FDeklaB;
    // The same declaration shown again only has its rows renewed; callbacks and column widths
    // stay.
    if (FFuncDataSet->Dekla() == &d) {
        FFuncDataSet->UpdateRows();
        FGrid->Model().Reset();
        return;
    }
    FFuncDataSet->Close();
    FFuncDataSet->SetData(d);
    // A changed interface is the block's change; the block is compiled with it.
    FFuncDataSet->OnOwnerChanged = [this] {
        if (TS7Bau* b = FCore->Bau()) b->SetBauModified(true);
    };
    // Errors go straight to the label, past the core's status bar, so the next change of panel 2
    // writes over them.
    FFuncDataSet->OnError = [this](const std::string& t) { FPanels[2]->setText(Q(t)); };
    FFuncDataSet->SetFieldsWidth(bau.WindProp);
    FGrid->Model().Reset();
    FGrid->ApplyFieldWidths();
    // Alt+Q / Alt+A: the cross references and the address table of the line.
    FGrid->QualifiedName = [](const TS7DL& l) { return VollQualName(l); };
}

void TS7Editor::SetWatchButtons(bool on) {
    if (FWatchAction) FWatchAction->setChecked(on);
    // The main tool bars' "Baustein beobachten" and "Anweisungsliste" follow.
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptTBWatchAwlDown, on ? 1 : 0, 0, {}});
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptAwlDown, 1, 0, {}});
}

void TS7Editor::ShowProgressBar(bool visible) { FProgress->setVisible(visible); }

void TS7Editor::SetSymbolicChecked(bool on) {
    if (FSymbolisch) FSymbolisch->setChecked(on);
}

void TS7Editor::ShowEditorWindow() {
    show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    raise();
}

void TS7Editor::CloseEditorWindow() { close(); }

void TS7Editor::FreeEditorWindow() {
    // Makes closeEvent skip the close query, so the core can't refuse the close.
    FFreeing = true;
    close();
}

void TS7Editor::closeEvent(QCloseEvent* e) {
    // A second close has nothing left to store, and the core has already left the list, so it goes
    // straight to the base class.
    if (FClosed) {
        TMDIChildWindow::closeEvent(e);
        return;
    }
    // Runs before the query, while the data set still shows the block's declaration; once it is
    // closed below, the layout could no longer be taken from it.
    StoreInterfaceLayout();
    if (!FFreeing && !FCore->FormCloseQuery()) {
        e->ignore();
        return;
    }
    FCore->FormClose();
    // Bounds of a maximised or minimised window aren't kept, because Place() would use them as the
    // normal size next time.
    if (TS7Bau* b = FCore->Bau(); b && !isMaximized() && !isMinimized()) {
        b->WindProp.BauLeft = x();
        b->WindProp.BauTop = y();
        b->WindProp.BauWidth = width();
        b->WindProp.BauHeight = height();
    }
    FList.Remove(FCore.get());
    // The window goes later; the declaration its data set shows may go at once (a block
    // replaced by an import).
    FFuncDataSet->Close();
    FClosed = true;
    TMDIChildWindow::closeEvent(e);
}

void TS7Editor::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    // The first show with a block counts; hiding and showing again neither moves the block in the
    // history nor takes the focus.
    if (FShown || !FCore->Bau()) return;
    FShown = true;
    // The block comes first in the project's block history.
    if (auto history = shell::BlockHistory()) history->Add(FCore->Bau()->ShortName());
    FMemo->setFocus();
}

bool TS7Editor::eventFilter(QObject* watched, QEvent* e) {
    // The form sees the keys of its grid and comment first.
    if (e->type() == QEvent::KeyPress && (watched == FKommMemo || watched == FGrid)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (FCore->FormKeyDown(TAwlMemo::KeyEventOf(*k), 0)) return true;
    }
    // Leaving the comment has the core fetch its data; the event itself goes on, or the comment
    // wouldn't notice that it lost the focus.
    if (e->type() == QEvent::FocusOut && watched == FKommMemo) FCore->GetDaten();
    return TMDIChildWindow::eventFilter(watched, e);
}

QAction* TS7Editor::FindAction(const QString& caption) const { return FindEditorAction(*this, caption); }

QString TS7Editor::StatusText(int32_t panel) const { return FPanels.at(static_cast<std::size_t>(panel))->text(); }

}  // namespace korvex::editors::ui

namespace korvex::editors::ui {

// Watching ends and an empty network may change to FUP before the diagram test; the other way
// round, a command on an empty text network would never run. Without a diagram the command is
// dropped without a message.
void TS7Editor::FupCommand(const std::function<void(TFupControl&)>& command, bool fupWennLeer) {
    TS7EditorCore& c = *FCore;
    if (c.Watching()) c.AktivateWatch(false);
    if (fupWennLeer) c.ChangeToFupWennLeer();
    if (!c.DiagramShown()) return;
    c.FupControl().Activate();
    command(c.FupControl());
}

void TS7Editor::TBFUPAuswahlClick() {
    TS7EditorCore& c = *FCore;
    if (c.Watching()) c.AktivateWatch(false);
    c.ChangeToFupWennLeer();
    if (!c.DiagramShown()) {
        TS7Netz* n = c.Netz();
        // A text network with lines gets its own message; an empty one that still shows no
        // diagram, or a missing network, falls to the next test.
        if (n && n->Count() > 0) {
            ErrorBox("#6310 FUP-Elemente nur in der FUP-Darstellung");
            return;
        }
    }
    if (!c.DiagramShown()) {
        ErrorBox("#6311 FUP-Editor ist nicht aktiv");
        return;
    }
    const int32_t code = ChooseFupElement(c.FupControl().FDar, window());
    // A negative code ends the method without a change. Otherwise the low byte carries the kind:
    // 0x105 & 0xFF gives 5, read as a TOpt for a block code and as a TCom for the rest.
    if (code < 0) return;
    if (IsFupBlockCode(code)) {
        ChooseFupBlock(c.FupControl(), static_cast<TOpt>(code & 0xFF));
        return;
    }
    c.FupControl().Activate();
    c.FupControl().NewFupElem(static_cast<TCom>(code & 0xFF));
}

void TS7Editor::FupBreakCommand(bool edit) {
    TS7Bau* bau = FCore->Bau();
    if (!bau || !FCore->Netz()) return;
    if (edit) korvex::cpu::FupEditBreak(*bau, FCore->NetzNr_0());
    else korvex::cpu::FupBreakClick(*bau, FCore->NetzNr_0());
    // The mark in the diagram's corner follows.
    if (FCore->DiagramShown()) {
        FCore->FupControl().Activate();
        FCore->FupControl().Redraw();
        FCore->FupControl().UpdateScreen();
    }
    if (FFup) FFup->update();
}

QMenu* TS7Editor::PrepareFupMenu() {
    const auto actions = FPMFup->actions();
    TS7Netz* n = FCore->Netz();
    const bool hasBreak = n && n->FupBreak;
    actions.at(0)->setChecked(hasBreak);
    actions.at(1)->setText(hasBreak ? QStringLiteral("Edit Breakpoint") : QStringLiteral("Bedingter Breakpoint"));
    TComp* cursor = Fup().FupCursor;
    const std::string statik = AnlageGlob().SelectedStatikName();
    // Taken as the last entry, so nothing may be added behind it in MakeContextMenus. It's enabled
    // only on a leaf, as FupOperandAusAnlage does nothing elsewhere.
    QAction* fromPlant = actions.back();
    fromPlant->setEnabled(cursor && cursor->typ == TCompTyp::Blatt);
    fromPlant->setText(statik.empty() ? QStringLiteral("Operand aus Anlage") : Q(statik));
    return FPMFup;
}

void TS7Editor::ShowDiagram(bool diagram) {
    if (!FStack) return;
    FStack->setCurrentIndex(diagram ? 1 : 0);
    if (FSymbolInfo) FSymbolInfo->setEnabled(!diagram);
    // The focus moves only in the active window, so a diagram shown in a background editor doesn't
    // take the keyboard away.
    if (diagram && FFup && isActiveWindow()) FFup->setFocus();
}

void TS7Editor::SetDarChecked(TDar dar) {
    // The actions are null until MakeMenus has made them, and the core may set the representation
    // earlier; the posts to the main window go out in both cases.
    if (FAwlAct) FAwlAct->setChecked(dar == ndAWL);
    if (FFupAct) FFupAct->setChecked(dar == ndFUP);
    if (FKopAct) FKopAct->setChecked(dar == ndKOP);
    auto& q = korvex::platform::MainFormQueue();
    q.Post({korvex::msg::CmHptAwlDown, dar == ndAWL ? 1 : 0, 0, {}});
    q.Post({korvex::msg::CmHptFupDown, dar == ndFUP ? 1 : 0, 0, {}});
    q.Post({korvex::msg::CmHptKopDown, dar == ndKOP ? 1 : 0, 0, {}});
    // The main window shows the tool bar of the representation.
    if (MainForm() && mdiArea() && mdiArea()->activeSubWindow() == this) MainForm()->MdiChildActivated(*this);
}

void TS7Editor::ShowDiagramOperand(const std::string& text, const std::string& address, int32_t error) {
    // With text "Motor", address "E 1.0" and error 5 the panel shows "Motor  E 1.0  #5". An
    // address equal to the text isn't repeated, and error 0 adds nothing.
    std::string shown = text;
    if (!address.empty() && address != text) shown += "  " + address;
    if (error != 0) shown += "  #" + std::to_string(error);
    FCore->StatusBar().SetPanel(2, shown);
}

}  // namespace korvex::editors::ui
