#pragma once
// Plain-text printing: lines at the left margin in a fixed-pitch font, a page heading on
// every page (the heading text, the date and "Seite" with the page number), a new page when
// less than three lines would fit. The Qt program prints through QPrinter; the printer is
// made by the main form's print dialog and handed to whoever prints.

#include <cstdint>
#include <filesystem>
#include <string>

// The page heading of a printout of a project's part: the folder's last name and "\\" (a
// trailing separator of the folder does not count).
inline std::string FolderPageHeader(const std::string& folder) {
    std::filesystem::path p(folder);
    if (!p.has_filename()) p = p.parent_path();
    return p.filename().string() + "\\";
}

class IPlainPrinter {
public:
    virtual ~IPlainPrinter() = default;

    // The print job with its title ("Korvex - ..."): begun, and ended (also after an error).
    virtual void BeginJob(const std::string& title) = 0;
    virtual void EndJob() = 0;
    // The heading printed at the top of every page; set before DruckBeginn.
    virtual void SetPageHeader(const std::string& text) = 0;
    // Starts plain-text printing: font "Courier New" 10, the first page with its heading.
    virtual void DruckBeginn() = 0;
    virtual void DruckZeile(const std::string& text) = 0;
    virtual void DruckZeileFett(const std::string& text) = 0;
    void DruckZeilenVorschub() { DruckZeile({}); }
    virtual void DruckNeueSeite() = 0;
    // Sets the font size (points) and returns the previous one; 0 or less only reads it.
    virtual int32_t DruckSchriftGroesse(int32_t size) = 0;
    // Characters of a line at the present font size.
    virtual int32_t CharsPerLine() const = 0;
    // Lines at the present font size still free on this page, and on an empty page; a
    // printer without pages answers a number no printout reaches.
    virtual int32_t LinesLeft() const { return 1 << 20; }
    virtual int32_t LinesPerPage() const { return 1 << 20; }
};
