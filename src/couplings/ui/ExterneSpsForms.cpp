/*
 * Builds three nested dialogs for setting up the external PLC: the choice of interface, the tables
 * of input and output areas, and the editor for one area. Each opens the next one modally. The
 * editor works on a copy of an area, and an accepted copy enters the global list at once, not only
 * when the table dialog is closed by OK. To allow a way back, the table dialog copies both lists
 * when it opens and writes them back on Cancel. The lists are shared with the scan's couplings, so
 * their areas are read and changed under IoKonfigLock, which is not held while the editor waits
 * for the user.
 */
#include "couplings/ui/ExterneSpsForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ui/CouplingWindows.h"
#include "couplings/ui/ExterneSpsS7Form.h"
#include "plant/AnlageGlob.h"
#include "signals/Coupling.h"

namespace korvex::couplings::ui {

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }
std::string Ss(const QString& s) { return s.toStdString(); }

// Must agree with the header labels in MakeGrid and with GridRow: Fill reads cells 0 to 9 of each
// row without checking the length.
constexpr int GridColumns = 10;

QTableWidget* MakeGrid(QWidget* owner, const char* name, bool inputs) {
    auto* g = new QTableWidget(0, GridColumns, owner);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({QStringLiteral("Bereich"), QStringLiteral("DB-Nr\nin Korvex"),
                                  QStringLiteral("StartAdr\nin Korvex"), QStringLiteral("DB-Nr\nin SPS"),
                                  QStringLiteral("StartAdr\nin SPS"), QStringLiteral("Länge\nBytes"),
                                  QStringLiteral("TagName"), QStringLiteral("Typ (nur für AB)"),
                                  inputs ? QStringLiteral("Node-Nr\nMPI Adr") : QStringLiteral("Node-Nr\nMPI-Adr"),
                                  QStringLiteral("Slot-Nr")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

// The caller holds IoKonfigLock, because the area pointers used here point into the shared list.
void Fill(QTableWidget* g, const TIOList& list) {
    // One row per area and an empty one at the end.
    g->setRowCount(static_cast<int>(list.Count()) + 1);
    for (int r = 0; r < g->rowCount(); ++r) {
        const TIOBereich* a = list.GetIOItem(static_cast<size_t>(r));
        // With 3 areas the table has 4 rows; r = 3 finds no area and gets ten empty strings. That
        // last row can be selected, and editing it creates a new area.
        const std::vector<std::string> cells = a ? GridRow(*a) : std::vector<std::string>(GridColumns);
        for (int c = 0; c < GridColumns; ++c) g->setItem(r, c, new QTableWidgetItem(Qs(cells[static_cast<size_t>(c)])));
    }
}

// "OK", "Abbrechen" and "Hilfe" at the right below a dialog.
void DialogButtons(QWidget* owner, QVBoxLayout* top, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help) {
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    ok = RowButton(owner, buttons, QStringLiteral("OK"), "BOk");
    cancel = RowButton(owner, buttons, QStringLiteral("Abbrechen"), "BCancel");
    help = RowButton(owner, buttons, QStringLiteral("Hilfe"), "BHelp");
    top->addLayout(buttons);
}

}  // namespace

// ---- the area editor ---------------------------------------------------------------------

TIOConfigHForm::TIOConfigHForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("IOConfigHForm"));
    setWindowTitle(QStringLiteral("Edit I/O - Config"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    int row = 0;
    // Adds one line of caption, edit and hint and moves `row` on, so the order of the calls below
    // is the order on screen.
    auto field = [&](const char* caption, const char* name, const char* hint) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(hint), this), row, 2);
        ++row;
        return e;
    };
    EdBereich = field("Bereich", "EdBereich", "E, A, M, DB");
    EdDBNr = field("DB-Nr in Korvex", "EdDBNr", "Nur bei D");
    LDBLen = new QLabel(QStringLiteral("--"), this);
    LDBLen->setObjectName(QStringLiteral("LDBLen"));
    // `row` already points past the field just added: after two calls it is 2, so the length label
    // goes to row 1, beside "DB-Nr in Korvex".
    grid->addWidget(LDBLen, row - 1, 3);
    EdStart = field("StartAdr in Korvex", "EdStart", "muss angegeben werden");
    EdDbNrSPS = field("DB-Nr in SPS", "EdDbNrSPS", "Nur bei D");
    EdStartSps = field("StartAdr in SPS", "EdStartSps", "muss angegeben werden");
    EdSize = field("Länge (Bytes)", "EdSize", "muss angegeben werden");
    EdTabTyp = field("Typ", "EdTabTyp", "Nur für A-B");
    EdTagName = field("TagName", "EdTagName", "Nur für A-B und CoDeSys");
    EdNodeNr = field("Node-Nr", "EdNodeNr", "Nur für A-B oder S7 (MPI-Adr)");
    EdSlotNr = field("Slot-Nr", "EdSlotNr", "Nur für A-B oder S7 (Steckplatz)");
    EdPriority = field("Priorität", "EdPriority", "Nur für A-B (1=high, 2=low)");
    EdTagName->setMaxLength(static_cast<int>(TIOBereich::MaxTagName));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    BOk = RowButton(this, buttons, QStringLiteral("OK"), "BOk");
    BCancel = RowButton(this, buttons, QStringLiteral("Abbrechen"), "BCancel");
    BHelp = RowButton(this, buttons, QStringLiteral("Hilfe"), "BHelp");
    // RowButton turns autoDefault off, so Enter needs this explicit default button to accept the
    // dialog.
    BOk->setDefault(true);
    top->addLayout(buttons);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BHelp, &QPushButton::clicked, this, [] { ShowHelpContext(18607); });
    connect(EdBereich, &QLineEdit::textChanged, this, [this] { BereichChanged(); });
    connect(EdDBNr, &QLineEdit::textChanged, this, [this] { BereichChanged(); });
    connect(EdDbNrSPS, &QLineEdit::textChanged, this, [this] { BereichChanged(); });
    // Size and priority are corrected on editingFinished, not on textChanged, so a half-typed
    // number is not rewritten under the cursor.
    connect(EdSize, &QLineEdit::editingFinished, this, [this] { SizeLeft(); });
    connect(EdPriority, &QLineEdit::editingFinished, this, [this] { PriorityLeft(); });
}

