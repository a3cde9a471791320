/*
 * Edits the script of one element together with its variable table and shows live values beside
 * the lines in view. The text stays in FMemo and the variables in FVarGrid until OK, a scan or
 * another command hands them to FEdit and the element's declaration; the variables go first, since
 * compiling reads them. BindRows links the visible lines to the signals of the element's script
 * state, which calls back before those signals vanish. One timer closes the window when its
 * element is gone, another binds the rows while FReConnect is above zero. FFinished marks a window
 * that is on its way out and must no longer touch its element.
 */
#include "shell/ui/ScriptForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include <QPrinter>
#include <QScrollBar>

#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/ElementWidgets.h"
#include "core/Help.h"
#include "core/Projekt.h"
#include "shell/ui/HauptBaseForm.h"
#include "shell/ui/QtPlainPrinter.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "macros/scripts/VarPanelModel.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ElemScripts.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

namespace korvex::shell::ui {

namespace {

using korvex::macros::TVarPanelModel;
using korvex::macros::TVarRow;

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int32_t HelpContextScript = 91;

// The open windows in order of creation, oldest first. Each call drops the entries whose window
// has been deleted, so callers may dereference what they get; as it can erase, no iterator should
// be kept across a call.
std::vector<QPointer<TScriptForm>>& Open() {
    static std::vector<QPointer<TScriptForm>> open;
    open.erase(std::remove_if(open.begin(), open.end(), [](const QPointer<TScriptForm>& f) { return f.isNull(); }),
               open.end());
    return open;
}

// Null when the element's declaration is of another kind; LoadVars then disables the table and
// StoreVars has nothing to do.
TScriptDeklaB* DeklaOf(const TElStatik& el) { return dynamic_cast<TScriptDeklaB*>(el.GetSimDekla()); }

// Any status but Stop counts as running.
bool Running() { return SimGlobals().Status() != TSimulationStatus::Stop; }

// Reads the table back as text. A cell that was never filled has no item and yields an empty
// string; the column order address, name, type, comment must match ShowRows.
std::vector<TVarRow> RowsOf(const QTableWidget& g) {
    std::vector<TVarRow> rows;
    for (int r = 0; r < g.rowCount(); ++r) {
        auto cell = [&](int c) { return g.item(r, c) ? g.item(r, c)->text().toStdString() : std::string(); };
        rows.push_back({cell(0), cell(1), cell(2), cell(3)});
    }
    return rows;
}

void ShowRows(QTableWidget& g, const std::vector<TVarRow>& rows) {
    g.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < g.rowCount(); ++r) {
        const TVarRow& row = rows[static_cast<std::size_t>(r)];
        const std::string cells[] = {row.Adr, row.Name, row.Typ, row.Kom};
        // The table owns its items and deletes the one replaced here.
        for (int c = 0; c < 4; ++c) g.setItem(r, c, new QTableWidgetItem(Q(cells[c])));
    }
}

}  // namespace

