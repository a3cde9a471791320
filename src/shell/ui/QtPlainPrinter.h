#pragma once
// Plain-text printing on a QPrinter (a printer chosen in the print dialog, or a PDF file):
// "Courier New" 10 (the system's fixed-pitch font where it is missing), margins of 0.7 inch
// left, 0.8 inch top and 0.5 inch right and bottom, on every page the heading 0.4 inch below
// the top edge with the date and "Seite" and the page number at the right.

#include <QFont>
#include <QPainter>
#include <string>

#include "core/PlainPrint.h"

class QPrinter;

namespace korvex::shell::ui {

class TQtPlainPrinter : public IPlainPrinter {
public:
    explicit TQtPlainPrinter(QPrinter& printer);
    ~TQtPlainPrinter() override;
    TQtPlainPrinter(const TQtPlainPrinter&) = delete;
    TQtPlainPrinter& operator=(const TQtPlainPrinter&) = delete;

    void BeginJob(const std::string& title) override;
    void EndJob() override;
    void SetPageHeader(const std::string& text) override { FHeader = text; }
    void DruckBeginn() override;
    void DruckZeile(const std::string& text) override { Line(text, false); }
    void DruckZeileFett(const std::string& text) override { Line(text, true); }
    void DruckNeueSeite() override;
    int32_t DruckSchriftGroesse(int32_t size) override;
    int32_t CharsPerLine() const override;
    int32_t LinesLeft() const override;
    int32_t LinesPerPage() const override;

    int32_t Pages() const { return FPage; }

private:
    void Line(const std::string& text, bool bold);
    void Heading();
    int32_t LineHeight() const;

    QPrinter& FPrinter;
    QPainter FPainter;
    QFont FFont;
    std::string FHeader;
    int32_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
    int32_t FY = 0;
    int32_t FPage = 0;
    int32_t FLines = 0;  // printed on the present page
};

}  // namespace korvex::shell::ui