void TIOConfigHForm::SetData(const TIOBereich& a) {
    const TIOEditorTexts t = EditorTexts(a);
    const std::pair<QLineEdit*, const std::string*> fields[] = {
        {EdBereich, &t.Bereich}, {EdDBNr, &t.DBNr},     {EdStart, &t.Start},     {EdDbNrSPS, &t.DbNrSPS},
        {EdStartSps, &t.StartSps}, {EdSize, &t.Size},   {EdTabTyp, &t.TabTyp},   {EdTagName, &t.TagName},
        {EdNodeNr, &t.NodeNr},   {EdSlotNr, &t.SlotNr}, {EdPriority, &t.Priority}};
    for (const auto& [e, s] : fields) e->setText(Qs(*s));
    // Called explicitly because setText emits textChanged only when the text really changes; an
    // area with empty texts would otherwise leave the DB field and length label as they were
    // built.
    BereichChanged();
}

// The texts go over by position and are all strings, so two swapped entries would still compile
// and put values into the wrong fields.
void TIOConfigHForm::GetData(TIOBereich& a) const {
    TakeEditorTexts({Ss(EdBereich->text()), Ss(EdDBNr->text()), Ss(EdStart->text()), Ss(EdDbNrSPS->text()),
                     Ss(EdStartSps->text()), Ss(EdSize->text()), Ss(EdTabTyp->text()), Ss(EdTagName->text()),
                     Ss(EdNodeNr->text()), Ss(EdSlotNr->text()), Ss(EdPriority->text())},
                    a);
}

// Keeps the DB field in step with the area kind: it is emptied and disabled where DB fields do not
// apply, and the label shows the block's length only for a DB area with a number above 0.
void TIOConfigHForm::BereichChanged() {
    const std::string b = Ss(EdBereich->text());
    const bool db = DbFieldsApply(b);
    if (!db && !EdDBNr->text().isEmpty()) {
        // Clearing would emit textChanged and enter this method again before it has finished; the
        // blocker prevents that.
        const QSignalBlocker block(EdDBNr);
        EdDBNr->clear();
    }
    EdDBNr->setEnabled(db);
    LDBLen->setEnabled(db);
    // toInt gives 0 for empty or non-numeric text, which the check below turns into "--".
    const int nr = EdDBNr->text().toInt();
    LDBLen->setText(StrToBereich(b) == brD && nr > 0 ? Qs(korvex::ShowDbLength(nr)) : QStringLiteral("--"));
}

void TIOConfigHForm::SizeLeft() {
    bool ok = false;
    const int size = EdSize->text().toInt(&ok);
    // Text that is not a number stays as typed; only a parsed value is replaced by what
    // EvenSizeField returns.
    if (ok) EdSize->setText(QString::number(EvenSizeField(size)));
}

