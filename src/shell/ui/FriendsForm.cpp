/*
 * Shows a list of element names and jumps to the element behind the chosen row. SetData fills the
 * list and FFrands in the same order, so a row number is the index of its element, and GoTo relies
 * on that to get back from the list to the element.
 */
#include "shell/ui/FriendsForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Location.h"
#include "plant/El.h"
#include "shell/ui/GuardedCommand.h"

namespace korvex::shell::ui {

TFriendsForm::TFriendsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TFriendsForm");
    setWindowTitle(QString::fromUtf8("Bin Friend von "));
    FList = new QListWidget(this);
    FList->setObjectName("ListBoxFriends");
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] {
        GoTo();
        accept();
    });
    auto* goTo = new QPushButton(QString::fromUtf8("Go to"), this);
    goTo->setObjectName("BGoTo");
    connect(goTo, &QPushButton::clicked, this, [this] { GoTo(); });
    auto* close = new QPushButton(QString::fromUtf8("Schließen"), this);
    close->setObjectName("BSchliessen");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(goTo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
    resize(260, 240);
}

// The pointers are borrowed, so the elements must outlive their use here. The first row is
// preselected to give GoTo a target at once.
void TFriendsForm::SetData(const std::vector<TEl*>& frands) {
    FFrands = frands;
    FList->clear();
    for (TEl* el : frands) FList->addItem(QString::fromStdString(el->GetElName()));
    if (FList->count() > 0) FList->setCurrentRow(0);
}

void TFriendsForm::GoTo() {
    const int row = FList->currentRow();
    // Qt reports row -1 when nothing is current, as with an empty list.
    if (row < 0 || row >= static_cast<int>(FFrands.size())) return;
    TEl* el = FFrands[static_cast<size_t>(row)];
    RunGuarded([el] {
        TLocationModul loc(el);
        loc.ShowLocation();
    });
}

}  // namespace korvex::shell::ui
