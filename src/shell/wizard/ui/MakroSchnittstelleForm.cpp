/*
 * Shows the interface wizard as one MDI child window with tabbed pages, along with a read-only
 * viewer for source files. The fields are a second copy of W.S: ControlsToSettings pulls them in
 * before an action, SettingsToControls pushes the result back, and FLoading keeps the signals
 * raised by that push from starting a pull. The tables are not copied, as their views sit directly
 * on the models in W.Grids. Button actions that do the wizard's work go through Run or
 * OpenDocument, which show exceptions in an error box. A window hook opens the window in the MDI
 * area remembered at installation.
 */
#include "shell/wizard/ui/MakroSchnittstelleForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

#include "controls/ui/GridWidgets.h"
#include "core/AsciiText.h"
#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/TextCodec.h"
#include "core/platform/WindowHooks.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "core/TextUtils.h"
#include "plc/types/OperandText.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::wizard::ui {

namespace {

namespace fs = std::filesystem;

// std::string holds UTF-8 here, which is what fromStdString and toStdString convert from and to.
// Text in another encoding must be converted before it reaches Q.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S8(const QString& s) { return s.toStdString(); }

// Set by InstallInterfaceWizard and null before that. The hook reads it at the time of the call
// instead of capturing the pointer.
QMdiArea*& Area() {
    static QMdiArea* a = nullptr;
    return a;
}
// The constructor sets this pointer and the destructor clears it. Since the window deletes itself
// on close, null means that no wizard is open.
TMakroSchnittstelleForm*& TheForm() {
    static TMakroSchnittstelleForm* f = nullptr;
    return f;
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* Bold(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The positions of the items are cast straight to TRecAlignment in ControlsToSettings, so their
// order is part of the stored format: Byte 0, Word 1, DWord 2.
QComboBox* AlignCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems({"Byte", "Word", "DWord"});
    return c;
}

// The table model is a child of the view and is freed with it. A grid has one OnCellsChanged
// callback, so a second view on the same grid would take the refresh away from the first.
QTableView* GridView(controls::TavuStringGridModel& grid, QWidget* parent, const QString& name) {
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    auto* model = new TavuGridTableModel(grid, v);
    v->setModel(model);
    // The grid's own row 0 holds the titles.
    grid.OnCellsChanged = [model] { model->Refresh(); };
    v->verticalHeader()->hide();
    // With the Qt headers hidden the titles appear as ordinary cells, and a view row has the same
    // number as the grid row. The drop and transform handlers rely on that.
    v->horizontalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

// 32u << 20 is 33 554 432 bytes, twice the limit for a document.
const platform::FileLimit ViewLimit{32u << 20, "a source file"};

// Hands the drag events of a transfer list's viewport to the window.
class TTransferDrop : public QObject {
public:
    // The filter is a child of the view, so nobody has to keep or delete the object. It is
    // installed on the viewport because a scroll area delivers its drag events there.
    TTransferDrop(QTableView* view, std::function<bool(QDropEvent&, bool drop)> handle)
        : QObject(view), FHandle(std::move(handle)) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
        // Other events return false and take their normal way through the view.
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop) return false;
        // One cast serves the three kinds, as QDragEnterEvent and QDragMoveEvent derive from
        // QDropEvent.
        auto* d = static_cast<QDropEvent*>(e);
        const bool taken = FHandle(*d, e->type() == QEvent::Drop);
        // An enter over no cell (the empty area below the rows) is still taken when the
        // payload is of a kind the list knows, so that the moves over the rows arrive.
        if (taken || (e->type() == QEvent::DragEnter && Known(*d->mimeData()))) d->acceptProposedAction();
        else d->ignore();
        // Returning true ends the handling here for accepted and refused drags alike; the table's
        // own drag code does not see them.
        return true;
    }

private:
    // These formats have to match the ones tested in the handler of MakeTransferPage. With a new
    // kind missing here, an enter over the empty area would be refused.
    static bool Known(const QMimeData& m) {
        return m.hasFormat(QString::fromLatin1(editors::ui::DeklaLineMime)) || m.hasFormat(QString::fromLatin1(editors::BauDragMime)) ||
               m.hasText();
    }
    std::function<bool(QDropEvent&, bool)> FHandle;
};

}  // namespace

// ---- the source viewer -------------------------------------------------------------------

TShowSourceForm::TShowSourceForm(const std::string& file) {
    setObjectName("ShowSourceForm");
    // The window frees itself on close, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 473);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f("Lucida Console");
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(15);
    Memo1->setFont(f);
    l->addWidget(Memo1);
    // The bytes are taken as Windows-1252 and converted to UTF-8 first, otherwise umlauts would be
    // garbled by Q. An exception from the read leaves the constructor and is handled in
    // ShowSourceFile.
    Memo1->setPlainText(Q(platform::Win1252ToUtf8(platform::ReadWholeFile(file, ViewLimit))));
    setWindowTitle(Q(file));
}

// Returns null after showing the error if the viewer cannot be built. A returned window deletes
// itself when closed, so the pointer must not be kept beyond that.
TShowSourceForm* ShowSourceFile(const std::string& name) {
    std::string file = name;
    // Removes one pair of enclosing quotes. The length test keeps a single quote character from
    // being taken for both ends of a pair.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    try {
        auto* f = new TShowSourceForm(file);
        f->show();
        return f;
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return nullptr;
    }
}

// ---- the window --------------------------------------------------------------------------

