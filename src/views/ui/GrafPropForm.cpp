/*
 * Builds a settings dialog in code, copies one 2D window's state into it in SetData and writes it
 * back in GetData, which the OK button runs before closing. SetData has to come first: it stores
 * the plain window pointer that GetData and the immediate buttons work on, so the window must
 * outlive the dialog's use of it. The recording choices of the six rows are packed into one bit
 * code per window, translated through kRowKinds in both directions. The click handlers keep one
 * rule: a fixed window is also frozen in direction and has neither zoom input nor attractor.
 */
#include "views/ui/GrafPropForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QSpinBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "views/ElBildLayout.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"
#include "views/ui/QtCanvas2D.h"

namespace korvex::views::ui {

namespace {
// The index is that of the radio button in RBDim, so the order must match the captions in the
// constructor: button 1 is the YZ view and gives brYZ.
constexpr TBlickRichtung kPlanes[3] = {brXY, brYZ, brXZ};
}

namespace {

// The rows' categories, in the dialog's order.
struct TRowKind {
    const char* Caption;
    TElemCategory Category;
    bool Product;
};
// The index is the row number in Rows. The stored bits come from category and flag, not from the
// position, so swapping two entries changes only the display. An entry missing against kRows would
// be zero-filled and have a null caption.
constexpr TRowKind kRowKinds[TGrafPropForm::kRows] = {
    {"Bedienung", ecControl, false}, {"Aktoren", ecActor, false},  {"Sensoren", ecSensor, false},
    {"Flüssigkeiten", ecFluid, false}, {"Sonstige", ecMisc, false}, {"Dynamiks", ecDynamik, true},
};

// Writes the colour only after a valid choice; on cancel the caller's value stays and the result
// is false.
bool RealColorDialog(uint32_t& color, QWidget* parent) {
    const QColor c = QColorDialog::getColor(ToQColor(color), parent);
    if (!c.isValid()) return false;
    // Red goes in the lowest byte, the layout ToQColor reads: red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023. Alpha is dropped.
    color = static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
    return true;
}

}  // namespace

TGrafPropForm::TGrafPropForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grafik-Fenster Eigenschaften"));
    setObjectName(QStringLiteral("TGrafPropForm"));
    auto* lay = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    lay->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* form = new QFormLayout;
    EditName = new QLineEdit(this);
    form->addRow(QStringLiteral("Name"), EditName);
    LShortKeyBeschr = new QLabel(this);
    LShortKeyNum = new QLabel(this);
    form->addRow(LShortKeyBeschr, LShortKeyNum);
    EditZoom = new QLineEdit(this);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(EditZoom);
    zoomRow->addWidget(new QLabel(QStringLiteral("mm / pixel"), this));
    form->addRow(QStringLiteral("Zoom"), zoomRow);
    left->addLayout(form);

    RGDimension = new QGroupBox(QStringLiteral("Ansichtsrichtung"), this);
    auto* dimLay = new QVBoxLayout(RGDimension);
    const char* dims[3] = {"XY-Aufsicht", "YZ-Seitenansicht", "XZ-Vorderansicht"};
    for (int i = 0; i < 3; ++i) {
        // Radio buttons with the same parent exclude each other in Qt, so the group box needs no
        // button group.
        RBDim[i] = new QRadioButton(QString::fromUtf8(dims[i]), RGDimension);
        dimLay->addWidget(RBDim[i]);
    }
    left->addWidget(RGDimension);

    CbFixVertScroll = new QCheckBox(QStringLiteral("Fix vert. Scrollbar"), this);
    CbFixHorzScroll = new QCheckBox(QStringLiteral("Fix horz. Scrollbar"), this);
    CbFreezeDim = new QCheckBox(QStringLiteral("Richtung einfrieren"), this);
    cbAttraktor = new QCheckBox(QStringLiteral("Attractor"), this);
    for (QCheckBox* c : {CbFixVertScroll, CbFixHorzScroll, CbFreezeDim, cbAttraktor}) left->addWidget(c);
    // Qt emits clicked for the user's clicks but not for setChecked, so filling the boxes in
    // SetData runs none of these handlers.
    connect(CbFreezeDim, &QCheckBox::clicked, this, [this] { FreezeClicked(); });
    connect(CbFixVertScroll, &QCheckBox::clicked, this, [this] { FixClicked(); });
    connect(CbFixHorzScroll, &QCheckBox::clicked, this, [this] { FixClicked(); });

