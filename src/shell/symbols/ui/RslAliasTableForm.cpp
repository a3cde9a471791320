/*
 * Shows the tag and alias list in an MDI window, refreshes its values once a second and lets a
 * double click force a tag's bit. The window, its model and its grid work on one TAliasDataSet,
 * while the forced bits live in the shared DbQList(), which the window toggles and the DB "Q"
 * dialog edits as text. InstallAliasTable connects this to the program: it supplies the signals
 * through which tags reach their operands, a watcher for changed tags and the hook that opens or
 * closes the window. A further dialog makes a data block for each tag of a data type.
 */
#include "shell/symbols/ui/RslAliasTableForm.h"

#include "shell/DbFromUdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include <tuple>
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/NeuerBaustein.h"
#include "symbols/SymList.h"
#include "shell/symbols/ui/ColumnWidths.h"
#include "shell/symbols/ui/MdiFit.h"
#include "macros/OperandText.h"
#include "signals/IntfInfo.h"
#include "symbols/RslTagAliasList.h"

namespace korvex::shell::symbols::ui {

namespace {

using korvex::symbols::TAliasDataSet;
using korvex::symbols::TRslTagOf;

// The one open window or null. The constructor enters the window here and the destructor takes it
// out, so the pointer owns nothing.
TRslAliasTableForm*& TheForm() {
    static TRslAliasTableForm* f = nullptr;
    return f;
}
// A QPointer, so that it turns null by itself when the MDI area is destroyed.
QPointer<QMdiArea>& Area() {
    static QPointer<QMdiArea> a;
    return a;
}

// A tag's value through a signal without owner element, bound to the tag's operand.
class TIntfTagSignal : public korvex::symbols::TRslTagSignal {
public:
    // The first bind determines the signal's type from the operand; later binds keep that type and
    // change just the operand. The result is true for operands in a data block, and the signal's
    // used flag is set to match.
    bool Bind(const std::string& operand) override {
        if (FSignal.AmorphType() == atNone) {
            TAmorphType found = atNone;
            FSignal.CheckArgu(operand, found);
            // CheckArgu found no type for this operand. The signal's own type stays atNone, so the
            // next bind tries again from the start.
            if (found == atNone) {
                FSignal.SetUsed(false);
                return false;
            }
            FSignal.SetAmorphType(found);
        }
        FSignal.SetUsed(true);
        FSignal.SetArgu(operand);
        const TOpt o = FSignal.Adrs().Opt;
        // The operand kind is known only after SetArgu, hence the test comes last. An operand of
        // another kind than these five is switched off again although it was accepted above.
        const bool db = o == DX_Opt || o == DY_Opt || o == DW_Opt || o == DD_Opt || o == DO_Opt;
        FSignal.SetUsed(db);
        return db;
    }
    bool Used() const override { return FSignal.Used(); }
    bool IsBit() const override { return FSignal.AmorphType() == atBit; }
    bool ReadBit(bool& value) const override {
        // Without a bound read function the result is false and value is left as the caller set
        // it.
        if (!FSignal.GX.Proc) return false;
        value = FSignal.GX();
        return true;
    }
    void WriteBit(bool value) override {
        if (FSignal.SX.Proc) FSignal.SX(value);
    }
    void SetParaTyp(const std::string& typeName) override { FSignal.SetParaTyp(typeName); }

private:
    // Mutable, because the const queries above also call through the signal. The null owner and
    // the fixed name stand in for the plant element that a signal otherwise belongs to.
    mutable TIntfInfo FSignal{nullptr, [] { return std::string("ATagName"); }};
};

}  // namespace

// ---- model ---------------------------------------------------------------------------------

TAliasTableModel::TAliasTableModel(TAliasDataSet& rows, QObject* parent) : QAbstractTableModel(parent), FRows(rows) {}

// A table has no child rows, so a valid parent gives 0 here and in columnCount; otherwise Qt would
// take each cell for a tree node.
int TAliasTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows.RowCount(); }
int TAliasTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TAliasDataSet::FieldCount; }

