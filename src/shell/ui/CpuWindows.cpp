/*
 * Makes and shows the CPU view, the CPU dump and the block list, and runs the modal dialogs for
 * CPU properties and break points. InstallCpuWindows registers them as window hooks and as the
 * break point editor. The three windows are made on first use, kept in Windows() and mostly hidden
 * rather than destroyed. What they show is read from the CPU through ReadCpu into local copies,
 * from which the widgets are then filled.
 */
#include "shell/ui/CpuWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/forms/ui/DialogForm.h"
#include "controls/ui/ControlsKorvex.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/Process.h"
#include "core/platform/WindowHooks.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuView.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7SysFuncHost.h"
#include "plc/types/OperandText.h"
#include "shell/CpuDialogs.h"
#include "core/Help.h"
#include "shell/SimulationPart.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::shell::ui {

namespace {

using korvex::cpu::TCpuViewCommand;
using korvex::ui::Qs;

constexpr const char* kSettings = "S7CpuView";

// The windows are children of the main form and die with it; the QPointers then turn null, so the
// Show functions never meet a dangling pointer and make a new window instead.
struct TWindows {
    QPointer<TFormHaupt> Main;
    QPointer<TS7CpuView> View;
    QPointer<TS7CpuDumpForm> Dump;
    QPointer<TMemForm> Mem;
};
TWindows& Windows() {
    static TWindows w;
    return w;
}

// What the CPU thread changes is read while the CPU waits in a break, else between two
// scans (a plant that does not hand over in time leaves the window as it was).
void ReadCpu(const std::function<void()>& f) {
    // In a break, or with no simulation at all, the function runs directly in the caller;
    // otherwise the simulation has to give it a gap between two scans.
    TSimulation* sim = ProjektSimulation();
    if (CpuInBreak() || !sim) {
        f();
        return;
    }
    sim->RunBetweenWakeUps(f);
}

QLineEdit* Field(QWidget* parent, const char* name, int width = 90) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFixedWidth(width);
    return e;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter would press whichever
// has the focus. With that off, Enter goes to the button marked as default, which in the CPU view
// is "Weiter".
QPushButton* Button(QWidget* parent, QBoxLayout* row, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

}  // namespace

// ---- CPU --------------------------------------------------------------------------------

TS7CpuView::TS7CpuView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("S7CpuView"));
    setWindowTitle(QStringLiteral("CPU"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setModal(false);
    korvex::ui::UseFormFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    int row = 0;
    // Adds one grid row: caption and field in columns 0 and 1, an optional second pair in columns
    // 2 and 3. The caption label is returned because ShowCpuView renames three of them later.
    auto line = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, const QString& bCaption = {}) {
        auto* l = new QLabel(caption, this);
        grid->addWidget(l, row, 0);
        grid->addWidget(a, row, 1);
        if (b) {
            grid->addWidget(new QLabel(bCaption, this), row, 2);
            grid->addWidget(b, row, 3);
        }
        ++row;
        return l;
    };
    const char* akkuNames[4] = {"EdAkku1", "EdAkku2", "EdAkku3", "EdAkku4"};
    for (int i = 0; i < 4; ++i) {
        EdAkku[i] = Field(this, akkuNames[i]);
        line(QStringLiteral("Akku %1").arg(i + 1), EdAkku[i]);
    }
    EdVke = Field(this, "EdVke", 30);
    LVke = line(QStringLiteral("VKE"), EdVke);
    EdErstabfrage = Field(this, "EdErstabfrage", 30);
    LErstabfrage = line(QStringLiteral("Erstabfrage"), EdErstabfrage);
    EdBie = Field(this, "EdBie", 30);
    LBie = line(QStringLiteral("BIE"), EdBie);
    EdGlobalDb = Field(this, "EdGlobalDb", 50);
    EdGlobalDbLen = Field(this, "EdGlobalDbLen", 60);
    line(QStringLiteral("Global-DB"), EdGlobalDb, EdGlobalDbLen, QStringLiteral("By"));
    EdInstanzDb = Field(this, "EdInstanzDb", 50);
    EdInstanzDbLen = Field(this, "EdInstanzDbLen", 60);
    line(QStringLiteral("Instanz-DB"), EdInstanzDb, EdInstanzDbLen, QStringLiteral("By"));
    EdAr1 = Field(this, "EdAr1", 140);
    line(QStringLiteral("AR 1"), EdAr1);
    EdAr2 = Field(this, "EdAr2", 140);
    line(QStringLiteral("AR 2"), EdAr2);
    CbDarstellung = new QComboBox(this);
    CbDarstellung->setObjectName(QStringLiteral("CbDarstellung"));
    // The position in this list is cast to TCpuViewFormat and also stored in the settings, so
    // reordering the entries would change both the display and the meaning of stored values.
    CbDarstellung->addItems({QStringLiteral("Int"), QStringLiteral("Hex"), QStringLiteral("Real"), QStringLiteral("Char")});
    line(QStringLiteral("Darstell."), CbDarstellung);
    layout->addWidget(new QLabel(QStringLiteral("Aufruf-Stack"), this));
    MemoStack = new QPlainTextEdit(this);
    MemoStack->setObjectName(QStringLiteral("MemoStack"));
    MemoStack->setReadOnly(true);
    MemoStack->setFixedHeight(90);
    layout->addWidget(MemoStack);
    LPosition = new QLabel(this);
    LPosition->setObjectName(QStringLiteral("LPosition"));
    layout->addWidget(LPosition);
    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    BWeiter = Button(this, buttons, QStringLiteral("Weiter"), "BWeiter");
    BWeiter->setDefault(true);
    BTrace = Button(this, buttons, QStringLiteral("Trace"), "BTrace");
    BStep = Button(this, buttons, QStringLiteral("1 Step"), "BStep");
    BNetz = Button(this, buttons, QStringLiteral("1 Netz"), "BNetz");
    BRefresh = Button(this, buttons, QStringLiteral("Refresh"), "BRefresh");
    BHilfe = Button(this, buttons, QStringLiteral("Hilfe"), "BHilfe");
    BSchliessen = Button(this, buttons, QStringLiteral("Schließen"), "BSchliessen");
    // Builds a click handler for one command. The inner lambda copies the command, since the
    // parameter is gone long before the button is clicked.
    auto command = [](TCpuViewCommand c) { return [c] { korvex::cpu::CpuViewCommand(c); }; };
    connect(BWeiter, &QPushButton::clicked, this, command(TCpuViewCommand::Weiter));
    connect(BTrace, &QPushButton::clicked, this, command(TCpuViewCommand::Trace));
    connect(BStep, &QPushButton::clicked, this, command(TCpuViewCommand::Step));
    connect(BNetz, &QPushButton::clicked, this, command(TCpuViewCommand::Netz));
    connect(BRefresh, &QPushButton::clicked, this, [this] { RefreshS7CpuView(); });
    connect(BHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1270); });
    connect(BSchliessen, &QPushButton::clicked, this, [this] { reject(); });
    // `activated` fires only when the user picks an entry. Setting the index in ShowCpuView
    // therefore neither writes the setting back nor refreshes a second time.
    connect(CbDarstellung, &QComboBox::activated, this, [this](int index) {
        GetRegistryIniFile().WriteInteger(kSettings, "Darstellung", index);
        RefreshS7CpuView();
    });
}