    auto* colorRow = new QHBoxLayout;
    BColor = new QPushButton(QStringLiteral("&Farbe"), this);
    EditColor = new QFrame(this);
    EditColor->setFrameShape(QFrame::Box);
    EditColor->setFixedSize(40, 20);
    // Without this the frame would not paint the palette's Window colour that ShowColor sets.
    EditColor->setAutoFillBackground(true);
    colorRow->addWidget(BColor);
    colorRow->addWidget(EditColor);
    colorRow->addStretch(1);
    left->addLayout(colorRow);
    connect(BColor, &QPushButton::clicked, this, [this] {
        // The dialog works on a copy, so Color and the window change only after a choice was made.
        uint32_t c = Color;
        if (!(ChooseColor ? ChooseColor : &RealColorDialog)(c, this)) return;
        Color = c;
        ShowColor();
        if (GrafikForm) GrafikForm->SetBackColorNow(static_cast<int32_t>(c));
    });

    auto* sizes = new QFormLayout;
    LWidth = new QLabel(this);
    LHeight = new QLabel(this);
    LElements = new QLabel(this);
    LControls = new QLabel(this);
    sizes->addRow(QStringLiteral("Breite : "), LWidth);
    sizes->addRow(QStringLiteral("Höhe : "), LHeight);
    sizes->addRow(QStringLiteral("Elements: "), LElements);
    sizes->addRow(QStringLiteral("Controls:"), LControls);
    CpRefreshRate = new QSpinBox(this);
    // The spin box clamps to this range, at most one hour. Without it Qt's default maximum of 99
    // would cut off longer intervals.
    CpRefreshRate->setRange(0, 3600000);
    CpRefreshRate->setSuffix(QStringLiteral(" ms"));
    sizes->addRow(QStringLiteral("Refresh rate"), CpRefreshRate);
    left->addLayout(sizes);
    left->addStretch(1);

    auto* rec = new QGroupBox(QStringLiteral("Neue Elemente aufnehmen"), this);
    auto* grid = new QGridLayout(rec);
    const char* cols[3] = {"Immer", "Wenn offen", "Nie"};
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(QString::fromUtf8(cols[c]), rec), 0, c + 1, Qt::AlignCenter);
    for (int r = 0; r < kRows; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kRowKinds[r].Caption), rec), r + 1, 0);
        // All the rows' radio buttons have the same parent; without a group for each row, only one
        // button in the whole grid could be checked.
        auto* group = new QButtonGroup(rec);
        for (int c = 0; c < 3; ++c) {
            Rows[r].Choice[c] = new QRadioButton(rec);
            group->addButton(Rows[r].Choice[c], c);
            grid->addWidget(Rows[r].Choice[c], r + 1, c + 1, Qt::AlignCenter);
        }
        Rows[r].Jetzt = new QPushButton(QStringLiteral("Jetzt"), rec);
        Rows[r].Jetzt->setObjectName(QStringLiteral("BJetzt%1").arg(r));
        grid->addWidget(Rows[r].Jetzt, r + 1, 4);
        // Acts with the column shown now, even if OK has not stored it yet. The row is captured by
        // value because the loop variable is gone when the click comes.
        connect(Rows[r].Jetzt, &QPushButton::clicked, this, [this, r] {
            if (!GrafikForm) return;
            GrafikForm->KategorieJetzt(kRowKinds[r].Category, kRowKinds[r].Product, RowChoice(r));
            RefreshCounts();
        });
    }
    right->addWidget(rec);
    BAlleHinzufuegen = new QPushButton(QStringLiteral("Alle hinzufügen"), this);
    BAlleEntfernen = new QPushButton(QStringLiteral("Alle entfernen"), this);
    auto* allRow = new QHBoxLayout;
    allRow->addWidget(BAlleHinzufuegen);
    allRow->addWidget(BAlleEntfernen);
    right->addLayout(allRow);
    connect(BAlleHinzufuegen, &QPushButton::clicked, this, [this] {
        if (!GrafikForm) return;
        GrafikForm->AlleHinzufuegen(true);
        RefreshCounts();
    });
    connect(BAlleEntfernen, &QPushButton::clicked, this, [this] {
        if (!GrafikForm) return;
        GrafikForm->AlleHinzufuegen(false);
        RefreshCounts();
    });
    BFadeOutAllNotVisible = new QPushButton(QStringLiteral("Fade out invisible elements"), this);
    BFadeOutVisibleInOtherGrafs = new QPushButton(QStringLiteral("Fade out visible elems in all OTHER graphics"), this);
    right->addWidget(BFadeOutAllNotVisible);
    right->addWidget(BFadeOutVisibleInOtherGrafs);
    connect(BFadeOutAllNotVisible, &QPushButton::clicked, this, [this] {
        if (!GrafikForm) return;
        GrafikForm->BlendeUnsichtBareAus();
        RefreshCounts();
    });
    connect(BFadeOutVisibleInOtherGrafs, &QPushButton::clicked, this, [this] {
        if (!GrafikForm) return;
        GrafikForm->NurHierSichtbare();
        // The window takes up nothing new: with OK.
        for (TRow& row : Rows) row.Choice[2]->setChecked(true);
    });
    right->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("  &Hilfe"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("BHelp"));
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { korvex::ShowHelpContext(21); });
    // The settings are written before accept, so they are in the window when the dialog reports
    // its result.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        GetData();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    // Comes last because the size hint covers only what the layouts already hold.
    setFixedSize(sizeHint());
}

