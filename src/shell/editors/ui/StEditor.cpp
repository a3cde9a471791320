/*
 * The editor window for structured-text blocks: source text, statement tree, resulting STL,
 * declaration grid, messages and a watch grid with live values. The text pane holds the working
 * copy, and the block object receives it only when the window searches, saves or compiles.
 * Compiling saves the block, runs the compiler and spreads its results over the panes, with source
 * positions linking messages and tree nodes back to the text. The watch grid is bound to its
 * operands separately, refreshed by a timer, and stored in one file per project folder when a
 * window closes.
 */
#include "shell/editors/ui/StEditor.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "controls/ui/UserFileDialogs.h"
#include "controls/ValuePanels.h"
#include "controls/ui/GridWidgets.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormSenders.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/compiler/CompileManager.h"
#include "plc/compiler/StCompiler.h"
#include "plc/compiler/StUnit.h"
#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/StEditorCore.h"
#include "plc/types/SymbolRecords.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/EditorMenus.h"
#include "shell/symbols/ui/MdiFit.h"

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Empty lines are kept, so line numbers match the pane: "a", an empty line and "b" give three
// entries, and an empty text gives one empty entry.
std::vector<std::string> SplitLines(const QString& text) {
    std::vector<std::string> out;
    for (const QString& l : text.split(QLatin1Char('\n'))) out.push_back(l.toStdString());
    return out;
}

}  // namespace

// Returned by reference so that the question for a file name can be exchanged. One function serves
// all windows, and SaveAs treats an empty function like a cancelled dialog.
std::function<std::string(QWidget*)>& TSTEditor::AskSaveAsName() {
    static std::function<std::string(QWidget*)> ask = [](QWidget* parent) {
        return korvex::ui::UserSaveFileName(parent, QStringLiteral("Speichern unter"), ProjectFolder(),
                                            QStringLiteral("Structured Text (*.ST *.st)"))
            .toStdString();
    };
    return ask;
}