QVariant TAliasTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(FRows.GetCells(index.column(), index.row()));
    // Every cell reports the grayed mode, which fits the flags below: they leave out editing.
    if (role == korvex::symbols::ui::FieldModeRole) return static_cast<int>(fmGrayed);
    return {};
}

QVariant TAliasTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < TAliasDataSet::FieldCount)
        return QString::fromUtf8(TAliasDataSet::FieldName[static_cast<std::size_t>(section)]);
    return {};
}

Qt::ItemFlags TAliasTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TAliasTableModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

// Dragging gives the tag name of the first index as plain text, even if several cells are marked.
// Null makes Qt start no drag; otherwise the caller owns the returned object.
QMimeData* TAliasTableModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    const TRslTagOf* t = FRows.GetData(indexes.first().row());
    if (!t) return nullptr;
    auto* m = new QMimeData;
    m->setText(QString::fromStdString(t->FTagName));
    return m;
}

// The rows have already changed in the data set when this is called; the empty reset merely makes
// the views read again. A reset also drops the current cell and the selection.
void TAliasTableModel::Refresh() {
    beginResetModel();
    endResetModel();
}

// Announces column 3 alone, so the current cell and the selection survive the refresh each second.
// With 10 rows the range is rows 0 to 9; with none, the last index would be row -1, hence the
// test.
void TAliasTableModel::RefreshValues() {
    if (FRows.RowCount() > 0) emit dataChanged(index(0, 3), index(FRows.RowCount() - 1, 3));
}

// ---- grid ----------------------------------------------------------------------------------

TAliasGrid::TAliasGrid(TAliasTableModel& model, TAliasDataSet& rows, QWidget* parent)
    : TAdrComGrid(parent), FModel(model), FRows(rows) {
    setObjectName(QStringLiteral("AliasGrid"));
    setModel(&model);
    Sorted = {1, 2, 5};
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setFont(QFont(QStringLiteral("Courier")));
}

// Deletes from the data set first and then resets the model, so the views never read a row count
// that is out of date after the reset.
void TAliasGrid::DeleteCurrentLine() {
    const int32_t row = CurrentRow();
    if (row < 0) return;
    FRows.DeleteRow(row);
    FModel.Refresh();
}

// ---- window --------------------------------------------------------------------------------

TRslAliasTableForm::TRslAliasTableForm(QMdiArea* area) : TMDIChildWindow(area, nullptr) {
    setObjectName(QStringLiteral("RslAliasTableForm"));
    setWindowTitle(QStringLiteral("Alias Table"));
    // Closing destroys the window, and the destructor then saves the settings.
    setAttribute(Qt::WA_DeleteOnClose);
    TheForm() = this;
    try {
        FRows.SetData(&korvex::symbols::EnsureTagAliasList());
    } catch (const EMakroException&) {
        // A list that cannot be bound leaves the table empty.
    }
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    cbWatch = new QCheckBox(QStringLiteral("Watch"), body);
    cbWatch->setObjectName(QStringLiteral("cbWatch"));
    cbWatch->setChecked(true);
    BDbQ = new QPushButton(QStringLiteral("DB \"Q\""), body);
    BDbQ->setObjectName(QStringLiteral("BDbQ"));
    bar->addWidget(cbWatch);
    bar->addWidget(BDbQ);
    bar->addStretch();
    layout->addLayout(bar);
    FModel = new TAliasTableModel(FRows, this);
    FGrid = new TAliasGrid(*FModel, FRows, body);
    layout->addWidget(FGrid);
    FStatus = new QStatusBar(body);
    FStatus->setObjectName(QStringLiteral("AliasStatusBar"));
    layout->addWidget(FStatus);
    setWidget(body);
    resize(492, 114 + 120);

    TimerWatch.setInterval(1000);
    connect(&TimerWatch, &QTimer::timeout, this, [this] { TimerWatchTimer(); });
    // Started by hand because the box was checked before its toggled signal was connected, so that
    // change started nothing.
    TimerWatch.start();
    connect(cbWatch, &QCheckBox::toggled, this, [this](bool on) { on ? TimerWatch.start() : TimerWatch.stop(); });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] { AliasGridDblClick(); });
    connect(BDbQ, &QPushButton::clicked, this, [this] { ShowRslDbQForm(this).show(); });

    FBearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    FBearbeiten->addAction(QStringLiteral("Ausschneiden"));
    FBearbeiten->addAction(QStringLiteral("Kopieren"));
    FBearbeiten->addAction(QString::fromUtf8("Einfügen"));
    FBearbeiten->addSeparator();
    // The rows are read again after the dialog, since new data blocks and symbols may change what
    // the cells show.
    QAction* dbs = FBearbeiten->addAction(QStringLiteral("Data Type -> DB"), this, [this] {
        MakeDbsFromDataType(this);
        FModel->Refresh();
    });
    dbs->setObjectName(QStringLiteral("MiErzeugeDBs"));
    FBearbeiten->addAction(QStringLiteral("Umverdrahten"));
    FModel->Refresh();
    FStatus->showMessage(QString::number(FRows.RowCount()) + QStringLiteral(" Tags"));
    FormCreate();
}

