/*
 * Builds the edit dialog of a background element and ties its lifetime to that element. FModel
 * holds the values: TakeWidgets copies the widgets into it and ShowData copies it back, so an
 * action takes first, then works on the model, then shows. Errors thrown by file choice,
 * recolouring, scaling or applying end in an error box, and the dialog stays open.
 * TBackGroundFormMask is the handle handed out for the form; closing it detaches the form from the
 * element before the form is deleted. InstallBackGroundForm puts this form in front of the form
 * maker that was set before.
 */
#include "elements/signal/ui/BackGroundForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/UserFileDialogs.h"
#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/Projekt.h"
#include "elements/signal/ElBackGround.h"
#include "plant/Modul.h"

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }
std::string Ss(const QString& s) { return s.toStdString(); }

// Takes microns and gives metres despite the name: 2500000 stands for 2.5 m.
QString MmText(int32_t my) { return Qs(MicronToMeterText(my)) + QStringLiteral(" m"); }

class TBackGroundFormMask : public TModulEditMask {
public:
    explicit TBackGroundFormMask(TBackGroundForm* form) : FForm(form) {}
    // Inside a destructor the call resolves to this class's own CloseForm. If the form is already
    // gone, nothing happens.
    ~TBackGroundFormMask() override { CloseForm(); }
    // Fills the widgets from the model before showing them, since the constructor leaves them
    // without values. On a form already open this overwrites typed text that has not been taken
    // yet; raise and activateWindow then bring it to the front.
    void ShowStayOnTop() override {
        if (!FForm) return;
        FForm->ShowData();
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
    }
    // The element pointer is cleared first, because the hidden form lives on until the event loop
    // deletes it. deleteLater is needed as the call can come from one of the form's own button
    // handlers. A second call finds FForm null and returns.
    void CloseForm() override {
        if (!FForm) return;
        FForm->ForgetElement();
        FForm->hide();
        FForm->deleteLater();
        FForm = nullptr;
    }

private:
    // Turns null by itself when Qt deletes the form, for example together with its parent widget.
    QPointer<TBackGroundForm> FForm;
};

}  // namespace

