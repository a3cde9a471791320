/*
 * Shows the names of the project's types in a list that is emptied and read again from the type
 * list on every show event.
 */
#include "shell/editors/ui/UdtListForm.h"

#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/RunModes.h"
#include "plc/blocks/UdtList.h"

namespace korvex::editors::ui {

TS7UdtForm::TS7UdtForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("S7UdtForm"));
    setWindowTitle(QStringLiteral("S7UdtForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListBoxUdts"));
    FList->setSortingEnabled(true);
    FStatus = new QStatusBar(this);
    layout->addWidget(FList, 1);
    layout->addWidget(FStatus);
}

void TS7UdtForm::FillList() {
    FList->clear();
    // Rows come in the list's own order; the widget's sorting puts them in place.
    TUdtList& list = UdtList();
    for (int32_t i = 0; i < list.Count(); ++i) FList->addItem(QString::fromStdString(list.Item(i)->MyUdtName()));
}

void TS7UdtForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FillList();
}

TS7UdtForm* ShowUdtListForm(QWidget* mainForm) {
    CheckVclThread("#140113_0740");
    // The guarded pointer turns null when the parent deletes the window, so the next call makes a
    // new one.
    static QPointer<TS7UdtForm> form;
    if (!form) form = new TS7UdtForm(mainForm);
    return form;
}

}  // namespace korvex::editors::ui
