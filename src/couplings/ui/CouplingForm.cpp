/*
 * Gives each coupling its own settings window and keeps coupling and window in step. A host object
 * creates a window at the first Edit, finds it again by the coupling's address and deletes it when
 * the coupling is forgotten. Inside a window, Fill brings the coupling's values into the fields
 * and Take brings the fields back, so Take runs before connecting and before storing. While the
 * window is visible, a timer refreshes it every second. InstallCouplingForms has to run first,
 * because it sets the owner for the windows and registers the host.
 */
#include "couplings/ui/CouplingForm.h"

#include <filesystem>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <stdexcept>

#include "controls/SkalarPanels.h"
#include "controls/ui/Buttons.h"
#include "controls/ui/UnitPanels.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "couplings/ui/CouplingWindows.h"
#include "couplings/ui/ExternEtherNetIpBaseForm.h"
#include "signals/Channels.h"

namespace korvex::couplings::ui {

using forms::TUiRequest;

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }

// Returns a reference so that installing and uninstalling can assign to it.
QWidget*& Owner() {
    static QWidget* owner = nullptr;
    return owner;
}

// The coupling side reaches its windows through this class. Apart from Edit, the methods do
// nothing, or report false, when a coupling has no window.
class THost : public ICouplingFormHost {
public:
    void Edit(TExternSchnittstelle_Raw& c) override {
        // operator[] adds an empty entry for a new coupling. The QPointer is also null when the
        // window was destroyed with its owner, and in both cases a new window is made.
        QPointer<TExternSchnittstelleForm>& f = Forms[&c];
        if (!f) f = new TExternSchnittstelleForm(c, Owner());
        // Filled at every Edit, not only at creation, so a reopened window shows the coupling's
        // present values.
        f->Fill();
        f->showNormal();
        f->raise();
        f->activateWindow();
    }
    void Close(TExternSchnittstelle_Raw& c) override {
        // Only hidden: the window object stays in the map for the next Edit.
        if (auto* f = Find(c)) f->hide();
    }
    bool Visible(const TExternSchnittstelle_Raw& c) const override {
        auto* f = Find(c);
        return f && f->isVisible();
    }
    void MoveTo(TExternSchnittstelle_Raw& c, int32_t left, int32_t top) override {
        if (auto* f = Find(c)) f->move(left, top);
    }
    void GetData(TExternSchnittstelle_Raw& c) override {
        if (auto* f = Find(c)) f->Take();
    }
    void Forget(TExternSchnittstelle_Raw& c) override {
        // The key is the coupling's address. An entry left behind could be found again for a later
        // coupling created at the same address.
        auto it = Forms.find(&c);
        if (it == Forms.end()) return;
        delete it->second.data();  // the window refers to the coupling
        Forms.erase(it);
    }
    // Uses find and not operator[], so that a mere question adds no entry.
    TExternSchnittstelleForm* Find(const TExternSchnittstelle_Raw& c) const {
        auto it = Forms.find(&c);
        return it == Forms.end() ? nullptr : it->second.data();
    }
    std::map<const TExternSchnittstelle_Raw*, QPointer<TExternSchnittstelleForm>> Forms;
};

THost& Host() {
    static THost host;
    return host;
}

}  // namespace

// FValues is passed on to TModulForm, so TCouplingValuesHolder has to stand before it among the
// base classes. The pages are chosen by the coupling's type name.
TExternSchnittstelleForm::TExternSchnittstelleForm(TExternSchnittstelle_Raw& c, QWidget* owner)
    : TCouplingValuesHolder(c), TModulForm(forms::CouplingPages(c.TypName()).Decl, *FValues, owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setProperty("CouplingWindow", true);
    // The coupling's own buttons take the place of the property form's.
    for (QWidget* w : std::initializer_list<QWidget*>{BSlower, BFaster, BStartStop, BOneScan, BFocus, BScript, BbOk, BCancel})
        w->hide();
    BbOk->setDefault(false);
    auto* row = new QHBoxLayout();
    CbActive = new QCheckBox(QStringLiteral("Active"), this);
    CbActive->setObjectName(QStringLiteral("CbActive"));
    QFont bold = CbActive->font();
    bold.setBold(true);
    CbActive->setFont(bold);
    auto button = [this, row](const QString& caption, const char* name) { return RowButton(this, row, caption, name); };
    row->addWidget(CbActive);
    AddPlantButtons(this, row, BStart, BBStop);
    row->addStretch();
    BSave = button(QStringLiteral("&Save"), "BSave");
    BSave_Exit = button(QStringLiteral("Save && Exit"), "BSave_Exit");
    // BHelp is the property form's own button, which was not hidden above; adding it here moves it
    // into the new row.
    row->addWidget(BHelp);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Connected to clicked, not toggled: RefreshFormular sets the box from code, and that must not
    // switch the coupling.
    connect(CbActive, &QCheckBox::clicked, this, [this](bool checked) { CbActiveClick(checked); });
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    connect(BSave_Exit, &QPushButton::clicked, this, [this] { BSave_ExitClick(); });
    FValues->Attach(Model());
    FValues->OnCancel = [this] { hide(); };
    FValues->Ui = [this](TUiRequest r, const std::string& arg) { return Answer(r, arg); };
    // Not started here; showEvent starts it and hideEvent stops it.
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(1000);
    connect(RefreshTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            RefreshFormular();
        else
            RefreshTimer->stop();
    });
    // The window is still hidden, so moveEvent does not write this position back to the coupling.
    move(c.FormLeft, c.FormTop);
}

