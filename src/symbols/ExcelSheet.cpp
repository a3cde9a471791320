/*
 * Reads the first worksheet of an Excel workbook into a rectangle of texts. ReadExcelFile checks
 * the size and the leading bytes, then hands over to TXlsx (libzip and pugixml) or to ReadXls
 * (freexl). Both push their cells through a TCollector, which enforces the row and column limits
 * and builds the sheet at the end. A failed check goes to Refuse, which throws, so the caller gets
 * a whole sheet or an exception naming the file. ExcelSheetGrid then lays a sheet out with room
 * for headings.
 */
#include "symbols/ExcelSheet.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <system_error>

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include "core/MakroExceptionBase.h"

namespace fs = std::filesystem;

namespace korvex::symbols {

namespace {

// Callers go on without an else or a return after this call, so it must keep throwing.
[[noreturn]] void Refuse(const fs::path& file, const std::string& why) {
    throw EMakroException("#260101_0901\r\n" + file.string() + ": " + why);
}

// to_chars without a precision gives the fewest digits that read back as the same double: a stored
// 0.10000000000000001 becomes 0.1.
std::string ShortestNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// The cells as they come, grown to the last used row and column.
class TCollector {
public:
    TCollector(const fs::path& file, const TExcelLimits& limits) : FFile(file), FLimits(limits) {}

    // Rows and columns count from 0, and callers rule out negative ones. A later text for the same
    // cell replaces the earlier one.
    void Put(int64_t row, int64_t col, std::string text, const std::string& place) {
        // The limits come before the test for empty text, so even an empty cell outside them
        // refuses the file. They also have to precede the narrowing casts below.
        if (row >= FLimits.MaxRows) Refuse(FFile, "mehr als " + std::to_string(FLimits.MaxRows) + " Zeilen (" + place + ")");
        if (col >= FLimits.MaxColumns)
            Refuse(FFile, "mehr als " + std::to_string(FLimits.MaxColumns) + " Spalten (" + place + ")");
        // Empty cells do not grow the sheet, so blank rows and columns at its end fall away.
        if (text.empty()) return;
        FCells[{static_cast<int32_t>(row), static_cast<int32_t>(col)}] = std::move(text);
        FRows = std::max(FRows, static_cast<int32_t>(row) + 1);
        FCols = std::max(FCols, static_cast<int32_t>(col) + 1);
    }

    // Each row gets the full width: a single text in C2 gives 2 rows of 3 cells, the other five
    // empty.
    TExcelSheet Sheet() const {
        TExcelSheet s;
        s.Cells.assign(static_cast<std::size_t>(FRows), std::vector<std::string>(static_cast<std::size_t>(FCols)));
        for (const auto& [at, text] : FCells)
            s.Cells[static_cast<std::size_t>(at.first)][static_cast<std::size_t>(at.second)] = text;
        return s;
    }

private:
    // Only references are held, here and in TXlsx, so the path and the limits must outlive the
    // object.
    const fs::path& FFile;
    const TExcelLimits& FLimits;
    std::map<std::pair<int32_t, int32_t>, std::string> FCells;
    int32_t FRows = 0, FCols = 0;
};

// ---- .xlsx ---------------------------------------------------------------------------------

struct ZipCloser {
    // Closes the archive without writing anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};

class TXlsx {
public:
    TXlsx(const fs::path& file, const TExcelLimits& limits) : FFile(file), FLimits(limits) {
        int err = 0;
        // ZIP_CHECKCONS makes libzip run stricter consistency checks on opening. A failure yields
        // just a code, which needs a zip_error_t to become text.
        FZip.reset(zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
        if (!FZip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const std::string why = zip_error_strerror(&ze);
            zip_error_fini(&ze);
            Refuse(file, "keine lesbare Arbeitsmappe (" + why + ")");
        }
        const zip_int64_t n = zip_get_num_entries(FZip.get(), 0);
        if (n < 0 || n > FLimits.MaxEntries) Refuse(file, "mehr als " + std::to_string(FLimits.MaxEntries) + " Teile");
    }

    bool Has(const std::string& name) const { return zip_name_locate(FZip.get(), name.c_str(), 0) >= 0; }

    std::string Entry(const std::string& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(FZip.get(), name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) Refuse(FFile, "Teil " + name + " fehlt");
        // The declared size is checked before the buffer is allocated, and the loop below never
        // reads beyond it, so MaxEntryBytes bounds the memory for the unpacked part.
        if (st.size > FLimits.MaxEntryBytes)
            Refuse(FFile, "Teil " + name + " ist größer als " + std::to_string(FLimits.MaxEntryBytes >> 20) + " MiB");
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(FZip.get(), name.c_str(), 0), zip_fclose);
        if (!f) Refuse(FFile, "Teil " + name + " kann nicht gelesen werden");
        std::string data(static_cast<std::size_t>(st.size), '\0');
        zip_int64_t got = 0;
        // zip_fread may deliver less than asked for, hence the loop. An end or error before the
        // declared size counts as damage; an empty part skips the loop and gives an empty string.
        while (got < static_cast<zip_int64_t>(data.size())) {
            const zip_int64_t r = zip_fread(f.get(), data.data() + got, data.size() - static_cast<std::size_t>(got));
            if (r <= 0) Refuse(FFile, "Teil " + name + " ist beschädigt");
            got += r;
        }
        return data;
    }