void TS7CpuView::RefreshS7CpuView() {
    korvex::cpu::TCpuViewTexts t;
    const auto format = static_cast<korvex::cpu::TCpuViewFormat>(CbDarstellung->currentIndex());
    // Only the reading happens inside ReadCpu. The widgets are filled afterwards from the copied
    // texts, so the slower drawing does not hold up the CPU.
    ReadCpu([&] { t = korvex::cpu::ReadCpuView(format); });
    for (int i = 0; i < 4; ++i) EdAkku[i]->setText(Qs(t.Akku[i]));
    EdVke->setText(Qs(t.Vke));
    EdErstabfrage->setText(Qs(t.Erstabfrage));
    EdBie->setText(Qs(t.Bie));
    EdGlobalDb->setText(Qs(t.GlobalDb));
    EdGlobalDbLen->setText(Qs(t.GlobalDbLen));
    EdInstanzDb->setText(Qs(t.InstanzDb));
    EdInstanzDbLen->setText(Qs(t.InstanzDbLen));
    EdAr1->setText(Qs(t.Ar1));
    EdAr2->setText(Qs(t.Ar2));
    QStringList stack;
    for (const std::string& s : t.CallStack) stack << Qs(s);
    MemoStack->setPlainText(stack.join(QLatin1Char('\n')));
    LPosition->setText(Qs(t.Position));
}