// SaveIni reads the column widths from the grid. That works here because Qt deletes the child
// widgets later, in the base class destructor.
TRslAliasTableForm::~TRslAliasTableForm() {
    TimerWatch.stop();
    SaveIni();
    if (TheForm() == this) TheForm() = nullptr;
}

TRslAliasTableForm* TRslAliasTableForm::Instance() { return TheForm(); }

void TRslAliasTableForm::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    // Reads the settings at the first show only; a later show would otherwise undo widths changed
    // in the meantime.
    if (!FShown) {
        FShown = true;
        ReadIni();
    }
}

std::vector<shell::ui::TChildMenu> TRslAliasTableForm::ChildMenus() const { return {{20, FBearbeiten}}; }

void TRslAliasTableForm::ShowAlias(const std::string& /*alias*/) { FGrid->SetRowSelect(true); }

void TRslAliasTableForm::TimerWatchTimer() { FModel->RefreshValues(); }

// Remembers the cell by its numbers, because the reset drops it. The cursor returns to the same
// row number, which may now hold another tag; if it stood on row 7 and 5 rows remain, there is no
// current cell.
void TRslAliasTableForm::TagsChanged() {
    const QModelIndex at = FGrid->currentIndex();
    FModel->Refresh();
    if (at.isValid() && at.row() < FModel->rowCount()) FGrid->setCurrentIndex(FModel->index(at.row(), at.column()));
    FStatus->showMessage(QString::number(FRows.RowCount()) + QStringLiteral(" Tags"));
}

// Toggles the bit of the tag under the cursor, saves the list of forced bits and brings the
// dialog's text into line. The dialog is created if need be but not shown.
void TRslAliasTableForm::AliasGridDblClick() {
    // Checking the box restarts the timer if watching was off, so the effect of the toggle can be
    // seen.
    cbWatch->setChecked(true);
    TRslTagOf* t = FRows.GetData(FGrid->CurrentRow());
    if (!t) return;
    try {
        t->GetVollQualTag();  // binds the signal before it is forced
        korvex::symbols::ToggleDbQ(*t, korvex::symbols::DbQList());
        korvex::symbols::DbQList().Save(ProjectFolder());
        ShowRslDbQForm(this).Refresh();
    } catch (const std::exception&) {
        // A bit that cannot be forced stays as it is; the list keeps its state.
    }
    // Shows the new value at once instead of at the next timer tick.
    FModel->RefreshValues();
}

void TRslAliasTableForm::SaveIni() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    // Erased before anything is written; in the reverse order the entries of the base class would
    // be lost again.
    EraseIniSections({mcRslAliasTableForm});
    TMDIChildWindow::SaveIni();
    const std::string sec = IniSection();
    const int32_t cw = std::max(1, FGrid->fontMetrics().averageCharWidth());
    // Widths are stored in characters, so they fit again under another font size. At 7 pixels per
    // character, 148 pixels give (148 - 8 + 3) / 7 = 20, and ReadIni turns 20 back into 7 * 20 + 8
    // = 148.
    for (int32_t i = 0; i < TAliasDataSet::FieldCount; ++i)
        ini->WriteInteger(sec, "Column" + std::to_string(i), ColumnChars(FGrid->columnWidth(i), cw));
}