    void Parse(const std::string& name, pugi::xml_document& doc) const {
        const std::string data = Entry(name);
        // load_buffer works on its own copy, so the document stays valid after data is gone.
        const pugi::xml_parse_result r = doc.load_buffer(data.data(), data.size());
        if (!r) Refuse(FFile, "Teil " + name + " ist kein XML (" + r.description() + ", Byte " + std::to_string(r.offset) + ")");
    }

    TExcelSheet FirstSheet() const {
        pugi::xml_document wb;
        Parse("xl/workbook.xml", wb);
        // First means first in the workbook's list. Its part is found through the relationship id,
        // since part names need not follow that order.
        const pugi::xml_node sheet = wb.child("workbook").child("sheets").child("sheet");
        if (!sheet) Refuse(FFile, "die Arbeitsmappe hat keine Tabelle");
        const std::string rid = sheet.attribute("r:id").as_string();
        std::string target;
        pugi::xml_document rels;
        Parse("xl/_rels/workbook.xml.rels", rels);
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (rid == r.attribute("Id").as_string()) target = r.attribute("Target").as_string();
        if (target.empty()) Refuse(FFile, "Tabelle " + std::string(sheet.attribute("name").as_string()) + " ohne Teil");
        // A target with a leading slash counts from the archive root, any other from xl/:
        // /xl/worksheets/a.xml and worksheets/a.xml name the same part.
        const std::string part = target.front() == '/' ? target.substr(1) : "xl/" + target;

        std::vector<std::string> shared;
        // This part is optional; without it the list stays empty and a cell that refers to a
        // shared text is refused.
        if (Has("xl/sharedStrings.xml")) {
            pugi::xml_document sst;
            Parse("xl/sharedStrings.xml", sst);
            for (pugi::xml_node si : sst.child("sst").children("si")) shared.push_back(RichText(si));
        }
        pugi::xml_document ws;
        Parse(part, ws);
        TCollector cells(FFile, FLimits);
        int64_t rowIndex = -1;
        for (pugi::xml_node row : ws.child("worksheet").child("sheetData").children("row")) {
            // The r attribute counts from 1 and may be left out, in which case the row follows the
            // previous one: r="5" gives 4, and a next row without r gives 5. An unreadable number
            // reads as 0, becomes -1 and is refused below.
            rowIndex = row.attribute("r") ? row.attribute("r").as_llong() - 1 : rowIndex + 1;
            if (rowIndex < 0) Refuse(FFile, "Zeile ohne gültige Nummer");
            int64_t colIndex = -1;
            for (pugi::xml_node c : row.children("c")) {
                const std::string ref = c.attribute("r").as_string();
                // Cells follow the same scheme. The reference supplies just the column; the row
                // comes from the enclosing row element.
                colIndex = ref.empty() ? colIndex + 1 : ColumnOf(ref);
                const std::string place = ref.empty() ? "Zeile " + std::to_string(rowIndex + 1) : ref;
                cells.Put(rowIndex, colIndex, CellText(c, shared, place), place);
            }
        }
        return cells.Sheet();
    }

private:
    // The text of a string item: its runs in order, phonetic hints left out.
    static std::string RichText(pugi::xml_node si) {
        // An item has either one direct text or a series of formatted runs, whose formatting is
        // dropped.
        if (pugi::xml_node t = si.child("t")) return t.text().as_string();
        std::string s;
        for (pugi::xml_node r : si.children("r")) s += r.child("t").text().as_string();
        return s;
    }

    // Letters are digits of base 26 running from A = 1 to Z = 26: AB gives 1 * 26 + 2 = 28, so
    // index 27. Reading stops at the first digit or after four letters, which keeps the value
    // small. A reference without a leading capital letter is refused.
    int64_t ColumnOf(const std::string& ref) const {
        int64_t col = 0;
        std::size_t i = 0;
        for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4; ++i) col = col * 26 + (ref[i] - 'A' + 1);
        if (i == 0) Refuse(FFile, "Zellbezug " + ref + " ist ungültig");
        return col - 1;
    }

