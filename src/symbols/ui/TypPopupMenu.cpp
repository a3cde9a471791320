/*
 * Keeps one menu of type names for the whole program and turns a click into key presses for the
 * widget that opened it last. The entries are built once and carry only a tag, while the target is
 * exchanged at each opening and looked up at the click.
 */
#include "symbols/ui/TypPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "plc/types/ParaTyp.h"

namespace korvex::symbols::ui {

namespace {

struct TTypEntry {
    const char* Caption;
    int Tag;
};
// Two columns; the second starts with DATE_AND_TIME. Tag 0 is the separator.
constexpr TTypEntry kEntries[] = {
    {"&BOOL", 1},  {"B&YTE", 2},   {"&WORD", 5},           {"DW&ORD", 8},         {"&INT", 4},
    {"DI&NT", 9},  {"&REAL", 10},  {"S&5TIME", 7},         {"&TIME", 12},         {"&DATE", 6},
    {"TIME_O&F_DATE", 11},         {"C&HAR", 3},           {"DAT&E_AND_TIME", 15}, {"&ARRAY", 25},
    {"&STRUCT", 28}, {nullptr, 0}, {"TI&MER", 13},         {"&COUNTER", 14},      {"BLOCK_&FB", 16},
    {"BLOCK_F&C", 17}, {"BLOC&K_DB", 19}, {"BLOCK_&SDB", 22}, {"&POINTER", 23},    {"&ANY", 24},
};

// A guarded pointer: it turns null when the editor is destroyed while the menu still exists, and
// TypClick() then does nothing.
QPointer<QWidget>& Target() {
    static QPointer<QWidget> target;
    return target;
}

}  // namespace

QString TypClickText(int tag) {
    if (tag == 25) return QStringLiteral("ARRAY[");
    if (tag == 28) return QStringLiteral("STRUCT");
    // Rejects the separator's 0 and anything outside the enum before the cast below; an empty text
    // means there is nothing to type.
    if (tag <= 0 || tag >= TParaTypICount) return {};
    TParaTyp t;
    t.ParaTypI = static_cast<TParaTypI>(tag);
    return QString::fromStdString(ParaTypToStr(t));
}

void TypClick(int tag, QWidget* target) {
    const QString text = TypClickText(tag);
    if (!target || text.isEmpty()) return;
    // Each character is its own press with key code 0, so the receiver must go by the event's
    // text; "ARRAY[" arrives as six events.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

QMenu& TypPopupMenu(QWidget* target) {
    static QPointer<QMenu> menu;
    Target() = target;
    if (!menu) {
        menu = new QMenu;
        menu->setObjectName(QStringLiteral("TypPopupMenu"));
        for (const TTypEntry& e : kEntries) {
            if (!e.Caption) {
                menu->addSeparator();
                continue;
            }
            const int tag = e.Tag;
            // The action captures the tag alone. Capturing the target would tie the entry to the
            // first editor that opened the menu.
            QAction* a = menu->addAction(QString::fromUtf8(e.Caption), menu, [tag] { TypClick(tag, Target()); });
            a->setData(tag);
        }
    }
    return *menu;
}

}  // namespace korvex::symbols::ui