// Builds the panes first and fills them afterwards, because the handlers for caret and change mark
// write into the status panels and the watch list needs its grid.
TSTEditor::TSTEditor(QMdiArea* area, TS7EditorList& list, const std::string& fileName, TOpt kind)
    : TMDIChildWindow(area, SPSProg()), FList(list), FBau(std::make_unique<TSTBau>()),
      FFuncDataSet(std::make_unique<TFuncDataSet>()), FWatchList(std::make_unique<korvex::controls::IntfInfoValueList>()) {
    setObjectName(QStringLiteral("STEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The given kind counts only for a new block. A loaded file is set to FCSOpt whatever kind was
    // passed, and this happens after loading so that the load cannot replace it.
    if (fileName.empty()) {
        FBau->SetBauTyp(kind);
    } else {
        FBau->LoadCodeFromFile((std::filesystem::path(korvex::blocks::BlockFolder()) / fileName).string());
        FBau->SetBauTyp(FCSOpt);
    }

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMenuBar = new QMenuBar(body);
    layout->addWidget(FMenuBar);
    auto* vertical = new QSplitter(Qt::Vertical, body);
    FTabs = new QTabWidget(vertical);
    FTabs->setObjectName(QStringLiteral("PageControl1"));
    auto* codePage = new QSplitter(Qt::Horizontal);
    // A narrow fixed column, then the symbol and its value.
    FWatch = new ::TTavuStringGrid(3, 2, codePage);
    FWatch->setObjectName(QStringLiteral("NgsWatch"));
    FWatch->setAccessibleName(QStringLiteral("NgsWatch"));
    FWatch->SetTitles({"", "Symbol", "Wert"});
    FWatch->setColumnWidth(0, 16);
    FWatch->setColumnWidth(1, 50);
    FWatch->setColumnWidth(2, 64);
    FCode = new QPlainTextEdit(codePage);
    FCode->setObjectName(QStringLiteral("MemoCode"));
    FCode->setAccessibleName(QStringLiteral("MemoCode"));
    FCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key types a tab into the source instead of moving to the next pane.
    FCode->setTabChangesFocus(false);
    FMetaTree = new QTreeWidget(codePage);
    FMetaTree->setObjectName(QStringLiteral("MetaTree"));
    FMetaTree->setHeaderHidden(true);
    // A statement of the tree shows its place in the text.
    connect(FMetaTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { SetZeichNr(item->data(0, Qt::UserRole).toInt()); });
    FAssembler = new QPlainTextEdit(codePage);
    FAssembler->setObjectName(QStringLiteral("MemoAssembler"));
    FAssembler->setReadOnly(true);
    codePage->setSizes({150, 433, 80, 130});
    FTabs->addTab(codePage, QStringLiteral("TabSheet1"));
    FGrid = new TFuncGrid(*FFuncDataSet, nullptr);
    FTabs->addTab(FGrid, QStringLiteral("TabSheet2"));
    FMessages = new QPlainTextEdit(vertical);
    FMessages->setObjectName(QStringLiteral("Memo2"));
    FMessages->setAccessibleName(QStringLiteral("Memo2"));
    FMessages->setReadOnly(true);
    vertical->setSizes({300, 50});
    layout->addWidget(vertical, 1);
    auto* bar = new QStatusBar(body);
    bar->setObjectName(QStringLiteral("S7StatusBar"));
    bar->setSizeGripEnabled(false);
    // Taken by reference so that the member array itself is filled. Panel 0 shows the caret, 1 the
    // block's name, 2 the change mark.
    for (QLabel*& p : FPanels) {
        p = new QLabel(bar);
        p->setMinimumWidth(50);
        bar->addWidget(p);
    }
    layout->addWidget(bar);
    setWidget(body);
    resize(720, 420);

    QMenu* sps = FMenuBar->addMenu(QStringLiteral("&SPS"));
    FChildMenus.push_back({80, sps});
    auto act = [this, sps](const char* caption, std::function<void()> f, const QKeySequence& key = {}) {
        return AddEditorAction(*this, sps, QString::fromUtf8(caption), std::move(f), key);
    };
    act("&Neu", [this] { platform::SendCmHptMiBausteinNeuClick(this); });
    act("Ö&ffnen", [this] { platform::SendCmBausteinOeffnen(this); });
    act("&Speichern", [this] { SaveSpsProg(); });
    act("Speichern &unter...", [this] { SaveAs(); });
    act("Su&chen", {});
    act("S&ymboltabelle", [this] { platform::SendCmHptMiSymboltabelleClick(this); });
    act("&Querverweise", [] { platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(TOper{})); });
    // F11 is the main window's "Über&tragen", which compiles the active editor's block.
    act("Über&tragen", [this] { Compile(); });
    act("&Reset SPS", [this] { platform::SendCmHptMiResetSpsClick(this); });
    act("SPS ur&löschen", [this] { platform::SendCmHptMiSpsUrloeschenClick(this); });
    act("CPU-Ei&genschaften", [this] { platform::SendCmMiCpuEigenschaftenClick(this); });
    // The window's own menu bar is visible only when it runs without a main form.
    if (MainForm()) FMenuBar->hide();

    // The caret's line and column in the first panel.
    connect(FCode, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // Qt counts lines and columns from zero, the display from one. The field widths of 3 and 2
        // keep the text from jumping, so the start of the text reads "  1: 1".
        const QTextCursor c = FCode->textCursor();
        FPanels[0]->setText(QStringLiteral("%1:%2").arg(c.blockNumber() + 1, 3).arg(c.positionInBlock() + 1, 2));
    });
    connect(FCode->document(), &QTextDocument::modificationChanged, this,
            [this](bool m) { FPanels[2]->setText(m ? QStringLiteral("Geändert") : QString()); });

    // Also covers a file that brought no text: the pane then starts with what Init provides.
    if (FBau->Text.empty()) FBau->Init();
    FCode->setPlainText(Q(korvex::compiler::JoinStText(FBau->Text)));
    // EditorModified reads this flag, so a freshly opened block must not look edited.
    FCode->document()->setModified(false);
    FCode->moveCursor(QTextCursor::Start);
    setWindowTitle(Q(FBau->GetSymName()));
    FPanels[1]->setText(Q(FBau->GetSymName()));
    // The data set works on the block's own declaration. Whenever that may be replaced, as in
    // Compile, it has to be closed and set again, and the grid's model reset after it.
    FFuncDataSet->SetData(*FBau->FDeklaB);
    FGrid->Model().Reset();
    LoadWatch();
    // Column 1 holds the operands, column 2 their values, refreshed while the window is open.
    FWatchList->SetGrid(FWatch, 1);
    // Must follow LoadWatch and SetGrid, as it reads the operands from the filled grid.
    BindWatch();
    // An edited operand is bound again (the values written into column 2 change nothing).
    connect(FWatch->TableModel(), &QAbstractItemModel::dataChanged, this, [this] {
        if (WatchSymbols() != FBoundSymbols) BindWatch();
    });
    FWatchTimer = new QTimer(this);
    FWatchTimer->setInterval(200);
    connect(FWatchTimer, &QTimer::timeout, this, [this] { RefreshWatch(); });
    FWatchTimer->start();
    FormCreate();
}

// Also reached when the window is destroyed without a close event. After a normal close the list
// has already been told, and the removal here is a repetition.
TSTEditor::~TSTEditor() {
    // The grid shows the data set: it goes first.
    delete FGrid;
    FGrid = nullptr;
    FFuncDataSet->Close();
    FList.RemoveData(this);
}

// Panels 0 to 2 exist; any other number gives an empty text.
QString TSTEditor::StatusText(int panel) const { return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString(); }