// Builds all pages and buttons, loads the variables and starts both timers. The element must be in
// StatikListe, or the first tick of the watch timer closes the window again.
TScriptForm::TScriptForm(TElStatik& el, QWidget* parent)
    : QDialog(parent), FEdit(el), FVars(std::make_unique<TVarPanelModel>()) {
    setObjectName(QStringLiteral("ScriptForm"));
    setWindowTitle(Q(el.EdiElemName() + " : " + el.GetElName()));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Closing deletes the window later from the event loop, so for a short time a closed window
    // still exists; FFinished tells it from a live one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(848, 488);
    auto* top = new QHBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(FPages, 1);

    // The script page: the lamps and values of the lines in view in a column of 68 pixels in
    // front of the editor.
    auto* scriptPage = new QWidget(FPages);
    auto* scriptRow = new QHBoxLayout(scriptPage);
    scriptRow->setContentsMargins(0, 0, 0, 0);
    scriptRow->setSpacing(0);
    FRowColumn = new QWidget(scriptPage);
    FRowColumn->setObjectName(QStringLiteral("LedColumn"));
    FRowColumn->setFixedWidth(68);
    scriptRow->addWidget(FRowColumn);
    FMemo = new QPlainTextEdit(scriptPage);
    FMemo->setObjectName(QStringLiteral("AwlMemo"));
    FMemo->setAccessibleName(QStringLiteral("AwlMemo"));
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setPlainText(Q(TextOfScriptLines(el.FScriptLines)));
    scriptRow->addWidget(FMemo, 1);
    for (int32_t i = 0; i < LedRows; ++i) {
        // Starting places only, 15 pixels apart: row 2 gets its lamp at 6 + 30 = 36 and its value
        // at 34. BindRows later moves the rows to the real text lines.
        FLeds.push_back(std::make_unique<TScriptLed>(FRowColumn, 6 + 15 * i));
        FVals.push_back(new TEdScriptVal(FRowColumn, 4 + 15 * i));
    }
    FPages->addTab(scriptPage, QStringLiteral("Script"));
    // Asks for four more bindings, one per 100 ms tick. Setting a count instead of binding here
    // means that a burst of scroll events costs at most one binding per tick.
    auto rebindSoon = [this] { FReConnect = 4; };
    connect(FMemo->verticalScrollBar(), &QScrollBar::valueChanged, this, rebindSoon);
    connect(FMemo, &QPlainTextEdit::cursorPositionChanged, this, rebindSoon);
    connect(FMemo, &QPlainTextEdit::blockCountChanged, this, rebindSoon);

    auto* varPage = new QWidget(FPages);
    auto* varLayout = new QVBoxLayout(varPage);
    FVarGrid = new QTableWidget(0, 4, varPage);
    FVarGrid->setObjectName(QStringLiteral("VarPanel"));
    FVarGrid->setAccessibleName(QStringLiteral("VarPanel"));
    FVarGrid->setHorizontalHeaderLabels({QStringLiteral("Adresse"), QStringLiteral("Name"), QStringLiteral("Typ"),
                                         QStringLiteral("Kommentar")});
    FVarGrid->horizontalHeader()->setStretchLastSection(true);
    FVarGrid->verticalHeader()->setDefaultSectionSize(18);
    varLayout->addWidget(FVarGrid, 1);
    auto* rowButtons = new QHBoxLayout;
    // Wraps a command of the model: the table is read into the model, the command changes the
    // rows, and the table is filled again. Reading first keeps what the user has typed since the
    // last command.
    auto rowCommand = [this, rowButtons](const char* name, const QString& caption, void (TVarPanelModel::*command)(int32_t)) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, command] {
            FVars->Rows = RowsOf(*FVarGrid);
            // With no current cell currentRow is -1, and the command gets row 0.
            const int current = std::max(0, FVarGrid->currentRow());
            (FVars.get()->*command)(current);
            ShowRows(*FVarGrid, FVars->Rows);
            // Keeps the cursor inside the table: if row 2 was current and two rows remain, min(2,
            // 1) selects row 1. An empty table gives -1, which means no current cell.
            FVarGrid->setCurrentCell(std::min(current, FVarGrid->rowCount() - 1), 0);
        });
    };
    rowCommand("BNewLine", QStringLiteral("Neue Zeile"), &TVarPanelModel::NewLine);
    auto* copy = new QPushButton(QStringLiteral("Kopieren"), this);
    copy->setObjectName(QStringLiteral("BCopyLine"));
    copy->setAutoDefault(false);
    rowButtons->addWidget(copy);
    connect(copy, &QPushButton::clicked, this, [this] {
        const int r = FVarGrid->currentRow();
        if (r < 0) return;
        // The clipboard belongs to the model class and not to one window, so a row copied here can
        // be pasted into another element's table.
        TVarPanelModel::Clipboard() = RowsOf(*FVarGrid).at(static_cast<std::size_t>(r));
    });
    rowCommand("BCutLine", QStringLiteral("Ausschneiden"), &TVarPanelModel::CutLine);
    rowCommand("BPasteLine", QStringLiteral("Einfuegen"), &TVarPanelModel::PasteLine);
    rowButtons->addStretch(1);
    varLayout->addLayout(rowButtons);
    FPages->addTab(varPage, QStringLiteral("VAR"));
    // MethodPage sets FElemFuncs and FIntfPanels through its reference parameter, so their object
    // names can be given only after these calls.
    FPages->addTab(MethodPage(QStringLiteral("#Element."), FElemFuncs, false), QStringLiteral("Element-Funktionen"));
    FPages->addTab(MethodPage(QStringLiteral("#IntfPanel."), FIntfPanels, true), QStringLiteral("Interface-Panels"));
    FElemFuncs->setObjectName(QStringLiteral("ListBoxElemFuncs"));
    FIntfPanels->setObjectName(QStringLiteral("ListBoxIntfPanels"));

    auto* side = new QVBoxLayout;
    auto button = [this, side](const char* name, const QString& caption, auto onClick) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, onClick);
        return b;
    };
    TElStatik* friendEl = el.FFriend;
    auto* friendButton = button("EpFriend", QStringLiteral("Friend : ") + (friendEl ? Q(friendEl->GetElName()) : QStringLiteral("Nicht zugeordnet")),
                                [this] {
                                    // The friend is looked up again at the click, because it may
                                    // have changed since the caption was made. An element of type
                                    // TElUrsprung is not opened.
                                    if (TElStatik* f = Element().FFriend; f && !dynamic_cast<TElUrsprung*>(f)) f->EdiModulStart(nullptr);
                                });
    friendButton->setFlat(true);
    button("BHilfe", QStringLiteral("Hilfe"), [] { ShowHelpContext(HelpContextScript); });
    auto* drive = button("BAntrieb", QStringLiteral("Antrieb"), [this] {
        // Checked again at the click, as the drive may have been removed since the button was made
        // visible.
        if (auto* g = korvex::GetriebenOf(&Element()); g && g->GetRunAntrieb1()) g->GetRunAntrieb1()->EdiModulStart(nullptr);
    });
    auto* driven = korvex::GetriebenOf(&el);
    drive->setVisible(driven && driven->GetRunAntrieb1());
    button("BElement", QStringLiteral("Element"), [this] { Element().EdiModulStart(nullptr); });
    button("BOneScan", QStringLiteral("1 Scan"), [this] { OneScan(); });
    button("BPrint", QStringLiteral("Print"), [this] {
        QPrinter printer;
        printer.setDocName(QStringLiteral("Korvex - "));
        if (!ExecPrintDialog(this, printer)) return;
        TQtPlainPrinter plain(printer);
        try {
            // Prints the text as it stands in the editor, whether or not it has been taken into
            // the element.
            FEdit.Print(plain, FMemo->toPlainText().toStdString(), ProjectFolder());
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
    });
    // "symbolisch": the operands by their symbols or by their addresses (the variables are
    // taken first, as the compile reads them).
    auto* symbolic = new QCheckBox(QStringLiteral("symbolisch"), this);
    symbolic->setObjectName(QStringLiteral("CbSymbolisch"));
    symbolic->setChecked(true);
    side->addWidget(symbolic);
    connect(symbolic, &QCheckBox::toggled, this, [this](bool on) {
        // A faulty table stops the switch before the text is touched, since the symbols come from
        // the variables.
        if (!StoreVars()) return;
        FMemo->setPlainText(Q(FEdit.Render(FMemo->toPlainText().toStdString(), on)));
        // The new text may have as many lines as the old one, so the signals connected above need
        // not fire; the binding is asked for here.
        FReConnect = 4;
    });
    auto* startStop = button("SBStartStop", QStringLiteral("Start/Stop"), [this] {
        if (!Running()) {
            // The plant starts only after a successful compile. The rows are bound in either case,
            // as compiling has taken the old signals away.
            const bool compiled = FEdit.Compile(FMemo->toPlainText().toStdString());
            BindRows();
            if (!compiled) return;
            // The message is only queued, so the plant starts later. The click has already flipped
            // the button, and the watch timer brings it back to the real state within 250 ms.
            platform::MainFormQueue().Post({msg::CmStartAnlage, 5, 0, {}});
        } else {
            platform::MainFormQueue().Post({msg::CmStopAnlage, 0, 0, {}});
        }
        activateWindow();
    });
    startStop->setCheckable(true);
    startStop->setChecked(Running());
    side->addStretch(1);
    button("BCancel", QStringLiteral("Abbrechen"), [this] { Cancel(); });
    auto* ok = button("BOk", QStringLiteral("   OK"), [this] { Ok(); });
    // The other push buttons have auto-default switched off, so Enter falls to OK when the focused
    // widget does not use it.
    ok->setDefault(true);
    top->addLayout(side);
    LoadVars();

    // The element may go (deleted, a new plant): its window goes with it.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this, startStop] {
        if (!PlantLists().StatikListe.Contains(&Element())) {
            // Must be set before close(): closing can deactivate the window, and event() would
            // then store the variables into an element that no longer exists.
            FFinished = true;
            close();
            return;
        }
        startStop->setChecked(Running());
        // While the plant runs the window may let the plant show through.
        const double opacity = forms::ui::RunOpacity(Running());
        if (windowOpacity() != opacity) setWindowOpacity(opacity);
    });
    watch->start(250);

    // Every 100 ms while shown: the rows are bound again when asked. Their values refresh
    // with the live values of the open forms (they are in that list).
    auto* rows = new QTimer(this);
    connect(rows, &QTimer::timeout, this, [this] {
        // A hidden window keeps its count and binds when it is shown again.
        if (!isVisible() || FFinished || FReConnect <= 0) return;
        BindRows();
        --FReConnect;
    });
    rows->start(100);
    FReConnect = 4;
}

