/*
 * Shows the global variables of four coupling channels in one tool window per family, with a page
 * per channel that pairs a list of block names with a grid. Data runs from the channel's list by
 * name through BlockNamed into the page's data set, and the grid's model is reset after each
 * rebinding. The data sets point at blocks that the channel lists may free, so ReleaseBlocks has
 * to run before that and RefreshGlobalVarBlockLists after it; the two GlobalVarWatch callbacks see
 * to this. Window messages reach a window through a QPointer slot per family, which turns null
 * when a closed window deletes itself.
 */
#include "shell/editors/ui/GlobalVarListForm.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/ui/ControlsKorvex.h"
#include "core/Location.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/GlobalVarWatch.h"
#include "couplings/OmrGlobalVars.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/types/SymbolRecords.h"
#include "signals/Channels.h"

namespace korvex::editors::ui {

namespace {

// Upper bound in characters, applied when widths are read back from the ini.
constexpr int32_t MaxColWidth = 120;

// What tells the two windows apart.
struct TFamilyTraits {
    const char* Caption;
    const char* ObjectName;
    const char* VersionCaption;
    const char* GridPrefix;
    const char* IniPrefix;
    const char* PositionName;
    const char* Hook;
    int32_t DragSource;
    TLocationBereich LocationKind;
};

// Both records are function statics, so the returned reference stays valid for the program's run
// and callers may keep it.
const TFamilyTraits& Traits(TGlobalVarFamily f) {
    static const TFamilyTraits cds{"CoDeSys Globale Variablen", "CdsGlobalVarListForm", "CoDeSys Ver", "CdsVarGrid",
                                   "CDS_VAR_GRID_", "TCdsGlobalVarListForm", "CdsGlobalVar", dqCdsGlobalVar,
                                   lbCgvDeklaB};
    static const TFamilyTraits omr{"OMRON Globale Variablen", "OmrGlobalVarListForm", "OMRON Type", "OmrVarGrid",
                                   "Omr_VAR_GRID_", "TOmrGlobalVarListForm", "OmrGlobalVar", dqOmrGlobalVar,
                                   lbOgvDeklaB};
    return f == TGlobalVarFamily::CoDeSys ? cds : omr;
}

// The coupling of a channel when it is of the window's family.
TExternSchnittstelle_Raw* FamilyCoupling(TGlobalVarFamily f, int channel) {
    // Null stands both for a channel without a coupling and for one of the other family; the
    // refresh hides the page in either case.
    TExternSchnittstelle_Raw* c = SchnittstellenList().GetIntf(channel);
    if (!c) return nullptr;
    const std::string t = c->TypName();
    // The type names are compared exactly, so a coupling with any other name appears in neither
    // window.
    const bool ours = f == TGlobalVarFamily::CoDeSys ? (t == "CoDeSys V2.3" || t == "CoDeSys V3.5") : t == "Omron NJ";
    return ours ? c : nullptr;
}

// Returns copies of the names. Blocks are later looked up by name, never by row, so list rows need
// not match positions in the channel's list.
std::vector<std::string> BlockNames(TGlobalVarFamily f, int channel) {
    if (f == TGlobalVarFamily::Omron) return couplings::OmrGlobalVarList(channel).Names();
    const cds::TCdsGlobalVarList& l = cds::CdsGlobalVarList(channel);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < l.Count(); ++i) names.push_back(l.Name(i));
    return names;
}

TCustomDataStore* BlockNamed(TGlobalVarFamily f, int channel, const std::string& name) {
    if (f == TGlobalVarFamily::Omron) return couplings::OmrGlobalVarList(channel).Block(name);
    return cds::CdsGlobalVarList(channel).Find(name);
}

// The cast is unchecked: a block passed with the CoDeSys family must come from a CoDeSys list and
// must not be null.
std::string VersionOf(TGlobalVarFamily f, TCustomDataStore* block) {
    if (f == TGlobalVarFamily::Omron) return "NJ";
    return static_cast<cds::TCdsGlobalVarBlock*>(block)->CoDeSysVersionStr();
}

void DeleteBlock(TGlobalVarFamily f, int channel, const std::string& name) {
    if (f == TGlobalVarFamily::CoDeSys) {
        cds::CdsGlobalVarList(channel).DeleteCdsGlobalVarBlock(name);
        return;
    }
    // An Omron block is deleted only when a project with a folder is open, because the list needs
    // that folder. Otherwise nothing happens and the next refresh lists the block again.
    TProjekt* p = Projekt();
    if (p && !p->ProjektDir().empty()) couplings::OmrGlobalVarList(channel).DeleteOmrGlobalVarBlock(name, p->ProjektDir());
}

// Whether the line is one of the list's, at any depth. Only addresses are compared: the line
// of an old location may be gone.
bool HoldsLine(const TS7List& list, const TS7DL* line) {
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TS7DL* l = list.GetLine(i);
        if (l == line) return true;
        // A structure line carries its members in a list of its own, so the search descends into
        // it; a null list ends that branch.
        if (l->StruDekluB && HoldsLine(*l->StruDekluB, line)) return true;
    }
    return false;
}