// Brings the window up to date on every call, also when it is already open: captions, display
// format and values. Only a hidden window is resized and placed, so one the user has moved stays
// where it is.
void TS7CpuView::ShowCpuView() {
    LVke->setText(Qs(RloName()));
    LErstabfrage->setText(Qs(FirstCheckName()));
    LBie->setText(Qs(BrName()));
    const int stored = GetRegistryIniFile().ReadInteger(kSettings, "Darstellung", 1);
    // A stored index outside the list falls back to 1, "Hex": with four entries, 3 is kept, while
    // -1 and 4 both become 1.
    CbDarstellung->setCurrentIndex(stored >= 0 && stored < CbDarstellung->count() ? stored : 1);
    RefreshS7CpuView();
    if (!isVisible()) {
        adjustSize();
        // Near the main form: not more than 200 pixels above its bottom, nor left of its right edge.
        if (QWidget* main = parentWidget()) {
            const QRect m = main->frameGeometry();
            QPoint p = pos();
            // Moves the window only up or left. With the main form's bottom at 800 and right edge
            // at 1000, the position (950, 700) becomes (800, 600), while (100, 50) stays.
            p.setY(std::min(p.y(), m.bottom() - 200));
            p.setX(std::min(p.x(), m.right() - 200));
            move(p);
        }
        show();
    }
    raise();
}

// Runs for the close box of the title bar. A CPU waiting in a break is told of it by a command;
// without a break there is nothing to tell. The window is only hidden and serves again at the next
// ShowCpuView.
void TS7CpuView::closeEvent(QCloseEvent* event) {
    if (CpuInBreak()) korvex::cpu::CpuViewCommand(TCpuViewCommand::CloseBox);
    hide();
    event->accept();
}

// Escape and "Schließen" end here and merely hide the window. Unlike closeEvent this sends no
// command, so a CPU in a break stays halted.
void TS7CpuView::reject() { hide(); }

// ---- CPU Dump ---------------------------------------------------------------------------

TS7CpuDumpForm::TS7CpuDumpForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("S7CpuDumpForm"));
    setWindowTitle(QStringLiteral("CPU Dump"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    MemoDump = new QPlainTextEdit(this);
    MemoDump->setObjectName(QStringLiteral("MemoDump"));
    MemoDump->setReadOnly(true);
    MemoDump->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDump->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoDump->setFont(QFont(QStringLiteral("Courier New"), 10));
    layout->addWidget(MemoDump);
    BRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    BRefresh->setObjectName(QStringLiteral("BRefresh"));
    layout->addWidget(BRefresh, 0, Qt::AlignLeft);
    connect(BRefresh, &QPushButton::clicked, this, [this] { RefreshDump(); });
    resize(520, 480);
}

void TS7CpuDumpForm::RefreshDump() {
    std::string text;
    ReadCpu([&] { text = DumpS7Cpu(S7Code, 1000); });
    // Every procedure starts a line ("\r\n" before it).
    QString t = Qs(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The text begins with a line break, which would show as an empty first line: "\r\nA\r\nB"
    // becomes "A\nB".
    if (t.startsWith(QLatin1Char('\n'))) t.remove(0, 1);
    // Painting is off while the text is exchanged, so a long dump appears in one go.
    MemoDump->setUpdatesEnabled(false);
    MemoDump->setPlainText(t);
    MemoDump->setUpdatesEnabled(true);
}

// ---- Bausteine in dem AS ----------------------------------------------------------------

TMemForm::TMemForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MemForm"));
    setWindowTitle(QStringLiteral("Bausteine in dem AS"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    BauListBox = new QListWidget(this);
    BauListBox->setObjectName(QStringLiteral("BauListBox"));
    BauListBox->setFont(QFont(QStringLiteral("Courier New"), 10));
    layout->addWidget(BauListBox);
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    BSchliessen = Button(this, row, QStringLiteral("&Schließen"), "BSchliessen");
    BHilfe = Button(this, row, QStringLiteral("Hilfe"), "BHilfe");
    BRefresh = Button(this, row, QStringLiteral("Refresh"), "BRefresh");
    connect(BSchliessen, &QPushButton::clicked, this, [this] { hide(); });
    connect(BHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1265); });
    connect(BRefresh, &QPushButton::clicked, this, [this] { RefreshList(); });
    resize(300, 400);
}

// The lines are fetched completely before the old ones are cleared, so the list box is never
// touched while the CPU is being read.
void TMemForm::RefreshList() {
    std::vector<std::string> lines;
    ReadCpu([&] { lines = S7Mem().BlockListing(); });
    BauListBox->clear();
    for (const std::string& l : lines) BauListBox->addItem(Qs(l));
}

// Each showing reads the list anew, and hideEvent empties it, so a reopened window never starts
// with the blocks of an earlier program.
void TMemForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RefreshList();
}