TScriptForm::~TScriptForm() {
    // The callback captures this form; left in place, the state would later call into a deleted
    // window. FBoundState cannot be stale here, because that same callback clears it when the
    // state goes.
    if (FBoundState) FBoundState->SetLineSignalsGone({});
}

// A null signal detaches a row. This runs from the state's callback, while the signals still
// exist.
void TScriptForm::UnbindRows() {
    for (int32_t i = 0; i < LedRows; ++i) {
        RowLed(i).ConnectBitToIntf(nullptr);
        RowVal(i).SetValPtrAndType(nullptr);
    }
}

void TScriptForm::BindRows() {
    TElemScriptState* state = Element().ScriptState();
    if (state != FBoundState) {
        // The old state must drop its callback, or its end would unbind rows that already belong
        // to the new one.
        if (FBoundState) FBoundState->SetLineSignalsGone({});
        FBoundState = state;
        // A compile or the state's end takes the signals: the rows let go of them first.
        if (state)
            state->SetLineSignalsGone([this] {
                // Let go first, then forget the state. The next timer ticks fetch whatever state
                // the element has by then.
                UnbindRows();
                FBoundState = nullptr;
                FReConnect = 4;
            });
    }
    const QTextBlock first = FMemo->cursorForPosition(QPoint(0, 0)).block();
    FFirstLine = first.isValid() ? first.blockNumber() : 0;
    // cursorRect counts from the top of the viewport, but the rows are children of the column.
    // Both are brought to their common parent, and the difference is the offset between them.
    const int viewportTop = FMemo->viewport()->mapTo(FRowColumn->parentWidget(), QPoint(0, 0)).y() - FRowColumn->y();
    const int viewportHeight = FMemo->viewport()->height();
    QTextBlock block = first;
    for (int32_t i = 0; i < LedRows; ++i) {
        TIntfInfo* signal = nullptr;
        if (state && block.isValid()) {
            const QRect r = FMemo->cursorRect(QTextCursor(block));
            // A row is shown only beside a line that is in view; it stands at that line.
            if (r.top() < viewportHeight) {
                signal = state->LineSignal(FFirstLine + i);
                // The middle of the text line in column coordinates: with an offset of 1, a top of
                // 30 and a height of 16 it is 39, so the lamp goes to 34 and the value to 32.
                const int mid = viewportTop + r.top() + r.height() / 2;
                RowLed(i).Panel()->move(53, mid - 5);
                RowVal(i).move(0, mid - 7);
            }
        }
        // Also done with null, so that a row beside no line or an invisible one drops the signal
        // of an earlier binding.
        RowLed(i).ConnectBitToIntf(signal);
        RowVal(i).SetValPtrAndType(signal);
        // Advances for lines out of view too, which keeps the block in step with FFirstLine + i.
        if (block.isValid()) block = block.next();
    }
}