TMakroSchnittstelleForm::TMakroSchnittstelleForm(QMdiArea* area) : TMDIChildWindow(area, nullptr) {
    setObjectName("MakroSchnittstelleForm");
    setAttribute(Qt::WA_DeleteOnClose);
    TheForm() = this;
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    Pages = new QTabWidget(body);
    Pages->setObjectName("Pages");
    // The page order is used as numbers elsewhere: 2 and 3 are the image pages, 5 and 6 the
    // transfer lists. Inserting a page before them means changing the handler below and
    // UdtErstellenClick. The two "Erstellen" pages are safe to move, as their indices are kept in
    // members.
    Pages->addTab(MakeSteuerungPage(), "Steuerung");
    Pages->addTab(MakeSymbolPage(), "Symboltabelle");
    Pages->addTab(MakeUdtPage(true), "PAE");
    Pages->addTab(MakeUdtPage(false), "PAA");
    Pages->addTab(MakeVorbelegungPage(), "Vorbelegung");
    Pages->addTab(MakeTransferPage(true), "FU-Status");
    Pages->addTab(MakeTransferPage(false), "FU-Order");
    Pages->addTab(MakeOptionsPage(), "Optionen");
    ErstellenMpiPage = Pages->addTab(MakeErstellenMpiPage(), "Erstellen");
    ErstellenMemoryPage = Pages->addTab(MakeErstellenMemoryPage(), "Erstellen");
    layout->addWidget(Pages);
    auto* buttons = new QHBoxLayout;
    BSave = Button("Save", "BSave", body);
    BSaveExit = Button("Save &&  Exit", "BSaveExit", body);
    BClose = Button("Schliessen", "BClose", body);
    auto* help = Button("Hilfe", "BHelp", body);
    buttons->addStretch();
    for (QPushButton* b : {BSave, BSaveExit, BClose, help}) buttons->addWidget(b);
    layout->addLayout(buttons);
    setWidget(body);
    resize(820, 640);
    connect(BSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BSaveExit, &QPushButton::clicked, this, [this] { SaveAndExitClick(); });
    connect(BClose, &QPushButton::clicked, this, [this] { close(); });
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(1740); });
    // Connected after the tabs exist, because adding the first tab already changes the current
    // page while the widgets and indices used here are still unset.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) ShowTotals(true);
        if (i == 5 || i == 6) FillStructCombos();
        if (i == ErstellenMemoryPage) {
            // The folder may have been edited on the first page without an action since, so the
            // fields are pulled before the labels show it.
            ControlsToSettings();
            LFolder1->setText(Q(W.S.DelphiSourceDir));
            LFolder2->setText(Q(W.S.DelphiSourceDir));
        }
    });

    std::string name = "CPU1.xml";
    // The project's ini file can name another document. Without a project, or with an empty
    // project folder, the name stays "CPU1.xml".
    if (Projekt() && !ProjectFolder().empty()) name = TZqIniFile(ProjectFolder()).ReadString("Makro", "InterfaceName", "CPU1.xml");
    // The box is filled before the document opens because saving takes its file name from the box.
    EdDateiName->setEditText(Q(name));
    // Comes after the pages are built: opening ends in SettingsToControls, which writes to
    // controls on nearly every page.
    OpenDocument(name);
    FormCreate();
}

TMakroSchnittstelleForm::~TMakroSchnittstelleForm() {
    // Clears the pointer only if it refers to this window, so that destroying another instance
    // would not unregister the current one.
    if (TheForm() == this) TheForm() = nullptr;
}

QWidget* TMakroSchnittstelleForm::MakeSteuerungPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel("Wenn nur eine Steuerung angebunden wird, muß diese Seite nicht beachtet werden.", page));
    auto* g = new QGroupBox(page);
    auto* gl = new QHBoxLayout(g);
    gl->addWidget(new QLabel("Dateiname", g));
    EdDateiName = new QComboBox(g);
    EdDateiName->setObjectName("EdDateiName");
    EdDateiName->setEditable(true);
    EdDateiName->setMinimumWidth(260);
    gl->addWidget(EdDateiName);
    BChangeDateiName = Button("...", "BChangeDateiName", g);
    gl->addWidget(BChangeDateiName);
    gl->addStretch();
    l->addWidget(g);
    GbDelphiSourceDir = new QGroupBox(page);
    GbDelphiSourceDir->setObjectName("GbDelphiSourceDir");
    auto* dl = new QHBoxLayout(GbDelphiSourceDir);
    dl->addWidget(new QLabel("Delphi Source Dir", GbDelphiSourceDir));
    ComboDelphiSourceDir = new QComboBox(GbDelphiSourceDir);
    ComboDelphiSourceDir->setObjectName("ComboDelphiSourceDir");
    ComboDelphiSourceDir->setEditable(true);
    ComboDelphiSourceDir->setMinimumWidth(360);
    dl->addWidget(ComboDelphiSourceDir);
    auto* dirButton = Button("...", "sBChangeDelphiSourceDir", GbDelphiSourceDir);
    dl->addWidget(dirButton);
    l->addWidget(GbDelphiSourceDir);
    l->addStretch();
    connect(BChangeDateiName, &QPushButton::clicked, this, [this] {
        platform::TFileDialogRequest r;
        r.InitialDir = ProjectFolder();
        r.FileName = S8(EdDateiName->currentText());
        r.DefaultExt = "xml";
        r.Filter = "XML-Makros (*.xml)|*.xml|Alle Dateien (*.*)|*.*";
        const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, r);
        // No chosen file means the dialog was cancelled; box and document stay as they are.
        if (files.empty()) return;
        const std::string current = fs::path(S8(EdDateiName->currentText())).filename().string();
        // The question comes before the box gets the new name, because SaveClick reads the box to
        // decide which document to write.
        if (ShowMessageBox(current + " speichern?", mtConfirmation, mbYesNo) == mrYes) SaveClick();
        // Only the file-name part of the choice is used; its directory is dropped.
        const std::string chosen = fs::path(files.front()).filename().string();
        EdDateiName->setEditText(Q(chosen));
        OpenDocument(chosen);
    });
    connect(dirButton, &QPushButton::clicked, this, [this] {
        std::string folder = S8(ComboDelphiSourceDir->currentText());
        std::error_code ec;
        // With an error code, a mistyped path yields false instead of an exception. The directory
        // dialog then starts with an empty path.
        if (!fs::is_directory(folder, ec)) folder.clear();
        if (!platform::ChooseDirectory("S7-AWL-Quellen Import Verzeichnis festlegen", folder)) return;
        ComboDelphiSourceDir->setEditText(Q(folder));
        // Written to the settings directly as well, so the folder is current there without waiting
        // for the next pull.
        W.S.DelphiSourceDir = folder;
    });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeSymbolPage() {
    auto* scroll = new QScrollArea;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // One row counter runs through headings and panels; the last widget of a row advances it.
    int row = 0;
    auto heading = [&](const QString& text) { grid->addWidget(Bold(text, page), row++, 0, 1, 5); };
    grid->addWidget(new QLabel("Symbol", page), row, 0);
    grid->addWidget(new QLabel("Adresse", page), row, 2);
    grid->addWidget(new QLabel("Kommentar", page), row++, 3);
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        // The headings depend on the panels following each other in enum order. Each comparison
        // puts its heading in front of the first panel of a group.
        if (p == spUdtPae) heading("Bausteine für beide Seiten  :");
        if (p == spDbQ) heading("Vorbelegungs- DB nur in Korvex :");
        if (p == spFcQ) heading("Funktionen auf Korvex-Seite :");
        if (p == spS7ZqSps) {
            // Kept in a member, unlike the other headings, because ApplySwitches hides it together
            // with the S7 rows.
            S7Heading = Bold("Funktionen auf S7-Seite :", page);
            grid->addWidget(S7Heading, row++, 0, 1, 5);
        }
        TSymPanelWidgets& w = SymPanels[static_cast<std::size_t>(p)];
        const QString key = Q(SymPanelDef(p).Key);
        w.Symbol = new QLineEdit(page);
        w.Symbol->setObjectName("Symbol_" + key);
        w.Kind = new QLabel(Q(KindLabel(SymPanelDef(p).Kind)), page);
        w.Number = new QLineEdit(page);
        w.Number->setObjectName("Adresse_" + key);
        w.Number->setMaximumWidth(60);
        w.Comment = new QLineEdit(page);
        w.Comment->setObjectName("Kommentar_" + key);
        w.Comment->setMinimumWidth(350);
        w.Eintragen = Button("Manuell", "Eintragen_" + key, page);
        grid->addWidget(w.Symbol, row, 0);
        grid->addWidget(w.Kind, row, 1);
        grid->addWidget(w.Number, row, 2);
        grid->addWidget(w.Comment, row, 3);
        grid->addWidget(w.Eintragen, row++, 4);
        connect(w.Symbol, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires for setText. Without this test, the first name set by
            // SettingsToControls would sync the fixed rows and labels while the remaining fields
            // still show old values.
            if (FLoading) return;
            ControlsToSettings();
            // The symbol names also appear in the fixed rows of the transfer lists and on other
            // pages, so a typed name is passed on with every keystroke.
            W.SyncFixedRows();
            UpdateLabels();
        });
        connect(w.Eintragen, &QPushButton::clicked, this, [this, p] {
            // Pulls what was typed into number and comment too, since those two fields have no
            // change handler.
            ControlsToSettings();
            Run([this, p] { W.SymTabMakroEintragen(p); });
        });
    }
    auto* defaults = new QHBoxLayout;
    for (int32_t n = 1; n <= 4; ++n) {
        BDefault[static_cast<std::size_t>(n - 1)] = Button(QString("Default PLC %1").arg(n), QString("BDefault%1").arg(n), page);
        defaults->addWidget(BDefault[static_cast<std::size_t>(n - 1)]);
        connect(BDefault[static_cast<std::size_t>(n - 1)], &QPushButton::clicked, this, [this, n] { DefaultPlcClick(n); });
    }
    grid->addLayout(defaults, row, 0, 1, 5);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    return scroll;
}

