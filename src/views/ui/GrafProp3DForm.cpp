/*
 * Shows the camera of a 3D window in a dialog: focus point, distance, elevation and azimuth, and
 * the far clipping distance. SetData() must come first; it fills the fields and remembers the
 * window in GlForm. OK then passes the camera fields back to that window through GetData(),
 * converting the angles from degrees, while ESC closes the dialog without touching the window.
 */
#include "views/ui/GrafProp3DForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/UnitPanels.h"
#include "core/Help.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/platform/IniFile.h"
#include "views/Graf3DForm.h"

namespace korvex::views::ui {

namespace {

// Adds one line to the grid, with caption, field and unit in columns 0 to 2. The parent owns the
// three widgets; the returned field is only borrowed.
QLineEdit* Row(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& unit, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    g->addWidget(new QLabel(caption, parent), row, 0);
    g->addWidget(e, row, 1);
    g->addWidget(new QLabel(unit, parent), row, 2);
    return e;
}

// Text that does not parse as a number throws instead of counting as 0, so a bad field cannot move
// the camera unnoticed. The value is parsed as double and then narrowed to float.
float Value(const QLineEdit* e) {
    double v = 0;
    if (!korvex::platform::ParseIniFloat(e->text().toStdString(), v))
        throw EConvertError("'" + e->text().toStdString() + "' ist kein gültiger Gleitkommawert");
    return static_cast<float>(v);
}

}  // namespace

TGrafProp3dForm::TGrafProp3dForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGrafProp3dForm"));
    setWindowTitle(QStringLiteral("Eigenschaften von 3D-Fenster (nur lesen)"));
    auto* v = new QVBoxLayout(this);
    auto* focus = new QGroupBox(QStringLiteral("Fokus"), this);
    auto* fg = new QGridLayout(focus);
    EdFocusX = Row(focus, fg, 0, QStringLiteral("X :"), QStringLiteral("m"), "EdFocusX");
    EdFocusY = Row(focus, fg, 1, QStringLiteral("Y :"), QStringLiteral("m"), "EdFocusY");
    EdFocusZ = Row(focus, fg, 2, QStringLiteral("Z :"), QStringLiteral("m"), "EdFocusZ");
    v->addWidget(focus);
    auto* cam = new QGroupBox(QStringLiteral("Abstand und Richtung der Kamera"), this);
    auto* cg = new QGridLayout(cam);
    EdAbst = Row(cam, cg, 0, QStringLiteral("Abstand   :"), QStringLiteral("m"), "EdAbst");
    EdElevation = Row(cam, cg, 1, QStringLiteral("Elevation :"), QStringLiteral("o"), "EdElevation");
    EdAzimut = Row(cam, cg, 2, QStringLiteral("Azimut     :"), QStringLiteral("o"), "EdAzimut");
    v->addWidget(cam);
    NpFarClipping = new TComPanel(this);
    NpFarClipping->setObjectName(QStringLiteral("NpFarClipping"));
    NpFarClipping->CaptionLabel()->setText(QStringLiteral("Far Clipping"));
    NpFarClipping->SetUnitsSetType(usWaySet);
    NpFarClipping->SetMinVal(0);
    NpFarClipping->setMinimumSize(220, 26);
    NpFarClipping->Show();
    auto* far = new QHBoxLayout;
    far->addWidget(new QLabel(QStringLiteral("Far Clipping"), this));
    far->addWidget(NpFarClipping, 1);
    v->addLayout(far);
    setMinimumWidth(400);
    auto* h = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("BHelp"));
    connect(help, &QPushButton::clicked, this, [] { korvex::ShowHelpContext(28); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BOk"));
    auto* cancel = new QPushButton(QStringLiteral("ESC"), this);
    cancel->setObjectName(QStringLiteral("BCancel"));
    h->addWidget(help);
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        try {
            // An exception from GetData() skips accept(), so the dialog stays open behind the
            // error message. Without an earlier SetData() there is no window to write to, and OK
            // just closes.
            if (GlForm) GetData(*GlForm);
            accept();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
    });
}

void TGrafProp3dForm::SetData(TGraf3DForm& AForm) {
    // Only the pointer is kept and OK uses it later, so the window must still exist when the
    // dialog is confirmed.
    GlForm = &AForm;
    float mx, my, mz, mr, rx, rz;
    AForm.GetParams(mx, my, mz, mr, rx, rz);
    EdFocusX->setText(QString::fromStdString(ShortestText(mx)));
    EdFocusY->setText(QString::fromStdString(ShortestText(my)));
    EdFocusZ->setText(QString::fromStdString(ShortestText(mz)));
    EdAbst->setText(QString::fromStdString(ShortestText(mr)));
    // The elevation comes from rz and the azimuth from rx, both turned into degrees for display.
    // GetData() has to keep the same pairing, or the two angles would change places on OK.
    EdElevation->setText(QString::fromStdString(ShortestText(static_cast<float>(ElevationDegrees(rz)))));
    EdAzimut->setText(QString::fromStdString(ShortestText(static_cast<float>(AzimutDegrees(rx)))));
    NpFarClipping->SetWayData_SI(GetFarClipping());
}

void TGrafProp3dForm::GetData(TGraf3DForm& AForm) {
    // All six fields are read before SetParams() is called. If one of them throws, the window
    // keeps its whole old camera rather than a mix of old and new values.
    const float mx = Value(EdFocusX), my = Value(EdFocusY), mz = Value(EdFocusZ), mr = Value(EdAbst);
    const float rz = AngleFromDegrees(Value(EdElevation)), rx = AngleFromDegrees(Value(EdAzimut));
    AForm.SetParams(mx, my, mz, mr, rx, rz);
}

}  // namespace korvex::views::ui