// Builds one page listing the methods a script can use. It sets the caller's list pointer and
// fills the matching member vector; list row and vector index are the same from then on, so the
// list must not be sorted.
QWidget* TScriptForm::MethodPage(const QString& prefix, QListWidget*& list, bool intf) {
    auto* page = new QWidget(FPages);
    auto* v = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Auf diese Werte kann mit dem Präfix   %1   im Script lesend und/oder "
                                            "schreibend zugegriffen werden :")
                                 .arg(prefix),
                             page);
    label->setWordWrap(true);
    v->addWidget(label);
    auto* buttons = new QHBoxLayout;
    auto* load = new QPushButton(QStringLiteral("Load"), page);
    auto* transfer = new QPushButton(QStringLiteral("Transfer"), page);
    load->setObjectName(intf ? QStringLiteral("BLoadIntf") : QStringLiteral("BLoadElem"));
    transfer->setObjectName(intf ? QStringLiteral("BTransferIntf") : QStringLiteral("BTransferElem"));
    for (QPushButton* b : {load, transfer}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    list = new QListWidget(page);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->addWidget(list, 1);
    // A reference to a member, not a local: the lambda below captures it and uses it as long as
    // the form lives.
    std::vector<TMethInfo>& methods = intf ? FIntfMethods : FElemMethods;
    methods = ScriptMethods(Element(), intf);
    for (const TMethInfo& m : methods) list->addItem(Q(m.InfoString()));
    // A copy of the pointer for the click handlers, as the parameter itself is a reference.
    QListWidget* l = list;
    // The buttons follow the chosen method: what it allows, "LD" and "=" for a bit.
    connect(list, &QListWidget::currentRowChanged, this, [&methods, load, transfer](int row) {
        // The row is -1 when nothing is chosen.
        if (row < 0 || row >= static_cast<int>(methods.size())) {
            load->setEnabled(false);
            transfer->setEnabled(false);
            return;
        }
        const TMethInfo& m = methods[static_cast<std::size_t>(row)];
        // A write-only method cannot be loaded and a read-only one cannot be transferred to; a
        // method open to both enables both buttons.
        load->setEnabled(m.FReadWrite != rwW);
        transfer->setEnabled(m.FReadWrite != rwR);
        const bool bit = m.FFormat == atBit;
        load->setText(bit ? QStringLiteral("LD") : QStringLiteral("Load"));
        transfer->setText(bit ? QStringLiteral("=") : QStringLiteral("Transfer"));
    });
    connect(load, &QPushButton::clicked, this, [this, l] { InsertLine(l, false); });
    connect(transfer, &QPushButton::clicked, this, [this, l] { InsertLine(l, true); });
    return page;
}

