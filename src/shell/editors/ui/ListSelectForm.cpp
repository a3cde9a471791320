/*
 * Lets the user move block file names between a list of available ones and a list of chosen ones,
 * and pick print options beside them. The constructor reads the folder once; after that, items are
 * handed from one list widget to the other, so moving never duplicates a name. SelectList fills
 * the right side beforehand, and Selected reads it from top to bottom.
 */
#include "shell/editors/ui/ListSelectForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "shell/editors/ui/DialogButtons.h"

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Gives back the box and, through the reference, the button group. Each button's id is its index
// in items, so a third entry such as "Absolut" is read back as 2.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& items, QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // Needs at least one item, as button(0) would be null otherwise.
    group->button(0)->setChecked(true);
    return box;
}

// The block and UDT files of the folder, sorted by name; at most what a project holds.
QStringList BlockFiles(const std::string& folder) {
    constexpr size_t kMaxListed = 20000;
    QStringList names;
    std::error_code ec;
    // The error_code forms keep a bad folder from throwing: it gives an empty list, and an error
    // on the way ends the walk with the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end && names.size() < qsizetype(kMaxListed);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // Compared in upper case, so "fb1.s7" and "FB1.S7" both count as block files.
        const std::string ext = korvex::UpperAscii(it->path().extension().string());
        if (ext == ".S7" || ext == ".UDT") names << Q(name);
    }
    // A directory walk has no defined order, hence the sort, which ignores case.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Applied to both sides of a comparison, so "FB 10.S7" and "FB10.S7" are the same name.
QString WithoutBlanks(const QString& s) { return Q(RemoveBlanks(s.toStdString())); }

}  // namespace

TListSelectForm::TListSelectForm(QWidget* parent, const std::string& folder) : QDialog(parent) {
    setObjectName(QStringLiteral("ListSelectForm"));
    setWindowTitle(QStringLiteral("Dateien auswählen"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Vorhandene Bausteine"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausgewählte Bausteine"), this), 0, 2);
    LBVorhanden = new QListWidget(this);
    LBVorhanden->setObjectName(QStringLiteral("LBVorhanden"));
    LBVorhanden->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBVorhanden->addItems(BlockFiles(folder));
    LBSelected = new QListWidget(this);
    LBSelected->setObjectName(QStringLiteral("LBSelected"));
    LBSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(LBVorhanden, 1, 0);
    grid->addWidget(LBSelected, 1, 2);
    auto* moves = new QVBoxLayout;
    const struct {
        const char* caption;
        bool choose, all;
    } buttons[] = {{">", true, false}, {">>", true, true}, {"<", false, false}, {"<<", false, true}};
    moves->addStretch();
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QStringLiteral("Move") + QString::fromLatin1(b.caption));
        // Copied for the lambda, because b refers to a local array that is gone by the time a
        // button is clicked.
        const bool choose = b.choose, all = b.all;
        connect(button, &QPushButton::clicked, this, [this, choose, all] { choose ? Choose(all) : Unchoose(all); });
        moves->addWidget(button);
    }
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    // A double click also selects its item, so moving the selection moves that item.
    connect(LBVorhanden, &QListWidget::itemDoubleClicked, this, [this] { Choose(false); });
    connect(LBSelected, &QListWidget::itemDoubleClicked, this, [this] { Unchoose(false); });
    auto* options = new QHBoxLayout;
    RGDar = RadioGroup(this, QStringLiteral("Darstellung"),
                       {QStringLiteral("Wie gespeichert"), QStringLiteral("Symbolisch"), QStringLiteral("Absolut")}, FDar);
    RGSprache = RadioGroup(this, QStringLiteral("Sprache"),
                           {QStringLiteral("Wie gespeichert"), QStringLiteral("AWL"), QStringLiteral("FUP"),
                            QStringLiteral("KOP")},
                           FSprache);
    options->addWidget(RGDar);
    options->addWidget(RGSprache);
    CBSymKoms = new QCheckBox(QStringLiteral("Symbol-Kommentar"), this);
    CBSymKoms->setObjectName(QStringLiteral("CBSymKoms"));
    options->addWidget(CBSymKoms, 0, Qt::AlignTop);
    grid->addLayout(options, 2, 0, 1, 3);
    // The lambda reads HelpContext when help is asked for, so the caller can set it after
    // construction.
    grid->addWidget(OkCancelHelpButtons(this, QStringLiteral("OK"), QStringLiteral("&Hilfe"), Qt::Horizontal,
                                        [this] { return HelpContext; }),
                    3, 0, 1, 3);
    adjustSize();
    move(QCursor::pos());
}

// Not -1 in normal use: RadioGroup checks the first button, and an exclusive group keeps one
// checked.
int TListSelectForm::Darstellung() const { return FDar->checkedId(); }
int TListSelectForm::Sprache() const { return FSprache->checkedId(); }

void TListSelectForm::SelectList(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const QString wanted = WithoutBlanks(Q(name));
        bool found = false;
        for (int i = 0; i < LBVorhanden->count() && !found; ++i) {
            if (WithoutBlanks(LBVorhanden->item(i)->text()).compare(wanted, Qt::CaseInsensitive) != 0) continue;
            // takeItem gives up ownership and addItem takes it over, so the item is neither copied
            // nor leaked. The loop then ends through found, as the rows behind it have moved up.
            LBSelected->addItem(LBVorhanden->takeItem(i));
            found = true;
        }
        // Added as given, without a file behind it. A name passed twice also lands here the second
        // time, because its item has already left the left list.
        if (!found) LBSelected->addItem(Q(name));
    }
}

std::vector<std::string> TListSelectForm::Selected() const {
    std::vector<std::string> out;
    // Blanks inside the name go too: "FB 10.S7" comes back as "FB10.S7".
    for (int i = 0; i < LBSelected->count(); ++i) out.push_back(RemoveBlanks(LBSelected->item(i)->text().toStdString()));
    return out;
}

void TListSelectForm::Choose(bool all) {
    // The index advances only past items that stay. With rows 0 and 1 marked, taking row 0 moves
    // the second item to row 0, where the next pass finds it.
    for (int i = 0; i < LBVorhanden->count();)
        if (all || LBVorhanden->item(i)->isSelected())
            LBSelected->addItem(LBVorhanden->takeItem(i));
        else
            ++i;
}

void TListSelectForm::Unchoose(bool all) {
    for (int i = 0; i < LBSelected->count();)
        if (all || LBSelected->item(i)->isSelected())
            LBVorhanden->addItem(LBSelected->takeItem(i));
        else
            ++i;
    // Returned items are appended at the end, so the left list is sorted again. The right one is
    // never sorted, as its order is the result.
    LBVorhanden->sortItems();
}

}  // namespace korvex::editors::ui
