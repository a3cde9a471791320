/*
 * Implements the media manager dialog and the editor of a single medium, and connects the fluid
 * windows to the rest of the program. The manager's buttons act on its model, and Refresh then
 * copies the model back into the list and buttons. InstallFluidWindows registers callbacks and
 * named window hooks that open the windows on request; UninstallFluidWindows withdraws them and
 * closes the data table. Owner() holds the main form for both and is read when a request arrives.
 */
#include "elements/process/ui/MedienWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/forms/ui/DialogForm.h"
#include "core/Help.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/AnlageGlob.h"
#include "elements/process/RohrSchiebeReg.h"
#include "elements/process/forms/FluidForms.h"
#include "elements/process/ui/FluidDataForm.h"
#include "elements/process/ui/FlussWindows.h"
#include "elements/process/ui/RohrWarnForm.h"

namespace korvex::fluid::ui {

namespace {

QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

// The window in front (a property form asking), else the main form.
QWidget* Parent() {
    // A modal window blocks the other windows, so a dialog opened meanwhile must belong to it to
    // stay in front and usable; this is why it is asked for before the active window.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return Owner().data();
}

}  // namespace

TMedienManagerForm::TMedienManagerForm(bool fromForm, QWidget* parent) : QDialog(parent), FModel(fromForm) {
    setObjectName(QStringLiteral("TMedienManager"));
    setWindowTitle(QStringLiteral("Medien-Manager"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Vorhandene Medien"), this));
    auto* h = new QHBoxLayout;
    LBMedien = new QListWidget(this);
    LBMedien->setObjectName(QStringLiteral("LBMedien"));
    LBMedien->setMinimumSize(220, 200);
    h->addWidget(LBMedien);
    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter in the list must not press one of these buttons by accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BNeu = button("BNeu", QStringLiteral("Neu"));
    BEdit = button("BEdit", QStringLiteral("Edit"));
    BLoeschen = button("BLoeschen", QString::fromUtf8("Löschen"));
    buttons->addStretch();
    BSchliessen = button("BSchliessen", QStringLiteral("Schliessen"));
    BHilfe = button("BHilfe", QStringLiteral("Hilfe"));
    h->addLayout(buttons);
    v->addLayout(h);
    connect(LBMedien, &QListWidget::currentRowChanged, this, [this](int row) {
        // The model acts on ItemIndex, so it follows the list's row, with -1 for no row. Whether
        // Edit and Delete are possible depends on it and is asked again after each move.
        FModel.ItemIndex = row;
        BEdit->setEnabled(FModel.CanEdit());
        BLoeschen->setEnabled(FModel.CanDelete());
    });
    connect(BNeu, &QPushButton::clicked, this, [this] {
        // The model does the work and may change its items or index, so this and the handlers
        // below end with Refresh.
        FModel.Neu();
        Refresh();
    });
    connect(BEdit, &QPushButton::clicked, this, [this] {
        FModel.Edit();
        Refresh();
    });
    connect(LBMedien, &QListWidget::itemDoubleClicked, this, [this] {
        FModel.Edit();
        Refresh();
    });
    connect(BLoeschen, &QPushButton::clicked, this, [this] {
        FModel.Loeschen();
        Refresh();
    });
    connect(BSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(BHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1184); });
    // Opened from a property form the manager cannot delete media.
    BLoeschen->setVisible(!fromForm);
    Refresh();
}

void TMedienManagerForm::Refresh() {
    // clear() would otherwise report row -1 to the handler above, which would overwrite
    // FModel.ItemIndex before setCurrentRow reads it: with entry 4 chosen, the choice would be
    // lost on each refresh. As that handler is silent here, the button states are set by hand
    // below.
    const QSignalBlocker block(LBMedien);
    LBMedien->clear();
    for (const TMediumEntry& e : FModel.Items) LBMedien->addItem(QString::fromStdString(e.Name));
    LBMedien->setCurrentRow(FModel.ItemIndex);
    BNeu->setEnabled(FModel.CanNew());
    BEdit->setEnabled(FModel.CanEdit());
    BLoeschen->setEnabled(FModel.CanDelete());
}

// The dialog edits a copy in values. The medium is written only when Apply runs, so typing alone
// does not change it.
bool EditMediumDialog(TMedium& medium, QWidget* parent) {
    forms::TMediumValues values;
    values.SetData(medium);
    TDialogForm form(forms::MediumFormDecl(), values, parent);
    form.setObjectName(QStringLiteral("TMediumForm"));
    form.Apply = [&] { values.GetData(medium); };
    return form.exec() == QDialog::Accepted;
}

void InstallFluidWindows(QWidget* mainForm) {
    Owner() = mainForm;
    InstallFlussWindows(mainForm);
    // The start may ask from the simulation thread: the dialog is shown by the main thread.
    SetRohrWarnDialog([](TElStatik& el, int32_t helpContext, const TRohrWarnText& text) {
        // The lambda holds el and text by reference. That works because SendCall hands back the
        // dialog's result, so the call has ended before this function returns and the references
        // expire.
        return static_cast<int32_t>(platform::MainFormQueue().SendCall(
            [&el, helpContext, &text]() -> int64_t { return ShowRohrWarnForm(el, helpContext, Parent(), text); }));
    });
    SetMediumEditor([](TMedium& m) { return EditMediumDialog(m, Parent()); });
    SetMedienManagerShower([](bool fromForm) {
        // The manager is built for each request and destroyed on closing, unlike the data table,
        // which stays open and is reused.
        TMedienManagerForm form(fromForm, Parent());
        form.exec();
    });
    platform::InstallWindowHook("Medien", [](const platform::MainFormMessage&) -> int64_t {
        ShowMedienManager(false);
        return 0;
    });
    platform::InstallWindowHook("Fluids", [](const platform::MainFormMessage&) -> int64_t {
        ShowFluidDataForm(Owner().data());
        return 0;
    });
    // The plant editor's selection moves the open table to the element's row.
    platform::InstallWindowHook("FluidsFollowSelection", [](const platform::MainFormMessage&) -> int64_t {
        // Only an open table follows the selection; the hook does not open one. With several
        // elements selected the first decides, and an empty selection leaves the current row
        // alone.
        if (TFluidDataSetGridForm* f = TFluidDataSetGridForm::Instance()) {
            const TElemList& sel = AnlageGlob().Selected;
            if (sel.Count() > 0) f->ShowElement(sel.GetElement(0));
        }
        return 0;
    });
}

// Undoes the installation. The "Fluids" hooks are replaced by empty ones before the table is
// freed, so they cannot open it again or reach for it afterwards. Owner() is cleared last.
void UninstallFluidWindows() {
    SetRohrWarnDialog({});
    platform::InstallWindowHook("Medien", {});
    platform::InstallWindowHook("Fluids", {});
    platform::InstallWindowHook("FluidsFollowSelection", {});
    FreeFluidDataForm();
    SetMedienManagerShower({});
    SetMediumEditor({});
    UninstallFlussWindows();
    Owner() = nullptr;
}

}  // namespace korvex::fluid::ui
