/*
 * Turns the base form into a dialog over a values object: OnOk takes the controls, runs Apply and
 * closes, OnCancel only closes, and the constructor fills the controls once both are set. The
 * destructor clears the two callbacks, because they hold this dialog while the values object
 * belongs to someone else.
 */
#include "controls/forms/ui/DialogForm.h"

#include <QTabBar>

#include "controls/ui/Buttons.h"

using namespace korvex::forms;

TDialogForm::TDialogForm(const TFormDecl& decl, TDialogObject& values, QWidget* parent)
    : TModulForm(decl, values, parent), FValues(values) {
    // A dialog has no plant object to speed up, start, focus or script.
    for (QWidget* w : std::initializer_list<QWidget*>{BSlower, BFaster, BStartStop, BOneScan, BFocus, BScript})
        w->hide();
    values.OnOk = [this] {
        // Closing comes last, so an exception from Apply leaves the dialog open.
        Model().GetData();
        if (Apply) Apply();
        done(QDialog::Accepted);
    };
    values.OnCancel = [this] { done(QDialog::Rejected); };
    Model().SetData();
}

TDialogForm::~TDialogForm() {
    FValues.OnOk = nullptr;
    FValues.OnCancel = nullptr;
}

std::string TDialogForm::CurrentPage() const {
    const QWidget* w = PageControl1->currentWidget();
    return w ? w->objectName().toStdString() : std::string();
}

void TDialogForm::showEvent(QShowEvent* event) {
    // The base restores size and last page first; StartPage then overrides that page.
    TModulForm::showEvent(event);
    // Every page's tab stays in sight, also at a smaller stored size.
    const int tabs = PageControl1->tabBar()->sizeHint().width() + 40;
    if (width() < tabs) resize(std::min(tabs, 1000), height());
    if (StartPage.empty()) return;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->objectName().toStdString() == StartPage) PageControl1->setCurrentIndex(i);
    StartPage.clear();
}