// Works like SizeLeft: a number is passed through PriorityField and written back, other text is
// left alone.
void TIOConfigHForm::PriorityLeft() {
    bool ok = false;
    const int p = EdPriority->text().toInt(&ok);
    if (ok) EdPriority->setText(QString::number(PriorityField(p)));
}

// ---- "I/O - Konfiguration" ---------------------------------------------------------------

TIOConfigForm::TIOConfigForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("IOConfigForm"));
    setWindowTitle(QStringLiteral("I/O - Konfiguration"));
    setMinimumWidth(732);
    {
        // Both copies are taken under one lock, so they belong to the same state of the
        // configuration. They are made before any button exists that could change the lists.
        std::lock_guard lock(IoKonfigLock());
        SaveIn = std::make_unique<TIOList>(IOInputs());
        SaveOut = std::make_unique<TIOList>(IOOutputs());
    }
    auto* top = new QVBoxLayout(this);
    InputGrid = MakeGrid(this, "InputGrid", true);
    OutPutGrid = MakeGrid(this, "OutPutGrid", false);
    // Builds the same block twice. The lambdas capture `inputs` by value, so each button keeps
    // acting on its own table after the loop has ended.
    for (bool inputs : {true, false}) {
        top->addWidget(new QLabel(inputs ? QStringLiteral("Eingänge der externen SPS : ")
                                         : QStringLiteral("Ausgänge der externen SPS : "),
                                  this));
        top->addWidget(inputs ? InputGrid : OutPutGrid);
        auto* row = new QHBoxLayout();
        const char* suffix = inputs ? "In" : "Out";
        auto* bNew = RowButton(this, row, QStringLiteral("Neu"), (std::string("BNeu") + suffix).c_str());
        auto* bEdit = RowButton(this, row, QStringLiteral("Edit"), (std::string("BEdit") + suffix).c_str());
        auto* bDel = RowButton(this, row, QStringLiteral("Löschen"), (std::string("BLoeschen") + suffix).c_str());
        row->addStretch();
        top->addLayout(row);
        connect(bNew, &QPushButton::clicked, this, [this, inputs] { NewClick(inputs); });
        connect(bEdit, &QPushButton::clicked, this, [this, inputs] { EditClick(inputs); });
        connect(bDel, &QPushButton::clicked, this, [this, inputs] { DeleteClick(inputs); });
        connect(inputs ? InputGrid : OutPutGrid, &QTableWidget::cellDoubleClicked, this,
                [this, inputs] { EditClick(inputs); });
    }
    DialogButtons(this, top, BOk, BCancel, BHelp);
    connect(BOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(BHelp, &QPushButton::clicked, this, [] { ShowHelpContext(18606); });
    // The modal run of the editor is a replaceable function; EditArea needs only its answer, true
    // for accepted, and treats an empty function as a cancelled edit.
    RunEditor = [](TIOConfigHForm& editor) { return editor.exec() == QDialog::Accepted; };
    resize(760, 480);
    Refresh();
}

TIOConfigForm::~TIOConfigForm() = default;

// Rebuilds both tables from the lists. It takes IoKonfigLock itself, so callers close their own
// lock scope before calling it.
void TIOConfigForm::Refresh() {
    std::lock_guard lock(IoKonfigLock());
    Fill(InputGrid, IOInputs());
    Fill(OutPutGrid, IOOutputs());
}

// Edits the area at `index`, or creates one if the index is negative or finds no area. The steps
// are: copy under the lock, edit without it, correct the size, store under the lock again.
void TIOConfigForm::EditArea(bool inputs, int index) {
    TIOList& list = inputs ? IOInputs() : IOOutputs();
    TIOBereich area(list.InOutTyp());
    bool isNew = true;
    {
        std::lock_guard lock(IoKonfigLock());
        if (const TIOBereich* a = index >= 0 ? list.GetIOItem(static_cast<size_t>(index)) : nullptr) {
            area = *a;
            isNew = false;
        } else {
            // A new area starts with the kind that fits its table: brE for inputs, brA for
            // outputs.
            area.IOOpt = inputs ? brE : brA;
        }
    }
    TIOConfigHForm editor(this);
    editor.SetData(area);
    // Leaving here on a cancelled edit keeps the list untouched, since only the local copy was
    // shown.
    if (!RunEditor || !RunEditor(editor)) return;
    editor.GetData(area);
    // The size is made whole before the area enters the list (its warning waits for the
    // user, and the scan's couplings must not wait on the lock meanwhile).
    TIOList corrected(list.InOutTyp());
    // CorrectSizes works on a whole list, so the area is put into a temporary one of the same type
    // and is its item 0 afterwards.
    corrected.Add() = area;
    CorrectSizes(corrected);
    {
        // The scan's couplings read the lists; they change under the lock.
        std::lock_guard lock(IoKonfigLock());
        // The item is looked up again because the lock was free while the editor was open, so a
        // pointer from the first lookup might no longer be valid. If the item is gone, the area is
        // appended.
        TIOBereich* target = isNew ? nullptr : list.GetIOItem(static_cast<size_t>(index));
        if (target == nullptr) target = &list.Add();
        *target = *corrected.GetIOItem(0);
    }
    Refresh();
}