void TRslAliasTableForm::ReadIni() {
    TMDIChildWindow::ReadIni();
    const TZqIniFile* ini = ZqIniFile();
    const std::string sec = IniSection();
    const int32_t cw = std::max(1, FGrid->fontMetrics().averageCharWidth());
    for (int32_t i = 0; i < TAliasDataSet::FieldCount; ++i) {
        // The default width applies when there is no ini file and when the ini has no entry for
        // the column.
        const int32_t def = TAliasDataSet::DefaultWidth[static_cast<std::size_t>(i)];
        FGrid->setColumnWidth(i, ColumnPixels(ini ? ini->ReadInteger(sec, "Column" + std::to_string(i), def) : def, cw));
    }
}

TRsl_DbQForm::TRsl_DbQForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Rsl_DbQForm"));
    setWindowTitle(QStringLiteral("Motorschutzschalter und Voreinstellungen "));
    resize(326, 473);
    auto* top = new QVBoxLayout(this);
    MemoQ = new QPlainTextEdit(this);
    MemoQ->setObjectName(QStringLiteral("MemoQ"));
    top->addWidget(MemoQ, 1);
    auto* buttons = new QHBoxLayout;
    for (auto [name, caption, act] : {std::tuple{"BApply", "Apply", &TRsl_DbQForm::BApplyClick},
                                      std::tuple{"BClear", "Clear", &TRsl_DbQForm::BClearClick},
                                      std::tuple{"BSave", "Save", &TRsl_DbQForm::BSaveClick}}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        // The init capture act = act is needed because C++17 does not let a lambda capture a
        // structured binding by name.
        connect(b, &QPushButton::clicked, this, [this, act = act] { (this->*act)(); });
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    Refresh();
}

// Replaces the text with the list, so lines typed but not yet applied or saved are lost.
void TRsl_DbQForm::Refresh() {
    QStringList l;
    for (const std::string& n : korvex::symbols::DbQList().Names()) l << QString::fromStdString(n);
    MemoQ->setPlainText(l.join(QLatin1Char('\n')));
}

// The text replaces the whole list: a line removed from the text is removed from the list as well.
// Blank lines are skipped and spaces around a name are cut off.
void TRsl_DbQForm::TakeMemo() {
    korvex::symbols::DbQList().Clear();
    for (const QString& line : MemoQ->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) korvex::symbols::DbQList().Add(line.trimmed().toStdString());
}

// Takes over the text and sets the PLC bit of the names in it. The list is not written to disk
// here.
void TRsl_DbQForm::BApplyClick() {
    TakeMemo();
    korvex::symbols::ApplyDbQList(korvex::symbols::DbQList(), [](const std::string& n) { SetPlcBitByName(n); });
}

// Empties the list in memory and the text; this step neither writes the file nor resets a bit in
// the PLC.
void TRsl_DbQForm::BClearClick() {
    korvex::symbols::DbQList().Clear();
    MemoQ->clear();
}

void TRsl_DbQForm::BSaveClick() {
    TakeMemo();
    try {
        korvex::symbols::DbQList().Save(ProjectFolder());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// Returns the one dialog without showing it, so the double click can refresh it unseen. Its parent
// is the top-level window of the first caller; when that window deletes it, the QPointer turns
// null and the next call makes a new one.
TRsl_DbQForm& ShowRslDbQForm(QWidget* parent) {
    static QPointer<TRsl_DbQForm> form;
    if (!form) form = new TRsl_DbQForm(parent ? parent->window() : nullptr);
    return *form;
}

TRslMakeDbForm::TRslMakeDbForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RslMakeDbForm"));
    setWindowTitle(QStringLiteral("Data Type -> DB"));
    resize(344, 112);
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Erzeuge einen Datenbaustein zu jedem Tag mit"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Data Type"), this));
    ComboTypes = new QComboBox(this);
    ComboTypes->setObjectName(QStringLiteral("ComboTypes"));
    ComboTypes->setMaxVisibleItems(30);
    QStringList names;
    for (int32_t i = 0; i < UdtList().Count(); ++i) names << QString::fromStdString(UdtList().Item(i)->UdtName());
    names.sort();
    ComboTypes->addItems(names);
    row->addWidget(ComboTypes, 1);
    top->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
}

