#include "views/ui/GrafPropForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/MessageBoxes.h"
#include "views/ElBildLayout.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"

namespace korvex::views::ui {

namespace {
constexpr TBlickRichtung kPlanes[3] = {brXY, brYZ, brXZ};
}

TGrafPropForm::TGrafPropForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grafik-Fenster Eigenschaften"));
    setFixedSize(435, 478);
    auto* lay = new QVBoxLayout(this);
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
    lay->addLayout(form);

    RGDimension = new QGroupBox(QStringLiteral("Ansichtsrichtung"), this);
    auto* dimLay = new QVBoxLayout(RGDimension);
    const char* dims[3] = {"XY-Aufsicht", "YZ-Seitenansicht", "XZ-Vorderansicht"};
    for (int i = 0; i < 3; ++i) {
        RBDim[i] = new QRadioButton(QString::fromUtf8(dims[i]), RGDimension);
        dimLay->addWidget(RBDim[i]);
    }
    lay->addWidget(RGDimension);

    CbFixVertScroll = new QCheckBox(QStringLiteral("Fix vert. Scrollbar"), this);
    CbFixHorzScroll = new QCheckBox(QStringLiteral("Fix horz. Scrollbar"), this);
    CbFreezeDim = new QCheckBox(QStringLiteral("Richtung einfrieren"), this);
    cbAttraktor = new QCheckBox(QStringLiteral("Attractor"), this);
    for (QCheckBox* c : {CbFixVertScroll, CbFixHorzScroll, CbFreezeDim, cbAttraktor}) lay->addWidget(c);
    connect(CbFreezeDim, &QCheckBox::clicked, this, [this] { FreezeClicked(); });
    connect(CbFixVertScroll, &QCheckBox::clicked, this, [this] { FixClicked(); });
    connect(CbFixHorzScroll, &QCheckBox::clicked, this, [this] { FixClicked(); });
    lay->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        GetData();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
}

void TGrafPropForm::SetData(::TGraf2DForm& f) {
    GrafikForm = &f;
    NameSave = GrafNames()[static_cast<std::size_t>(std::clamp(f.GrafNum(), 0, GrafCount - 1))];
    UserGrafName = f.UserGrafName;
    EditName->setText(QString::fromStdString(NameSave));
    const std::string key = ShortKeyNum(f.GrafNum());
    LShortKeyBeschr->setText(key.empty() ? QString() : QStringLiteral("ShortKey : ALT+"));
    LShortKeyNum->setText(QString::fromStdString(key));
    for (int i = 0; i < 3; ++i) RBDim[i]->setChecked(kPlanes[i] == f.BlickDirect());
    EditZoom->setText(QString::fromStdString(ZoomText(f.Zoom())));
    CbFixVertScroll->setChecked(f.VertFix);
    CbFixHorzScroll->setChecked(f.HorzFix);
    CbFreezeDim->setChecked(f.FreezeDim);
    cbAttraktor->setChecked(f.FAttraktorEnabled);
    FixClicked();
}

std::string TGrafPropForm::GetData() {
    const std::string name = EditName->text().trimmed().toStdString();
    if (name != NameSave) UserGrafName = true;
    if (!GrafikForm) return name;
    ::TGraf2DForm& f = *GrafikForm;
    // Zoom and plane before the fixing, which forbids them.
    if (EditZoom->isEnabled()) f.ZoomTo(ZoomFromText(EditZoom->text().toStdString(), f.Zoom()));
    if (RGDimension->isEnabled())
        for (int i = 0; i < 3; ++i)
            if (RBDim[i]->isChecked()) f.BlickRichtungSetzen(kPlanes[i]);
    f.FreezeDim = CbFreezeDim->isChecked();
    f.FixUnFixScrollBars(CbFixVertScroll->isChecked(), CbFixHorzScroll->isChecked());
    f.FAttraktorEnabled = cbAttraktor->isChecked();
    f.AttraktorFolgen(f.FAttraktorEnabled);
    if (UserGrafName) {
        f.UserGrafName = !name.empty();
        GrafNames()[static_cast<std::size_t>(std::clamp(f.GrafNum(), 0, GrafCount - 1))] = name;
        f.AdaptGrafName();
        if (TAnlageVisu* visu = AnlageVisu(); visu && visu->RefreshGrafikMenu) visu->RefreshGrafikMenu();
    }
    return name;
}

void TGrafPropForm::FreezeClicked() {
    if (!CbFreezeDim->isChecked() && (CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked())) {
        WarningBox("#110716_0614\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert", 11043);
        CbFreezeDim->setChecked(true);
    }
    RGDimension->setEnabled(!CbFreezeDim->isChecked());
    UpdateAttraktor();
}

void TGrafPropForm::FixClicked() {
    const bool fixed = CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked();
    EditZoom->setEnabled(!fixed);
    if (fixed) CbFreezeDim->setChecked(true);
    RGDimension->setEnabled(!CbFreezeDim->isChecked());
    UpdateAttraktor();
}

void TGrafPropForm::UpdateAttraktor() {
    const bool fixed = CbFixVertScroll->isChecked() || CbFixHorzScroll->isChecked();
    if (fixed) cbAttraktor->setChecked(false);
    cbAttraktor->setEnabled(!fixed);
}

}  // namespace korvex::views::ui