void TIOConfigForm::NewClick(bool inputs) { EditArea(inputs, -1); }

void TIOConfigForm::EditClick(bool inputs) {
    const QTableWidget* g = inputs ? InputGrid : OutPutGrid;
    // currentRow is -1 when nothing is selected, so "Edit" then does the same as "Neu".
    EditArea(inputs, g->currentRow());
}

void TIOConfigForm::DeleteClick(bool inputs) {
    const QTableWidget* g = inputs ? InputGrid : OutPutGrid;
    {
        std::lock_guard lock(IoKonfigLock());
        TIOList& list = inputs ? IOInputs() : IOOutputs();
        // Without a selection nothing is deleted, and the check keeps -1 from becoming a huge
        // size_t.
        if (g->currentRow() >= 0) list.Delete(static_cast<size_t>(g->currentRow()));
    }
    Refresh();
}

void TIOConfigForm::OkClick() {
    // The edits are already in the lists, so accepting only drops the saved copies and tells the
    // main form about the change.
    SaveIn.reset();
    SaveOut.reset();
    platform::MainFormQueue().Post({msg::CmAnlWasModidfied, 0, 0, {}});
    accept();
}

void TIOConfigForm::CancelClick() {
    // The copies exist until OkClick drops them. Both lists are restored under one lock, so the
    // scan's couplings do not see one old and one new list.
    if (SaveIn && SaveOut) {
        std::lock_guard lock(IoKonfigLock());
        IOInputs() = *SaveIn;
        IOOutputs() = *SaveOut;
    }
    reject();
}

// ---- "Externe SPS" -----------------------------------------------------------------------

namespace {
// An entry's position in the table below is also the id of its radio button. The code compares
// with the fixed ids 1, 2, 7 and 8, so inserting or reordering entries means changing those places
// too.
struct TKind {
    const char* Caption;
    int32_t Help;
    bool Enabled;
};
// The radio buttons, their help topics and whether they can be chosen.
const TKind Kinds[] = {
    {"Keine externe SPS", 18601, true},       {"Eigener Treiber", 18603, true},
    {"S7 über MPI", 18611, true},             {"TCP/IP         (-> externe SPS V2.0)", 18660, false},
    {"AB über RSLinx", 18640, false},         {"CoDeSys über Gateway", 18650, false},
    {"S7-PLCSim    (-> externe SPS V2.0)", 18630, false}, {"IBH-SoftSPS S5", 18605, false},
    {"IBH SoftSPS S7", 18605, true},
};
}  // namespace