// Turns the chosen method into a script line and puts it into the editor. The list tells which
// vector the row number belongs to; an exception from AwlString is shown and leaves the text
// unchanged.
void TScriptForm::InsertLine(QListWidget* list, bool write) {
    const std::vector<TMethInfo>& methods = list == FIntfPanels ? FIntfMethods : FElemMethods;
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(methods.size())) return;
    std::string line;
    try {
        line = methods[static_cast<std::size_t>(row)].AwlString(write ? rwW : rwR);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return;
    }
    if (line.empty()) return;
    // The line goes in before the caret's line.
    QTextCursor c = FMemo->textCursor();
    c.movePosition(QTextCursor::StartOfBlock);
    c.insertText(Q(line) + QStringLiteral("\n"));
    // The caret now stands at the start of the line it was on before, so two inserts A and B end
    // up as A, B, old line.
    FMemo->setTextCursor(c);
    FPages->setCurrentIndex(0);
    FMemo->setFocus();
}

void TScriptForm::LoadVars() {
    FVarGrid->setRowCount(0);
    TScriptDeklaB* dekla = DeklaOf(Element());
    if (!dekla) {
        FVarGrid->setEnabled(false);
        return;
    }
    FVars->SetDeklaData(*dekla);
    ShowRows(*FVarGrid, FVars->Rows);
}