// With no button checked, as before SetData, the answer is 1, the same default SetData takes for a
// code without a bit for the row.
int32_t TGrafPropForm::RowChoice(int row) const {
    for (int c = 0; c < 3; ++c)
        if (Rows[static_cast<std::size_t>(row)].Choice[c]->isChecked()) return c;
    return 1;
}

void TGrafPropForm::ShowColor() {
    QPalette pal = EditColor->palette();
    pal.setColor(QPalette::Window, ToQColor(Color));
    EditColor->setPalette(pal);
}

void TGrafPropForm::RefreshCounts() {
    if (!GrafikForm) return;
    const auto n = static_cast<int64_t>(GrafikForm->BildCount());
    // Two pictures are not counted as elements: 5 pictures show 3, and 1 shows 0 instead of -1.
    LElements->setText(QString::number(std::max<int64_t>(n - 2, 0)));
    LControls->setText(QString::number(n));
}

void TGrafPropForm::SetData(::TGraf2DForm& f) {
    GrafikForm = &f;
    // The clamp keeps the table index valid: a number of -1 reads entry 0. GetData compares
    // against this saved name to see whether the user changed it.
    NameSave = GrafNames()[static_cast<std::size_t>(std::clamp(f.GrafNum(), 0, GrafCount - 1))];
    UserGrafName = f.UserGrafName;
    EditName->setText(QString::fromStdString(NameSave));
    const std::string key = ShortKeyNum(f.GrafNum());
    LShortKeyBeschr->setText(key.empty() ? QString() : QStringLiteral("ShortKey : ALT+"));
    LShortKeyNum->setText(QString::fromStdString(key));
    // Qt ignores unchecking the checked button of an exclusive group, so the old choice gives way
    // only when the matching plane is set to true.
    for (int i = 0; i < 3; ++i) RBDim[i]->setChecked(kPlanes[i] == f.BlickDirect());
    EditZoom->setText(QString::fromStdString(ZoomText(f.Zoom())));
    CbFixVertScroll->setChecked(f.VertFix);
    CbFixHorzScroll->setChecked(f.HorzFix);
    CbFreezeDim->setChecked(f.FreezeDim);
    cbAttraktor->setChecked(f.FAttraktorEnabled);
    Color = static_cast<uint32_t>(f.FColor);
    ShowColor();
    CpRefreshRate->setValue(f.RefreshRate_ms);
    // Without the visualisation or with a number outside the table, the rows keep the choice they
    // had.
    if (TAnlageVisu* visu = AnlageVisu(); visu && f.GrafNum() >= 0 && f.GrafNum() < GrafCount) {
        const uint32_t code = visu->Aufnahmen[static_cast<std::size_t>(f.GrafNum())];
        for (int r = 0; r < kRows; ++r) {
            const TAufnahmeBits bits = AufnahmeBitsOf(kRowKinds[r].Category, kRowKinds[r].Product);
            // The bit just above WennOffen means "Nie". If several are set the leftmost column
            // wins; if none is, "Wenn offen" applies. Were WennOffen 2, a code of 4 would give
            // column 2.
            const int c = (code & bits.Immer) ? 0 : (code & bits.WennOffen) ? 1 : (code & (bits.WennOffen << 1)) ? 2 : 1;
            Rows[static_cast<std::size_t>(r)].Choice[c]->setChecked(true);
        }
    }
    LWidth->setText(QStringLiteral("%1   %2").arg(f.ClientWidth()).arg(f.WeissBreite_pxl));
    LHeight->setText(QStringLiteral("%1   %2").arg(f.ClientHeight()).arg(f.WeissHoehe_pxl));
    RefreshCounts();
    // Must follow the check boxes, as it derives from them which controls are enabled.
    FixClicked();
}

