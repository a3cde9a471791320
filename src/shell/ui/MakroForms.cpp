/*
 * Builds the macro editor window and its info, log and keyword help windows, and carries the
 * editor's button clicks into the macro module. The windows live in one static set of guarded
 * pointers and are created on first use. A run goes in a fixed order: the unit is saved, the
 * program memo is copied into the module and parsed, and then the macro thread is started.
 * Progress comes back by two ways, the messages handled in the hook "MakroFenster" and a timer
 * that polls the module. InstallMakroWindows has to come before the first window is opened,
 * because it supplies the main form as their owner.
 */
#include "shell/ui/MakroForms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include "controls/ui/SimpleWidgets.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/TestLogRange.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroLang.h"
#include "macros/MakroRunState.h"
#include "macros/QmLog.h"
#include "macros/QmMakroModul.h"
#include "macros/QmProjectLoad.h"
#include "macros/QmTestRunner.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/GuardedCommand.h"
#include "shell/ui/QmDirListForm.h"

namespace korvex::shell::ui {

// Empty until it is assigned. Calling an empty std::function throws, so showEvent tests it first.
std::function<std::string()> RunnerStandardMakro;

namespace {


// A QPointer turns null when its widget is destroyed, also when the owner deletes it as a child.
// The tests for null before each creation rely on this: a destroyed window is simply made anew.
struct TMakroWindows {
    QPointer<TFormHaupt> Main;
    QPointer<TQmMakroForm> Form;
    QPointer<TQmMakroInfoForm> Info;
    QPointer<TQmMakroLogForm> Log;
    QPointer<TQmMakroHelpForm> Help;
};
// The set is built at the first call, so it does not depend on the order in which static objects
// are initialised.
TMakroWindows& Windows() {
    static TMakroWindows w;
    return w;
}

QWidget* Owner() { return Windows().Main; }

QFont Monospaced() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromUtf8(name));
    m->setFont(Monospaced());
    return m;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// Splitting an empty text would give one empty line, so an empty memo is answered early with no
// lines at all. A final line break does count: "a\n" gives the two lines "a" and "".
TMakroLines MemoLines(const QPlainTextEdit* memo) {
    TMakroLines lines;
    const QString text = memo->toPlainText();
    if (text.isEmpty()) return lines;
    for (const QString& l : text.split(QLatin1Char('\n'))) lines.push_back(l.toStdString());
    return lines;
}

// No line break is put after the last line, so MemoLines gives the same lines back: "a", "", "b"
// becomes "a\n\nb" and splits into three again. The exception is a single empty line, which comes
// back as no line.
void SetMemoLines(QPlainTextEdit* memo, const TMakroLines& lines) {
    QStringList l;
    for (const std::string& s : lines) l << QString::fromStdString(s);
    memo->setPlainText(l.join(QLatin1Char('\n')));
}

}  // namespace

// ---- the macro window ----

