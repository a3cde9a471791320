/*
 * Prints text line by line down the pages of a QPrinter. FY is the top of the next line and FLines
 * the number of lines on the page; Heading resets both whenever a page starts, and Line breaks the
 * page by itself when space runs out. After BeginJob, DruckBeginn must come before the first line,
 * because it sets the margins and Line calls it only while the painter is inactive.
 */
#include "shell/ui/QtPlainPrinter.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>

namespace korvex::shell::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont PrintFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // QFontInfo tells the font really found, which may differ from the one asked for.
    if (!QFontInfo(f).fixedPitch()) f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    f.setPointSize(10);
    return f;
}

}  // namespace

TQtPlainPrinter::TQtPlainPrinter(QPrinter& printer) : FPrinter(printer), FFont(PrintFont()) {}

// Ends a job still open, so the printer must outlive this object.
TQtPlainPrinter::~TQtPlainPrinter() { EndJob(); }

void TQtPlainPrinter::BeginJob(const std::string& title) {
    FPrinter.setDocName(Q(title));
    if (!FPainter.isActive()) FPainter.begin(&FPrinter);
}

void TQtPlainPrinter::EndJob() {
    if (FPainter.isActive()) FPainter.end();
}

// Measured for the printer, so the result is in its pixels and fits FY and the margins.
int32_t TQtPlainPrinter::LineHeight() const {
    QFontMetrics m(FFont, &FPrinter);
    return m.lineSpacing();
}

void TQtPlainPrinter::DruckBeginn() {
    if (!FPainter.isActive()) FPainter.begin(&FPrinter);
    const int dpiX = FPrinter.resolution(), dpiY = FPrinter.resolution();
    const QRect page = FPrinter.pageLayout().fullRectPixels(FPrinter.resolution());
    // At 600 dpi the left margin is 420 pixels, the top 480, and right and bottom 300 each.
    FLeft = dpiX * 7 / 10;
    FTop = dpiY * 8 / 10;
    FRight = page.width() - dpiX / 2;
    FBottom = page.height() - dpiY / 2;
    FFont = PrintFont();
    FPage = 1;
    Heading();
}

void TQtPlainPrinter::Heading() {
    // Reset before the early return, so that a page without heading text also starts at the top
    // margin.
    FLines = 0;
    FY = FTop;
    if (FHeader.empty()) return;
    QFont f = FFont;
    f.setPointSize(10);
    f.setBold(false);
    FPainter.setFont(f);
    const int y = FPrinter.resolution() * 4 / 10 + QFontMetrics(f, &FPrinter).ascent();
    FPainter.drawText(FLeft, y, Q(FHeader));
    const QString right = QStringLiteral("%1 %2: %3")
                              .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("Seite"))
                              .arg(FPage);
    FPainter.drawText(FRight - QFontMetrics(f, &FPrinter).horizontalAdvance(right), y, right);
}

void TQtPlainPrinter::DruckNeueSeite() {
    // A page without lines is not ended, so repeated calls yield no blank pages.
    if (FLines == 0 && FPage > 0) return;
    FPrinter.newPage();
    ++FPage;
    Heading();
}

void TQtPlainPrinter::Line(const std::string& text, bool bold) {
    if (!FPainter.isActive()) DruckBeginn();
    const int h = LineHeight();
    // A line needs three line heights of space. With a height of 100 and FBottom 6700 it still
    // prints at FY 6400, but at 6401 it moves to the next page.
    if (FY + 3 * h > FBottom) DruckNeueSeite();
    QFont f = FFont;
    f.setBold(bold);
    FPainter.setFont(f);
    FPainter.drawText(FLeft, FY + QFontMetrics(f, &FPrinter).ascent(), Q(text));
    FY += h;
    ++FLines;
}

// Returns the previous size for restoring it later; 0 or less only asks. DruckBeginn goes back to
// 10 points.
int32_t TQtPlainPrinter::DruckSchriftGroesse(int32_t size) {
    const int32_t before = FFont.pointSize();
    if (size > 0) FFont.setPointSize(size);
    return before;
}

int32_t TQtPlainPrinter::LinesLeft() const {
    const int h = LineHeight();
    return h > 0 ? (FBottom - FY) / h : 0;
}

int32_t TQtPlainPrinter::LinesPerPage() const {
    const int h = LineHeight();
    return h > 0 ? (FBottom - FTop) / h : 0;
}

int32_t TQtPlainPrinter::CharsPerLine() const {
    QFontMetrics m(FFont, &FPrinter);
    const int w = m.horizontalAdvance(QLatin1Char('M'));
    // Falls back to 80 if the font reports no width.
    return w > 0 ? (FRight - FLeft) / w : 80;
}

}  // namespace korvex::shell::ui
