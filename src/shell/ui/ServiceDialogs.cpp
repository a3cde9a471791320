#include "shell/ui/ServiceDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/FormatText.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plc/blocks/S7Bau.h"
#include "shell/MainFormCore.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::shell::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPointer<TSaveWarnungForm>& TheSaveWarnung() {
    static QPointer<TSaveWarnungForm> form;
    return form;
}

std::string TimeOverText(int32_t version) {
    return FormatText("Die Dateiversion dieser Anlage ist größer als\r\nIhre Version von Korvex.\r\n\r\n"
                      "Die Dateiversion der Datei ist: %d\r\n\r\nSie benötigen ein update.",
                      {version});
}

QString Shown(const std::string& text) { return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

// ---- the version dialog ------------------------------------------------------------------

TTimeOverForm::TTimeOverForm(QWidget* parent, int32_t fileVersion) : QDialog(parent) {
    setObjectName(QStringLiteral("TimeOverForm"));
    setWindowTitle(QStringLiteral("Fehler"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    row->addWidget(image, 0, Qt::AlignTop);
    LText = new QLabel(Shown(TimeOverText(fileVersion)), this);
    LText->setObjectName(QStringLiteral("LText"));
    row->addWidget(LText, 1);
    top->addLayout(row);
    BBeenden = new QPushButton(QStringLiteral("Korvex beenden"), this);
    BBeenden->setObjectName(QStringLiteral("BBeenden"));
    BBeenden->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BBeenden);
    buttons->addStretch(1);
    top->addLayout(buttons);
    connect(BBeenden, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- the auto-save warning ---------------------------------------------------------------

TSaveWarnungForm::TSaveWarnungForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SaveWarnungForm"));
    setWindowTitle(QStringLiteral("Korvex"));
    setModal(false);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(image, 0, Qt::AlignTop);
    LText = new QLabel(this);
    LText->setObjectName(QStringLiteral("LText"));
    row->addWidget(LText, 1);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BJa = new QPushButton(QStringLiteral("&Ja"), this);
    BJa->setObjectName(QStringLiteral("BJa"));
    BNein = new QPushButton(QStringLiteral("&Nein"), this);
    BNein->setObjectName(QStringLiteral("BNein"));
    BJa->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(BJa);
    buttons->addWidget(BNein);
    top->addLayout(buttons);
    connect(BJa, &QPushButton::clicked, this, [this] {
        platform::MainFormQueue().Post({msg::CmMiAllesSpeichernClick, 0, 0, nullptr});
        accept();
    });
    connect(BNein, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveWarnungForm::ShowSaveWarnung(int32_t minutes, bool ohneFrage, std::function<void()> closed) {
    // A warning still open keeps its timer off; the new one takes over its closing.
    FClosed = std::move(closed);
    LText->setText(Q(FormatText("Sie haben %d min nicht gespeichert. Jetzt speichern?", {minutes})));
    if (UnattendedMode()) {
        LogTestText(LText->text().toStdString());
        if (ohneFrage) platform::MainFormQueue().Post({msg::CmMiAllesSpeichernClick, 0, 0, nullptr});
        done(QDialog::Rejected);
        return;
    }
    show();
    raise();
    if (QWidget* main = parentWidget()) QApplication::alert(main);
    QApplication::beep();
    if (ohneFrage) {
        platform::MainFormQueue().Post({msg::CmMiAllesSpeichernClick, 0, 0, nullptr});
        accept();
    }
}

void TSaveWarnungForm::done(int r) {
    QDialog::done(r);
    if (std::function<void()> closed = std::move(FClosed)) {
        FClosed = nullptr;
        closed();
    }
}

// ---- the block-name question -------------------------------------------------------------

TAskForBauNameForm::TAskForBauNameForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AskForBauNameForm"));
    setWindowTitle(QStringLiteral("Bausteinname"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Name des Bausteins:"), this);
    top->addWidget(label);
    EdBauName = new QLineEdit(this);
    EdBauName->setObjectName(QStringLiteral("EdBauName"));
    EdBauName->setMaxLength(254);
    label->setBuddy(EdBauName);
    top->addWidget(EdBauName);
    auto* buttons = new QHBoxLayout;
    BOk = new QPushButton(QStringLiteral("OK"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    top->addLayout(buttons);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- installation ------------------------------------------------------------------------

void InstallServiceDialogs(TFormHaupt& mainForm, std::function<void()> terminate) {
    QPointer<TFormHaupt> main(&mainForm);
    platform::InstallWindowHook("TimeOver", [main, terminate](const platform::MainFormMessage& m) -> int64_t {
        const auto version = static_cast<int32_t>(m.WParam);
        if (UnattendedMode()) {
            LogTestText(TimeOverText(version));
        } else {
            TTimeOverForm d(main, version);
            d.exec();
        }
        if (terminate) terminate();
        return 1;
    });
    mainForm.Core().SaveWarnungWindow = [main](int32_t minutes, bool ohneFrage, std::function<void()> closed) {
        QPointer<TSaveWarnungForm>& form = TheSaveWarnung();
        if (!form) form = new TSaveWarnungForm(main);
        form->ShowSaveWarnung(minutes, ohneFrage, std::move(closed));
    };
    korvex::blocks::AskBauName() = [main]() -> std::string {
        if (UnattendedMode()) {
            LogTestText("Bausteinname: keine Antwort");
            return {};
        }
        TAskForBauNameForm d(QApplication::activeWindow() ? QApplication::activeWindow() : main.data());
        if (d.exec() != QDialog::Accepted) return {};
        return d.EdBauName->text().toStdString();
    };
}

void UninstallServiceDialogs(TFormHaupt& mainForm) {
    platform::InstallWindowHook("TimeOver", {});
    korvex::blocks::AskBauName() = nullptr;
    mainForm.Core().SaveWarnungWindow = nullptr;
    delete TheSaveWarnung();
}

TSaveWarnungForm* SaveWarnungForm() { return TheSaveWarnung(); }

}  // namespace korvex::shell::ui