void TMemForm::hideEvent(QHideEvent* event) {
    BauListBox->clear();
    QDialog::hideEvent(event);
}

// ---- making and showing -----------------------------------------------------------------

namespace {
// Null once the main form is gone; a window made then would have no parent to delete it.
QWidget* Owner() { return Windows().Main.data(); }
}  // namespace

// These three return null until the window has been shown for the first time, and again after
// UninstallCpuWindows.
TS7CpuView* CpuView() { return Windows().View.data(); }
TS7CpuDumpForm* CpuDumpForm() { return Windows().Dump.data(); }
TMemForm* MemForm() { return Windows().Mem.data(); }

void ShowCpuView() {
    if (!Windows().View) Windows().View = new TS7CpuView(Owner());
    Windows().View->ShowCpuView();
}

void ShowCpuDumpForm() {
    if (!Windows().Dump) Windows().Dump = new TS7CpuDumpForm(Owner());
    Windows().Dump->show();
    Windows().Dump->raise();
}

void ShowMemForm() {
    if (!Windows().Mem) Windows().Mem = new TMemForm(Owner());
    // Showing a hidden window fills the list through showEvent. On a visible one show() does
    // nothing, so the call only raises it and the list waits for "Refresh".
    Windows().Mem->show();
    Windows().Mem->raise();
}

// The dialog edits a copy of the properties, and Apply writes it back to `props`. The lambda may
// refer to the locals because exec is modal and the form, declared after them, is destroyed first.
bool ShowCpuPropsForm() {
    TCpuProps& props = ProgCpuProps();
    TCpuPropsValues values;
    FillCpuPropsValues(values, props, cpu::SysFuncHost().ClockBase(), SimGlobals().VirtualTime());
    TDialogForm form(CpuPropsFormDecl(), values, Owner());
    form.Apply = [&] { ApplyCpuPropsValues(values, props); };
    return form.exec() == QDialog::Accepted;
}

// Works like ShowCpuPropsForm: `bp` changes only when Apply runs, and the result tells whether the
// dialog was accepted.
bool EditBreakPoint(TBreakPoint& bp) {
    TBreakValues values;
    values.V = bp.DialogValues();
    TDialogForm form(BreakFormDecl(), values, Owner());
    form.Apply = [&] { ApplyBreakValues(values, bp); };
    return form.exec() == QDialog::Accepted;
}

// The main form is stored first because the windows take it as their parent. The hooks for the
// three windows return 0; the one for the CPU properties returns 1 if the dialog was accepted and
// 0 if not.
void InstallCpuWindows(TFormHaupt& mainForm) {
    Windows().Main = &mainForm;
    platform::InstallWindowHook("CpuView", [](const platform::MainFormMessage&) -> int64_t {
        ShowCpuView();
        return 0;
    });
    platform::InstallWindowHook("CpuDump", [](const platform::MainFormMessage&) -> int64_t {
        ShowCpuDumpForm();
        return 0;
    });
    platform::InstallWindowHook("BausteineImAS", [](const platform::MainFormMessage&) -> int64_t {
        ShowMemForm();
        return 0;
    });
    platform::InstallWindowHook("CpuEigenschaften", [](const platform::MainFormMessage&) -> int64_t {
        return ShowCpuPropsForm() ? 1 : 0;
    });
    TBreakPoint::SetEditor([](TBreakPoint& bp) { return EditBreakPoint(bp); });
    // F5 while the CPU is halted: the block runs to its end, the debugger goes.
    mainForm.Core().Commands().StopWhileInBreak = [] {
        korvex::cpu::StopCpuWhileInBreak();
        // hide() does not pass through closeEvent, so no CloseBox command follows the stop. The
        // view may not have been made yet, hence the test.
        if (TS7CpuView* v = CpuView()) v->hide();
    };
}

// Empty functions replace the hooks and the editor. The main form is tested because it may already
// be destroyed. Clearing Windows() only drops the pointers: the windows themselves remain children
// of the main form and are deleted with it.
void UninstallCpuWindows() {
    for (const char* hook : {"CpuView", "CpuDump", "BausteineImAS", "CpuEigenschaften"})
        platform::InstallWindowHook(hook, {});
    TBreakPoint::SetEditor({});
    if (TFormHaupt* main = Windows().Main) main->Core().Commands().StopWhileInBreak = nullptr;
    Windows() = {};
}

}  // namespace korvex::shell::ui