TExterneSPSForm::TExterneSPSForm(QWidget* owner, TMappedMemoryHooks hooks) : QDialog(owner), FHooks(std::move(hooks)) {
    setObjectName(QStringLiteral("ExterneSPSForm"));
    setWindowTitle(QStringLiteral("Externe SPS"));
    // Offset from the owner's corner: an owner at (50, 40) puts the dialog at (250, 140).
    if (owner) move(owner->geometry().topLeft() + QPoint(200, 100));
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Schnittstelle"), this);
    auto* radios = new QVBoxLayout(group);
    RgSchnittstelle = new QButtonGroup(this);
    int id = 0;
    for (const TKind& k : Kinds) {
        auto* r = new QRadioButton(QString::fromUtf8(k.Caption), group);
        r->setEnabled(k.Enabled);
        // S5 has no S7 communication to reach it by.
        if (id == 7) r->setToolTip(QStringLiteral("IBH SoftSPS S5: über S7-Kommunikation nicht erreichbar"));
        RgSchnittstelle->addButton(r, id++);
        radios->addWidget(r);
    }
    // The kind that is active now.
    const int active = MpiCoupling().Active() ? 2 : IbhCoupling().Active() ? 8 : FHooks.Active && FHooks.Active() ? 1 : 0;
    // The first match wins, in the order MPI, IBH, mapped memory: with both MPI and mapped memory
    // active, button 2 is checked. With none of them active it is button 0.
    RgSchnittstelle->button(active)->setChecked(true);
    top->addWidget(group);
    auto* row = new QHBoxLayout();
    BIoKonfig = RowButton(this, row, QStringLiteral("I/O - Konfiguration"), "BIoKonfig");
    CbMappedMemory = new QCheckBox(QStringLiteral("Mapped Memory"), this);
    CbMappedMemory->setObjectName(QStringLiteral("CbMappedMemory"));
    // A hook that is not set counts as inactive, so the dialog also works with empty hooks.
    CbMappedMemory->setChecked(FHooks.Active && FHooks.Active());
    row->addWidget(CbMappedMemory);
    BParameter = RowButton(this, row, QStringLiteral("Schnittstellen Parameter"), "BParameter");
    top->addLayout(row);
    DialogButtons(this, top, BOk, BCancel, BHelp);
    connect(BIoKonfig, &QPushButton::clicked, this, [this] { IoKonfigClick(); });
    connect(BParameter, &QPushButton::clicked, this, [this] { ParameterClick(); });
    // Connected to clicked, which setChecked does not emit, so MappedMemoryClick can correct the
    // box without calling itself.
    connect(CbMappedMemory, &QCheckBox::clicked, this, [this](bool on) { MappedMemoryClick(on); });
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    // finished comes after OK as well as after "Abbrechen", so the status bar is repainted either
    // way.
    connect(this, &QDialog::finished, this,
            [] { platform::MainFormQueue().Post({msg::CmHptStatusBarPaint, 0, 0, {}}); });
}

// Help follows the selected radio button: id 2 gives 18611. The range check covers checkedId's -1
// for no selection, which gives the topic of the first entry.
int32_t TExterneSPSForm::HelpContext() const {
    const int id = RgSchnittstelle->checkedId();
    return id >= 0 && id < static_cast<int>(std::size(Kinds)) ? Kinds[id].Help : 18601;
}

void TExterneSPSForm::IoKonfigClick() {
    // Only a hint for the own driver; the configuration dialog opens afterwards all the same.
    if (RgSchnittstelle->checkedId() == 1)
        InfoBox("Bei Verwendung eines eigenen Treibers\r\nbraucht keine I/O-Konfiguration angegeben zu werden", 18603);
    TIOConfigForm form(this);
    form.exec();
}

void TExterneSPSForm::ParameterClick() {
    const int id = RgSchnittstelle->checkedId();
    // Two kinds have a parameter window, and both use the same form with a different coupling; for
    // the others a message says so.
    if (id == 2)
        ShowExterneSpsS7Form(this, MpiCoupling());
    else if (id == 8)
        ShowExterneSpsS7Form(this, IbhCoupling());
    else
        InfoBox("Schnittstellen Parameter gibt es für \"S7 über MPI\" und \"IBH SoftSPS S7\".");
}

// Takes effect at the click, not at OK, so "Abbrechen" does not undo it. The hooks are called only
// if the wanted state differs from the current one.
void TExterneSPSForm::MappedMemoryClick(bool checked) {
    const bool active = FHooks.Active && FHooks.Active();
    if (checked && !active) {
        // A missing or failing Open takes the tick back, so the box does not claim a mapping that
        // was not opened.
        if (!FHooks.Open || !FHooks.Open()) {
            CbMappedMemory->setChecked(false);
            return;
        }
    } else if (!checked && active) {
        if (FHooks.Close) FHooks.Close();
    }
    // The box shows what the hook reports after the change, not what the user clicked; without an
    // Active hook it ends up unticked.
    CbMappedMemory->setChecked(FHooks.Active && FHooks.Active());
}

void ShowExterneSPSForm(QWidget* owner, const TMappedMemoryHooks& hooks) {
    TRegIniFile& reg = GetRegIniFile();
    // Counts the openings of this dialog across program runs. A missing entry reads as 0, so the
    // notice appears at the counts 0, 1 and 2 and stays away from 3 on.
    const int32_t shown = reg.ReadInteger("MainWindow", "IOConfig_080724", 0);
    if (shown < 3)
        InfoBox("#110718_0706\r\nDie IO-Konfiguration ist am 24.07.2008 erweitert worden.\r\n"
                "Bitte überprüfen Sie die IO-Konfiguration.\r\n\r\nDiese Meldung wird nur dreimal angezeigt.");
    reg.WriteInteger("MainWindow", "IOConfig_080724", shown + 1);
    TExterneSPSForm form(owner, hooks);
    form.exec();
}

}  // namespace korvex::couplings::ui