    std::string CellText(pugi::xml_node c, const std::vector<std::string>& shared, const std::string& place) const {
        const std::string t = c.attribute("t").as_string();
        if (t == "inlineStr") return RichText(c.child("is"));
        const std::string v = c.child("v").text().as_string();
        // The value is an index into the shared texts, counted from 0. Anything but a plain number
        // within the list is refused, as the cell's text would be lost.
        if (t == "s") {
            char* end = nullptr;
            const unsigned long i = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || i >= shared.size()) Refuse(FFile, "Zelle " + place + ": Text " + v + " fehlt");
            return shared[i];
        }
        if (t == "b") return v == "1" ? "True" : v.empty() ? "" : "False";
        // Formula texts and error values such as #DIV/0! are passed on as they stand.
        if (t == "str" || t == "e" || v.empty()) return v;
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // What does not parse to its end as a number stays text. Cell styles are not read, so a
        // date stored as a number comes out as that number.
        return *end == '\0' ? ShortestNumber(d) : v;
    }

    const fs::path& FFile;
    const TExcelLimits& FLimits;
    std::unique_ptr<zip_t, ZipCloser> FZip;
};

// ---- .xls ----------------------------------------------------------------------------------

TExcelSheet ReadXls(const fs::path& file, const TExcelLimits& limits) {
    const void* handle = nullptr;
    if (freexl_open(file.c_str(), &handle) != FREEXL_OK) {
        // A failed open may still leave a handle, and the guard below does not exist yet.
        if (handle) freexl_close(handle);
        Refuse(file, "keine lesbare Excel-Arbeitsmappe");
    }
    // From here on the guard closes the workbook, also when Refuse throws.
    std::unique_ptr<const void, void (*)(const void*)> guard(handle, [](const void* h) { freexl_close(h); });
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        Refuse(file, "die Arbeitsmappe hat keine Tabelle");
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) Refuse(file, "die erste Tabelle kann nicht gelesen werden");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) Refuse(file, "die Größe der Tabelle fehlt");
    TCollector cells(file, limits);
    // Every cell in the stated dimensions goes through Put, empty ones too, so a sheet whose
    // dimensions exceed the limits is refused at the first cell outside them.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            const std::string place = "Zeile " + std::to_string(r + 1) + ", Spalte " + std::to_string(c + 1);
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) Refuse(file, "Zelle beschädigt (" + place + ")");
            std::string text;
            switch (v.type) {
                case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = ShortestNumber(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                // Dates and times arrive from freexl as text already, unlike in an .xlsx.
                case FREEXL_CELL_TIME: text = v.value.text_value ? v.value.text_value : ""; break;
                default: break;
            }
            cells.Put(r, c, std::move(text), place);
        }
    }
    return cells.Sheet();
}

}  // namespace

TExcelSheet ReadExcelFile(const fs::path& file, const TExcelLimits& limits) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) Refuse(file, "Datei nicht gefunden");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limits.MaxFileBytes) Refuse(file, "größer als " + std::to_string(limits.MaxFileBytes >> 20) + " MiB");
    char magic[4] = {};
    {
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
        if (!f || std::fread(magic, 1, 4, f.get()) != 4) Refuse(file, "keine Excel-Datei");
    }
    // The content decides, not the extension: a zip archive named .xls is read as .xlsx.
    if (magic[0] == 'P' && magic[1] == 'K') return TXlsx(file, limits).FirstSheet();
    if (static_cast<unsigned char>(magic[0]) == 0xD0 && static_cast<unsigned char>(magic[1]) == 0xCF) return ReadXls(file, limits);
    Refuse(file, "keine Excel-Datei");
}

// Column 0 holds the row numbers from 1, row 0 stays blank, and one blank row follows the data. A
// sheet of 3 rows and 2 columns gives a grid of 5 by 3. Each row of Cells must have the full
// column count, as TCollector::Sheet ensures.
std::vector<std::vector<std::string>> ExcelSheetGrid(const TExcelSheet& sheet) {
    const std::size_t cols = static_cast<std::size_t>(sheet.ColumnCount()) + 1;
    std::vector<std::vector<std::string>> grid(static_cast<std::size_t>(sheet.RowCount()) + 2, std::vector<std::string>(cols));
    for (std::size_t i = 0; i < sheet.Cells.size(); ++i) {
        grid[i + 1][0] = std::to_string(i + 1);
        for (std::size_t j = 0; j + 1 < cols; ++j) grid[i + 1][j + 1] = sheet.Cells[i][j];
    }
    return grid;
}

}  // namespace korvex::symbols
