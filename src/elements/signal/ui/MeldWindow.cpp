/*
 * Lists a text display's messages in a modal dialog and drives its acknowledge input. The messages
 * are read once, when the window is built. The button requests the acknowledge; both the close
 * button and the keys go through reject() to done(), which withdraws it. InstallMeldWindow puts
 * the window into TElText's hook, where it lives on the stack for one exec().
 */
#include "elements/signal/ui/MeldWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "elements/signal/ElMultiAdr.h"

namespace korvex::ui {

TMeldWindow::TMeldWindow(TElText& mutter, QWidget* parent) : QDialog(parent), FMutter(mutter) {
    setWindowTitle(QStringLiteral("Fehlermeldungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setObjectName(QStringLiteral("TMeldWindow"));
    auto* lay = new QVBoxLayout(this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListBox"));
    for (const std::string& m : mutter.SetMeldungen()) FList->addItem(QString::fromStdString(m));
    lay->addWidget(FList);
    auto* row = new QHBoxLayout;
    auto* quitt = new QPushButton(QStringLiteral("Quittieren"), this);
    quitt->setObjectName(QStringLiteral("BQuittieren"));
    quitt->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Schliessen"), this);
    close->setObjectName(QStringLiteral("BClose"));
    row->addStretch();
    row->addWidget(quitt);
    row->addWidget(close);
    lay->addLayout(row);
    FStatus = new QStatusBar(this);
    FStatus->showMessage(QString::fromStdString(mutter.GetElName()));
    lay->addWidget(FStatus);
    connect(quitt, &QPushButton::clicked, this, [this] {
        FMutter.RequestQuitt(true);
        FStatus->showMessage(QStringLiteral("Quittiert"));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 240);
}

void TMeldWindow::keyPressEvent(QKeyEvent* e) {
    // Enter acknowledges through the default button; any other key closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QDialog::keyPressEvent(e);
        return;
    }
    reject();
}

void TMeldWindow::done(int r) {
    // Withdrawn before the dialog ends, even if the button was not pressed. FMutter is a
    // reference, so the display must outlive the window.
    FMutter.RequestQuitt(false);
    QDialog::done(r);
}

void InstallMeldWindow(QWidget* parent) {
    // The guarded pointer turns null if the parent is destroyed first; the window then opens
    // without a parent.
    QPointer<QWidget> owner(parent);
    TElText::MeldWindow = [owner](TElText& t) {
        TMeldWindow w(t, owner.data());
        w.exec();
    };
}

}  // namespace korvex::ui