QWidget* TMakroSchnittstelleForm::MakeUdtPage(bool inputs) {
    // u refers to the member Pae or Paa, not to a local object. That is why the lambdas below may
    // capture it by reference and run long after this function has returned.
    TUdtPanelWidgets& u = inputs ? Pae : Paa;
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* panel = new QGroupBox(page);
    auto* g = new QGridLayout(panel);
    u.Symbol = new QLabel(panel);
    u.Symbol->setObjectName(inputs ? "UepPAE_Symbol" : "UepPAA_Symbol");
    u.Area = new QLabel(panel);
    QFont big = u.Area->font();
    big.setPointSize(12);
    big.setBold(true);
    u.Area->setFont(big);
    u.Start = new QLineEdit(panel);
    u.Start->setObjectName(inputs ? "UepPAE_Start" : "UepPAA_Start");
    u.Ende = new QLineEdit(panel);
    u.Ende->setObjectName(inputs ? "UepPAE_Ende" : "UepPAA_Ende");
    u.Ausfuellen = new QCheckBox("Ausfüllen", panel);
    u.Ausfuellen->setObjectName(inputs ? "UepPAE_Ausfuellen" : "UepPAA_Ausfuellen");
    u.Alignment = AlignCombo(panel, inputs ? "UepPAE_Ausrichtung" : "UepPAA_Ausrichtung");
    u.MinSize = AlignCombo(panel, inputs ? "UepPAE_MinSize" : "UepPAA_MinSize");
    u.Offset = new QLineEdit(panel);
    u.Luecke = new QLineEdit(panel);
    u.FirstUse = new QLabel("Erste Adr. ", panel);
    u.LastUse = new QLabel("Letzte Adr.", panel);
    u.Erstellen = Button("Manuell (Test)", inputs ? "UepPAE_Erstellen" : "UepPAA_Erstellen", panel);
    g->addWidget(new QLabel(inputs ? "UDT Prozessabbild Eingänge" : "UDT Prozessabbild Ausgänge", panel), 0, 0);
    g->addWidget(u.Symbol, 1, 0);
    g->addWidget(u.Area, 1, 1);
    g->addWidget(new QLabel("Start", panel), 0, 2);
    g->addWidget(u.Start, 1, 2);
    g->addWidget(new QLabel("Ende", panel), 0, 3);
    g->addWidget(u.Ende, 1, 3);
    g->addWidget(u.Ausfuellen, 1, 4);
    g->addWidget(u.FirstUse, 2, 2);
    g->addWidget(u.LastUse, 2, 3);
    g->addWidget(new QLabel("Ausrichtung", panel), 3, 0);
    g->addWidget(u.Alignment, 3, 1);
    g->addWidget(new QLabel("Min. Größe", panel), 3, 2);
    g->addWidget(u.MinSize, 3, 3);
    g->addWidget(new QLabel("Offset ZQ-SPS", panel), 4, 0);
    g->addWidget(u.Offset, 4, 1);
    g->addWidget(new QLabel("Min. Lücke (Bytes)", panel), 4, 2);
    g->addWidget(u.Luecke, 4, 3);
    g->addWidget(u.Erstellen, 1, 5);
    l->addWidget(panel);
    u.Grid = GridView(inputs ? W.Grids.PaeSegments : W.Grids.PaaSegments, page,
                      inputs ? "MakroSchnittstellePAEGrid" : "MakroSchnittstellePAAGrid");
    l->addWidget(u.Grid);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel("Anzahl Einträge", page));
    u.Anzahl = new QLabel(page);
    u.Anzahl->setObjectName(inputs ? "PAE_Anzahl" : "PAA_Anzahl");
    totals->addWidget(u.Anzahl);
    totals->addWidget(new QLabel("Summe in Bytes", page));
    u.Summe = new QLabel(page);
    u.Summe->setObjectName(inputs ? "PAE_Summe" : "PAA_Summe");
    totals->addWidget(u.Summe);
    totals->addStretch();
    l->addLayout(totals);
    // The box follows the end text: "127" enables it and, when check is true, ticks it; "auto" or
    // "-1" disables and clears it.
    auto fillRule = [this, &u](bool check) {
        const bool on = FillEnabledFor(S8(u.Ende->text()));
        u.Ausfuellen->setEnabled(on);
        if (!on) u.Ausfuellen->setChecked(false);
        else if (check) u.Ausfuellen->setChecked(true);
    };
    // textEdited fires for typing only. With textChanged, loading a document with a numeric end
    // would tick the box over the stored choice.
    connect(u.Ende, &QLineEdit::textEdited, this, [fillRule] { fillRule(true); });
    // On leaving the field, an end that keeps the box disabled is replaced, so "-1" and "abc" both
    // turn into "auto".
    connect(u.Ende, &QLineEdit::editingFinished, this, [&u] {
        if (!u.Ausfuellen->isEnabled()) u.Ende->setText("auto");
    });
    connect(u.Erstellen, &QPushButton::clicked, this, [this, inputs] { UdtErstellenClick(inputs); });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeVorbelegungPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* db = new QGroupBox("DB Vorbelegung (z.B. Motorschutzschalter)", page);
    auto* dl = new QGridLayout(db);
    // The labels on this page are filled by UpdateLabels from the symbol entries; nothing is
    // edited here.
    DbQSymbol = new QLabel(db);
    DbQUdt = new QLabel(db);
    DbQErstellen = Button("Manuell (Test)", "DepDbQ_Erstellen", db);
    dl->addWidget(DbQSymbol, 0, 0);
    dl->addWidget(new QLabel("Verwendeter UDT: ", db), 0, 1);
    dl->addWidget(DbQUdt, 0, 2);
    dl->addWidget(DbQErstellen, 0, 3);
    auto* fc = new QGroupBox("FC Vorbelegungen (z.B. Motorschutzschalter)", page);
    auto* fl = new QGridLayout(fc);
    FcQSymbol = new QLabel(fc);
    FcQDbQ = new QLabel(fc);
    FcQDbZq = new QLabel(fc);
    FcQErstellen = Button("Manuell (Test)", "FepQ_Erstellen", fc);
    fl->addWidget(FcQSymbol, 0, 0);
    fl->addWidget(new QLabel("Vorbelegungs-DB      :", fc), 0, 1);
    fl->addWidget(FcQDbQ, 0, 2);
    fl->addWidget(new QLabel("DB Eingänge -> SPS:", fc), 1, 1);
    fl->addWidget(FcQDbZq, 1, 2);
    fl->addWidget(FcQErstellen, 0, 3);
    l->addWidget(db);
    l->addWidget(fc);
    l->addStretch();
    connect(DbQErstellen, &QPushButton::clicked, this, [this] { DbQErstellenClick(); });
    connect(FcQErstellen, &QPushButton::clicked, this, [this] { FcQErstellenClick(); });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeTransferPage(bool inputs) {
    TTransferPageWidgets& t = inputs ? Eingaenge : Ausgaenge;
    auto& grid = inputs ? W.Grids.Eingaenge : W.Grids.Ausgaenge;
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    t.Grid = GridView(grid, page, inputs ? "NsgEingaenge" : "NsgAusgaenge");
    l->addWidget(t.Grid);
    l->addWidget(new QLabel("Mit Drag & Drop Strukturen oder einzelne Werte aus verschiedenen  Quell-/Ziel-DBs eintragen.", page));
    auto* add = new QHBoxLayout;
    t.Structs = new QComboBox(page);
    t.Structs->setObjectName(inputs ? "StructsEing" : "StructsAusg");
    t.Structs->setMinimumWidth(200);
    t.AddAll = Button("Alle Daten mit diesem Name hinzufügen", "AddAll", page);
    add->addWidget(t.Structs);
    add->addWidget(t.AddAll);
    add->addStretch();
    l->addLayout(add);
    auto* b = new QHBoxLayout;
    t.Clear = Button("Alle löschen", "Clear", page);
    t.Sort = Button("Sortieren", "Sort", page);
    t.PlcNames = Button("SPS-Name wie ZQ-Name", "PlcNames", page);
    t.Transform = Button("Transform-UDT für alle Zeilen dieser Art übernehmen", "Transform", page);
    t.Replace = Button("Suche und ersetze (SPS-Spalte)", "Replace", page);
    for (QPushButton* x : {t.Clear, t.Sort, t.PlcNames, t.Transform, t.Replace}) b->addWidget(x);
    l->addLayout(b);
    // A pointer is captured by value in the handlers; it leads to the model in W.Grids, which does
    // not move while the window exists.
    auto* g = &grid;
    new TTransferDrop(t.Grid, [this, inputs, &t](QDropEvent& d, bool drop) {
        // The position is in viewport coordinates, as the filter sits on the viewport, and indexAt
        // expects exactly those.
        const QModelIndex at = t.Grid->indexAt(d.position().toPoint());
        const bool line = d.mimeData()->hasFormat(QString::fromLatin1(editors::ui::DeklaLineMime));
        const QString blockMime = QString::fromLatin1(editors::BauDragMime);
        // While a usable payload hovers, the wizard comes in front of the other MDI windows, so
        // the rest of the list can be reached. This happens before the cell test, so the empty
        // area below the rows works too.
        if (!drop && (line || d.mimeData()->hasText() || d.mimeData()->hasFormat(blockMime))) raise();
        // Outside the cells there is no row to fill, so neither a move nor a drop is taken.
        if (!at.isValid()) return false;
        // The block format is tested before the text, because a drag can carry several formats at
        // once and the more specific one should decide.
        if (d.mimeData()->hasFormat(blockMime)) {
            const auto block = editors::ReadBauDragData(d.mimeData()->data(blockMime).toStdString());
            // Block data that cannot be read gives no value, and the drag is refused.
            return block && DropBlockOnTransferList(inputs, at.column(), at.row(), *block, drop);
        }
        return DropOnTransferList(inputs, at.column(), at.row(), S8(d.mimeData()->text()), line, drop);
    });
    connect(t.AddAll, &QPushButton::clicked, this, [this, g, &t] {
        const std::string name = S8(t.Structs->currentText());
        if (name.empty()) return;
        TStringList names;
        DbList().ListAllDataWithName(name, names);
        // Sorted before they are added, so the new names arrive in byte order whatever order the
        // DB list supplies.
        std::sort(names.begin(), names.end());
        g->AddVollQualNames(1, names);
        W.SyncFixedRows();
    });
    connect(t.Clear, &QPushButton::clicked, this, [this, g] {
        g->ClearAll();
        // As with the other handlers that add, clear or sort rows, the fixed rows are synced
        // afterwards.
        W.SyncFixedRows();
    });
    connect(t.Sort, &QPushButton::clicked, this, [this, g] {
        g->Sort(1);
        g->CleanUp();
        W.SyncFixedRows();
    });
    connect(t.PlcNames, &QPushButton::clicked, this, [g] { g->SPS_Names_wie_ZQ_Names(); });
    connect(t.Transform, &QPushButton::clicked, this, [this, g, &t] {
        const int row = t.Grid->currentIndex().row();
        // Rows 0 to 3 are the fixed ones. With no current cell the row is -1, which this test
        // turns away as well.
        if (row < TransferFixedRows) return;
        W.CopyTransformUdtToSameTypes(*g, row);
    });
    connect(t.Replace, &QPushButton::clicked, this, [g, page] {
        bool ok = false;
        const QString from = QInputDialog::getText(page, "Suche und ersetze (SPS-Spalte)", "Suchen nach:", QLineEdit::Normal, {}, &ok);
        if (!ok || from.isEmpty()) return;
        const QString to = QInputDialog::getText(page, "Suche und ersetze (SPS-Spalte)", "Ersetzen durch:", QLineEdit::Normal, {}, &ok);
        // Column 3 is the name in the SPS. An empty replacement is allowed and removes the
        // searched text, while cancelling either question changes nothing.
        if (ok) g->Replace(3, S8(from), S8(to));
    });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeOptionsPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* rg = new QGroupBox("Schnittstellen IO-Konfiguration aktualisieren", page);
    auto* rl = new QVBoxLayout(rg);
    RgSchnittAktualisieren = new QButtonGroup(rg);
    const char* items[6] = {"Schnittstellen manuell einrichten", "MPI-Schnittstelle automatisch",
                            "V2.0 Schnittstelle Kanal 1 automatisch", "V2.0 Schnittstelle Kanal 2 automatisch",
                            "V2.0 Schnittstelle Kanal 3 automatisch", "V2.0 Schnittstelle Kanal 4 automatisch"};
    // The button id is the IoKonfig value. The captions count channels from 1 and the stored flags
    // from 0: id 2 reads "Kanal 1" and is saved as "IO-Konfig_Ch0".
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(items[i], rg);
        r->setObjectName(QString("RgSchnittAktualisieren%1").arg(i));
        RgSchnittAktualisieren->addButton(r, i);
        rl->addWidget(r);
    }
    l->addWidget(rg);
    cbWandelUdtInStruct = new QCheckBox("Wandele UDTs in STRUCTs", page);
    cbDataUndFuncEinAwl = new QCheckBox("Daten und Funktionen in EINER *.awl Quelle", page);
    CbOb2Ob3Automatisch = new QCheckBox("Automatisch in OB2 und OB3 eintragen", page);
    cbAutoOpenBlocks = new QCheckBox("Erstellte Bausteine automatisch öffnen", page);
    cbFullS7_AWL = new QCheckBox("Vollständige AWL-Quellen erzeugen ", page);
    cbWandelUdtInStruct->setObjectName("cbWandelUdtInStruct");
    cbDataUndFuncEinAwl->setObjectName("cbDataUndFuncEinAwl");
    CbOb2Ob3Automatisch->setObjectName("CbOb2Ob3Automatisch");
    cbAutoOpenBlocks->setObjectName("cbAutoOpenBlocks");
    cbFullS7_AWL->setObjectName("cbFullS7_AWL");
    for (QCheckBox* c : {cbWandelUdtInStruct, cbDataUndFuncEinAwl, CbOb2Ob3Automatisch, cbAutoOpenBlocks, cbFullS7_AWL})
        l->addWidget(c);
    auto* note = new QLabel(
        "Mit dieser Option enthalten die erzeugten Quellen alle DBs, die für eine vollständige Schnittstelle nötig sind: "
        "nach dem Import sind alle in Korvex verwendeten DBs im S7-Programm in genau derselben Form vorhanden. "
        "Ordnet das S7-Programm seine Daten anders an, ist es besser, nur den Kern der Schnittstelle zu importieren.",
        page);
    note->setWordWrap(true);
    l->addWidget(note);
    l->addStretch();
    // clicked reports user actions only. When the box is set by the program, SettingsToControls
    // calls ApplySwitches itself.
    connect(cbDataUndFuncEinAwl, &QCheckBox::clicked, this, [this] { ApplySwitches(); });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeErstellenMpiPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(Bold("Dateien zur Erstellung der Schnittstelle komplett erstellen", page));
    auto* text = new QLabel(
        "Hiermit werden alle für die Übertragung notwendigen UDTs, DBs und FCs erzeugt. Die Quellen für die SPS und die "
        "Symboltabelle liegen im Projektordner und heissen",
        page);
    text->setWordWrap(true);
    l->addWidget(text);
    const char* captions[4] = {"für die Symboltabelle :", "für die AWL-Quellen   :", "für die AWL-Quellen   :",
                               "für die AWL-Quellen   :"};
    // Row 0 is the symbol table, 1 the data source, 2 the function source and 3 the joined source.
    // UpdateLabels fills them in this order, and ApplySwitches shows either 1 and 2 or only 3.
    for (int i = 0; i < 4; ++i) {
        auto* row = new QWidget(page);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addWidget(new QLabel(captions[i], row));
        FileLabels[static_cast<std::size_t>(i)] = new QLabel(row);
        FileLabels[static_cast<std::size_t>(i)]->setObjectName(QString("LFile%1").arg(i));
        rl->addWidget(FileLabels[static_cast<std::size_t>(i)]);
        rl->addStretch();
        ShowButtons[static_cast<std::size_t>(i)] = Button("Show", QString("BShow%1").arg(i), row);
        rl->addWidget(ShowButtons[static_cast<std::size_t>(i)]);
        FileRows[static_cast<std::size_t>(i)] = row;
        l->addWidget(row);
        connect(ShowButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The name is read at the click, so the button follows a change of document.
            const std::string label = S8(FileLabels[static_cast<std::size_t>(i)]->text());
            std::string file = label;
            // UpdateLabels puts the names in quotes, and these must go before the name is joined
            // to the project folder. The length test covers a label that is still empty.
            if (file.size() >= 2 && file.front() == '"') file = file.substr(1, file.size() - 2);
            ShowSourceFile((fs::path(ProjectFolder()) / file).string());
        });
    }
    BErstellen = Button("Erstellen", "DsepZq_Sps_Erstellen", page);
    l->addWidget(BErstellen, 0, Qt::AlignRight);
    l->addStretch();
    connect(BErstellen, &QPushButton::clicked, this, [this] { ErstellenClick(); });
    return page;
}