TQmMakroForm::TQmMakroForm(QWidget* owner, korvex::macros::TQmMakroModul& modul)
    : QWidget(owner, Qt::Window), EditedMakroModul(modul) {
    setObjectName(QStringLiteral("QmMakroForm"));
    // Titled as the menu item that opens it ("Extras > Makro"), not with its class's name.
    setWindowTitle(QStringLiteral("Makro"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    BRunMakro = Button(this, "BRunMakro", "Parse And Run Makro");
    BSave = Button(this, "BSave", "Save");
    top->addWidget(BRunMakro);
    top->addWidget(BSave);
    top->addStretch();
    layout->addLayout(top);

    PageControlMakros = new QTabWidget(this);
    PageControlMakros->setObjectName(QStringLiteral("PageControlMakros"));
    TbMakroProgram = new QWidget(PageControlMakros);
    TbMakroProgram->setObjectName(QStringLiteral("TbMakroProgram"));
    {
        auto* l = new QVBoxLayout(TbMakroProgram);
        MemoMakroProgram = Memo(TbMakroProgram, "MemoMakroProgram");
        // The memo starts with the initial program, not with the text the module holds; that text
        // arrives only through SetMakroData.
        SetMemoLines(MemoMakroProgram, korvex::macros::InitialMakroProgram());
        l->addWidget(MemoMakroProgram);
        LeMainMakro = new TLabelEdit(TbMakroProgram);
        LeMainMakro->setObjectName(QStringLiteral("LeMainMakro"));
        LeMainMakro->SetCaption(QStringLiteral("MainMakro from DirList"));
        LeMainMakro->SetNameWidt(150);
        LeMainMakro->SetText({});
        LeMainMakro->setMinimumHeight(24);
        l->addWidget(LeMainMakro);
        auto* b = new QHBoxLayout;
        BLoad = Button(TbMakroProgram, "BLoad", "Load");
        BStandardMakro = Button(TbMakroProgram, "BStandardMakro", "Standard Makro");
        BParseMakro = Button(TbMakroProgram, "BParseMakro", "Parse Makro");
        b->addWidget(BLoad);
        b->addWidget(BStandardMakro);
        b->addWidget(BParseMakro);
        b->addStretch();
        l->addLayout(b);
    }
    PageControlMakros->addTab(TbMakroProgram, QStringLiteral("Makro Program"));
    TbMakroUnit = new QWidget(PageControlMakros);
    TbMakroUnit->setObjectName(QStringLiteral("TbMakroUnit"));
    {
        auto* l = new QVBoxLayout(TbMakroUnit);
        MemoMakroUnit = Memo(TbMakroUnit, "MemoMakroUnit");
        SetMemoLines(MemoMakroUnit, korvex::macros::InitialMakroUnit());
        l->addWidget(MemoMakroUnit);
        LeSourceProject = new TLabelEdit(TbMakroUnit);
        LeSourceProject->setObjectName(QStringLiteral("LeSourceProject"));
        LeSourceProject->SetCaption(QStringLiteral("Source Project"));
        LeSourceProject->SetNameWidt(150);
        LeSourceProject->SetText({});
        LeSourceProject->setMinimumHeight(24);
        l->addWidget(LeSourceProject);
        LLCopyAndOpen = new QLabel(QStringLiteral("To edit Local open project by Copy&Open "), TbMakroUnit);
        LLCopyAndOpen->setObjectName(QStringLiteral("LLCopyAndOpen"));
        l->addWidget(LLCopyAndOpen);
        auto* b = new QHBoxLayout;
        BLoadUnit = Button(TbMakroUnit, "BLoadUnit", "Load QmLocal.qmu");
        BSaveUnit = Button(TbMakroUnit, "BSaveUnit", "Save Unit (souce and local)");
        BSaveZqe = Button(TbMakroUnit, "BSaveZqe", "Save ZQE");
        b->addWidget(BLoadUnit);
        b->addWidget(BSaveUnit);
        b->addWidget(BSaveZqe);
        b->addStretch();
        l->addLayout(b);
    }
    PageControlMakros->addTab(TbMakroUnit, QStringLiteral("Makro Unit"));

    auto* middle = new QHBoxLayout;
    middle->addWidget(PageControlMakros, 3);
    MemoValues = Memo(this, "MemoValues");
    MemoValues->setReadOnly(true);
    MemoValues->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoValues->setLineWrapMode(QPlainTextEdit::NoWrap);
    middle->addWidget(MemoValues, 2);
    layout->addLayout(middle, 3);
    MemoReport = Memo(this, "MemoReport");
    MemoReport->setReadOnly(true);
    MemoReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MemoReport, 2);

    auto* bottom = new QHBoxLayout;
    CbRunning = new TChickPanel(this);
    CbRunning->setObjectName(QStringLiteral("CbRunning"));
    CbRunning->SetCaption(QStringLiteral("Running"));
    CbRunning->SetChickedColor(QColor(0, 255, 0));
    CbBreakPoint = new TChickPanel(this);
    CbBreakPoint->setObjectName(QStringLiteral("CbBreakPoint"));
    CbBreakPoint->SetCaption(QStringLiteral("BreakPoint"));
    CbBreakPoint->SetChickedColor(QColor(255, 0, 0));
    ldIdx = new TLabelDouble(this);
    ldIdx->setObjectName(QStringLiteral("ldIdx"));
    ldIdx->SetCaption(QStringLiteral("Index "));
    ldIdx->SetText({});
    ldIdx->setMinimumSize(120, 22);
    BFreeBreakPoint = Button(this, "BFreeBreakPoint", "Free BreakPoint");
    BAbort = Button(this, "BAbort", "Abort");
    bottom->addWidget(CbRunning);
    bottom->addWidget(CbBreakPoint);
    bottom->addWidget(ldIdx);
    bottom->addStretch();
    bottom->addWidget(BFreeBreakPoint);
    bottom->addWidget(BAbort);
    layout->addLayout(bottom);

    // The member pointer is captured by value because the connection outlives this constructor.
    // With the form as context object, the connections end when the form is destroyed.
    auto guarded = [this](QPushButton* b, void (TQmMakroForm::*click)()) {
        connect(b, &QPushButton::clicked, this, [this, click] { RunGuarded([this, click] { (this->*click)(); }); });
    };
    guarded(BRunMakro, &TQmMakroForm::BRunMakroClick);
    guarded(BSave, &TQmMakroForm::BSaveClick);
    guarded(BLoad, &TQmMakroForm::BLoadClick);
    guarded(BStandardMakro, &TQmMakroForm::BStandardMakroClick);
    guarded(BParseMakro, &TQmMakroForm::BParseMakroClick);
    guarded(BLoadUnit, &TQmMakroForm::BLoadUnitClick);
    guarded(BSaveUnit, &TQmMakroForm::BSaveUnitClick);
    guarded(BSaveZqe, &TQmMakroForm::BSaveZqeClick);
    guarded(BFreeBreakPoint, &TQmMakroForm::BFreeBreakPointClick);
    guarded(BAbort, &TQmMakroForm::BAbortClick);

    // The timer runs from construction on, also while the window is hidden, so the module is
    // polled once a second for as long as the form exists. As a member it stops together with the
    // form.
    TimerQmMakroForm.setInterval(1000);
    connect(&TimerQmMakroForm, &QTimer::timeout, this, [this] { Refresh(); });
    TimerQmMakroForm.start();
    resize(760, 620);
    // At the left edge of the screen.
    if (QScreen* s = screen()) move(s->availableGeometry().left(), s->availableGeometry().top() + 40);
}

// An absolute name is returned unchanged, a relative one is put below the project folder. The
// folder is asked for at each call, so the result follows a change of project.
std::filesystem::path TQmMakroForm::InProjectFolder(const std::string& name) const {
    const std::filesystem::path p(name);
    if (p.is_absolute()) return p;
    return std::filesystem::path(ProjectFolder()) / p;
}

// This runs at each show event, so a name typed into LeMainMakro is overwritten when the window is
// shown again. Without an assigned function the field keeps its text.
void TQmMakroForm::showEvent(QShowEvent* event) {
    if (RunnerStandardMakro) LeMainMakro->SetText(QString::fromStdString(RunnerStandardMakro()));
    QWidget::showEvent(event);
}

// Replaces the whole program memo; edits that were neither saved nor handed to the module are
// lost.
void TQmMakroForm::SetMakroData() { SetMemoLines(MemoMakroProgram, EditedMakroModul.Strings()); }

// The module parses its own copy of the lines, so what is typed in the memo has no effect on a
// parse until this has run.
void TQmMakroForm::GetMakroData() { EditedMakroModul.SetStrings(MemoLines(MemoMakroProgram)); }

// The unit is written first, so that its files hold the memo's text by the time ParseMakro runs.
// If the save throws, the module keeps its former lines and nothing is parsed.
void TQmMakroForm::BParseMakroClick() {
    BSaveUnitClick();
    GetMakroData();
    EditedMakroModul.ParseMakro();
}

// An exception while saving or parsing leaves before the thread is started. The closing Refresh
// sets the indicators at once instead of up to a second later at the next timer tick.
void TQmMakroForm::BRunMakroClick() {
    BParseMakroClick();
    EditedMakroModul.StartMakroThread();
    Refresh();
}

// Writes the memo under the fixed macro file name in the project folder. The name in LeMainMakro
// plays no part here, and the module's lines stay as they are.
void TQmMakroForm::BSaveClick() {
    korvex::macros::SaveMakroLines(InProjectFolder(korvex::macros::QmMakroFileName), MemoLines(MemoMakroProgram));
}

// The memo is emptied before the read, so a read that throws leaves it empty and not with the
// former program. The module sees the loaded text only at the next parse.
void TQmMakroForm::BLoadClick() {
    MemoMakroProgram->clear();
    SetMemoLines(MemoMakroProgram, korvex::macros::ReadMakroLines(InProjectFolder(LeMainMakro->Text().toStdString())));
}

void TQmMakroForm::BStandardMakroClick() { SetMemoLines(MemoMakroProgram, korvex::macros::StandardMakroProgram()); }

void TQmMakroForm::BLoadUnitClick() {
    FullUnitName = JoinPath(LeSourceProject->Text().toStdString(), korvex::macros::QmLocalUnitName);
    const std::filesystem::path file = InProjectFolder(FullUnitName);
    std::error_code ec;
    // The error_code form makes a failed check count as "no file" and not throw. Without the file
    // the memo keeps its text.
    if (std::filesystem::is_regular_file(file, ec)) SetMemoLines(MemoMakroUnit, korvex::macros::ReadMakroLines(file));
}

// The lines are taken from the memo once and written twice, into the source project and into the
// open project, so both copies are the same. If the first write throws, the second is not made.
void TQmMakroForm::BSaveUnitClick() {
    FullUnitName = JoinPath(LeSourceProject->Text().toStdString(), korvex::macros::QmLocalUnitName);
    const TMakroLines lines = MemoLines(MemoMakroUnit);
    korvex::macros::SaveMakroLines(InProjectFolder(FullUnitName), lines);
    korvex::macros::SaveMakroLines(InProjectFolder(korvex::macros::QmLocalUnitName), lines);
}

void TQmMakroForm::BSaveZqeClick() {
    TAnlageEdit* edit = AnlageEdit();
    if (!edit) return;
    std::string file;
    {
        const std::string before = edit->LibraryFolder;
        // The library folder is borrowed for the length of this block only. The destructor puts
        // the former folder back also when SaveSelectedToBib throws, so the editor does not stay
        // pointed at the project folder.
        struct TRestore {
            TAnlageEdit* E;
            std::string Folder;
            ~TRestore() { E->LibraryFolder = Folder; }
        } restore{edit, before};
        edit->LibraryFolder = ProjectFolder();
        file = SaveSelectedToBib(this);
    }
    // An empty name ends the command: nothing is copied and the info window stays as it was.
    if (file.empty()) return;
    const std::filesystem::path chosen(file);
    const std::string source = LeSourceProject->Text().toStdString();
    // With a source project named, the file is read back from the open project and copied there
    // too. Only the file name of the choice is used, so its own folder has no influence on either
    // path.
    if (!source.empty()) {
        const std::filesystem::path from = InProjectFolder(chosen.filename().string());
        const std::string bytes = korvex::platform::ReadWholeFile(from, {256 * 1024 * 1024, "an element library"});
        korvex::platform::SaveFileIfChanged(std::filesystem::path(source) / chosen.filename(), bytes);
    }
    if (!Windows().Info) Windows().Info = new TQmMakroInfoForm(Owner());
    // The stem drops folder and extension: "Pump.zqe" gives the line "  PASTE_ZQE <Pump>",
    // indented by two blanks. An info window that is already open is reused and its former line
    // replaced.
    Windows().Info->EdCodeToCall->setText(QStringLiteral("  PASTE_ZQE <%1>").arg(QString::fromStdString(chosen.stem().string())));
    Windows().Info->show();
    Windows().Info->raise();
}

// Setting the event also puts out the BreakPoint indicator at the next Refresh, which reads an
// event that is not set as a halted macro.
void TQmMakroForm::BFreeBreakPointClick() { QmEvents().MakroBreakPointEvent.Set(); }

void TQmMakroForm::BAbortClick() {
    // The series first: once its macro has stopped, its project ends at once, and the
    // series must know by then that it starts no further project.
    korvex::macros::TerminateQmDirListThread();
    EditedMakroModul.TerminateMakroThread();
    // The two flags are cleared after both terminate calls have returned, and Refresh comes last
    // so that the indicators show the state after the abort.
    QmMakroRunning = false;
    QmTestSeriesMode = false;
    Refresh();
}

// Loading the unit belongs to the change of folder; if the new folder has no unit file, the memo
// still shows the former one.
void TQmMakroForm::SetSourceProject(const std::string& folder) {
    LeSourceProject->SetText(QString::fromStdString(folder));
    BLoadUnitClick();
}

void TQmMakroForm::MakroThreadEnd() { ShowMakroReport(); }

void TQmMakroForm::ShowMakroIndex(int32_t index) { ldIdx->SetInt(index); }

// The values are rewritten in full, the report only grows. With 10 lines shown and 13 in the log,
// lines are fetched from 10 on, three are appended and the counter becomes 13.
void TQmMakroForm::ShowMakroReport() {
    QStringList values;
    for (const std::string& l : korvex::macros::MakroValueLines()) values << QString::fromStdString(l);
    MemoValues->setPlainText(values.join(QLatin1Char('\n')));
    const auto count = static_cast<size_t>(korvex::TestLogLineCount());
    // Fewer lines than are shown means that the log was emptied. With 10 shown and 4 in the log,
    // the memo is cleared and all 4 are fetched from the start.
    if (count < FShownReportLines) {
        MemoReport->clear();
        FShownReportLines = 0;
    }
    const std::vector<std::string> fresh = korvex::TestLogLinesFrom(FShownReportLines);
    if (!fresh.empty()) {
        QStringList l;
        // One log entry may contain line breaks of its own. FShownReportLines counts entries, so
        // it can be smaller than the number of lines in the memo and must not be derived from it.
        for (const std::string& s : fresh) l << QString::fromStdString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        MemoReport->appendPlainText(l.join(QLatin1Char('\n')));
        MemoReport->verticalScrollBar()->setValue(MemoReport->verticalScrollBar()->maximum());
    }
    // Advanced by what was really fetched, not by the count read above, so an entry added between
    // the two calls is not shown a second time.
    FShownReportLines += fresh.size();
}

void TQmMakroForm::Refresh() {
    const bool running = EditedMakroModul.Poll();
    CbRunning->SetChicked(running);
    // An event that is not set means a halt only while a macro runs, hence the test of both.
    CbBreakPoint->SetChicked(running && !QmEvents().MakroBreakPointEvent.IsSet());
    const int32_t count = korvex::TestLogLineCount();
    // Tested for a difference, not for growth, so that an emptied log is noticed as well.
    if (count != LastMakroReportCount) {
        ShowMakroReport();
        // The count from before the update is stored. Entries that arrive during it make the next
        // tick differ and are picked up then.
        LastMakroReportCount = count;
    }
}

// ---- the info and log windows ----

TQmMakroInfoForm::TQmMakroInfoForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("QmMakroInfoForm"));
    setWindowTitle(QStringLiteral("Makro-Info"));
    auto* l = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Code to load *.zqe : "), this);
    EdCodeToCall = new QLineEdit(this);
    EdCodeToCall->setObjectName(QStringLiteral("EdCodeToCall"));
    EdCodeToCall->setMinimumWidth(260);
    l->addWidget(label);
    l->addWidget(EdCodeToCall);
}

