#include "shell/ui/StopUhrForm.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/FormatText.h"

namespace korvex::shell::ui {

namespace {

QPointer<TStopUhrForm>& Instance() {
    static QPointer<TStopUhrForm> form;
    return form;
}

}  // namespace

TStopUhrForm::TStopUhrForm(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("StopUhrForm"));
    setWindowTitle(QStringLiteral("Stopuhr"));
    auto* layout = new QVBoxLayout(this);
    FTime = new QLabel(this);
    FTime->setObjectName(QStringLiteral("Zeit"));
    QFont f = FTime->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    FTime->setFont(f);
    FTime->setAlignment(Qt::AlignCenter);
    layout->addWidget(FTime);
    auto* buttons = new QHBoxLayout;
    FStartStop = new QPushButton(QStringLiteral("Start"), this);
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    buttons->addWidget(FStartStop);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    connect(FStartStop, &QPushButton::clicked, this, [this] { StartStop(); });
    connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
    FTick.setInterval(50);
    connect(&FTick, &QTimer::timeout, this, [this] { ShowTime(); });
    ShowTime();
}

int64_t TStopUhrForm::ElapsedMs() const { return FBefore + (FRunning ? FClock.elapsed() : 0); }

QString TStopUhrForm::TimeText() const {
    const int64_t ms = ElapsedMs();
    return QString::fromStdString(korvex::FormatText(
        "%.2d:%.2d:%.2d.%.3d", {static_cast<int32_t>(ms / 3600000), static_cast<int32_t>(ms / 60000 % 60),
                                static_cast<int32_t>(ms / 1000 % 60), static_cast<int32_t>(ms % 1000)}));
}

void TStopUhrForm::StartStop() {
    if (FRunning) {
        FBefore += FClock.elapsed();
        FRunning = false;
        FTick.stop();
    } else {
        FClock.start();
        FRunning = true;
        FTick.start();
    }
    FStartStop->setText(FRunning ? QStringLiteral("Stop") : QStringLiteral("Start"));
    ShowTime();
}

void TStopUhrForm::Reset() {
    FBefore = 0;
    if (FRunning) FClock.start();
    ShowTime();
}

void TStopUhrForm::ShowTime() { FTime->setText(TimeText()); }

TStopUhrForm& ShowStopUhr(QWidget* owner) {
    QPointer<TStopUhrForm>& form = Instance();
    if (!form) {
        form = new TStopUhrForm(owner);
        form->adjustSize();
        form->move(QCursor::pos() + QPoint(10, 10));
    }
    form->show();
    form->raise();
    return *form;
}

}  // namespace korvex::shell::ui
