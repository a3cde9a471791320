/*
 * Ties an MDI document window to the main form and to the project part that owns it, reports
 * activation and destruction to both, and keeps the window's place in the project ini. A subclass
 * has to call FormCreate at the end of its constructor; an activation that comes earlier is only
 * noted and delivered then. The main form is reached through one static link that may be null, so
 * it is tested at each use.
 */
#include "shell/ui/MdiChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "core/MakroExceptionBase.h"
#include "core/Settings.h"

namespace korvex::shell::ui {

bool& TMDIChildWindow::ReadingLocalIni() {
    static bool reading = false;
    return reading;
}

namespace {
IMdiMainForm*& MainFormLink() {
    static IMdiMainForm* mainForm = nullptr;
    return mainForm;
}
}  // namespace

void TMDIChildWindow::SetMainForm(IMdiMainForm* mainForm) { MainFormLink() = mainForm; }
IMdiMainForm* TMDIChildWindow::MainForm() { return MainFormLink(); }

TMDIChildWindow::TMDIChildWindow(QMdiArea* area, TProjectPart* linked) : QMdiSubWindow(nullptr), FLinked(linked) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("MDIChildWindow"));
    resize(525, 133);
    if (area) area->addSubWindow(this);
    connect(this, &QMdiSubWindow::aboutToActivate, this, &TMDIChildWindow::OnActivated);
    connect(this, &QMdiSubWindow::windowStateChanged, this, &TMDIChildWindow::OnStateChanged);
    if (FLinked) FLinked->AddWindow(this);
}

TMDIChildWindow::~TMDIChildWindow() {
    // The frame deactivates while it is destroyed: this part of it hears nothing more.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, &TMDIChildWindow::OnStateChanged);
    disconnect(this, &QMdiSubWindow::aboutToActivate, this, &TMDIChildWindow::OnActivated);
    // The part forgets the window (message 3028).
    if (FLinked) FLinked->WindowDestroyed(this);
    // The subclass's part is already destroyed here, so virtual calls on the child reach this
    // class's versions.
    if (IMdiMainForm* main = MainForm()) main->MdiChildDestroying(*this);
}

void TMDIChildWindow::closeEvent(QCloseEvent* e) {
    QMdiSubWindow::closeEvent(e);
    if (!e->isAccepted()) return;
    // A closed window is reported here and again by its destructor, so the main form must accept
    // the same child twice.
    if (IMdiMainForm* main = MainForm()) main->MdiChildDestroying(*this);
}

// Called from the finished subclass, the virtual ReadIni and MDIActivate reach its overrides; from
// the base constructor they would not.
void TMDIChildWindow::FormCreate() {
    if (ReadingLocalIni()) ReadIni();
    FCreateCalled = true;
    if (FActivateToCall) {
        FActivateToCall = false;
        MDIActivate();
    }
}

void TMDIChildWindow::OnActivated() {
    if (!FCreateCalled) {
        // Activated while it is being built: MDIActivate follows at the end of it.
        FActivateToCall = true;
        return;
    }
    MDIActivate();
}

uint16_t TMDIChildWindow::ChildClassID() const {
    // Keeps the low seven bits: 0x85 would give 5. Zero also marks "not yet computed", so an id of
    // 0 is worked out at each call.
    if (FClassID == 0) FClassID = static_cast<uint16_t>(MDITypeToEnum() & 0x7F);
    return FClassID;
}

std::string TMDIChildWindow::IniSection() const { return MdiIniSection(ChildClassID(), MdiWindowNumber()); }

void TMDIChildWindow::MDIActivate() {
    if (IMdiMainForm* main = MainForm()) main->MdiChildActivated(*this);
    // The part puts the window first (message 3027).
    if (FLinked) FLinked->WindowActivated(this);
}

void TMDIChildWindow::OnStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState) {
    // Only the change from active to not active passes; maximising an active window does not.
    if (!(oldState & Qt::WindowActive) || (newState & Qt::WindowActive)) return;
    MDIDeactivate();
    if (IMdiMainForm* main = MainForm()) main->MdiChildDeactivated(*this);
}

void TMDIChildWindow::SaveSpsProg() { throw EMakroException("#130816_1343"); }

bool TMDIChildWindow::ActiveChildMaximised() const {
    QMdiArea* area = mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    return active && active->isMaximized();
}

TWindowPlacement TMDIChildWindow::Placement() const {
    TWindowPlacement p;
    p.WState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // A maximised or minimised window gives its normal bounds, not the size it has at the moment.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.Bounds = {r.left(), r.top(), r.width(), r.height()};
    return p;
}

// The bounds are used for state 0 only; any state other than 0 and 1 maximises.
void TMDIChildWindow::ApplyPlacement(const TWindowPlacement& p) {
    if (p.WState == 0) {
        showNormal();
        setGeometry(p.Bounds.Left, p.Bounds.Top, p.Bounds.Width, p.Bounds.Height);
    } else if (p.WState == 1) {
        showMinimized();
    } else {
        showMaximized();
    }
}

void TMDIChildWindow::SaveIni() { shell::SaveFormPos(ZqIniFile(), IniSection(), Placement(), ActiveChildMaximised()); }

void TMDIChildWindow::ReadIni() {
    const TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    ApplyPlacement(shell::ReadFormPos(ini, IniSection(), Placement(), ActiveChildMaximised()));
}

// Cascades the windows: a counter of 3 places this one at 60, 60 and leaves 4 for the next.
void TMDIChildWindow::PositionToNull(int32_t& formZaehl) {
    move(formZaehl * 20, formZaehl * 20);
    ++formZaehl;
}

void TMDIChildWindow::ShowWindow() {
    show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void TMDIChildWindow::CloseWindow() {
    // The part has taken the window off its lists already and may be gone when it is freed.
    FLinked = nullptr;
    // An accepted close deletes the window, and its destructor then finds no part to notify.
    close();
}

void TMDIChildWindow::MoveWindowTo(int32_t left, int32_t top) { move(left, top); }

}  // namespace korvex::shell::ui
