#include "shell/editors/ui/ComDataSetLogForm.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/DeklaDataSetLog.h"

namespace korvex::editors::ui {

namespace {

struct TLogWindow {
    QPointer<QWidget> Main;
    QPointer<TComDataSetLogForm> Form;
};
TLogWindow& Window() {
    static TLogWindow w;
    return w;
}

TComDataSetLog& Log() { return TComDataSetLog::Instance(); }

}  // namespace

TComDataSetLogForm::TComDataSetLogForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ComDataSetLogForm"));
    setWindowTitle(QStringLiteral("ComDataSetLogForm"));
    resize(560, 420);
    auto* top = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(courier);
    top->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    BLeerZeile = new QPushButton(QStringLiteral("LeerZeile"), this);
    BLeerZeile->setObjectName(QStringLiteral("BLeerZeile"));
    BUpDateCursorPos = new QPushButton(QStringLiteral("UpDateCursorPos"), this);
    BUpDateCursorPos->setObjectName(QStringLiteral("BUpDateCursorPos"));
    LFRecNo = new QLabel(this);
    LFRecNo->setObjectName(QStringLiteral("LFRecNo"));
    row->addWidget(BLeerZeile);
    row->addWidget(BUpDateCursorPos);
    row->addWidget(LFRecNo, 1);
    top->addLayout(row);
    connect(BLeerZeile, &QPushButton::clicked, this, [] { Log().AddEmpty(); });
    connect(BUpDateCursorPos, &QPushButton::clicked, this, [this] {
        TComDeklaDataSet* set = Log().Current;
        if (!set || !set->Active()) {
            LFRecNo->setText(QStringLiteral("RecNo -"));
            return;
        }
        set->SetRecNo(set->RecNo());
        LFRecNo->setText(QStringLiteral("RecNo %1").arg(set->RecNo()));
    });
    Log().OnChanged = [this] { Follow(); };
}

TComDataSetLogForm::~TComDataSetLogForm() { Log().OnChanged = nullptr; }

void TComDataSetLogForm::Refill() {
    QStringList lines;
    for (const std::string& r : Log().Rows()) lines << QString::fromStdString(r);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    FShown = Log().Rows().size();
}

// Rows are appended one by one; a log that dropped or lost rows is shown anew.
void TComDataSetLogForm::Follow() {
    if (!isVisible()) return;
    const auto& rows = Log().Rows();
    if (rows.size() == FShown + 1 && rows.size() < TComDataSetLog::MaxRows) {
        Memo1->appendPlainText(QString::fromStdString(rows.back()));
        FShown = rows.size();
    } else {
        Refill();
    }
}

void TComDataSetLogForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Refill();
}

TComDataSetLogForm* DataSetLog() { return Window().Form; }

static TComDataSetLogForm& MakeDataSetLog() {
    TLogWindow& w = Window();
    if (!w.Form) w.Form = new TComDataSetLogForm(w.Main);
    return *w.Form;
}

void InstallDataSetLog(QWidget* mainForm) {
    Window().Main = mainForm;
    Log().OnFirstUse = [] { MakeDataSetLog(); };
}

void UninstallDataSetLog() {
    TLogWindow& w = Window();
    Log().OnFirstUse = nullptr;
    delete w.Form;
    w.Main = nullptr;
}

TComDataSetLogForm& ShowDataSetLog() {
    TComDataSetLogForm& f = MakeDataSetLog();
    f.show();
    f.raise();
    return f;
}

}  // namespace korvex::editors::ui
