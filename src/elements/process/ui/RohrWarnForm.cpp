/*
 * Asks the user what to do about an element that is not connected and hands the answer back as a
 * code. ShowRohrWarnForm builds the dialog on the stack and runs it modally; an answer button ends
 * it through done() with its own code, which exec() then returns. The labels hold copies of the
 * texts and of the element's name, so the element is not asked again while the dialog runs.
 */
#include "elements/process/ui/RohrWarnForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "core/Help.h"
#include "elements/process/RohrSchiebeReg.h"
#include "plant/ElStatik.h"

namespace korvex::fluid::ui {

TRohrWarnForm::TRohrWarnForm(TElStatik& element, int32_t helpContext, QWidget* parent, const TRohrWarnText& text)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TRohrWarnForm"));
    setWindowTitle(QStringLiteral("Warnung"));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    LWarnung = new QLabel(QString::fromStdString(text.Warnung), this);
    LWarnung->setObjectName(QStringLiteral("LWarnung"));
    grid->addWidget(LWarnung, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Element : "), this), 1, 1);
    LElement = new QLabel(QString::fromStdString(element.GetElName()), this);
    LElement->setObjectName(QStringLiteral("LElement"));
    grid->addWidget(LElement, 1, 2);
    auto* row = new QHBoxLayout;
    // The captions are bare pointers, the last one into text; the loop below turns them into
    // QStrings while text is still alive.
    const struct {
        const char* Name;
        const char* Caption;
        int Result;
    } buttons[] = {{"BAbbrechen", "Abbrechen", RohrWarnAbbrechen},
                   {"BIgnorieren", "Ignorieren", RohrWarnIgnorieren},
                   {"BAnschliessen", text.Verbinden.c_str(), RohrWarnAnschliessen}};
    for (const auto& b : buttons) {
        auto* w = new QPushButton(QString::fromUtf8(b.Caption), this);
        w->setObjectName(QString::fromLatin1(b.Name));
        // Push buttons in a QDialog are auto default buttons otherwise and would answer to Enter.
        w->setAutoDefault(false);
        const int result = b.Result;
        connect(w, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(w);
    }
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("BHilfe"));
    help->setAutoDefault(false);
    // Help does not call done(), so the question stays open.
    connect(help, &QPushButton::clicked, this, [helpContext] { ShowHelpContext(helpContext); });
    row->addWidget(help);
    grid->addLayout(row, 2, 0, 1, 3);
}

int32_t ShowRohrWarnForm(TElStatik& element, int32_t helpContext, QWidget* parent, const TRohrWarnText& text) {
    TRohrWarnForm form(element, helpContext, parent, text);
    // Escape ends exec() with 0, which is none of the answer codes and becomes RohrWarnAbbrechen.
    const int r = form.exec();
    // Closed by the window's frame: the start does not go on.
    return r == RohrWarnIgnorieren || r == RohrWarnAnschliessen ? r : RohrWarnAbbrechen;
}

}  // namespace korvex::fluid::ui