std::string TSTEditor::EditorName() const { return FBau->GetSymName(); }

// Text and declaration are edited in different places, so either one alone makes the block
// modified.
bool TSTEditor::EditorModified() { return FCode->document()->isModified() || FBau->FDeklaB->FModified; }

void TSTEditor::ShowEditorWindow() {
    show();
    korvex::shell::symbols::ui::KeepInArea(*this);
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    raise();
}

// Searches, and where asked replaces, in the current text of the pane rather than in the saved
// file. The block's change flag tells whether the pane must be rewritten.
bool TSTEditor::EditorSearch(TSearchDaten& data) {
    FBau->Text = SplitLines(FCode->toPlainText());
    // Cleared beforehand so that afterwards it stands for a change made by this search alone.
    FBau->FBauModified = false;
    FBau->Search(data);
    if (!FBau->FBauModified) return true;
    FBau->FBauModified = false;  // the pane holds the change until the window saves
    const int caret = FCode->textCursor().position();
    QTextCursor all(FCode->document());
    // Replacing a selection of the whole document keeps the undo history and marks the text as
    // modified; setPlainText would drop both.
    all.select(QTextCursor::Document);
    all.insertText(Q(korvex::compiler::JoinStText(FBau->Text)));
    QTextCursor c = FCode->textCursor();
    // The text may have become shorter. The character count includes the closing paragraph mark,
    // so the last valid position is one less: with 10 characters left the count is 11, and an old
    // caret at 15 moves to 10.
    c.setPosition(std::min(caret, FCode->document()->characterCount() - 1));
    FCode->setTextCursor(c);
    return true;
}

// The change mark is cleared only if the file was written, so after a failed save the window still
// counts as modified.
void TSTEditor::SaveSpsProg() {
    FFuncDataSet->DoBeforeSave();
    FBau->Text = SplitLines(FCode->toPlainText());
    if (FBau->SaveToFile()) FCode->document()->setModified(false);
    // A new block got its name with the save.
    setWindowTitle(Q(FBau->GetSymName()));
    FPanels[1]->setText(Q(FBau->GetSymName()));
}

void TSTEditor::SaveAs() {
    const std::string chosen = AskSaveAsName() ? AskSaveAsName()(this) : std::string{};
    if (chosen.empty()) return;
    const std::filesystem::path p(chosen);
    // Blocks live in the project folder: a name elsewhere is refused.
    std::error_code ec;
    // A bare file name passes, as it has no folder to compare. Otherwise the real folders are
    // compared, not their spelling, and a folder that does not exist sets the error code and is
    // refused instead of throwing.
    if (p.has_parent_path() &&
        !std::filesystem::equivalent(p.parent_path(), std::filesystem::path(korvex::blocks::BlockFolder()), ec)) {
        ErrorBox("#110326_0902\r\nEin Baustein wird im Projektordner gespeichert: " + chosen);
        return;
    }
    SaveAsTavu(p.filename().string());
}

// False means nothing was written under the new name, and the text keeps its change mark.
bool TSTEditor::SaveAsTavu(const std::string& fileName) {
    const std::string name = SaveAsTavuName(fileName);
    FBau->Text = SplitLines(FCode->toPlainText());
    if (!FBau->SaveToFileAs(name)) return false;
    FCode->document()->setModified(false);
    return true;
}

// The data set lets go of the declaration before the compiler works on the block, and takes it up
// again at the end. The block is saved before the run, so the compiler gets the pane's text, and
// once more after it, so the file holds what the run left in the block.
void TSTEditor::Compile() {
    TErrList errors;
    FFuncDataSet->Close();
    SaveSpsProg();
    StErrList().Clear();
    int32_t err = 0;
    korvex::compiler::TStProgram shown;
    CompileManager().CompileEinStBau(*FBau, err, &shown);
    // The compiler's error list is shared, so its entries are copied into a local list and it is
    // cleared again. The clearing before the run keeps older errors out of this report.
    for (const TErrInfo& e : StErrList()) errors.AddErr(e.FText, e.FHelpContext, e.FCharPos);
    StErrList().Clear();
    SaveSpsProg();
    FillMeldFenster(errors);
    FFuncDataSet->SetData(*FBau->FDeklaB);
    FGrid->Model().Reset();
    // The STL the text became and its statements.
    QStringList listing;
    for (const auto& l : shown.Lines) listing << Q(l.Text);
    FAssembler->setPlainText(listing.join(QLatin1Char('\n')));
    FMetaTree->clear();
    // Without a program name there is no root to show, and the tree stays empty.
    if (!shown.Name.empty()) {
        auto* root = new QTreeWidgetItem(FMetaTree, {Q(shown.Name)});
        root->setData(0, Qt::UserRole, shown.NamePos);
        FillTree(root, shown.Tree);
        FMetaTree->expandAll();
    }
    // The declarations may have changed with the compile run, so the operands are looked up again.
    BindWatch();
}