// Returns the slot by reference so that OpenWindow can store a new window in it. Qt clears it when
// the window is destroyed, whichever way that happens.
QPointer<TGlobalVarListForm>& Window(TGlobalVarFamily f) {
    static QPointer<TGlobalVarListForm> cds, omr;
    return f == TGlobalVarFamily::CoDeSys ? cds : omr;
}

// A plain pointer handed to new windows as their parent. It must stay valid until
// UninstallGlobalVarWindows resets it.
QWidget*& WindowOwner() {
    static QWidget* owner = nullptr;
    return owner;
}

}  // namespace

// ---- grid ------------------------------------------------------------------------------------

TGlobVarGrid::TGlobVarGrid(TGlobVarDataSet& ds, TGlobalVarFamily family, QWidget* parent)
    : TComDeklaGrid(ds, parent), FSet(ds), FFamily(family) {
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    DragSource = Traits(family).DragSource;
    // A CoDeSys block's variables are members of the line named by the channel ("I00.Start");
    // an Omron block's lines stand alone, so the channel's interface name goes before them.
    if (family == TGlobalVarFamily::Omron)
        QualifiedName = [](const TS7DL& l) {
            // Climbs from the line's own list to the outermost one: a member list belongs to a
            // line, and that line sits in a list again. For a member two structures deep the loop
            // steps twice and ends at the block's list, whose FBauNr is the channel.
            const TS7List* top = l.FOwnerDeklaB;
            while (top && top->FOwnerDL && top->FOwnerDL->FOwnerDeklaB) top = top->FOwnerDL->FOwnerDeklaB;
            const auto* d = dynamic_cast<const TS7DeklaB*>(top);
            // When the outermost list is no TS7DeklaB, or there is none, the cast gives null and
            // the name stays without a prefix.
            return d ? couplings::OmrGlobalVarList(d->FBauNr).IntfName() + "." + FullName(l) : FullName(l);
        };
    else
        QualifiedName = [](const TS7DL& l) { return FullName(l); };
}

void TGlobVarGrid::InitColWidths() {
    // The fields exist while a block is bound.
    if (!FSet.Active()) return;
    // These defaults also serve as the fallback for columns without a key in the ini, since
    // LoadColWidths passes the current width to ReadInteger.
    FSet.Field(dcName).DisplayWidth = 30;
    FSet.Field(dcTyp).DisplayWidth = 10;
    FSet.Field(dcAnfangswert).DisplayWidth = 8;
    FSet.Field(dcKommentar).DisplayWidth = 20;
    FSet.Field(dcAt).DisplayWidth = 8;
    ApplyFieldWidths();
}

// Channels count from 0 here while the initial tab captions count from 1: "Interface 1" of the
// CoDeSys window keeps its widths in "CDS_VAR_GRID_0".
std::string TGlobVarGrid::Section(int32_t intfNum) const { return Traits(FFamily).IniPrefix + std::to_string(intfNum); }

void TGlobVarGrid::SaveColWidths(int32_t intfNum) {
    TZqIniFile* ini = ZqIniFile();
    // Without a bound block there are no fields to read, so the widths stored earlier stay as they
    // are.
    if (!ini || !FSet.Active()) return;
    StoreFieldWidths();
    TZqIniFile::TUpdateScope scope(*ini);
    for (int c = 0; c < Model().columnCount(); ++c) {
        const int32_t f = Model().FieldOf(c);
        // The key counts grid columns, while the value comes from the field shown in that column.
        // Columns without a field are skipped and leave no key.
        if (f >= 0) ini->WriteInteger(Section(intfNum), "C" + std::to_string(c), FSet.Field(f).DisplayWidth);
    }
    scope.Save();
}