// Makes one data block per tag of the type, with the tag as symbol and its comment as symbol
// comment. The result counts the calls that returned a number above 0.
int32_t MakeDbsForTags(std::string typeName) {
    std::vector<std::pair<std::string, std::string>> syms;
    korvex::symbols::AddRslAliasSyms(typeName, syms);
    TUdt* udt = UdtList().GetUserDefinedType(typeName);
    // Thrown before the loop, so an unknown type name makes no data block at all.
    if (!udt) throw EMakroException("UDT " + typeName + " nicht gefunden");
    int32_t made = 0;
    for (const auto& [tag, comment] : syms) {
        TSyms db;
        db.FSym = tag;
        db.FKom = comment;
        if (korvex::shell::NewAndOpenDbVonUdt(db, typeName, false, true) > 0) ++made;
    }
    return made;
}

// Returns 0 on cancel and on error: made is assigned only when MakeDbsForTags returns, so an
// exception after three of five tags still gives 0 although three calls were made.
int32_t MakeDbsFromDataType(QWidget* parent) {
    int32_t made = 0;
    TRslMakeDbForm dialog(parent);
    if (dialog.exec() == QDialog::Accepted) {
        try {
            made = MakeDbsForTags(dialog.ComboTypes->currentText().toStdString());
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
    }
    // Saved even after an error, so the symbols of data blocks made before it are kept.
    try {
        GlobalSymList().SaveSymList(ProjectFolder());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    return made;
}

// Opens the window or brings the open one to the front. The list of forced bits is loaded only for
// a new window, so calling this while the table is open keeps changes not yet saved.
TRslAliasTableForm& ShowAliasTable(QMdiArea* area) {
    TRslAliasTableForm* f = TheForm();
    if (!f) {
        korvex::symbols::DbQList().Load(ProjectFolder());
        f = new TRslAliasTableForm(area);
    }
    f->show();
    // Comes after show(), because the first show reads the stored settings; fitting the window
    // earlier would let them override it.
    KeepInArea(*f);
    if (area) area->setActiveSubWindow(f);
    return *f;
}

void CloseAliasTable() {
    if (TRslAliasTableForm* f = TheForm()) f->close();
}

void InstallAliasTable(QMdiArea* area) {
    Area() = area;
    korvex::symbols::SetRslTagSignalFactory([] { return std::make_unique<TIntfTagSignal>(); });
    korvex::symbols::SetTagAliasListWatcher([] {
        // Told on the thread that changed the tags; the table redraws on its own.
        if (QPointer<TRslAliasTableForm> f = TheForm())
            QMetaObject::invokeMethod(f, [f] {
                // Tested again because the window can be closed while the call waits in the queue;
                // the QPointer is then null.
                if (f) f->TagsChanged();
            });
    });
    platform::InstallWindowHook("AliasTabelle", [](const platform::MainFormMessage& m) -> int64_t {
        // Handled before ShowAliasTable, which would otherwise create a window just to close it.
        // Other messages of this hook open the table.
        if (m.Msg == korvex::msg::CmHptCloseAliasTable) {
            CloseAliasTable();
            return 0;
        }
        TRslAliasTableForm& f = ShowAliasTable(Area());
        if (m.Msg == korvex::msg::CmShowAliasTable)
            if (const auto* alias = static_cast<const std::string*>(m.Payload.get())) f.ShowAlias(*alias);
        return 0;
    });
}

// Closes the window first, while the hook, the watcher and the signal factory it was opened with
// are still installed.
void UninstallAliasTable() {
    CloseAliasTable();
    platform::InstallWindowHook("AliasTabelle", {});
    korvex::symbols::SetTagAliasListWatcher({});
    korvex::symbols::SetRslTagSignalFactory({});
}

}  // namespace korvex::shell::symbols::ui
