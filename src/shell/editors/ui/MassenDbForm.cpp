/*
 * Creates a series of data blocks that share the declaration of one UDT, together with their
 * symbols. The form's fields and a TMassenDbSettings are converted into each other by Settings and
 * SetSettings, and sorting, loading, saving, the status line and the run itself work on that
 * structure. Erzeuge expands it through MassenDbEntries and handles one entry after another.
 */
#include "shell/editors/ui/MassenDbForm.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "controls/ui/UserFileDialogs.h"
#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/Notification.h"
#include "plc/cpu/S7MemU.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "symbols/SymList.h"

namespace korvex::editors::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Settings files are a few lines; far below this.
constexpr platform::FileLimit MdcLimit{1u << 20, "a settings file"};
}  // namespace

TMassenDbCreateForm::TMassenDbCreateForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MassenDbCreateForm"));
    setWindowTitle(QStringLiteral("Viele gleiche DBs erzeugen"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Made without a parent: the layouts pass the fields on to the dialog, which then owns and
    // deletes them.
    FSymbol = new QLineEdit;
    FDbNr = new QLineEdit;
    FKommentar = new QLineEdit;
    FSymbol->setMaximumWidth(140);
    FDbNr->setMaximumWidth(60);
    auto* vorlage = new QHBoxLayout;
    vorlage->addWidget(FSymbol);
    vorlage->addWidget(new QLabel(QStringLiteral("DB")));
    vorlage->addWidget(FDbNr);
    vorlage->addWidget(FKommentar, 1);
    form->addRow(QStringLiteral("Muster für Symboltabelle"), vorlage);
    FSuche = new QLineEdit;
    form->addRow(QStringLiteral("Ersetze"), FSuche);
    FMemo = new QPlainTextEdit;
    form->addRow(QStringLiteral("gegen :"), FMemo);
    FUdt = new QLineEdit;
    form->addRow(QStringLiteral("UDT für Eingänge"), FUdt);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    // Captures locals by reference, which is fine because it is called only inside the
    // constructor. The click handlers outlive it and capture just this.
    auto button = [&](const char* caption, auto click) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
    };
    button("Erzeuge", [this] { Erzeuge(); });
    button("Sort", [this] {
        TMassenDbSettings s = Settings();
        s.Lines = SortMassenDbLines(s.Lines);
        SetSettings(s);
    });
    button("Clear", [this] { FMemo->clear(); });
    button("Laden", [this] {
        const QString f = korvex::ui::UserOpenFileName(this, {}, {}, QStringLiteral("MultiDataBlockCreate (*.mdc);;Alle Dateien (*)"));
        if (f.isEmpty()) return;
        // Remembered as the name that "Speichern" suggests.
        FDefaultName = f.toStdString();
        LoadFile(FDefaultName);
    });
    button("Speichern", [this] {
        QString f = korvex::ui::UserSaveFileName(this, {}, FDefaultName, QStringLiteral("MultiDataBlockCreate (*.mdc);;Alle Dateien (*)"));
        if (f.isEmpty()) return;
        // A name typed without a dot gets the ending, so "x" becomes "x.mdc" while "x.txt" stays.
        if (!f.contains(QLatin1Char('.'))) f += QStringLiteral(".mdc");
        SaveFile(f.toStdString());
    });
    button("Schließen", [this] { reject(); });
    top->addLayout(buttons);
    auto* status = new QHBoxLayout;
    FZeilen = new QLabel;
    FLetzte = new QLabel;
    status->addWidget(FZeilen);
    status->addWidget(FLetzte);
    top->addLayout(status);
    // Connected only after both labels exist, since UpdateStatus writes to them on the first
    // change of text.
    connect(FMemo, &QPlainTextEdit::textChanged, this, &TMassenDbCreateForm::UpdateStatus);
    connect(FDbNr, &QLineEdit::textChanged, this, &TMassenDbCreateForm::UpdateStatus);
    // Shows the structure's default values first; a kept file then replaces them.
    SetSettings({});
    // The settings the folder keeps for the next run.
    const std::filesystem::path kept = std::filesystem::path(korvex::blocks::BlockFolder()) / "MassenDB.mdc";
    std::error_code ec;
    // With the error_code form, a missing file or folder just means that the defaults stay,
    // without a message.
    if (std::filesystem::exists(kept, ec)) LoadFile(kept.string());
}