// Both callbacks hold this window's address. They are cleared first, so that nothing can call into
// it while its bases are being torn down.
TExternSchnittstelleForm::~TExternSchnittstelleForm() {
    FValues->OnCancel = nullptr;
    FValues->Ui = nullptr;
}

// Runs an action of the user and shows its exception as a message. The refresh follows in both
// cases, so after a failure the window shows the coupling's real state, not the one the user asked
// for.
template <class F>
void TExternSchnittstelleForm::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    RefreshFormular();
}

// Values go into the model first; the refresh then adds the parts that depend on the coupling's
// state, such as the Active box and the title.
void TExternSchnittstelleForm::Fill() {
    Model().SetData();
    RefreshFormular();
}

void TExternSchnittstelleForm::Take() {
    // A field being edited applies its text first (it does so when it loses the focus). The
    // window's own focus field counts, also while another window (the channel dialog) is the
    // active one.
    if (QWidget* f = focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    // A number typed into a field that never had the focus taken away (the window was not
    // the active one) is applied too.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (auto* unit = dynamic_cast<TPanelUnitEdit*>(e)) unit->ApplyPending();
    // Has to come last: text still pending in a field would otherwise be missing from what is
    // taken over.
    Model().TakeWithoutClose({});
}

// Runs from the timer, after each guarded action and on showing, so it must not start anything
// itself. Changing the box is harmless here, because its switching hangs on clicked.
void TExternSchnittstelleForm::RefreshFormular() {
    TExternSchnittstelle_Raw& c = Coupling();
    forms::CouplingPages(c.TypName()).Refresh(Model(), c);
    bool on = false;
    // An exception caught here costs only the state display. Uncaught, it would leave a timer slot
    // and pass through Qt's event loop.
    try {
        on = c.GetAktiv();
    } catch (const std::exception&) {
        // shown as off
    }
    if (CbActive->isChecked() != on) CbActive->setChecked(on);
    const std::string& caption = forms::CouplingPages(c.TypName()).Decl.Caption;
    setWindowTitle(Qs(c.EdName.empty() ? caption : c.EdName + " - " + caption));
}

// If Take throws, the coupling is not switched and the refresh in Guarded sets the box back.
// Otherwise the box takes the state the coupling returns, which may differ from the click.
// Switching off takes no field values.
void TExternSchnittstelleForm::CbActiveClick(bool checked) {
    Guarded([&] {
        // What the user typed takes effect before the coupling connects.
        if (checked) Take();
        CbActive->setChecked(Coupling().CbActiveClick(checked));
    });
}

// The order matters: Take updates the coupling, Store saves it, then the channel list is stored.
// An exception in one step skips the later ones, so values that could not be taken are not stored.
void TExternSchnittstelleForm::BSaveClick() {
    Guarded([&] {
        Take();
        Coupling().Store();
        StoreChannels();
    });
}

void TExternSchnittstelleForm::BSave_ExitClick() {
    Guarded([&] {
        Take();
        Coupling().Store();
        // Reached only after Take and Store have succeeded, so after an error in either the window
        // stays open with the user's input.
        hide();
        StoreChannels();
    });
}

// Answers what the coupling's pages ask of the user interface. File requests return the chosen
// path, or an empty string if the user cancels; requests that only show something return an empty
// string at once.
std::string TExternSchnittstelleForm::Answer(TUiRequest r, const std::string& arg) {
    switch (r) {
        case TUiRequest::ChooseInterfaceFile:
            return QFileDialog::getOpenFileName(this, QStringLiteral("Schnittstelle laden"), Qs(ProjectFolder()),
                                                QStringLiteral("XML-Interfaces (*.xml)"))
                .toStdString();
        case TUiRequest::Ping:
            // ping would run on without a count; with -c 4 it ends by itself. The address is an
            // argument of its own, so no shell splits or interprets it.
            ShowProgramOutput(this, QStringLiteral("ping ") + Qs(arg), QStringLiteral("ping"),
                              {QStringLiteral("-c"), QStringLiteral("4"), Qs(arg)});
            return {};
        case TUiRequest::IpConfig:
            ShowProgramOutput(this, QStringLiteral("IpConfig"), QStringLiteral("ip"), {QStringLiteral("address")});
            return {};
        case TUiRequest::ShowServer: ShowEtherNetIpServerForm(Owner() ? Owner() : this); return {};
        case TUiRequest::Message: InfoBox(arg); return {};
        case TUiRequest::ChooseCdsFile: {
            // The first four characters are a tag and the rest is the current path: "xml|/p/t.xml"
            // gives the XML filter and "/p/t.xml". With four characters or fewer the path is
            // empty.
            const bool xml = arg.rfind("xml|", 0) == 0;
            const std::string current = arg.size() > 4 ? arg.substr(4) : std::string();
            return QFileDialog::getOpenFileName(this, QStringLiteral("CoDeSys"), Qs(current),
                                                xml ? QStringLiteral("CoDeSys Export Datei (*.xml);;Alle Dateien (*)")
                                                    : QStringLiteral("CoDeSys Export Datei (*.exp *.EXP);;Alle Dateien (*)"))
                .toStdString();
        }
        case TUiRequest::ChooseOmronFile:
            return QFileDialog::getOpenFileName(this, QStringLiteral("Omron"), Qs(arg),
                                                QStringLiteral("Omron Export Datei (*.xls *.xlsx);;Alle Dateien (*)"))
                .toStdString();
        case TUiRequest::ChooseSimbaProject:
            // The dialog opens on the project file itself: for the folder "/p/x" it proposes
            // "/p/x/project.xml".
            return QFileDialog::getOpenFileName(this, QStringLiteral("SIMBA"), Qs((std::filesystem::path(arg) / "project.xml").string()),
                                                QStringLiteral("Simba-Projects (project.xml);;All files (*)"))
                .toStdString();
        case TUiRequest::ChooseDocName:
            // Only asks for a name and writes nothing. For the argument "Line1" it proposes
            // "Line1.xml" in the project folder.
            return QFileDialog::getSaveFileName(this, QStringLiteral("Schnittstelle speichern"),
                                                Qs((std::filesystem::path(ProjectFolder()) / (arg + ".xml")).string()),
                                                QStringLiteral("InterfaceParameters (*.xml);;All files (*)"))
                .toStdString();
        case TUiRequest::ChooseL5kFile:
            return QFileDialog::getOpenFileName(this, QStringLiteral("RsLogix-L5K"), Qs(arg),
                                                QStringLiteral("RsLogix Export Files (*.L5K);;All files (*)"))
                .toStdString();
    }
    return {};
}

void TExternSchnittstelleForm::FitCaptions() {
    // The panels lay out their caption beside a field of fixed width: a panel whose caption
    // is longer than its place grows by the difference.
    for (const auto& c : Model().Controls()) {
        QWidget* w = ControlWidget(c.Decl->Name);
        if (w == nullptr) continue;
        // Numbers take up to five digits and more: the field is as wide as a ranged one.
        if (auto* num = dynamic_cast<korvex::controls::SkalarPanelModel*>(c.Model);
            num && c.Decl->Kind == korvex::forms::TControlKind::Num && num->EditWidth() < 80) {
            num->SetEditWidth(80);
            // A resize event with an unchanged size makes the panel lay itself out again with the
            // new field width. It is sent, not posted, so it is handled before the labels are
            // measured below.
            QResizeEvent relayout(w->size(), w->size());
            QApplication::sendEvent(w, &relayout);
        }
        // A log shows a good part of its lines.
        if (c.Decl->Kind == korvex::forms::TControlKind::Memo) w->setFixedSize(std::max(w->width(), 460), 150);
        // Finds the largest shortfall among the panel's own labels. A text 120 pixels wide in a
        // label of 100 gives 120 + 6 - 100 = 26, so the panel grows by 26. If every text fits, the
        // value stays 0 and the width is left alone.
        int more = 0;
        for (auto* l : w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            more = std::max(more, l->fontMetrics().horizontalAdvance(l->text()) + 6 - l->width());
        if (more > 0) w->setFixedWidth(w->width() + more);
    }
}

void TExternSchnittstelleForm::showEvent(QShowEvent* event) {
    TModulForm::showEvent(event);
    // Once per window is enough, as the declared controls were all created with it.
    if (!FCaptionsFitted) {
        FitCaptions();
        FCaptionsFitted = true;
    }
    // The coupling keeps its own place (ini "Left", "Top"), not the form class's.
    move(Coupling().FormLeft, Coupling().FormTop);
    RefreshFormular();
    RefreshTimer->start();
}

void TExternSchnittstelleForm::hideEvent(QHideEvent* event) {
    // A hidden window needs no refresh; the next showEvent starts the timer again.
    RefreshTimer->stop();
    TModulForm::hideEvent(event);
}

void TExternSchnittstelleForm::moveEvent(QMoveEvent* event) {
    TModulForm::moveEvent(event);
    // Moves of a hidden window, such as the one in the constructor, are not the user's and do not
    // overwrite the stored place.
    if (isVisible()) {
        Coupling().FormLeft = pos().x();
        Coupling().FormTop = pos().y();
    }
}

void InstallCouplingForms(QWidget* owner, TMappedMemoryHooks mapped) {
    // Set before the host is registered, since Edit uses it as the parent of new windows. The hook
    // keeps its own copy of mapped and asks for the owner only when it runs.
    Owner() = owner;
    SetCouplingFormHost(&Host());
    platform::InstallWindowHook("ExterneSps", [mapped](const platform::MainFormMessage&) -> int64_t {
        ShowExterneSPSForm(Owner(), mapped);
        return 0;
    });
}

void UninstallCouplingForms() {
    // Hook and host are withdrawn first, so that no new window is asked for while the existing
    // ones are deleted.
    platform::InstallWindowHook("ExterneSps", {});
    SetCouplingFormHost(nullptr);
    // A window that Qt has already destroyed gives a null pointer here, and deleting null does
    // nothing.
    for (auto& [c, f] : Host().Forms) delete f.data();
    Host().Forms.clear();
    Owner() = nullptr;
}

// Null as long as Edit has not opened a window for this coupling, and again once that window is
// gone.
TExternSchnittstelleForm* CouplingForm(const TExternSchnittstelle_Raw& c) { return Host().Find(c); }

// Returns at once; the output appears in the window as the program writes it. The process is a
// child of the window, so closing the window deletes both, and QProcess ends a program that is
// still running when it is destroyed.
void ShowProgramOutput(QWidget* owner, const QString& title, const QString& program, const QStringList& args) {
    constexpr qint64 MaxOutput = 64 * 1024;
    auto* w = new QDialog(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->resize(560, 360);
    auto* text = new QPlainTextEdit(w);
    text->setObjectName(QStringLiteral("MemoOutput"));
    text->setReadOnly(true);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(text);
    auto* proc = new QProcess(w);
    proc->setProcessChannelMode(QProcess::MergedChannels);
    // Shared, because the lambda goes on counting after this function has returned.
    auto taken = std::make_shared<qint64>(0);
    QObject::connect(proc, &QProcess::readyRead, w, [proc, text, taken] {
        // Read even when the limit is reached, so that surplus output is dropped and does not pile
        // up in the process's buffer.
        const QByteArray chunk = proc->readAll();
        if (*taken >= MaxOutput) return;
        // Cuts the last piece to fit: with 65000 of 65536 bytes taken, a chunk of 1000 adds only
        // 536.
        const QByteArray part = chunk.left(static_cast<qsizetype>(MaxOutput - *taken));
        *taken += part.size();
        // The user may have clicked elsewhere in the text, and insertPlainText writes at the
        // cursor.
        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QString::fromLocal8Bit(part));
    });
    QObject::connect(proc, &QProcess::errorOccurred, w, [text, program](QProcess::ProcessError) {
        text->appendPlainText(QStringLiteral("\"%1\" lässt sich nicht starten.").arg(program));
    });
    w->show();
    // Started after the signals are connected, so neither early output nor a failed start is
    // missed.
    proc->start(program, args);
}

}  // namespace korvex::couplings::ui