// The window shows a snapshot: its text comes from ShowQmMakroLog alone and does not follow the
// log file afterwards.
TQmMakroLogForm::TQmMakroLogForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("QmMakroLogForm"));
    setWindowTitle(QStringLiteral("Makro-Protokoll"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    MemoQmMakroLog = Memo(this, "MemoQmMakroLog");
    MemoQmMakroLog->setReadOnly(true);
    MemoQmMakroLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    l->addWidget(MemoQmMakroLog);
    l->addWidget(StatusBar1);
    resize(323, 321);
}

// Null until the window has been opened and after it was destroyed, so callers test it, as the
// message hook does.
TQmMakroForm* QmMakroForm() { return Windows().Form; }

// Closing the window only hides it, since it is not set to delete itself. Opening it again
// therefore brings back the same memos with their text.
TQmMakroForm& ShowQmMakroForm() {
    if (!Windows().Form) Windows().Form = new TQmMakroForm(Owner(), korvex::macros::QmMakroModul());
    Windows().Form->show();
    Windows().Form->raise();
    return *Windows().Form;
}

TQmMakroInfoForm* QmMakroInfoForm() { return Windows().Info; }
TQmMakroLogForm* QmMakroLogForm() { return Windows().Log; }

TQmMakroHelpForm::TQmMakroHelpForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("QmMakroHelpForm"));
    setWindowTitle(QStringLiteral("Makro-Schlüsselwörter"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    l->addWidget(ListBox);
    resize(220, 360);
}

TQmMakroHelpForm* QmMakroHelpForm() { return Windows().Help; }

void ShowQmMakroHelp(std::vector<std::string> keywords) {
    // Macros are parsed on the main thread; a help asked for elsewhere is not shown (the
    // parse's error says what was wrong).
    if (QThread::currentThread() != qApp->thread()) return;
    if (!Windows().Help) Windows().Help = new TQmMakroHelpForm(Owner());
    TQmMakroHelpForm& f = *Windows().Help;
    // Emptied first, so that words of an earlier call do not stay in the list. With sorting
    // switched on before the loop, the items are put at their sorted place whatever order the
    // keywords come in.
    f.ListBox->clear();
    f.ListBox->setSortingEnabled(true);
    for (const std::string& k : keywords) f.ListBox->addItem(QString::fromStdString(k));
    // Shown, not painted here: the parse that asked is still on the stack, and the error box
    // that follows paints it with its own loop.
    f.show();
    f.raise();
}

TQmMakroLogForm& ShowQmMakroLog(const std::filesystem::path& projectFolder) {
    // Read before the window is created, so that a read that throws does not leave an empty log
    // window behind.
    const std::string text = korvex::macros::QmLogText(projectFolder);
    if (!Windows().Log) Windows().Log = new TQmMakroLogForm(Owner());
    QString shown = QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One closing line break is cut off, as the memo would show it as an empty last line:
    // "a\r\nb\r\n" is shown as the two lines "a" and "b".
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    Windows().Log->MemoQmMakroLog->setPlainText(shown);
    Windows().Log->show();
    Windows().Log->raise();
    return *Windows().Log;
}

void InstallMakroWindows(TFormHaupt& mainForm) {
    Windows().Main = &mainForm;
    InstallQmDirListForm(mainForm);
    ::ShowKeywordHelpHook = [](std::vector<std::string> keywords) { ShowQmMakroHelp(std::move(keywords)); };
    // The handler captures nothing and looks up module and form anew for each message, so it holds
    // no pointer to a window that has since been destroyed.
    platform::InstallWindowHook("MakroFenster", [](const platform::MainFormMessage& m) -> int64_t {
        korvex::macros::TQmMakroModul& modul = korvex::macros::QmMakroModul();
        TQmMakroForm* form = QmMakroForm();
        switch (m.Msg) {
            case msg::CmShowMakroReport:
                if (form) form->ShowMakroReport();
                break;
            case msg::CmMakroThreadEnd:
                // The module is told of the thread's end even when no macro window exists; the
                // form, if there is one, then shows the final values and report.
                modul.MakroThreadEnd();
                if (form) form->MakroThreadEnd();
                break;
            case msg::CmShowMakroIndex:
                if (form) form->ShowMakroIndex(static_cast<int32_t>(m.WParam));
                break;
            case msg::CmQmLoadProject:
                // The macro of a test run on the project just loaded.
                if (const auto* r = static_cast<const korvex::macros::TQmLoadProjectRequest*>(m.Payload.get())) {
                    // The cast is unchecked: a message with this number must carry a
                    // TQmLoadProjectRequest or no payload. Without one nothing is started and no
                    // window is opened.
                    TQmMakroForm& f = ShowQmMakroForm();
                    modul.StartMakroFile(r->MacroFile);
                    // Comes after StartMakroFile, so that the memo is filled from the module as
                    // that call left it. Text typed there before is replaced.
                    f.SetMakroData();
                }
                break;
            default:  // Extras > "Makro"
                ShowQmMakroForm();
                break;
        }
        return 0;
    });
}

void UninstallMakroWindows() {
    UninstallQmDirListForm();
    ::ShowKeywordHelpHook = nullptr;
    // The empty handler replaces the one set at installation. This happens before the windows are
    // deleted, so no later message can open one of them again through the hook.
    platform::InstallWindowHook("MakroFenster", {});
    // Windows that were never opened are null here, and deleting null does nothing. The guarded
    // pointers clear themselves, so a second call finds nothing left to delete.
    delete Windows().Help;
    delete Windows().Form;
    delete Windows().Info;
    delete Windows().Log;
    Windows().Main = nullptr;
}

}  // namespace korvex::shell::ui