TBackGroundForm::TBackGroundForm(TElBackGround& el, QWidget* parent) : QDialog(parent), FEl(&el), FModel(el) {
    setObjectName(QStringLiteral("TBackGroundForm"));
    setWindowTitle(Qs((el.GetElName().empty() ? std::string() : el.GetElName() + " - ") + el.EdiElemName()));
    auto* tabs = new QTabWidget(this);

    // ---- "Allgemein" ----
    auto* allgemein = new QWidget;
    auto* page = new QVBoxLayout(allgemein);
    auto* bild = new QGroupBox(QStringLiteral("Bild"));
    auto* bl = new QGridLayout(bild);
    EdPicName = new QLineEdit;
    BFileSelect = new QToolButton;
    BFileSelect->setText(QStringLiteral("..."));
    LPxlSize = new QLabel;
    BNewColor = new QPushButton(QStringLiteral("-> Farbe ändern"));
    RbBlass = new QRadioButton(QStringLiteral("bleichen"));
    RbSehrBlass = new QRadioButton(QStringLiteral("stark bleichen"));
    RbEineFarbe = new QRadioButton(QStringLiteral("eine Farbe"));
    bl->addWidget(EdPicName, 0, 0, 1, 3);
    bl->addWidget(BFileSelect, 0, 3);
    bl->addWidget(LPxlSize, 1, 0, 1, 2);
    bl->addWidget(BNewColor, 1, 2, 1, 2);
    bl->addWidget(RbBlass, 2, 0);
    bl->addWidget(RbSehrBlass, 2, 1);
    bl->addWidget(RbEineFarbe, 2, 2);
    page->addWidget(bild);

    auto* rechnen = new QGroupBox(QStringLiteral("Maßstab"));
    auto* rl = new QGridLayout(rechnen);
    EdWahreLaenge = new QLineEdit;
    EdKorvexGr = new QLineEdit;
    rl->addWidget(new QLabel(QStringLiteral("Eine wahre Länge")), 0, 0);
    rl->addWidget(EdWahreLaenge, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("mm")), 0, 2);
    rl->addWidget(new QLabel(QStringLiteral("Diese Länge gemessen in Korvex")), 1, 0);
    rl->addWidget(EdKorvexGr, 1, 1);
    rl->addWidget(new QLabel(QStringLiteral("mm")), 1, 2);
    static const char* const axes[] = {"X", "Y", "Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        BRechnen[i] = new QPushButton(QStringLiteral("Berechnen"));
        BRechnen[i]->setObjectName(QStringLiteral("BRechnen%1").arg(axes[i]));
        BRechnen[i]->setToolTip(QStringLiteral("Größe %1").arg(axes[i]));
        // Label and button take two columns per axis: X uses 0 and 1, Y 2 and 3, Z 4 and 5, hence
        // the span of 6 for LSize below.
        rl->addWidget(new QLabel(QString::fromLatin1(axes[i])), 2, static_cast<int>(i) * 2);
        rl->addWidget(BRechnen[i], 2, static_cast<int>(i) * 2 + 1);
    }
    LSize = new QLabel;
    rl->addWidget(LSize, 3, 0, 1, 6);
    page->addWidget(rechnen);

    auto* ansicht = new QGroupBox(QStringLiteral("Ansicht"));
    auto* al = new QHBoxLayout(ansicht);
    // The index order is shared with CbShow in ShowData and TakeWidgets and with the plane choice
    // in the click handler; change them together.
    static const char* const planes[] = {"XY", "ZY", "XZ"};
    for (std::size_t i = 0; i < 3; ++i) {
        CbShow[i] = new QCheckBox(QString::fromLatin1(planes[i]));
        al->addWidget(CbShow[i]);
    }
    page->addWidget(ansicht);
    CbZweitenBackground = new QCheckBox(QStringLiteral("Justieren 2. Hintergrund"));
    page->addWidget(CbZweitenBackground);
    page->addStretch();
    tabs->addTab(allgemein, QStringLiteral("Allgemein"));

    // ---- "Parameter" ----
    auto* parameter = new QWidget;
    auto* pl = new QGridLayout(parameter);
    NpIdxCountX = new QSpinBox;
    NpIdxCountY = new QSpinBox;
    // QSpinBox clamps to its range: a model value of 0 would show as 1, and the next TakeWidgets
    // would write that 1 into the model.
    for (QSpinBox* sb : {NpIdxCountX, NpIdxCountY}) sb->setRange(1, 32);
    pl->addWidget(new QLabel(QStringLiteral("Anzahl Kacheln X")), 0, 0);
    pl->addWidget(NpIdxCountX, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Anzahl Kacheln Y")), 1, 0);
    pl->addWidget(NpIdxCountY, 1, 1);
    pl->setRowStretch(2, 1);
    tabs->addTab(parameter, QStringLiteral("Parameter"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Apply)->setText(QStringLiteral("Übernehmen"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(tabs);
    root->addWidget(buttons);

    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { Ok(); });
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
    // With an element, ending the edit is left to the element. Once it has been forgotten, the
    // form has to delete itself.
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, [this] {
        if (FEl) FEl->EdiModulCancel();
        else deleteLater();
    });
    connect(BFileSelect, &QToolButton::clicked, this, [this] {
        std::optional<std::string> chosen;
        // ChooseFile, when set, replaces the file dialog. Either way no choice leaves the model
        // untouched.
        if (ChooseFile) {
            chosen = ChooseFile();
        } else {
            const QString f = korvex::ui::UserOpenFileName(
                this, QStringLiteral("Hintergrundbild"), ProjectFolder(),
                QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp);;Bitmap (*.bmp);;Alle Dateien (*)"));
            if (!f.isEmpty()) chosen = Ss(f);
        }
        if (!chosen) return;
        Run([this, file = *chosen] { FModel.FileChosen(file); });
    });
    connect(BNewColor, &QPushButton::clicked, this, [this] {
        Run([this] {
            BNewColor->setEnabled(false);
            BNewColor->setText(QStringLiteral("WAIT"));
            // The destructor restores the button on return and on an exception alike, and during
            // unwinding it does so before Run opens the error box.
            struct TBack {
                QPushButton* B;
                ~TBack() {
                    B->setText(QStringLiteral("-> Farbe ändern"));
                    B->setEnabled(true);
                }
            } back{BNewColor};
            FModel.BNewColorClick(
                [](const std::string& q) {
                    return MessageDlgNearCursor(q, korvex::mtConfirmation, korvex::mbYesNo, korvex::mrYes, 1232) ==
                           korvex::mrYes;
                });
        });
    });
    for (std::size_t i = 0; i < 3; ++i)
        connect(BRechnen[i], &QPushButton::clicked, this, [this, i] {
            Run([this, i] { FModel.BRechnenClick(i == 0 ? TKoord::kx : i == 1 ? TKoord::ky : TKoord::kz); });
        });
    // clicked fires on user action but not on setChecked, so the ShowData call in here does not
    // trigger the handler again.
    for (std::size_t i = 0; i < 3; ++i)
        connect(CbShow[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            TakeWidgets();
            FModel.ShowPlaneClicked(i == 0 ? brXY : i == 1 ? brYZ : brXZ, checked);
            ShowData();
        });
}

TBackGroundForm::~TBackGroundForm() = default;

// From here on Apply and Ok return false, and Cancel deletes the form.
void TBackGroundForm::ForgetElement() { FEl = nullptr; }

void TBackGroundForm::ShowData() {
    EdPicName->setText(Qs(FModel.EdPicName));
    LPxlSize->setText(Qs(FModel.LPxlSize));
    // Radio buttons in one group exclude each other: unchecking the checked one is ignored, and it
    // is the setChecked(true) on the wanted one that clears it.
    RbBlass->setChecked(FModel.FarbRegel == TBackGroundFormModel::RbBlass);
    RbSehrBlass->setChecked(FModel.FarbRegel == TBackGroundFormModel::RbSehrBlass);
    RbEineFarbe->setChecked(FModel.FarbRegel == TBackGroundFormModel::rbEineFarbe);
    EdWahreLaenge->setText(Qs(FModel.EdWahreLaenge));
    EdKorvexGr->setText(Qs(FModel.EdKorvexGr));
    CbShow[0]->setChecked(FModel.CbShowXY);
    CbShow[1]->setChecked(FModel.CbShowZY);
    CbShow[2]->setChecked(FModel.CbShowXZ);
    CbZweitenBackground->setChecked(FModel.CbZweitenBackground);
    NpIdxCountX->setValue(FModel.NpIdxCountX);
    NpIdxCountY->setValue(FModel.NpIdxCountY);
    LSize->setText(QStringLiteral("Größe X %1, Y %2, Z %3")
                       .arg(MmText(FModel.VpSize.kx), MmText(FModel.VpSize.ky), MmText(FModel.VpSize.kz)));
    ShowButtons();
}

void TBackGroundForm::ShowButtons() {
    const std::array<bool, 3> vis = FModel.BerechnenVisible();
    for (std::size_t i = 0; i < 3; ++i) BRechnen[i]->setVisible(vis[i]);
}

void TBackGroundForm::TakeWidgets() {
    FModel.EdPicName = Ss(EdPicName->text());
    // With no radio button checked the rule falls back to RbBlass.
    FModel.FarbRegel = RbEineFarbe->isChecked()   ? TBackGroundFormModel::rbEineFarbe
                       : RbSehrBlass->isChecked() ? TBackGroundFormModel::RbSehrBlass
                                                  : TBackGroundFormModel::RbBlass;
    FModel.EdWahreLaenge = Ss(EdWahreLaenge->text());
    FModel.EdKorvexGr = Ss(EdKorvexGr->text());
    FModel.CbShowXY = CbShow[0]->isChecked();
    FModel.CbShowZY = CbShow[1]->isChecked();
    FModel.CbShowXZ = CbShow[2]->isChecked();
    FModel.CbZweitenBackground = CbZweitenBackground->isChecked();
    FModel.NpIdxCountX = NpIdxCountX->value();
    FModel.NpIdxCountY = NpIdxCountY->value();
}

// The widgets are taken first, as the closing ShowData would otherwise overwrite fresh input. It
// also runs after a caught exception, so the form shows whatever state the action left in the
// model.
void TBackGroundForm::Run(const std::function<void()>& action) {
    TakeWidgets();
    try {
        action();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    ShowData();
}

// Returns false without an element or when the transfer throws, which keeps Ok from closing the
// form.
bool TBackGroundForm::Apply() {
    if (!FEl) return false;
    TakeWidgets();
    FEl->MakeSammelndeUnDoEditColl();
    bool ok = true;
    try {
        FEl->EdiModulGetData();
    } catch (const std::exception& e) {
        ok = false;
        ErrorBox(e.what());
    }
    // Stands after the catch so that the undo collection opened above is closed on failure too.
    FEl->SchliesseUnDoEditCollAb();
    ShowData();
    return ok;
}

bool TBackGroundForm::Ok() {
    if (!Apply()) return false;
    if (FEl) {
        FEl->EdiDoAfterGetData();
        // Comes last because ending the edit can close this form and clear FEl.
        FEl->EdiModulCancel();
    }
    return true;
}

namespace korvex::ui {

void InstallBackGroundForm(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    // The earlier maker is kept and asked for modules not handled here, including backgrounds with
    // GroupDummy set. A maker set later without such chaining would drop this one.
    TModulFormMaker others = ModulFormMaker();
    SetModulFormMaker([owner, others](TModul& m) -> std::unique_ptr<TModulEditMask> {
        if (auto* bg = dynamic_cast<TElBackGround*>(&m); bg && !bg->GroupDummy) {
            // The QPointer gives null once the owner is destroyed, and the form is then created
            // without a parent. The returned mask closes the form, so its holder decides how long
            // the form lives.
            auto* form = new TBackGroundForm(*bg, owner.data());
            form->setWindowFlag(Qt::Window);
            return std::make_unique<TBackGroundFormMask>(form);
        }
        return others ? others(m) : nullptr;
    });
}

}  // namespace korvex::ui