TMassenDbSettings TMassenDbCreateForm::Settings() const {
    TMassenDbSettings s;
    s.Symbol = FSymbol->text().toStdString();
    // toInt gives 0 for text that is no number, so an empty field counts as 0.
    s.DbNr = FDbNr->text().trimmed().toInt();
    s.Kommentar = FKommentar->text().toStdString();
    s.Suche = FSuche->text().toStdString();
    s.UdtName = FUdt->text().toStdString();
    s.Lines.clear();
    const QString memo = FMemo->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is handled apart and
    // gives none. Empty lines between others are kept: "a", "" and "b" give three entries.
    if (!memo.isEmpty())
        for (const QString& l : memo.split(QLatin1Char('\n'))) s.Lines.push_back(l.toStdString());
    return s;
}

void TMassenDbCreateForm::SetSettings(const TMassenDbSettings& s) {
    FSymbol->setText(Q(s.Symbol));
    FDbNr->setText(QString::number(s.DbNr));
    FKommentar->setText(Q(s.Kommentar));
    FSuche->setText(Q(s.Suche));
    FUdt->setText(Q(s.UdtName));
    QStringList lines;
    for (const std::string& l : s.Lines) lines << Q(l);
    FMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // Only the number and the memo report their changes, and only when the text differs. This call
    // brings the status up to date for the other fields too.
    UpdateStatus();
}

void TMassenDbCreateForm::UpdateStatus() {
    // Runs on each keystroke in the number or the memo and works everything out again from the
    // fields, so no state of its own can go stale.
    const TMassenDbSettings s = Settings();
    FZeilen->setText(Q(MassenDbZeilenText(s)));
    FLetzte->setText(Q(MassenDbLetzteNrText(s)));
}

QString TMassenDbCreateForm::StatusText() const { return FZeilen->text() + QStringLiteral(" | ") + FLetzte->text(); }

bool TMassenDbCreateForm::Erzeuge() {
    const TMassenDbSettings s = Settings();
    TUdt* udt = UdtList().GetUserDefinedType(TrimBlanks(s.UdtName));
    // Checked before the first symbol is touched, so a wrong UDT name changes nothing.
    if (!udt || !udt->DekloB()) {
        ErrorBox("#110712_1738\r\nUDT existiert nicht");
        return false;
    }
    // The views hear of the new symbols and blocks once, after the run, also when it fails.
    korvex::TNotificationBlock notifications;
    TSymList& syms = GlobalSymList();
    // The run stops at the first entry that fails; entries finished before it stay in place.
    for (const TMassenDbEntry& e : MassenDbEntries(s)) {
        // A block beyond the CPU's data blocks could not be made: refused before its symbol.
        if (e.Nr < 1 || e.Nr > MaxDbNr) {
            ErrorBox("DB " + std::to_string(e.Nr) + " (" + e.Symbol + "): keine gültige DB-Nummer");
            return false;
        }
        const std::string abs = "DB" + std::to_string(e.Nr);
        // The removal has to come before the add: it names the same symbol and address and would
        // otherwise hit the entry just made.
        syms.DeleteEintragBrutal(e.Symbol, abs);
        syms.AddSymbol(e.Symbol, abs, e.Kommentar, false);
        try {
            // The range check above comes before this narrowing to 16 bits, so a negative number
            // cannot wrap round to another block's number.
            DbList().CompilerNeedsIDB(static_cast<uint16_t>(e.Nr), udt->DekloB());
        } catch (const std::exception& ex) {
            // The message begins with the block, as in "DB12: ...", which shows how far the run
            // came.
            ErrorBox(abs + ": " + ex.what());
            return false;
        }
    }
    return true;
}

bool TMassenDbCreateForm::LoadFile(const std::string& fileName) {
    // The file is parsed into a copy of the present settings. SetSettings runs only after success,
    // so a file that fails to load leaves the form as it was.
    TMassenDbSettings s = Settings();
    std::string error;
    try {
        if (!ParseMassenDbFile(platform::ReadWholeFile(fileName, MdcLimit), s, error)) {
            ErrorBox(fileName + ", " + error);
            return false;
        }
    } catch (const platform::FileError& e) {
        ErrorBox(e.what());
        return false;
    }
    SetSettings(s);
    return true;
}

bool TMassenDbCreateForm::SaveFile(const std::string& fileName) {
    try {
        // Saves what the fields hold now, whether or not a run has been made with it.
        platform::SaveFileIfChanged(fileName, MassenDbFileText(Settings()));
    } catch (const platform::FileError& e) {
        ErrorBox(e.what());
        return false;
    }
    return true;
}

void ShowMassenDbCreateForm(QWidget* parent) {
    TMassenDbCreateForm form(parent);
    // The dialog's result is not needed, because blocks are made while it is open. Entries that
    // were not saved are lost when it closes.
    form.exec();
}

}  // namespace korvex::editors::ui