QWidget* TMakroSchnittstelleForm::MakeErstellenMemoryPage() {
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(Bold("Eingänge von Korvex -> Memory -> Delphi/C++", page), 0, 0, 1, 3);
    LFolder1 = new QLabel(page);
    l->addWidget(LFolder1, 1, 0);
    l->addWidget(new QLabel("KorvexInU.pas", page), 1, 1);
    BShowIn = Button("Show", "BShowIn", page);
    l->addWidget(BShowIn, 1, 2);
    BDelphiIn = Button("Erstellen", "DsepZq_Delphi_Erstellen", page);
    l->addWidget(BDelphiIn, 1, 3);
    l->addWidget(Bold("Ausgänge von Delphi/C++ -> Memory -> Korvex", page), 2, 0, 1, 3);
    LFolder2 = new QLabel(page);
    l->addWidget(LFolder2, 3, 0);
    l->addWidget(new QLabel("KorvexOutU.pas", page), 3, 1);
    BShowOut = Button("Show", "BShowOut", page);
    l->addWidget(BShowOut, 3, 2);
    BDelphiOut = Button("Erstellen", "DsepDelphi_Zq_Erstellen", page);
    l->addWidget(BDelphiOut, 3, 3);
    l->setRowStretch(4, 1);
    connect(BDelphiIn, &QPushButton::clicked, this, [this] { DelphiErstellenClick(true); });
    connect(BDelphiOut, &QPushButton::clicked, this, [this] { DelphiErstellenClick(false); });
    // The folder comes from the settings at the time of the click; switching to this page has
    // pulled it from the first page.
    connect(BShowIn, &QPushButton::clicked, this, [this] { ShowSourceFile((fs::path(W.S.DelphiSourceDir) / "KorvexInU.pas").string()); });
    connect(BShowOut, &QPushButton::clicked, this, [this] { ShowSourceFile((fs::path(W.S.DelphiSourceDir) / "KorvexOutU.pas").string()); });
    return page;
}

