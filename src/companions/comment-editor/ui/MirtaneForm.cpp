/*
 * The comment editor's main window: a text editor under a ruler, with menu, toolbar and status
 * line. User actions change the document; signals and handlers then call SelectionChange, which
 * copies the state at the cursor back into the buttons, font fields and ruler. FUpdating is set
 * meanwhile, so that the controls' own signals do not format the text again. MakeActions has to
 * run before MakeToolBar and SelectionChange, which find the actions by object name. Loading and
 * saving go through the RTF functions, and closing the window or opening a dropped file first
 * passes SaveIfModified.
 */
#include "companions/comment-editor/ui/MirtaneForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>
#include <QFontComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "companions/comment-editor/RtfDocument.h"
#include "companions/comment-editor/RulerScale.h"
#include "companions/comment-editor/ui/MirtaneRuler.h"
#include "companions/comment-editor/ui/RichTextConvert.h"

namespace korvex::mirtane::ui {

namespace {

// The attributes for new text: "MS Sans Serif" at the platform's default size.
QFont DefaultFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    // pointSizeF is -1 for a font sized in pixels; 8 points stand in then.
    f.setPointSizeF(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 8);
    return f;
}

}  // namespace

// The order matters: ruler, actions, toolbar and labels must exist before LoadFile or
// SelectionChange runs, since both write to them. A path whose file does not exist yet is kept in
// FParam, and the first save creates the file.
TPrjKomEditForm::TPrjKomEditForm(const QString& file, QWidget* parent)
    : QMainWindow(parent), FParam(file), FFileName(QStringLiteral("PrjKom.rtf")) {
    setObjectName(QStringLiteral("TPrjKomEditForm"));
    setWindowTitle(QStringLiteral("Projekt Kommentar"));
    setAcceptDrops(true);
    FEditor = new QTextEdit(this);
    FEditor->setObjectName(QStringLiteral("Editor"));
    FEditor->setAcceptRichText(true);
    // Tab is typed into the text instead of moving the focus.
    FEditor->setTabChangesFocus(false);
    FEditor->document()->setDefaultFont(DefaultFont());
    // The text keeps the ruler's inset free left and right.
    FEditor->document()->setDocumentMargin(RulerInset);
    // Lets eventFilter see the key presses before the editor does.
    FEditor->installEventFilter(this);
    // Files dropped on the text open as the window's drop does; other drops stay the editor's.
    FEditor->viewport()->installEventFilter(this);
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FRuler = new TRuler(centre);
    FRuler->SetTabStop(FEditor->tabStopDistance());
    // Carries a change on the ruler into the text: a left indent of 30 points becomes a margin of
    // 40 pixels. Merging covers the paragraphs of the selection and leaves their alignment and
    // lists alone. SelectionChange then shows the stored values on the ruler.
    FRuler->OnIndents = [this](const TParaIndents& p) {
        QTextBlockFormat f;
        f.setLeftMargin(p.Left * PixelsPerPoint);
        f.setTextIndent(p.First * PixelsPerPoint);
        f.setRightMargin(p.Right * PixelsPerPoint);
        FEditor->textCursor().mergeBlockFormat(f);
        SelectionChange();
    };
    column->addWidget(FRuler);
    column->addWidget(FEditor, 1);
    setCentralWidget(centre);
    // SaveIfModified puts its question through this member and expects Yes, No or Cancel back.
    Ask = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    };
    MakeActions();
    MakeToolBar();
    FPosition = new QLabel(this);
    FModified = new QLabel(this);
    statusBar()->addWidget(FPosition);
    statusBar()->addWidget(FModified);
    // Two signals are needed: the cursor can move without a change of format, and the format can
    // change while the cursor stays.
    connect(FEditor, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    connect(FEditor, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
    connect(FEditor->document(), &QTextDocument::modificationChanged, this, [this] { UpdateStatus(); });
    if (!FParam.isEmpty() && QFileInfo::exists(FParam)) LoadFile(FParam);
    resize(550, 400);
    SelectionChange();
}

TPrjKomEditForm::~TPrjKomEditForm() {
    // The application holds only a pointer to the translator, so it is taken out before
    // FTranslator frees it.
    if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
}

// Finds an action by its object name, also those that belong to the alignment group. An unknown
// name gives null, which the callers do not test, so names here and in MakeActions have to agree.
QAction* TPrjKomEditForm::Action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void TPrjKomEditForm::MakeActions() {
    // Creates an action that the window owns and that Action can find by name; an empty key
    // sequence means no shortcut.
    auto make = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(make("FileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { FileSave(); }));
    // "test": the same as Korvex's close request.
    file->addAction(make("FileTest", QStringLiteral("test"), {}, [this] { close(); }));
    file->addAction(make("FilePrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(); }));
    file->addSeparator();
    file->addAction(make("FileExit", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); }));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo = make("EditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { FEditor->undo(); });
    QAction* cut = make("EditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { FEditor->cut(); });
    QAction* copy = make("EditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { FEditor->copy(); });
    QAction* paste = make("EditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { FEditor->paste(); });
    edit->addAction(undo);
    edit->addAction(cut);
    edit->addAction(copy);
    edit->addAction(paste);
    edit->addAction(make("EditFont", QStringLiteral("&Font..."), {}, [this] { ChooseFont(); }));
    // The shortcuts are the editor's own as well; the menu's actions follow what they can do.
    for (QAction* a : {undo, cut, copy, paste}) a->setShortcutContext(Qt::WidgetShortcut);
    // The signals below report changes only, so the state of a fresh editor is set by hand.
    undo->setEnabled(false);
    cut->setEnabled(false);
    copy->setEnabled(false);
    connect(FEditor, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(FEditor, &QTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(FEditor, &QTextEdit::copyAvailable, copy, &QAction::setEnabled);

    // Hidden, as in the program this one follows: the language of the window's texts and
    // the about box.
    QMenu* language = menuBar()->addMenu(QStringLiteral("&Language"));
    language->setObjectName(QStringLiteral("LanguageMenu"));
    const struct {
        const char* Name;
        const char* Text;
        const char* Abbr;  // the locale's abbreviated language name
    } languages[] = {{"LangEnglish", "&English", "ENU"},
                     {"LangFrench", "&French", "FRA"},
                     {"LangGerman", "&German", "DEU"},
                     {"LangSwedish", "&Swedish", "SVE"}};
    for (const auto& l : languages) {
        // Captured by value, because the table of languages is gone when the action fires.
        const QString abbr = QString::fromLatin1(l.Abbr);
        language->addAction(make(l.Name, QString::fromLatin1(l.Text), {}, [this, abbr] { SetLanguage(abbr); }));
    }
    language->menuAction()->setVisible(false);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(make("HelpAbout", QStringLiteral("&About..."), {}, [this] {
        QMessageBox::information(this, QStringLiteral("About"), AboutText());
    }));
    help->menuAction()->setVisible(false);

    // Makes a checkable button for one character attribute. `apply` sets just that attribute in an
    // empty format, so merging it leaves font, size and the other styles of the selection
    // untouched. It hangs on triggered, which setChecked does not emit.
    auto style = [this](const char* name, const QString& text, auto apply) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, apply](bool on) {
            if (FUpdating) return;
            QTextCharFormat f;
            apply(f, on);
            MergeFormat(f);
        });
        return a;
    };
    style("BoldButton", QStringLiteral("B"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style("ItalicButton", QStringLiteral("I"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    style("UnderlineButton", QStringLiteral("U"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    // The group is exclusive: checking one alignment unchecks the others, so SelectionChange need
    // only check the right one.
    auto* align = new QActionGroup(this);
    const struct {
        const char* Name;
        const char* Text;
        Qt::Alignment Align;
    } aligns[] = {{"LeftAlign", "Links", Qt::AlignLeft}, {"CenterAlign", "Mitte", Qt::AlignHCenter},
                  {"RightAlign", "Rechts", Qt::AlignRight}};
    for (const auto& al : aligns) {
        auto* a = new QAction(QString::fromUtf8(al.Text), align);
        a->setObjectName(QString::fromLatin1(al.Name));
        a->setCheckable(true);
        const Qt::Alignment where = al.Align;
        connect(a, &QAction::triggered, this, [this, where] {
            if (!FUpdating) FEditor->setAlignment(where);
        });
    }
    auto* bullets = new QAction(QStringLiteral("Aufzählung"), this);
    bullets->setObjectName(QStringLiteral("BulletsButton"));
    bullets->setCheckable(true);
    connect(bullets, &QAction::triggered, this, [this](bool on) {
        if (FUpdating) return;
        QTextCursor c = FEditor->textCursor();
        if (on) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            // Puts the paragraphs of the selection into one new list, or the cursor's paragraph
            // when nothing is selected.
            c.createList(list);
        } else if (QTextList* l = c.currentList()) {
            l->remove(c.block());
            QTextBlockFormat b = c.blockFormat();
            // Leaving a list, a paragraph receives the list's indent so that it does not jump;
            // setting 0 brings it back to the margin.
            b.setIndent(0);
            c.setBlockFormat(b);
        }
    });
}

// Uses the very action objects of the menus, so a button and its menu entry share their enabled
// and checked state.
void TPrjKomEditForm::MakeToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("StandardToolBar"));
    bar->setObjectName(QStringLiteral("StandardToolBar"));
    for (const char* name : {"FileSave", "FilePrint"}) bar->addAction(Action(name));
    bar->addSeparator();
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditUndo"}) bar->addAction(Action(name));
    bar->addSeparator();
    FFontName = new QFontComboBox(bar);
    FFontName->setObjectName(QStringLiteral("FontName"));
    FFontName->setMaxVisibleItems(10);
    bar->addWidget(FFontName);
    // textActivated comes from the user's choice only, not from the setCurrentFont in
    // SelectionChange.
    connect(FFontName, &QFontComboBox::textActivated, this, [this](const QString& family) {
        if (FUpdating) return;
        QTextCharFormat f;
        f.setFontFamilies({family});
        MergeFormat(f);
    });
    FFontSize = new QSpinBox(bar);
    FFontSize->setObjectName(QStringLiteral("FontSize"));
    // 1638 points are 3276 half points, the largest size the RTF reader accepts.
    FFontSize->setRange(1, 1638);
    bar->addWidget(FFontSize);
    // valueChanged also fires when SelectionChange sets the value. Without the FUpdating test,
    // merely moving the cursor would write the rounded size into the text.
    connect(FFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (FUpdating) return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        MergeFormat(f);
    });
    for (const char* name : {"ItalicButton", "BoldButton", "UnderlineButton"}) bar->addAction(Action(name));
    bar->addSeparator();
    for (const char* name : {"LeftAlign", "CenterAlign", "RightAlign"}) bar->addAction(Action(name));
    bar->addSeparator();
    bar->addAction(Action("BulletsButton"));
}

// The common way for buttons, font fields and font dialog to format characters. Attributes that f
// does not set keep their values, also where the selection mixes formats.
void TPrjKomEditForm::MergeFormat(const QTextCharFormat& f) {
    // The selection, or the attributes for new text when nothing is selected.
    QTextCursor c = FEditor->textCursor();
    if (c.hasSelection()) c.mergeCharFormat(f);
    FEditor->mergeCurrentCharFormat(f);
    SelectionChange();
}

// Shows the state at the cursor in all controls. It must not change the text itself, as it runs at
// every cursor move.
void TPrjKomEditForm::SelectionChange() {
    FUpdating = true;
    const QTextCharFormat f = FEditor->currentCharFormat();
    // Weights between normal and bold count as bold from DemiBold on.
    Action("BoldButton")->setChecked(f.fontWeight() >= QFont::DemiBold);
    Action("ItalicButton")->setChecked(f.fontItalic());
    Action("UnderlineButton")->setChecked(f.fontUnderline());
    const QTextCursor c = FEditor->textCursor();
    Action("BulletsButton")->setChecked(c.currentList() != nullptr);
    const Qt::Alignment a = FEditor->alignment();
    // Justified text has no button of its own and shows as left.
    Action(a & Qt::AlignRight ? "RightAlign" : a & Qt::AlignHCenter ? "CenterAlign" : "LeftAlign")->setChecked(true);
    const QFont font = f.font();
    // Rounds to whole points: 10.5 shows as 11 and 8.25 as 8. A font sized in pixels has no point
    // size and shows as 8.
    FFontSize->setValue(static_cast<int>(font.pointSizeF() > 0 ? font.pointSizeF() + 0.5 : 8));
    FFontName->setCurrentFont(font);
    const QTextBlockFormat b = c.blockFormat();
    // The reverse of what OnIndents does: 40 pixels give 30 points.
    auto points = [](double px) { return static_cast<int32_t>(std::lround(px / PixelsPerPoint)); };
    FRuler->SetIndents({points(b.leftMargin()), points(b.textIndent()), points(b.rightMargin())});
    FUpdating = false;
    UpdateStatus();
}

void TPrjKomEditForm::UpdateStatus() {
    const QTextCursor c = FEditor->textCursor();
    // Qt counts from 0, the display from 1. A line here is a paragraph; wrapped lines do not
    // count.
    FPosition->setText(QString::asprintf("Line: %3d   Col: %3d", c.blockNumber() + 1, c.positionInBlock() + 1));
    FModified->setText(Modified() ? QStringLiteral("Modified") : QString());
}

QString TPrjKomEditForm::StatusText() const { return FPosition->text() + QLatin1Char('|') + FModified->text(); }

bool TPrjKomEditForm::Modified() const { return FEditor->document()->isModified(); }

bool TPrjKomEditForm::LoadFile(const QString& file) {
    try {
        // The file is read and parsed completely before FillDocument starts, so one that cannot be
        // read leaves the present text as it is.
        FillDocument(*FEditor->document(), LoadCommentFile(file.toStdString()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    FFileName = QFileInfo(file).fileName();
    // Filling the document counts as an edit, so the mark is cleared afterwards.
    FEditor->document()->setModified(false);
    FEditor->setFocus();
    SelectionChange();
    return true;
}

// Writes to FParam, the path given to the constructor. False means nothing was saved;
// SaveIfModified passes that on, so the window stays open and the text is not lost.
bool TPrjKomEditForm::FileSave() {
    if (FParam.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Keine Datei für den Kommentar angegeben."));
        return false;
    }
    try {
        SaveCommentFile(FParam.toStdString(), ReadDocument(*FEditor->document()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    // Reached only after a successful save; a failed one leaves the text marked as modified.
    FEditor->document()->setModified(false);
    return true;
}

// True means the caller may discard the text: it was unchanged, has been saved, or the user
// answered No.
bool TPrjKomEditForm::SaveIfModified() {
    if (!Modified()) return true;
    // The request to close may come from another process while this window is hidden behind
    // others.
    raise();
    activateWindow();
    switch (Ask(QStringLiteral("Save changes to %1?").arg(FFileName))) {
        case QMessageBox::Yes: return FileSave();
        case QMessageBox::No: return true;
        default: return false;
    }
}

void TPrjKomEditForm::closeEvent(QCloseEvent* e) {
    // Exit, the close request on the bus and the window's own close button all end up here.
    if (SaveIfModified())
        e->accept();
    else
        e->ignore();
}

void TPrjKomEditForm::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TPrjKomEditForm::dropEvent(QDropEvent* e) { DropFiles(e); }

// Returns whether the drop was taken. Only the first entry counts, and it has to be a local file;
// after a false the event filter leaves the drop to the editor.
bool TPrjKomEditForm::DropFiles(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return false;
    e->acceptProposedAction();
    OpenDroppedFiles(urls);
    return true;
}

void TPrjKomEditForm::OpenDroppedFiles(const QList<QUrl>& urls) {
    // Tested again, because this can be called without DropFiles.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    // Cancel, or a save that failed, keeps the present text and opens nothing.
    if (SaveIfModified()) LoadFile(urls.front().toLocalFile());
}

// Alt+B, Alt+I, Alt+U flip their buttons; Ctrl+Space goes back to plain 8-point text.
bool TPrjKomEditForm::eventFilter(QObject* watched, QEvent* e) {
    // The text area receives drag events in its viewport, not in the editor widget itself.
    if (watched == FEditor->viewport()) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // The cast holds for both types, as QDragEnterEvent derives from QDragMoveEvent.
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData()->hasUrls()) {
                // Moves have to be accepted like the entry; otherwise the editor would judge each
                // move by its own rules.
                d->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop && DropFiles(static_cast<QDropEvent*>(e))) {
            return true;
        }
        return QMainWindow::eventFilter(watched, e);
    }
    if (watched == FEditor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // An exact comparison: Alt+Shift+B does not count.
        if (k->modifiers() == Qt::AltModifier) {
            const char* name = k->key() == Qt::Key_B   ? "BoldButton"
                               : k->key() == Qt::Key_I ? "ItalicButton"
                               : k->key() == Qt::Key_U ? "UnderlineButton"
                                                       : nullptr;
            if (name) {
                QAction* a = Action(name);
                a->setChecked(!a->isChecked());
                // setChecked emits no triggered, yet the formatting hangs on that signal, so it is
                // sent by hand with the new state.
                emit a->triggered(a->isChecked());
                // The key is used up and does not reach the editor as input.
                return true;
            }
        }
        if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_Space) {
            ResetFormat();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TPrjKomEditForm::ResetFormat() {
    // Each attribute is set explicitly, because merging an empty format would change nothing. The
    // font family is not touched.
    QTextCharFormat f;
    f.setFontPointSize(8);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    MergeFormat(f);
    QTextCursor c = FEditor->textCursor();
    if (QTextList* l = c.currentList()) l->remove(c.block());
    SelectionChange();
}

void TPrjKomEditForm::ChooseFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FEditor->currentCharFormat().font(), this);
    // Cancel leaves text and attributes as they are.
    if (!ok) return;
    QTextCharFormat f;
    f.setFont(chosen);
    MergeFormat(f);
}

// Looks beside the program for its base name with the full abbreviation, then with its first two
// letters: for a program named Editor and DEU that is Editor.DEU, then Editor.DE. Empty when
// neither exists.
QString TPrjKomEditForm::LanguageFile(const QString& abbr) {
    const QString program = QCoreApplication::applicationFilePath();
    const QFileInfo info(program);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.');
    for (const QString& ext : {abbr, abbr.left(2)})
        if (QFileInfo::exists(base + ext)) return base + ext;
    return {};
}

bool TPrjKomEditForm::SetLanguage(const QString& abbr) {
    const QString file = LanguageFile(abbr);
    auto next = std::make_unique<QTranslator>();
    // The new translation is loaded before the old one is removed, so a failure keeps the present
    // language.
    if (file.isEmpty() || !next->load(file)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Keine Sprachdatei für %1 neben dem Programm.").arg(abbr));
        return false;
    }
    // The text's font name and size stay as they are.
    const QFont font = FEditor->currentFont();
    // Has to come before the assignment, which destroys the old translator.
    if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
    FTranslator = std::move(next);
    // The application does not take ownership; FTranslator keeps the object alive while it is
    // installed.
    QCoreApplication::installTranslator(FTranslator.get());
    FEditor->setCurrentFont(font);
    SelectionChange();
    return true;
}

QString TPrjKomEditForm::AboutText() {
    // The physical memory and how much of it is in use, from the kernel's table (a few
    // kilobytes; more than 64 KiB is no such table).
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // -1 means that the line was not found.
    qint64 total = -1, available = -1;
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : meminfo.read(64 * 1024).split('\n')) {
            // simplified() folds the run of blanks, so "MemTotal:   16000000 kB" splits into the
            // name, the number and the unit.
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2) continue;
            if (parts[0] == "MemTotal:") total = parts[1].toLongLong();
            if (parts[0] == "MemAvailable:") available = parts[1].toLongLong();
        }
    }
    QString text = QStringLiteral("Projekt Kommentar\n\n");
    // Rules out a division by zero and a load outside 0 to 100 %. With 16000000 in total and
    // 12000000 available the load is 25 %.
    if (total <= 0 || available < 0 || available > total)
        return text + QStringLiteral("Speicher: unbekannt");
    QLocale locale;
    // Clears options such as the one that omits group separators, so large numbers stay readable.
    locale.setNumberOptions({});
    return text + QStringLiteral("Physikalischer Speicher: %1 KB\nSpeicherauslastung: %2 %")
                      .arg(locale.toString(total))
                      .arg(static_cast<int>((total - available) * 100 / total));
}

void TPrjKomEditForm::Print() {
    QPrinter printer;
    // Names the print job after the comment's file.
    printer.setDocName(FFileName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) FEditor->print(&printer);
}

}  // namespace korvex::mirtane::ui