void TGlobVarGrid::LoadColWidths(int32_t intfNum) {
    // Back to the defaults first, so that a column without a key does not keep the width set for
    // the block shown before.
    InitColWidths();
    const TZqIniFile* ini = ZqIniFile();
    if (!ini || !FSet.Active()) return;
    for (int c = 0; c < Model().columnCount(); ++c) {
        const int32_t f = Model().FieldOf(c);
        if (f < 0) continue;
        const int32_t w = ini->ReadInteger(Section(intfNum), "C" + std::to_string(c), FSet.Field(f).DisplayWidth);
        // A stored value may be out of range: 0 becomes 1 and 500 becomes 120, so a column can
        // neither vanish nor fill the grid.
        FSet.Field(f).DisplayWidth = std::clamp(w, 1, MaxColWidth);
    }
    ApplyFieldWidths();
}

// ---- window ----------------------------------------------------------------------------------

TGlobalVarListForm::TGlobalVarListForm(TGlobalVarFamily family, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FFamily(family) {
    const TFamilyTraits& t = Traits(family);
    setObjectName(QString::fromLatin1(t.ObjectName));
    setWindowTitle(QString::fromUtf8(t.Caption));
    // Closing destroys the window, so whatever should outlast it has to be stored in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(742, 448);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    BDeleteGlobalVarBlock = new QPushButton(QStringLiteral("Delete GlobalVarBlock"), this);
    BDeleteGlobalVarBlock->setObjectName(QStringLiteral("BDeleteGlobalVarBlock"));
    row->addWidget(BDeleteGlobalVarBlock);
    row->addWidget(new QLabel(QString::fromLatin1(t.VersionCaption), this));
    LdVersion = new QLabel(family == TGlobalVarFamily::Omron ? QStringLiteral("NJ") : QString(), this);
    LdVersion->setObjectName(family == TGlobalVarFamily::Omron ? QStringLiteral("LdOmronVersion")
                                                              : QStringLiteral("LdCodeSysVersion"));
    row->addWidget(LdVersion);
    row->addStretch();
    top->addLayout(row);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1);
    // All four pages are built whatever the couplings are; the refresh only hides or shows them.
    // So the arrays hold no null entries, and one index serves as channel, tab and array position.
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TbInterface%1").arg(i));
        auto* h = new QHBoxLayout(page);
        LbGlobalVarList[i] = new QListWidget(page);
        LbGlobalVarList[i]->setObjectName(QStringLiteral("LbGlobalVarList%1").arg(i));
        LbGlobalVarList[i]->setFixedWidth(157);
        VarGrid[i] = new TGlobVarGrid(VarDataSet[i], family, page);
        VarGrid[i]->setObjectName(QString::fromLatin1(t.GridPrefix) + QString::number(i));
        h->addWidget(LbGlobalVarList[i]);
        h->addWidget(VarGrid[i], 1);
        PageControl1->addTab(page, QStringLiteral("Interface %1").arg(i + 1));
        // Fires for a selection by mouse or keyboard alike. Code that changes the row itself
        // blocks this signal and calls ListClick where needed.
        connect(LbGlobalVarList[i], &QListWidget::currentRowChanged, this, [this, i] { ListClick(i); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { ShowVersion(i); });
    connect(BDeleteGlobalVarBlock, &QPushButton::clicked, this, [this] { DeleteClick(); });
    // Comes last because it uses the tabs, lists, grids and version label made above.
    RefreshGlobalVarBlockLists();
}

TGlobalVarListForm::~TGlobalVarListForm() {
    // The grids go before their data sets (members): they unhook themselves from them.
    for (TGlobVarGrid*& g : VarGrid) {
        // Left to QWidget's destructor, the grids would go only after the members, data sets
        // included. A child deleted by hand leaves its parent's child list, so it is not deleted
        // twice.
        delete g;
        g = nullptr;
    }
}

void TGlobalVarListForm::RefreshGlobalVarBlockLists() {
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        TExternSchnittstelle_Raw* c = FamilyCoupling(FFamily, i);
        PageControl1->setTabVisible(i, c != nullptr);
        if (!c) {
            // The channel may have lost its coupling since the last refresh, so its grid must not
            // stay bound to a block.
            VarDataSet[i].SetData(nullptr);
            VarGrid[i]->Model().Reset();
            continue;
        }
        if (first < 0) first = i;
        PageControl1->setTabText(i, QString::fromStdString(c->EdName));
        // Taken as text before clear(), which deletes the items.
        const QString chosen = LbGlobalVarList[i]->currentItem() ? LbGlobalVarList[i]->currentItem()->text() : QString();
        {
            // Without the blocker, clearing and selecting would each call ListClick on a
            // half-filled list. The single call below does the work once the list is complete.
            QSignalBlocker block(LbGlobalVarList[i]);
            LbGlobalVarList[i]->clear();
            for (const std::string& n : BlockNames(FFamily, i)) LbGlobalVarList[i]->addItem(QString::fromStdString(n));
            const auto found = LbGlobalVarList[i]->findItems(chosen, Qt::MatchExactly);
            // If the chosen block is gone, no row is current and ActiveVarBlock falls back to the
            // first one.
            if (!found.isEmpty()) LbGlobalVarList[i]->setCurrentItem(found.front());
        }
        ListClick(i);
    }
    // Moves away from a page that has become hidden. With no channel of the family, first stays -1
    // and the index is left alone.
    if (first >= 0 && !PageControl1->isTabVisible(PageControl1->currentIndex())) PageControl1->setCurrentIndex(first);
}