// Returns at once during a push, when the controls are a mixture of old and new values.
// S7FCsErzeugen and ConnType have no control on these pages and keep their values.
void TMakroSchnittstelleForm::ControlsToSettings() {
    if (FLoading) return;
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        const TSymPanelWidgets& w = SymPanels[static_cast<std::size_t>(p)];
        W.S.Sym[static_cast<std::size_t>(p)] = {S8(w.Symbol->text()), S8(w.Number->text()), S8(w.Comment->text())};
    }
    for (const bool inputs : {true, false}) {
        const TUdtPanelWidgets& u = inputs ? Pae : Paa;
        TUdtRange& r = inputs ? W.S.Pae : W.S.Paa;
        r.Start = S8(u.Start->text());
        r.Ende = S8(u.Ende->text());
        r.Ausfuellen = u.Ausfuellen->isChecked();
        // currentIndex is -1 when nothing is selected; max turns that into 0, Byte.
        r.RecAlignment = static_cast<TRecAlignment>(std::max(0, u.Alignment->currentIndex()));
        r.MinSize = static_cast<TRecAlignment>(std::max(0, u.MinSize->currentIndex()));
        r.Offset = S8(u.Offset->text());
        r.Luecke = S8(u.Luecke->text());
    }
    W.S.Options.WandelUdtInStruct = cbWandelUdtInStruct->isChecked();
    W.S.Options.DataUndFuncEinAwl = cbDataUndFuncEinAwl->isChecked();
    W.S.Options.Ob2Ob3Automatisch = CbOb2Ob3Automatisch->isChecked();
    W.S.Options.AutoOpenBlocks = cbAutoOpenBlocks->isChecked();
    W.S.Options.FullSps = cbFullS7_AWL->isChecked();
    // Without a checked button the id is -1, which becomes 0, the manual choice.
    W.S.IoKonfig = std::max(0, RgSchnittAktualisieren->checkedId());
    W.S.DelphiSourceDir = S8(ComboDelphiSourceDir->currentText());
}