// Checks the table and writes it into the declaration. False means that the check failed and the
// declaration is unchanged; without a declaration there is nothing to store and the answer is
// true. With tell off, a failure shows neither the page nor a message.
bool TScriptForm::StoreVars(bool tell) {
    TScriptDeklaB* dekla = DeklaOf(Element());
    if (!dekla) return true;
    FVars->Rows = RowsOf(*FVarGrid);
    std::string message;
    if (!FVars->Check(message)) {
        if (tell) {
            FPages->setCurrentIndex(1);
            ErrorBox(message, HelpContextScript);
        }
        return false;
    }
    FVars->GetDeklaData(*dekla);
    return true;
}

void TScriptForm::ShowLine(int32_t line) {
    FPages->setCurrentIndex(0);
    // Lines count from 0. A negative number becomes the first line; one past the end finds no
    // block and leaves the caret where it was.
    const QTextBlock b = FMemo->document()->findBlockByNumber(std::max(0, line));
    if (b.isValid()) {
        QTextCursor c(b);
        c.select(QTextCursor::LineUnderCursor);
        FMemo->setTextCursor(c);
    }
    FMemo->setFocus();
}

void TScriptForm::Ok() {
    // A finished window can still exist until the event loop deletes it; its text must not be
    // taken a second time.
    if (FFinished) return;
    if (!StoreVars()) return;
    // Errors of the script stay in the message list with their line; the text is taken.
    FEdit.Take(FMemo->toPlainText().toStdString());
    Finish();
}

// Leaves without taking the editor's text or the table. Variables that StoreVars wrote earlier are
// not rolled back.
void TScriptForm::Cancel() { Finish(); }

void TScriptForm::OneScan() {
    if (!StoreVars()) return;
    FEdit.OneScan(FMemo->toPlainText().toStdString());
    // Binds at once instead of waiting for the next tick, so the values of the scan show directly.
    BindRows();
}

void TScriptForm::Finish() {
    // Set before close() so that losing the focus while closing does not store the table.
    FFinished = true;
    close();
}

void TScriptForm::closeEvent(QCloseEvent* e) {
    // Closing by the window frame comes only through here, and like Cancel it takes nothing.
    FFinished = true;
    QDialog::closeEvent(e);
}

// Gets only the keys that the focused child has not used up. Escape goes through Cancel, so the
// window is marked finished and closed like with the button.
void TScriptForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape: Cancel(); return;
        case Qt::Key_F1: ShowHelpContext(HelpContextScript); return;
        case Qt::Key_F6: platform::SendCmALangsamer(this); return;
        case Qt::Key_F7: platform::SendCmASchneller(this); return;
        case Qt::Key_F8: platform::SendCmAEchteZeit(this); return;
        default: QDialog::keyPressEvent(e);
    }
}

bool TScriptForm::event(QEvent* e) {
    // Leaving the window on its "VAR" page keeps a sound table (a wrong one waits for OK).
    if (e->type() == QEvent::WindowDeactivate && !FFinished && FPages && FPages->currentIndex() == 1)
        StoreVars(false);
    return QDialog::event(e);
}

// Gives each element one live window: an open one is raised and moved to the line, and the parent
// passed in is then unused. Finished windows are skipped, as they are only waiting to be deleted.
TScriptForm& ShowScriptForm(TElStatik& el, int32_t line, QWidget* parent) {
    auto& open = Open();
    for (const QPointer<TScriptForm>& f : open)
        if (&f->Element() == &el && !f->Finished()) {
            f->show();
            f->raise();
            f->activateWindow();
            f->ShowLine(line);
            return *f;
        }
    // At most two windows: a third takes the oldest's text first.
    std::vector<TScriptForm*> live;
    for (const QPointer<TScriptForm>& f : open)
        if (!f->Finished()) live.push_back(f.data());
    // New windows are appended, so the front is the oldest. Ok() only schedules the deletion,
    // which keeps the pointers valid here.
    if (live.size() >= 2) live.front()->Ok();
    auto* f = new TScriptForm(el, parent);
    Open().push_back(f);
    f->show();
    f->ShowLine(line);
    return *f;
}

std::vector<TScriptForm*> OpenScriptForms() {
    std::vector<TScriptForm*> out;
    // Windows already finished but not yet deleted are included. The plain pointers hold only
    // until control returns to the event loop.
    for (const QPointer<TScriptForm>& f : Open()) out.push_back(f.data());
    return out;
}

}  // namespace korvex::shell::ui
