/*
 * Runs two modal dialogs over the stored 3D views: a list that moves the owner's camera while the
 * user browses, and a small name prompt. Clicks and arrow keys reach RefreshView through the event
 * filter, which keeps the picked name in SelName and has the owner load that view. The buttons
 * save or delete through the same owner, and without one only the list itself changes. Every way
 * of closing passes through done.
 */
#include "views/ui/GLAuswahlForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ControlsKorvex.h"
#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "views/Graf3DForm.h"

namespace korvex::views::ui {

TGLNeuBlickForm::TGLNeuBlickForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGLNeuBlickForm"));
    setWindowTitle(QStringLiteral("Neuer Blickwinkel"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Geben Sie den Namen des neuen Blickwinkels ein :"), this));
    Edit1 = new QLineEdit(QStringLiteral("Unbenannt"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    v->addWidget(Edit1);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ok->setDefault(true);
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The preset name is selected, so typing replaces it at once.
    Edit1->selectAll();
    Edit1->setFocus();
}

// The owner is only tested for null, so it must outlive the dialog.
TGLAuswahlForm::TGLAuswahlForm(TGraf3DForm* owner, QWidget* parent) : QDialog(parent), FOwner(owner) {
    setObjectName(QStringLiteral("TGLAuswahlForm"));
    setWindowTitle(QStringLiteral("3-D Blickwinkel"));
    auto* h = new QHBoxLayout(this);
    LB3DNamen = new QListWidget(this);
    LB3DNamen->setObjectName(QStringLiteral("LB3DNamen"));
    // Keys arrive at the list but mouse events at its viewport, so the filter has to sit on both.
    LB3DNamen->installEventFilter(this);
    LB3DNamen->viewport()->installEventFilter(this);
    h->addWidget(LB3DNamen, 1);
    auto* v = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // A push button in a dialog is auto-default: Return in the list would click one before
        // eventFilter sees the key's release.
        b->setAutoDefault(false);
        v->addWidget(b);
        return b;
    };
    BOK = button("BOK", QStringLiteral("OK"));
    BNeu = button("BNeu", QStringLiteral("Neu"));
    BLoeschen = button("BLoeschen", QStringLiteral("Löschen"));
    BAbbrechen = button("BAbbrechen", QStringLiteral("Abbrechen"));
    BHilfe = button("BHilfe", QStringLiteral("Hilfe"));
    connect(BHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(26); });
    v->addStretch();
    h->addLayout(v);
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BNeu, &QPushButton::clicked, this, [this] { BNeuClick(); });
    connect(BLoeschen, &QPushButton::clicked, this, [this] { BLoeschenClick(); });
    connect(BAbbrechen, &QPushButton::clicked, this, [this] { BAbbrechenClick(); });
    connect(LB3DNamen, &QListWidget::itemDoubleClicked, this, [this] {
        RefreshView();
        accept();
    });
    // On cancel the caller's string stays untouched and BNeuClick stops.
    AskName = [this](std::string& name) {
        TGLNeuBlickForm dlg(this);
        if (dlg.exec() != QDialog::Accepted) return false;
        name = dlg.Edit1->text().toStdString();
        return true;
    };
    Fill();
    // Taken before a preview can change the flag; BAbbrechenClick writes it back.
    if (FOwner) FSaveAttraktor = FOwner->FAttraktorEnabled;
    resize(320, 240);
}

void TGLAuswahlForm::Fill() {
    LB3DNamen->clear();
    for (const std::string& n : SortedNamed3DViewNames()) LB3DNamen->addItem(QString::fromStdString(n));
}

void TGLAuswahlForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    korvex::ui::RestoreFormPosition(this, "TGLAuswahlForm", false);
    // SelName may be preset by the caller; an empty or unknown name leaves no row current.
    const auto found = LB3DNamen->findItems(QString::fromStdString(SelName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!SelName.empty() && !found.isEmpty()) LB3DNamen->setCurrentItem(found.front());
    else LB3DNamen->setCurrentRow(-1);
}

// accept() and reject() both end here, so the place is kept either way; a dialog that is not
// visible leaves the stored one alone.
void TGLAuswahlForm::done(int r) {
    // Read while the window is still mapped.
    if (isVisible()) korvex::ui::SaveFormPosition(this, "TGLAuswahlForm");
    QDialog::done(r);
}

// Acts on releases: the list has handled the press by then, so currentItem() is already the new
// row.
bool TGLAuswahlForm::eventFilter(QObject* o, QEvent* e) {
    if (o == LB3DNamen->viewport() && e->type() == QEvent::MouseButtonRelease) {
        RefreshView();
    } else if (o == LB3DNamen && e->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: accept(); return true;
            case Qt::Key_Escape: reject(); return true;
            case Qt::Key_Up:
            case Qt::Key_Down: RefreshView(); break;
            default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TGLAuswahlForm::RefreshView() {
    if (FOwner) BNeu->setEnabled(false);  // the camera shows a stored view now
    QListWidgetItem* it = LB3DNamen->currentItem();
    // An item can be current without being selected; such a row loads nothing.
    if (!it || !it->isSelected()) return;
    SelName = it->text().toStdString();
    if (FOwner) FOwner->ReadIniBlick(SelName, 300);
}

void TGLAuswahlForm::BOKClick() {
    QListWidgetItem* it = LB3DNamen->currentItem();
    if (!it || !it->isSelected()) {
        ErrorBox("#110717_0843\r\nKein Blickwinkel ausgewählt");
        return;
    }
    if (FOwner) accept();
}

void TGLAuswahlForm::BNeuClick() {
    std::string name;
    // An empty AskName counts as a cancelled prompt.
    if (!AskName || !AskName(name)) return;
    if (!LB3DNamen->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ErrorBox("#110717_0842\r\nName schon vorhanden");
        return;
    }
    // The list is not refilled, since the dialog closes right after.
    if (FOwner) FOwner->SaveIniBlick(name);
    accept();
}

void TGLAuswahlForm::BLoeschenClick() {
    QListWidgetItem* it = LB3DNamen->currentItem();
    if (!it || !it->isSelected()) return;
    // Stays off from here on: nothing in these handlers enables it again.
    BNeu->setEnabled(false);
    // Copied first, because the item is destroyed below.
    SelName = it->text().toStdString();
    if (FOwner) FOwner->DeleIniBlick(SelName);
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete LB3DNamen->takeItem(LB3DNamen->row(it));
}

void TGLAuswahlForm::BAbbrechenClick() {
    reject();
    // Only the attractor flag is put back; views deleted before the cancel stay deleted.
    if (FOwner) FOwner->FAttraktorEnabled = FSaveAttraktor;
}

}  // namespace korvex::views::ui