// The handlers are held off until the fields are complete; then the fixed rows, labels and
// visibility are brought up to date once instead of per field.
void TMakroSchnittstelleForm::SettingsToControls() {
    FLoading = true;
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        const TSymPanelWidgets& w = SymPanels[static_cast<std::size_t>(p)];
        const TSymEntry& e = W.S.Sym[static_cast<std::size_t>(p)];
        w.Symbol->setText(Q(e.Symbol));
        w.Number->setText(Q(e.Adresse));
        w.Comment->setText(Q(e.Kommentar));
    }
    for (const bool inputs : {true, false}) {
        const TUdtPanelWidgets& u = inputs ? Pae : Paa;
        const TUdtRange& r = inputs ? W.S.Pae : W.S.Paa;
        u.Start->setText(Q(r.Start));
        u.Ende->setText(Q(r.Ende));
        // Typing rules do not run here, so the enabled state is derived from the loaded end text
        // and the tick is taken as stored.
        u.Ausfuellen->setEnabled(FillEnabledFor(r.Ende));
        u.Ausfuellen->setChecked(r.Ausfuellen);
        // The document may hold values up to 3 but the list ends at index 2, so a 3 is shown as
        // DWord.
        u.Alignment->setCurrentIndex(std::min<int>(2, r.RecAlignment));
        u.MinSize->setCurrentIndex(std::min<int>(2, r.MinSize));
        u.Offset->setText(Q(r.Offset));
        // Shows the number that will take effect: a gap text that is not an integer appears as
        // 1000.
        u.Luecke->setText(QString::number(LueckeValue(r.Luecke)));
        u.Area->setText(Q(TrimBlanks(OptToStr(inputs ? E__Opt : A__Opt))));
    }
    cbWandelUdtInStruct->setChecked(W.S.Options.WandelUdtInStruct);
    cbDataUndFuncEinAwl->setChecked(W.S.Options.DataUndFuncEinAwl);
    CbOb2Ob3Automatisch->setChecked(W.S.Options.Ob2Ob3Automatisch);
    cbAutoOpenBlocks->setChecked(W.S.Options.AutoOpenBlocks);
    cbFullS7_AWL->setChecked(W.S.Options.FullSps);
    // button returns null for an id outside 0 to 5, and the selection then stays as it was.
    if (QAbstractButton* b = RgSchnittAktualisieren->button(W.S.IoKonfig)) b->setChecked(true);
    ComboDelphiSourceDir->setEditText(Q(W.S.DelphiSourceDir));
    // Must be cleared before the calls below; from here on, changes in the fields count as user
    // input again.
    FLoading = false;
    W.SyncFixedRows();
    UpdateLabels();
    ApplySwitches();
}