TCustomDataStore* TGlobalVarListForm::ActiveVarBlock(int channel) {
    if (channel < 0 || channel > 3) return nullptr;
    QListWidget* lb = LbGlobalVarList[channel];
    // Asking for the block can change the list: with no current row, the first one is selected.
    // Signals are blocked because ListClick calls this method and would otherwise be entered
    // again.
    if (!lb->currentItem()) {
        if (lb->count() == 0) return nullptr;
        QSignalBlocker block(lb);
        lb->setCurrentRow(0);
    }
    return BlockNamed(FFamily, channel, lb->currentItem()->text().toStdString());
}

void TGlobalVarListForm::ListClick(int i) {
    TCustomDataStore* b = ActiveVarBlock(i);
    // A different block, or an inactive data set, needs a new binding. For the same block only the
    // rows are read again, as its declaration may have changed.
    if (VarDataSet[i].VarBlock() != b || !VarDataSet[i].Active()) {
        VarDataSet[i].SetData(b);
        VarGrid[i]->Model().Reset();
    } else {
        VarDataSet[i].UpdateRows();
        VarGrid[i]->Model().Reset();
    }
    if (!b) return;
    VarGrid[i]->LoadColWidths(i);
    // The version label is shared by the four pages, so only the visible one writes it. Otherwise
    // a refresh would leave the text of the last channel it handled.
    if (PageControl1->currentIndex() == i) ShowVersion(i);
}

void TGlobalVarListForm::ShowVersion(int i) {
    // QTabWidget reports -1 when no tab is current.
    if (i < 0 || i > 3) return;
    if (TCustomDataStore* b = ActiveVarBlock(i)) LdVersion->setText(QString::fromStdString(VersionOf(FFamily, b)));
}

void TGlobalVarListForm::DeleteClick() {
    const int i = PageControl1->currentIndex();
    if (i < 0 || i > 3) return;
    if (const QListWidgetItem* item = LbGlobalVarList[i]->currentItem()) {
        // Copied out of the item, because a refresh set off by the deletion clears the list and
        // the item with it.
        const std::string name = item->text().toStdString();
        // The grid lets go of the block before it goes.
        VarDataSet[i].SetData(nullptr);
        VarGrid[i]->Model().Reset();
        DeleteBlock(FFamily, i, name);
    }
    korvex::ui::SaveFormPosition(this, Traits(FFamily).PositionName);
    RefreshGlobalVarBlockLists();
}

void TGlobalVarListForm::MarkLocation(const TLocation& location) {
    // On a hidden window this runs showEvent, which refills the lists before they are searched
    // below.
    show();
    raise();
    // This test has to come before the cast: only a location of the family's own kind is taken as
    // a TLocationDeklaB.
    if (location.LocBereich() != Traits(FFamily).LocationKind) return;
    const auto& at = static_cast<const TLocationDeklaB&>(location);
    const TBauLocInfo& info = at.BauLocInfo();
    const int n = info.LBauNr;
    // For these locations the block number field carries the channel, so it is limited to the four
    // pages.
    if (n < 0 || n > 3) return;
    PageControl1->setCurrentIndex(n);
    // The block of the location: by its name, else the one whose declaration holds the line.
    QListWidget* lb = LbGlobalVarList[n];
    // MatchFixedString ignores case, unlike the exact match with which a refresh restores the
    // selection.
    auto found = lb->findItems(QString::fromStdString(info.LGlobVarName), Qt::MatchFixedString);
    if (found.isEmpty() && at.FS7DL)
        for (int r = 0; r < lb->count(); ++r)
            if (TCustomDataStore* b = BlockNamed(FFamily, n, lb->item(r)->text().toStdString());
                b && b->DekloB() && HoldsLine(*b->DekloB(), at.FS7DL))
                found = {lb->item(r)};
    if (!found.isEmpty()) {
        QSignalBlocker block(lb);
        lb->setCurrentItem(found.front());
    }
    ListClick(n);
    VarGrid[n]->setFocus();
    TCustomDataStore* b = VarDataSet[n].VarBlock();
    // The line's address is looked up in the bound block before it is used. A location whose line
    // is gone still opens its page, but no line is marked.
    if (at.FS7DL && b && b->DekloB() && HoldsLine(*b->DekloB(), at.FS7DL)) VarDataSet[n].MarkLocation(at.FS7DL, at.FFieldNum);
}

