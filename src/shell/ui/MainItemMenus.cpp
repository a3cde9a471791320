/*
 * Builds menu items that stand for entries of the main menu and hold no command of their own. A
 * click passes the entry's name to the main menu of the current main window, and UpdateStates
 * copies the state back from there. The name is the link in both directions, so it must match the
 * menu table.
 */
#include "shell/ui/MainItemMenus.h"

#include <QKeySequence>

#include "shell/MainMenuTable.h"
#include "shell/ui/MdiChildWindow.h"

namespace korvex::shell::ui {

namespace {

// The key of the main menu's entry behind the caption, as a menu shows a shortcut: the main
// menu's action serves the key from every window, so the item only names it.
QString KeySuffix(const TMenuEntry* e) {
    // An entry without a key has an empty string, not a null pointer. Text after the tab lands in
    // the menu's shortcut column without registering a key, which would otherwise be ambiguous
    // with the main menu's action.
    if (!e || !*e->Shortcut) return {};
    const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(e->Shortcut), QKeySequence::PortableText);
    return QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

}  // namespace

QString MenuItemCaption(const QAction& a) { return a.text().section(QLatin1Char('\t'), 0, 0); }

QAction* TMainItems::Add(QMenu* menu, const char* name, const QString& caption) {
    const TMenuEntry* e = FindMenuEntry(name);
    QAction* a = menu->addAction((caption.isEmpty() && e ? QString::fromUtf8(e->Caption) : caption) + KeySuffix(e));
    a->setObjectName(QString::fromLatin1(name));
    if (e && e->Check != TMenuCheck::None) a->setCheckable(true);
    // The main window is looked up at the click, not when the item is made; without one the click
    // does nothing.
    QObject::connect(a, &QAction::triggered, a, [n = std::string(name)] {
        if (IMdiMainForm* main = TMDIChildWindow::MainForm(); main && main->MainMenu()) main->MainMenu()->Click(n);
    });
    // Plain pointers are kept, so the menus must still exist whenever UpdateStates runs.
    FItems.emplace_back(a, name);
    return a;
}

void TMainItems::UpdateStates() const {
    IMdiMainForm* main = TMDIChildWindow::MainForm();
    TMainMenu* menu = main ? main->MainMenu() : nullptr;
    for (const auto& [a, name] : FItems) {
        a->setEnabled(menu && menu->Enabled(name));
        if (!menu) continue;
        // setText replaces the whole text, so the key has to be appended again.
        if (name == "MiUnDo") a->setText(QString::fromStdString(menu->Caption(name)) + KeySuffix(FindMenuEntry(name)));
        // setChecked does not emit triggered, so refreshing a tick never runs the command.
        if (a->isCheckable()) a->setChecked(menu->Checked(name));
    }
}

QMenu* MakeAnlageMenu(QWidget* parent, TMainItems& items, const TAnlageMenuExtras& extras,
                      const std::function<void()>& onShow) {
    auto* anlage = new QMenu(QStringLiteral("&Anlage"), parent);
    items.Add(anlage, "MIStart");
    items.Add(anlage, "MILangsamer");
    items.Add(anlage, "MISchneller");
    items.Add(anlage, "EchteZeit1");
    QMenu* erweitert = anlage->addMenu(QStringLiteral("E&rweitert"));
    for (const char* n : {"AZeitlupe100", "AZeitlupe10", "AEchteZeit", "AZeitraffer10", "AZeitraffer100"})
        items.Add(erweitert, n);
    anlage->addSeparator();
    items.Add(anlage, "MINeuesElement");
    if (extras.ElementTree) items.Add(anlage, "MIEdit", QStringLiteral("Elementbaum"));
    QMenu* bibliothek = anlage->addMenu(QStringLiteral("Bibliothek"));
    items.Add(bibliothek, "MIBibSpeichernAls");
    items.Add(bibliothek, "MIBibLaden");
    items.Add(anlage, "MIGruppen");
    items.Add(anlage, "MIMedien");
    if (extras.Fluids) items.Add(anlage, "MiFluids", QStringLiteral("Elements for Fluids"));
    items.Add(anlage, "MIAdressentabelle");
    QMenu* dyn = anlage->addMenu(QStringLiteral("&Dynamiks"));
    for (const char* n : {"ANichtSpeicherbareLoeschen", "ASpeicherbareLoeschen", "AKontinuierlicheLoeschen", "AAlleSichtBarMachen"})
        items.Add(dyn, n);
    items.Add(anlage, "MIResetZeit");
    // Submenus are connected too, as each emits its own aboutToShow. Nothing here calls
    // UpdateStates, so onShow is the place for it, and it must not be an empty function.
    for (QMenu* m : {anlage, erweitert, bibliothek, dyn}) QObject::connect(m, &QMenu::aboutToShow, m, onShow);
    return anlage;
}

}  // namespace korvex::shell::ui