// Works from W.S and not from the fields, so typed text has to be pulled with ControlsToSettings
// before this call.
void TMakroSchnittstelleForm::UpdateLabels() {
    const auto& s = W.S.Sym;
    Pae.Symbol->setText(Q(s[spUdtPae].Symbol));
    Paa.Symbol->setText(Q(s[spUdtPaa].Symbol));
    DbQSymbol->setText(Q(s[spDbQ].Symbol));
    DbQUdt->setText(Q(s[spUdtPae].Symbol));
    FcQSymbol->setText(Q(s[spFcQ].Symbol));
    FcQDbQ->setText(Q(s[spDbQ].Symbol));
    FcQDbZq->setText(Q(s[spDbEing].Symbol));
    for (const bool inputs : {true, false}) {
        int32_t first = 0, last = 0;
        W.FirstLastAdr(inputs, first, last);
        (inputs ? Pae : Paa).FirstUse->setText("Erste Adr. " + QString::number(first));
        (inputs ? Pae : Paa).LastUse->setText("Letzte Adr. " + QString::number(last));
    }
    // File names and caption are derived from the document. With none open, the last texts stay.
    if (W.Doc.IsOpen()) {
        FileLabels[0]->setText(Q("\"" + W.SymbFile() + "\""));
        FileLabels[1]->setText(Q("\"" + W.DataFile() + "\""));
        FileLabels[2]->setText(Q("\"" + W.FuncFile() + "\""));
        FileLabels[3]->setText(Q("\"" + W.DafuFile() + "\""));
        setWindowTitle(Q(W.Caption()));
    }
}

// Combines two independent choices: the check box decides between joined and separate sources, and
// the interface type in W.S decides between the MPI and the memory parts. It only changes
// visibility, so it can be repeated freely.
void TMakroSchnittstelleForm::ApplySwitches() {
    const bool joined = cbDataUndFuncEinAwl->isChecked();
    FileRows[1]->setVisible(!joined);
    FileRows[2]->setVisible(!joined);
    FileRows[3]->setVisible(joined);
    const bool memory = W.S.ConnType == ctMemory;
    // Both pages carry the title "Erstellen"; since one is hidden whenever the other is shown, the
    // user sees a single one.
    Pages->setTabVisible(ErstellenMpiPage, !memory);
    Pages->setTabVisible(ErstellenMemoryPage, memory);
    GbDelphiSourceDir->setVisible(memory);
    S7Heading->setVisible(!memory);
    for (int32_t p : {spS7ZqSps, spS7SpsZq}) {
        const TSymPanelWidgets& w = SymPanels[static_cast<std::size_t>(p)];
        // The rows of the grid layout have no widget of their own, so the five parts of each S7
        // row are hidden one by one.
        for (QWidget* x : std::initializer_list<QWidget*>{w.Symbol, w.Kind, w.Number, w.Comment, w.Eintragen}) x->setVisible(!memory);
    }
}

void TMakroSchnittstelleForm::ShowTotals(bool inputs) {
    int32_t count = 0, bytes = 0;
    TUdtPanelWidgets& u = inputs ? Pae : Paa;
    // When no totals are available, the labels keep their last numbers.
    if (!W.SegmentTotals(inputs, count, bytes)) return;
    u.Anzahl->setText(QString::number(count));
    u.Summe->setText(QString::number(bytes));
}

void TMakroSchnittstelleForm::FillStructCombos() {
    W.CheckDbFiles();
    TStringList names;
    DbList().ListAllData(names);
    // The set sorts the names and removes duplicates, such as the same structure name found in
    // several DBs.
    std::set<std::string> sorted;
    for (const std::string& n : names)
        if (!n.empty()) sorted.insert(n);
    for (QComboBox* c : {Eingaenge.Structs, Ausgaenge.Structs}) {
        // Clearing the list loses the selection, so the text is remembered and selected again. If
        // that name is gone, the first entry stays selected.
        const QString keep = c->currentText();
        c->clear();
        for (const std::string& n : sorted) c->addItem(Q(n));
        c->setCurrentText(keep);
    }
}