// Descends through the nested statements. Each node carries its source position in the user role,
// where the double-click handler picks it up.
void TSTEditor::FillTree(QTreeWidgetItem* parent, const std::vector<korvex::compiler::TStTreeItem>& items) {
    for (const auto& it : items) {
        auto* node = new QTreeWidgetItem(parent, {Q(it.Text)});
        node->setData(0, Qt::UserRole, it.Pos);
        FillTree(node, it.Children);
    }
}

// Reads the operand column below the title rows. Empty cells are included, so the result also
// changes when an operand is cleared.
std::vector<std::string> TSTEditor::WatchSymbols() const {
    std::vector<std::string> syms;
    for (int32_t r = FWatch->FixedRows(); r < FWatch->RowCount(); ++r) syms.push_back(FWatch->Cell(1, r));
    return syms;
}

void TSTEditor::BindWatch() {
    // Remembered before values are written: RefreshWatch changes cells, which fires the grid's
    // change signal, and the comparison there must already find the new operands or it would bind
    // again.
    FBoundSymbols = WatchSymbols();
    try {
        FWatchList->ReadSymsFromGrid(nullptr);
        FWatchList->DoAfterLoadIntfInfosForWatch();
        RefreshWatch();
    } catch (const std::exception& e) {
        // A faulty operand is reported in the message pane, and the window stays usable.
        FMessages->appendPlainText(Q(e.what()));
    }
}

void TSTEditor::RefreshWatch() {
    if (FWatchList->Count() > 0) FWatchList->RefreshVals();
}

// Shows the errors of a compile run in place of the previous messages. A caret of zero or more
// moves the cursor to that place in the text; a negative one leaves it where it is.
void TSTEditor::FillMeldFenster(const TErrList& errors) {
    FMessages->clear();
    const TStMessages m = StMessages(FCode->toPlainText().toStdString(), errors);
    for (const std::string& l : m.Lines) FMessages->appendPlainText(Q(l));
    if (m.Caret >= 0) SetZeichNr(m.Caret);
}

// Brings the text page to the front and sets the caret. The sign of the position is ignored, so
// -12 goes to 12, and a position beyond the end lands on the last valid one.
void TSTEditor::SetZeichNr(int32_t pos) {
    FTabs->setCurrentIndex(0);
    FCode->setFocus();
    QTextCursor c = FCode->textCursor();
    c.setPosition(std::min(std::abs(pos), FCode->document()->characterCount() - 1));
    FCode->setTextCursor(c);
}

// Runs while the window is being built, so an unreadable file is noted in the message pane instead
// of stopping with a box. The grid then keeps its initial state, as it does when the file has no
// matching node.
void TSTEditor::LoadWatch() {
    pugi::xml_document doc;
    try {
        LoadStWatchDoc(StWatchFile(ProjectFolder()), doc);
    } catch (const EMakroException& e) {
        FMessages->appendPlainText(Q(e.what()));
        return;
    }
    pugi::xml_node root = doc.document_element();
    pugi::xml_node node = root ? root.child("GlobalWatchTest") : pugi::xml_node{};
    if (node) FWatch->LoadXML(node);
}

// The existing file is read first and only the watch node is filled anew. Structured-text windows
// of one project share this file, so the one closed last determines its contents.
void TSTEditor::SaveWatch() {
    const auto file = StWatchFile(ProjectFolder());
    pugi::xml_document doc;
    try {
        LoadStWatchDoc(file, doc);
    } catch (const EMakroException&) {
        doc.reset();  // a broken file is written anew
    }
    pugi::xml_node node = StWatchNode(doc);
    FWatch->SaveXML(node);
    try {
        SaveStWatchDoc(doc, file);
    } catch (const std::exception& e) {
        // A failed write is shown to the user but does not keep the window from closing.
        ErrorBox(e.what());
    }
}

void TSTEditor::SaveIni() {
    TMDIChildWindow::SaveIni();
    // A new block that was never saved has no file to name; closing does not ask for one.
    if (FBau->GetSymName().empty()) return;
    // Kept in the window's own section of the settings, which may be missing.
    if (TZqIniFile* ini = ZqIniFile()) ini->WriteString(IniSection(), "Bausteinname", FBau->GetFileNameStr());
}

// The watch grid is saved before the base class decides about closing, so it is stored even if the
// user then keeps the window open. Only an accepted close takes the editor off the list.
void TSTEditor::closeEvent(QCloseEvent* e) {
    SaveWatch();
    TMDIChildWindow::closeEvent(e);
    // A closed editor is no longer found by its block, also before it is deleted.
    if (e->isAccepted()) FList.RemoveData(this);
}

}  // namespace korvex::editors::ui