std::string TGrafPropForm::GetData() {
    const std::string name = EditName->text().trimmed().toStdString();
    // Only ever turns the flag on; an unchanged name keeps the value taken over in SetData.
    if (name != NameSave) UserGrafName = true;
    if (!GrafikForm) return name;
    ::TGraf2DForm& f = *GrafikForm;
    // Zoom and plane before the fixing, which forbids them.
    if (EditZoom->isEnabled()) f.ZoomTo(ZoomFromText(EditZoom->text().toStdString(), f.Zoom()));
    // The group is disabled while the direction is frozen, and then the plane is left alone.
    if (RGDimension->isEnabled())
        for (int i = 0; i < 3; ++i)
            if (RBDim[i]->isChecked()) f.BlickRichtungSetzen(kPlanes[i]);
    f.FreezeDim = CbFreezeDim->isChecked();
    f.FixUnFixScrollBars(CbFixVertScroll->isChecked(), CbFixHorzScroll->isChecked());
    if (cbAttraktor->isChecked() != f.FAttraktorEnabled) f.AttraktorFolgen(cbAttraktor->isChecked());
    if (TAnlageVisu* visu = AnlageVisu(); visu && f.GrafNum() >= 0 && f.GrafNum() < GrafCount) {
        // Starts from zero so that a row's earlier choice does not linger beside the new one; each
        // row adds the bit of its column, in the order SetData tests them.
        uint32_t code = 0;
        for (int r = 0; r < kRows; ++r) {
            const TAufnahmeBits bits = AufnahmeBitsOf(kRowKinds[r].Category, kRowKinds[r].Product);
            const uint32_t col[3] = {bits.Immer, bits.WennOffen, bits.WennOffen << 1};
            code |= col[RowChoice(r)];
        }
        visu->Aufnahmen[static_cast<std::size_t>(f.GrafNum())] = code;
        visu->AufnahmenChanged();
    }
    if (static_cast<uint32_t>(f.FColor) != Color) f.SetBackColorNow(static_cast<int32_t>(Color));
    f.RefreshRate_ms = CpRefreshRate->value();
    // An emptied name clears the window's flag and stores the empty text. Both are set before
    // AdaptGrafName is called, and the menu is rebuilt after it.
    if (UserGrafName) {
        f.UserGrafName = !name.empty();
        GrafNames()[static_cast<std::size_t>(std::clamp(f.GrafNum(), 0, GrafCount - 1))] = name;
        f.AdaptGrafName();
        if (TAnlageVisu* visu = AnlageVisu(); visu && visu->RefreshGrafikMenu) visu->RefreshGrafikMenu();
    }
    return name;
}

// Unticking is refused while a scrollbar is fixed: after the warning the box is ticked again,
// which emits no clicked and so does not come back here.
void TGrafPropForm::FreezeClicked() {
    if (!CbFreezeDim->isChecked() && (CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked())) {
        WarningBox("#110716_0614\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert", 11043);
        CbFreezeDim->setChecked(true);
    }
    RGDimension->setEnabled(!CbFreezeDim->isChecked());
    UpdateAttraktor();
}

// Fixing either scrollbar ticks the freeze box too. Releasing both enables the zoom again but
// leaves the freeze, which the user must untick separately.
void TGrafPropForm::FixClicked() {
    const bool fixed = CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked();
    EditZoom->setEnabled(!fixed);
    if (fixed) CbFreezeDim->setChecked(true);
    RGDimension->setEnabled(!CbFreezeDim->isChecked());
    UpdateAttraktor();
}

// Fixing switches the attractor off and locks its box; releasing unlocks the box but does not
// restore the tick.
void TGrafPropForm::UpdateAttraktor() {
    const bool fixed = CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked();
    if (fixed) cbAttraktor->setChecked(false);
    cbAttraktor->setEnabled(!fixed);
}

}  // namespace korvex::views::ui