// Reports a std::exception and then returns normally, so the statements after Run are executed
// after a failure too. The click handlers use this to refresh the fields either way.
void TMakroSchnittstelleForm::Run(const std::function<void()>& what) {
    try {
        what();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TMakroSchnittstelleForm::OpenDocument(const std::string& name) {
    try {
        // Takes typed values into W.S while the old document is still open. SaveClick closes the
        // document first and thereby skips this step.
        if (W.Doc.IsOpen()) ControlsToSettings();
        W.OpenDocument(name);
        // Not reached if opening throws; the fields then go on showing what they showed before.
        SettingsToControls();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TMakroSchnittstelleForm::SaveDocument() {
    ControlsToSettings();
    // The name is passed as typed in the box. The labels are refreshed afterwards because they
    // depend on the document's file name.
    Run([this] { W.SaveDocument(S8(EdDateiName->currentText())); });
    UpdateLabels();
}

void TMakroSchnittstelleForm::SaveClick() {
    const std::string name = S8(EdDateiName->currentText());
    // Compares normalised names: with "CPU1.xml" open, typing "CPU1" still means the same document
    // and is saved directly.
    if (W.Doc.IsOpen() && DocumentFileName(name) == W.Doc.FileName()) {
        SaveDocument();
        return;
    }
    // Another name: that document is opened (or started) first, the open one not written.
    W.Doc.Close();
    // With the old document closed, its field values are not pulled here. Opening fills the
    // controls from the other document, and the save then pulls and writes those.
    OpenDocument(name);
    SaveDocument();
}

void TMakroSchnittstelleForm::SaveAndExitClick() {
    SaveDocument();
    // close runs through closeEvent, which asks about saving if W.Saved is still false.
    close();
}

void TMakroSchnittstelleForm::DefaultPlcClick(int32_t n) {
    if (ShowMessageBox("Möchten Sie wirklich alle eigenen Änderungen \r\nan den Symboltabellen-Einträgen verwerfen?",
                       mtConfirmation, mbYesNo) != mrYes)
        return;
    // The push at the end rewrites the fields on the other pages as well. Without this pull, edits
    // made there would be lost along with the symbol entries.
    ControlsToSettings();
    Run([this, n] { W.DefaultPlc(n); });
    SettingsToControls();
}

void TMakroSchnittstelleForm::ErstellenClick() {
    ControlsToSettings();
    Run([this] { W.AllesErstellen(); });
    // Runs even if the creation stopped with an error, so the fields show whatever state W.S was
    // left in.
    SettingsToControls();
    ShowTotals(true);
    ShowTotals(false);
}

void TMakroSchnittstelleForm::UdtErstellenClick(bool inputs) {
    ControlsToSettings();
    Run([this, inputs] {
        try {
            W.MakeProcessImageUdt(inputs);
        } catch (const EBigAndOddAndNotByteAligned&) {
            // Brings the page with the affected grid to the front before the message appears; 2 is
            // PAE and 3 is PAA.
            Pages->setCurrentIndex(inputs ? 2 : 3);
            SettingsToControls();
            // Passed on to Run, which shows the message. Swallowed here, the user would see a page
            // change without a reason.
            throw;
        }
    });
    SettingsToControls();
    ShowTotals(inputs);
}

void TMakroSchnittstelleForm::DbQErstellenClick() {
    // The labels on this page mirror the symbol page, so the names and numbers typed there are
    // pulled before the DB is made.
    ControlsToSettings();
    Run([this] { W.DepDbQErstellen(); });
}

void TMakroSchnittstelleForm::FcQErstellenClick() {
    ControlsToSettings();
    Run([this] { W.FepQErstellen(); });
}

void TMakroSchnittstelleForm::DelphiErstellenClick(bool inputs) {
    ControlsToSettings();
    Run([this, inputs] { W.IntfDelphiErstellen(inputs); });
    SettingsToControls();
}

void TMakroSchnittstelleForm::closeEvent(QCloseEvent* e) {
    // Answering no closes without saving; there is no answer that keeps the window open. The base
    // class then finishes the close, after which the window is deleted.
    if (!W.Saved && W.Doc.IsOpen() &&
        ShowMessageBox(S8(windowTitle()) + " speichern ?", mtConfirmation, mbYesNo) == mrYes)
        SaveDocument();
    TMDIChildWindow::closeEvent(e);
}

// Serves both hovering and dropping, so the cursor shows acceptance by the same test that decides
// the drop. Only with drop set is the grid changed.
bool TMakroSchnittstelleForm::DropOnTransferList(bool inputs, int32_t col, int32_t row, const std::string& text,
                                                 bool declarationLine, bool drop) {
    auto& grid = inputs ? W.Grids.Eingaenge : W.Grids.Ausgaenge;
    // Plain text counts as a UDT only if the UDT list knows the name without its quotes.
    // Declaration lines skip the lookup.
    const bool udt = !declarationLine && !text.empty() && UdtList().GetUserDefinedType(Unquote(text));
    // DropAccepted is not told the size of the grid, so the upper row limit is tested here.
    if (!TInterfaceWizard::DropAccepted(declarationLine, udt, col, row) || row >= grid.RowCount()) return false;
    if (!drop) return true;
    if (declarationLine) {
        // A filled row is not overwritten. Dropping on a filled row 6 first inserts a row at 6 and
        // then writes the name there.
        if (!TrimBlanks(grid.Cell(1, row)).empty()) grid.InsertRow(row);
        grid.SetCell(1, row, text);
    } else {
        // A UDT goes into the transform column and replaces the one named there, without a new
        // row.
        grid.SetCell(2, row, Unquote(text));
    }
    grid.CleanUp();
    W.SyncFixedRows();
    return true;
}

bool TMakroSchnittstelleForm::DropBlockOnTransferList(bool inputs, int32_t col, int32_t row, const editors::TBauFileData& block,
                                                      bool drop) {
    auto& grid = inputs ? W.Grids.Eingaenge : W.Grids.Ausgaenge;
    // For a dragged block the type itself tells whether it is a UDT, so the UDT list is not asked;
    // blocks of other types are passed on as not being one.
    if (!TInterfaceWizard::DropAccepted(false, block.Typ == UDTOpt, col, row) || row >= grid.RowCount()) return false;
    if (!drop) return true;
    grid.SetCell(2, row, Unquote(editors::BauDropName(block)));
    grid.CleanUp();
    W.SyncFixedRows();
    return true;
}

// Gives null while no wizard is open. The pointer is valid only until the window closes.
TMakroSchnittstelleForm* InterfaceWizardForm() { return TheForm(); }

TMakroSchnittstelleForm& ShowInterfaceWizard(QMdiArea* area) {
    TMakroSchnittstelleForm* f = TheForm();
    // A second request reuses the open window, which keeps its document and unsaved input.
    if (!f) {
        f = new TMakroSchnittstelleForm(area);
        // A new window fits into the area's top left.
        if (area && area->viewport()) {
            const QSize room = area->viewport()->size();
            f->move(0, 0);
            // Shrinks the starting size of 820 by 640 to the area but not below 400 by 300. An
            // area of 1000 by 500 gives 820 by 500, and one only 300 wide gives a width of 400.
            f->resize(std::min(f->width(), std::max(room.width(), 400)), std::min(f->height(), std::max(room.height(), 300)));
        }
    }
    // Repeated for a reused window too, so that its pages match the present interface type.
    f->ApplySwitches();
    f->show();
    f->raise();
    if (area) area->setActiveSubWindow(f);
    return *f;
}

void InstallInterfaceWizard(shell::ui::TFormHaupt& mainForm) {
    Area() = mainForm.MdiArea();
    platform::InstallWindowHook("ErstellMakros", [](const platform::MainFormMessage&) -> int64_t {
        ShowInterfaceWizard(Area());
        return 0;
    });
}

void UninstallInterfaceWizard() {
    // The hook goes first, so that no message can open a new wizard while the old one is being
    // removed.
    platform::InstallWindowHook("ErstellMakros", {});
    // A direct delete does not pass through closeEvent, so there is no question about saving here.
    // The destructor resets TheForm.
    if (TMakroSchnittstelleForm* f = TheForm()) delete f;
    Area() = nullptr;
}

}  // namespace korvex::wizard::ui