void TGlobalVarListForm::showEvent(QShowEvent* e) {
    RefreshGlobalVarBlockLists();
    korvex::ui::RestoreFormPosition(this, Traits(FFamily).PositionName, true);
    QWidget::showEvent(e);
}

void TGlobalVarListForm::closeEvent(QCloseEvent* e) {
    // Has to happen while the data sets are still bound, as a page without a block writes nothing.
    for (int i = 0; i < 4; ++i) VarGrid[i]->SaveColWidths(i);
    korvex::ui::SaveFormPosition(this, Traits(FFamily).PositionName);
    QWidget::closeEvent(e);
}

// ---- hooks -----------------------------------------------------------------------------------

namespace {

int64_t OpenWindow(TGlobalVarFamily f, const platform::MainFormMessage& m) {
    QPointer<TGlobalVarListForm>& w = Window(f);
    // Null on first use and again after the window was closed, so either case makes a new one.
    if (!w) w = new TGlobalVarListForm(f, WindowOwner());
    // The location display hands a location with LParam GlobalVarLocationMessage.
    if (m.LParam == GlobalVarLocationMessage && m.Payload) {
        // The cast relies on the sender: with this LParam the payload must be a TLocation.
        w->MarkLocation(*static_cast<const TLocation*>(m.Payload.get()));
        return 0;
    }
    // show() on a window that is already visible brings no showEvent, so the refresh is called
    // here as well.
    w->RefreshGlobalVarBlockLists();
    w->show();
    w->raise();
    return 0;
}

}  // namespace

void TGlobalVarListForm::ReleaseBlocks() {
    // Only the grids are emptied; the names stay listed until the refresh that follows.
    for (int i = 0; i < 4; ++i) {
        VarDataSet[i].SetData(nullptr);
        VarGrid[i]->Model().Reset();
    }
}

void InstallGlobalVarWindows(QWidget* owner) {
    // Set before the hooks, since the first message may create a window at once.
    WindowOwner() = owner;
    // An import, a load or a delete may free the shown blocks: the grids let go first and
    // show the lists anew afterwards.
    couplings::GlobalVarWatch().Releasing = [] {
        for (TGlobalVarFamily f : {TGlobalVarFamily::CoDeSys, TGlobalVarFamily::Omron})
            if (TGlobalVarListForm* w = Window(f)) w->ReleaseBlocks();
    };
    couplings::GlobalVarWatch().Changed = [] {
        for (TGlobalVarFamily f : {TGlobalVarFamily::CoDeSys, TGlobalVarFamily::Omron})
            if (TGlobalVarListForm* w = Window(f)) w->RefreshGlobalVarBlockLists();
    };
    // The family is captured by value, as the hook runs long after the loop variable is gone.
    for (TGlobalVarFamily f : {TGlobalVarFamily::CoDeSys, TGlobalVarFamily::Omron})
        platform::InstallWindowHook(Traits(f).Hook, [f](const platform::MainFormMessage& m) { return OpenWindow(f, m); });
}

void UninstallGlobalVarWindows() {
    // The callbacks go first, then each hook before its window, so that no message can open a
    // window again after its deletion. Deleting a null slot does nothing.
    couplings::GlobalVarWatch() = {};
    for (TGlobalVarFamily f : {TGlobalVarFamily::CoDeSys, TGlobalVarFamily::Omron}) {
        platform::InstallWindowHook(Traits(f).Hook, {});
        delete Window(f).data();
    }
    WindowOwner() = nullptr;
}

// Null while the window is not open; asking does not create it.
TGlobalVarListForm* GlobalVarWindow(TGlobalVarFamily family) { return Window(family).data(); }

}  // namespace korvex::editors::ui
