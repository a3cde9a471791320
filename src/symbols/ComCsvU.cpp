/*
 * Splits CSV text into fields and joins them again, with the list handing its separator, quote and
 * field count to the lines it reads. TCsvList::ReadFromFile converts the file to UTF-8 before
 * cutting it up, and Text converts back to Windows-1252 once LineText has joined and quoted the
 * fields. Reading keeps surplus fields; the field count takes effect only on output.
 */
#include "symbols/ComCsvU.h"

#include "core/MakroExceptionBase.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"

#include <system_error>

namespace {

constexpr std::uintmax_t MaxCsvBytes = 64u << 20;

// A field that does not begin with the quote is kept whole, inner quotes included. Otherwise a
// doubled quote stands for one and the first single one ends the text: "a""b" gives a"b.
std::string Dequote(std::string_view f, char q) {
    if (q == 0 || f.empty() || f[0] != q) return std::string(f);
    std::string out;
    for (std::size_t i = 1; i < f.size(); ++i) {
        if (f[i] != q) {
            out += f[i];
        } else if (i + 1 < f.size() && f[i + 1] == q) {
            out += q;
            ++i;
        } else {
            break;
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<TCsvLine> TCsvLine::ReadFromLine(std::string_view line, char quoteChar, char sepChar, int32_t feldCount) {
    auto l = std::make_unique<TCsvLine>(feldCount, sepChar, quoteChar);
    std::size_t start = 0;
    bool quoted = false;
    // Runs one step past the end so that the last field is closed too. A doubled quote flips the
    // state twice and so changes nothing. With separator ; the line a;"b;c"; gives two fields, a
    // and b;c.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && quoteChar != 0 && line[i] == quoteChar) quoted = !quoted;
        if (i == line.size() || (line[i] == sepChar && !quoted)) {
            std::string_view piece = line.substr(start, i - start);
            // Behind the last separator only a text counts as a field.
            if (i < line.size() || !piece.empty()) l->FFields.push_back(Dequote(piece, quoteChar));
            start = i + 1;
        }
    }
    return l;
}

std::unique_ptr<TCsvLine> TCsvLine::ReadFromCsvLine(const TCsvLine& other) {
    auto l = std::make_unique<TCsvLine>(other.FFeldCount, other.FSepChar, other.FQuoteChar);
    l->FFields = other.FFields;
    return l;
}

// Writing past the end fills the gap with empty fields.
void TCsvLine::SetFeld(std::size_t index, std::string_view text) {
    if (FFields.size() <= index) FFields.resize(index + 1);
    FFields[index] = std::string(text);
}

std::string TCsvLine::FirstFeld() const { return Feld(0).empty() ? "  " : Feld(0); }

std::string TCsvLine::LineText() const {
    const std::size_t n = std::min(FFields.size(), static_cast<std::size_t>(std::max(FFeldCount, 0)));
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += FSepChar;
        const std::string& f = FFields[i];
        // A field holding the separator or the quote is quoted, so that it reads back whole.
        if (FQuoteChar != 0 && (f.find(FSepChar) != std::string::npos || f.find(FQuoteChar) != std::string::npos)) {
            out += FQuoteChar;
            for (char c : f) {
                if (c == FQuoteChar) out += FQuoteChar;
                out += c;
            }
            out += FQuoteChar;
        } else {
            out += f;
        }
    }
    // Stands in for missing fields: with a field count of 5, the fields a, b and c give a;b;c;
    // with three separators.
    for (int32_t k = static_cast<int32_t>(FFields.size()); k <= FFeldCount - 2; ++k) out += FSepChar;
    return out;
}

std::string TCsvLine::TestWrite() const {
    std::string out;
    auto col = [&out](const std::string& f) {
        out += f;
        if (f.size() < 25) out.append(25 - f.size(), ' ');
        out += ';';
    };
    // Surplus fields appear here too, unlike in LineText.
    for (const auto& f : FFields) col(f);
    for (int32_t k = static_cast<int32_t>(FFields.size()); k <= FFeldCount - 2; ++k) col({});
    return out;
}

void TCsvList::ReadFromFile(const std::filesystem::path& file) {
    // Cleared before the checks, so a failed read leaves the list empty.
    FLines.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw EMakroException("'" + file.string() + "' kann nicht gelesen werden: " + ec.message());
    if (size > MaxCsvBytes) throw EMakroException("'" + file.string() + "' ist zu groß");
    const std::string text = korvex::platform::Win1252ToUtf8(korvex::platform::ReadWholeFile(file, {MaxCsvBytes, "a CSV file"}));
    std::size_t pos = 0;
    // Lines are cut before quotes are looked at, so a quoted field ends with its line at the
    // latest. A blank line becomes a TCsvLine without fields; a final line feed adds no line.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view l(text.data() + pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        FLines.push_back(TCsvLine::ReadFromLine(l, FQuoteChar, FSepChar, FFieldCount));
        pos = end + 1;
    }
}

std::string TCsvList::Text() const {
    std::string out;
    for (const auto& l : FLines) out += l->LineText() + "\r\n";
    return korvex::platform::Utf8ToWin1252(out);
}

void TCsvList::SaveToFile(const std::filesystem::path& file) const { korvex::platform::SaveFileIfChanged(file, Text()); }

std::vector<std::string> TCsvList::TestWrite() const {
    std::vector<std::string> out;
    for (const auto& l : FLines) out.push_back(l->TestWrite());
    return out;
}
