// The symbol file formats: ".ASC" fixed columns, ".SYM" binary records, ".CSV" with ";",
// ".SDF" quoted columns, ".SEQ" tab-separated. Files are Windows-1252 (a UTF-8 or UTF-16
// byte-order mark is honoured); a file is read whole before anything goes into the table. A
// row with a bad part is read without it and named with its line; the other rows load.

#include "symbols/SymList.h"

#include "core/AsciiText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "plc/types/DataTypes.h"

#include <algorithm>
#include <system_error>

namespace korvex::symbols {
namespace {

// Limits that real symbol files stay far below.
constexpr std::uintmax_t MaxFileBytes = 256u << 20;
constexpr std::size_t MaxLineBytes = 64u << 10;
constexpr std::size_t MaxRows = 2'000'000;

constexpr char SymHeader[11] = {0x47, 0x4A, 0x4B, 0x06, 0x00, 0x52, 0x30, 0x32, 0x2E, 0x30, 0x30};
constexpr std::size_t SymRecSize = 140;

struct TAscLayout {
    const char* Tag;
    std::size_t Length, Sym, SymW, Adr, AdrW, Typ, TypW, Kom, KomW;
};
// Start positions 0-based; the reader takes one character less of address and type.
constexpr TAscLayout Asc126{"126,", 130, 4, 24, 28, 12, 40, 10, 50, 80};
constexpr TAscLayout Asc182{"182,", 186, 4, 40, 44, 12, 56, 10, 66, 120};

std::string UpperExt(const std::filesystem::path& file) { return korvex::UpperAscii(file.extension().string()); }

std::string FileLabel(const std::filesystem::path& file) { return "'" + file.filename().string() + "'"; }

std::string Field(std::string_view line, std::size_t start, std::size_t width) {
    if (start >= line.size()) return {};
    return std::string(line.substr(start, width));
}

// The one reader refuses what is no regular file (a device, a pipe: without waiting on it)
// and what is larger than a symbol table gets.
std::string ReadBounded(const std::filesystem::path& file) {
    try {
        return korvex::platform::ReadWholeFile(file, {MaxFileBytes, "a symbol table"});
    } catch (const korvex::platform::FileError& e) {
        throw ESymFileError(FileLabel(file) + " kann nicht gelesen werden: " + e.Reason());
    }
}

// The notes of one file's reading: a row with a bad part is read without that part and
// named here with its line; reading goes on with the next row.
class TNotes {
public:
    TNotes(const std::filesystem::path& file, std::vector<std::string>* out) : FFile(file), FOut(out) {}
    const std::filesystem::path& File() const noexcept { return FFile; }
    void Line(std::size_t line, const std::string& what) { Add(FileLabel(FFile) + " Zeile " + std::to_string(line) + ": " + what); }
    void Record(std::size_t record, const std::string& what) {
        Add(FileLabel(FFile) + " Datensatz " + std::to_string(record) + ": " + what);
    }
    // A file full of bad rows says so once beyond the first notes.
    void Finish() {
        if (FOut && FDropped > 0)
            FOut->push_back(FileLabel(FFile) + ": " + std::to_string(FDropped) + " weitere fehlerhafte Zeilen");
    }

private:
    void Add(std::string text) {
        if (!FOut) return;
        if (FOut->size() < MaxNotes) FOut->push_back(std::move(text));
        else ++FDropped;
    }
    static constexpr std::size_t MaxNotes = 1000;
    const std::filesystem::path& FFile;
    std::vector<std::string>* FOut;
    std::size_t FDropped = 0;
};

// The lines of a text file as Windows-1252 bytes (CR LF or LF ends). A byte-order mark
// selects UTF-8 or UTF-16 (either byte order); without one the bytes are Windows-1252.
std::vector<std::string> TextLines(const std::string& bytes, TNotes& notes) {
    std::string_view text = bytes;
    std::string decoded;
    bool utf8 = false;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        utf8 = true;
    } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        decoded = korvex::platform::Utf16ToWin1252(text.substr(2), text[0] == '\xFE');
        text = decoded;
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (lines.size() >= MaxRows) {
            notes.Line(lines.size() + 1, "mehr als " + std::to_string(MaxRows) + " Zeilen; der Rest der Datei wird nicht gelesen");
            break;
        }
        if (l.size() > MaxLineBytes) {
            notes.Line(lines.size() + 1, "Zeile länger als " + std::to_string(MaxLineBytes) +
                                             " Zeichen; nur ihr Anfang wird gelesen");
            l = l.substr(0, MaxLineBytes);
        }
        lines.push_back(utf8 ? korvex::platform::Utf8ToWin1252(l) : std::string(l));
        pos = end + 1;
    }
    return lines;
}

// Most fields are plain ASCII, which reads the same in both encodings.
std::string ToUtf8(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return korvex::platform::Win1252ToUtf8(s);
    return s;
}

// A row from the four 8-bit field texts of a line. An address that cannot be read leaves the
// row without address, a type text that cannot be read gives it the null type (the table's
// check then gives it the type of its address); both are noted with the line.
std::unique_ptr<TVarInfo> RowFromFields(TNotes& notes, std::size_t line, const std::string& sym, const std::string& adr,
                                        const std::string& typ, const std::string& kom) {
    auto r = std::make_unique<TVarInfo>();
    r->ReadDataFromString(ToUtf8(sym), 1);
    const std::string adrText = korvex::TrimBlanks(ToUtf8(adr));
    TAdrs a;
    if (adrText.empty()) {
        r->FAdres.Opt = O__Opt;
    } else if (korvex::ReadOperandText(adrText, a)) {
        r->FAdres = a;
    } else {
        r->FAdres.Opt = O__Opt;
        notes.Line(line, "Die Adresse ist ungültig: '" + adrText + "'; der Eintrag bleibt ohne Adresse");
    }
    const std::string typText = korvex::TrimBlanks(ToUtf8(typ));
    try {
        StrToParaTyp(typText, r->FTyp);
    } catch (const EMakroException& e) {
        r->FTyp = TParaTyp{};
        notes.Line(line, "Der Typ ist ungültig: '" + typText + "' (" + e.Message() + "); der Eintrag erhält den Typ seiner Adresse");
    }
    if (r->FTyp.ParaTypI == UdtTyp && r->FAdres.Opt == DB_Opt) r->FTyp.ParaTypI = DbUdtTyp;
    r->ReadDataFromString(ToUtf8(kom), 4);
    return r;
}

struct TReadRow {
    std::unique_ptr<TVarInfo> Row;
    std::size_t Line;
};

std::vector<TReadRow> ReadAsc(const std::vector<std::string>& lines, TNotes& notes) {
    std::vector<TReadRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = lines[i];
        const TAscLayout* f = l.substr(0, 3) == "126" ? &Asc126 : l.substr(0, 3) == "182" ? &Asc182 : nullptr;
        if (!f) continue;
        // The fields stand at their columns; what stands behind the record is not read.
        if (l.size() > f->Length && l.find_first_not_of(' ', f->Length) != std::string_view::npos)
            notes.Line(i + 1, "Datensatz länger als " + std::to_string(f->Length) +
                                  " Zeichen; was dahinter steht, wird nicht gelesen");
        if (l.size() <= f->Adr) notes.Line(i + 1, "Datensatz unvollständig; der Eintrag bleibt ohne Adresse");
        rows.push_back({RowFromFields(notes, i + 1, Field(l, f->Sym, f->SymW), Field(l, f->Adr, f->AdrW - 1),
                                      Field(l, f->Typ, f->TypW - 1), Field(l, f->Kom, f->KomW)),
                        i + 1});
    }
    return rows;
}

std::vector<TReadRow> ReadCsv(const std::vector<std::string>& lines, TNotes& notes) {
    std::vector<TReadRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (korvex::TrimBlanks(l).empty()) continue;
        // 1-based positions as the format describes them.
        const bool prefixed = l.rfind("126;", 0) == 0;
        std::size_t p = prefixed ? 5 : 1;
        auto posIn = [&](std::size_t from, std::size_t limit) -> std::size_t {
            if (from > l.size()) return 0;
            std::size_t end = std::min(l.size(), from - 1 + limit);
            std::size_t at = l.find(';', from - 1);
            return at == std::string::npos || at >= end ? 0 : at - (from - 1) + 1;
        };
        auto copy = [&](std::size_t from, std::size_t count) -> std::string {
            if (count == 0 || from > l.size()) return {};
            return l.substr(from - 1, count);
        };
        const std::size_t c = posIn(p, prefixed ? 132 : std::string::npos);
        const std::string sym = c > 0 ? copy(p, c - 1) : std::string();
        const std::size_t lpos = posIn(p + c, 132);
        const std::string adr = lpos > 0 ? copy(p + c, lpos - 1) : std::string();
        p = p + c + lpos;
        const std::size_t t = posIn(p, 132);
        const std::string typ = t > 0 ? copy(p, t - 1) : std::string();
        const std::string kom = copy(p + t, 80);
        rows.push_back({RowFromFields(notes, i + 1, sym, adr, typ, kom), i + 1});
    }
    return rows;
}

std::vector<TReadRow> ReadSdf(const std::vector<std::string>& lines, TNotes& notes) {
    std::vector<TReadRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (korvex::TrimBlanks(l).empty()) continue;
        if (l[0] != '"' || l.size() < 30) {
            notes.Line(i + 1, "keine SDF-Zeile; sie wird übergangen");
            continue;
        }
        auto f = [&](std::size_t start, std::size_t width) { return korvex::TrimBlanks(Field(l, start, width)); };
        rows.push_back({RowFromFields(notes, i + 1, f(1, 24), f(28, 12), f(43, 10), f(56, 80)), i + 1});
    }
    return rows;
}

std::vector<TReadRow> ReadSeq(const std::vector<std::string>& lines, TNotes& notes) {
    std::vector<TReadRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::vector<std::string> parts;
        std::size_t pos = 0;
        for (int k = 0; k < 3; ++k) {
            std::size_t tab = l.find('\t', pos);
            if (tab == std::string::npos) break;
            parts.push_back(l.substr(pos, tab - pos));
            pos = tab + 1;
        }
        if (parts.size() < 2) continue;
        std::string adr = parts[1];
        std::string sym = parts.size() > 2 ? parts[2] : l.substr(pos);
        std::string rest = parts.size() > 2 ? l.substr(pos) : std::string();
        std::erase(rest, '\t');
        if (korvex::TrimBlanks(adr).empty()) continue;
        TAdrs a;
        // Rows whose address the reader does not know are dropped.
        if (!korvex::ReadOperandText(korvex::TrimBlanks(korvex::platform::Win1252ToUtf8(adr)), a)) continue;
        auto row = RowFromFields(notes, i + 1, sym, adr, "", parts[0] + rest);
        row->FTyp = SymDefaultTyp(row->FAdres.Opt, row->FAdres.ByteNr);
        rows.push_back({std::move(row), i + 1});
    }
    return rows;
}

std::string ZeroTerminated(const std::string& bytes, std::size_t start, std::size_t width) {
    std::string s = bytes.substr(start, width);
    if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return korvex::platform::Win1252ToUtf8(s);
}

std::vector<TReadRow> ReadSym(const std::string& bytes, TNotes& notes) {
    if (bytes.size() < sizeof SymHeader || bytes.compare(0, sizeof SymHeader, SymHeader, sizeof SymHeader) != 0)
        throw ESymFileError("#110716_0846\r\n" + FileLabel(notes.File()) + " ist keine gültige SYM - Datei");
    const std::size_t body = bytes.size() - sizeof SymHeader;
    // The records before an incomplete last one are read.
    if (body % SymRecSize != 0)
        notes.Record(body / SymRecSize + 1,
                     "unvollständig (" + std::to_string(body % SymRecSize) + " von 140 Bytes); er wird nicht gelesen");
    std::vector<TReadRow> rows;
    rows.reserve(body / SymRecSize);
    for (std::size_t n = 0; n < body / SymRecSize; ++n) {
        const std::size_t at = sizeof SymHeader + n * SymRecSize;
        auto r = std::make_unique<TVarInfo>();
        r->SetSymStr(ZeroTerminated(bytes, at, 24));
        r->SetKom(ZeroTerminated(bytes, at + 50, 80));
        TSymRec rec{};
        for (std::size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<uint8_t>(bytes[at + 130 + k]);
        r->FAdres = SymRecToOper(rec);
        r->FTyp = r->FAdres.Opt == O__Opt ? TParaTyp{} : OptToParaTypI(r->FAdres.Opt, r->FAdres.ByteNr);
        rows.push_back({std::move(r), n + 1});
    }
    return rows;
}

// The row's texts in file bytes, cut to `width` and blank-padded into `line` at `start`.
void Put(std::string& line, std::size_t start, std::size_t width, const std::string& utf8) {
    std::string b = korvex::platform::Utf8ToWin1252(utf8);
    b.resize(std::min(b.size(), width));
    line.replace(start, b.size(), b);
}

// The type text of a row as its column can hold it. A type that does not fit the row's
// address may have no text the reader takes back (an array, cut at the column's width): it is
// written empty, and the row reads back with the type of its address.
std::string WritableType(const TSymDataSet& rows, int32_t index, std::size_t readWidth) {
    std::string text = rows.GetCells(3, index);
    const TVarInfo* r = rows.GetData(index);
    if (!r || SymTypFits(r->FAdres.Opt, r->FTyp)) return text;
    const std::string cut = korvex::platform::Utf8ToWin1252(text).substr(0, readWidth);
    try {
        TParaTyp back;
        StrToParaTyp(korvex::TrimBlanks(korvex::platform::Win1252ToUtf8(cut)), back);
    } catch (const EMakroException&) {
        text.clear();
    }
    return text;
}

bool IsSymBitKind(TOpt o) noexcept { return o == E__Opt || o == A__Opt || o == M__Opt; }

}  // namespace

std::string AscLine(const TSymDataSet& rows, int32_t index) {
    const std::string sym = rows.GetCells(1, index);
    const std::string kom = rows.GetCells(4, index);
    const bool small = korvex::platform::Utf8ToWin1252(sym).size() <= 24 && korvex::platform::Utf8ToWin1252(kom).size() <= 80;
    const TAscLayout& f = small ? Asc126 : Asc182;
    std::string line(f.Length, ' ');
    line.replace(0, 4, f.Tag);
    Put(line, f.Sym, f.SymW, sym);
    Put(line, f.Adr, f.AdrW, rows.GetCells(2, index));
    Put(line, f.Typ, f.TypW, WritableType(rows, index, f.TypW - 1));
    Put(line, f.Kom, f.KomW, kom);
    return line;
}

std::string SymFileBytes(const TSymDataSet& rows, const std::vector<int32_t>& indices, std::string_view ext) {
    std::string out;
    if (korvex::UpperAscii(ext) == ".ASC") {
        for (int32_t i : indices)
            if (i >= 0 && i < rows.RowCount()) out += AscLine(rows, i) + "\r\n";
        return out;
    }
    if (korvex::UpperAscii(ext) != ".SYM")
        throw ESymFileError("#110716_0848 Unbekanntes Dateiformat: '" + korvex::UpperAscii(ext) + "'");
    out.assign(SymHeader, sizeof SymHeader);
    for (int32_t i : indices) {
        const TVarInfo* r = rows.GetData(i);
        if (!r) continue;
        // The record's address word holds byte * 8 + bit for bits; larger bytes would wrap.
        if (IsSymBitKind(r->FAdres.Opt) && r->FAdres.ByteNr >= 8192)
            throw ESymFileError("Symbol '" + r->FSymStr() + "': die Adresse " + r->GetAbsStr() +
                                " liegt ausserhalb des Bereichs einer SYM-Datei");
        std::string rec(SymRecSize, '\0');
        auto put = [&rec](std::size_t start, std::size_t width, const std::string& utf8) {
            std::string b = korvex::platform::Utf8ToWin1252(utf8);
            rec.replace(start, std::min(b.size(), width), b.substr(0, width));
        };
        put(0, 24, r->FSymStr());
        put(24, 26, rows.GetCells(2, i));
        put(50, 80, r->GetKom());
        const TSymRec code = OperToSymRec(r->FAdres);
        for (std::size_t k = 0; k < code.size(); ++k) rec[130 + k] = static_cast<char>(code[k]);
        out += rec;
    }
    return out;
}

void SaveSelectedData(const TSymDataSet& rows, const std::filesystem::path& file, const std::vector<int32_t>& indices,
                      bool append) {
    std::string bytes;
    std::string lines = SymFileBytes(rows, indices, ".ASC");
    if (append) {
        // The lines behind a file's own keep the encoding its byte-order mark names.
        bytes = ReadBounded(file);
        const std::string_view head = bytes;
        const bool utf8 = head.starts_with("\xEF\xBB\xBF");
        const bool utf16 = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
        const bool bigEndian = head.starts_with("\xFE\xFF");
        const auto encode = [&](const std::string& win) {
            if (utf16) return korvex::platform::Win1252ToUtf16(win, bigEndian);
            return utf8 ? korvex::platform::Win1252ToUtf8(win) : win;
        };
        const std::size_t mark = utf8 ? 3 : utf16 ? 2 : 0;
        if (bytes.size() > mark && !bytes.ends_with(encode("\n"))) bytes += encode("\r\n");
        lines = encode(lines);
    }
    korvex::platform::SaveFileIfChanged(file, bytes + lines);
}

void SaveSymData(TSymDataSet& rows, const std::filesystem::path& file) {
    if (rows.State() != dsBrowse) rows.Post();
    rows.CheckAllRecords();
    const std::filesystem::path target = file.empty() ? std::filesystem::path("Symliste.asc") : file;
    std::vector<int32_t> all(static_cast<std::size_t>(rows.RowCount()));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    korvex::platform::SaveFileIfChanged(target, SymFileBytes(rows, all, target.extension().string()));
    rows.SetModified(false);
}

std::vector<std::unique_ptr<TVarInfo>> ReadSymFile(const std::filesystem::path& file, bool ersetzen,
                                                   const TImportOptionsRec& options, const ISymbolTableQuery& known,
                                                   std::vector<std::size_t>& lines, std::size_t* excluded,
                                                   std::vector<std::string>* problems) {
    const std::string ext = UpperExt(file);
    if (ext != ".ASC" && ext != ".SYM" && ext != ".CSV" && ext != ".SDF" && ext != ".SEQ")
        throw ESymFileError("#110716_0847 Unbekanntes Dateiformat: '" + ext + "'");
    if (!ersetzen && ext == ".SYM") throw ESymFileError("append not implemented for S7-Micro");
    if (!ersetzen && ext == ".SEQ") throw ESymFileError("append not implemented for S5-Sym import");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (ext == ".SYM" || !ersetzen) throw ESymFileError(FileLabel(file) + " nicht gefunden");
        return {};
    }
    const std::string bytes = ReadBounded(file);
    TNotes notes(file, problems);
    std::vector<TReadRow> read;
    if (ext == ".SYM") {
        read = ReadSym(bytes, notes);
    } else {
        const std::vector<std::string> text = TextLines(bytes, notes);
        read = ext == ".ASC" ? ReadAsc(text, notes)
               : ext == ".CSV" ? ReadCsv(text, notes)
               : ext == ".SDF" ? ReadSdf(text, notes)
                               : ReadSeq(text, notes);
    }
    notes.Finish();
    std::vector<std::unique_ptr<TVarInfo>> rows;
    rows.reserve(read.size());
    lines.clear();
    lines.reserve(read.size());
    for (TReadRow& rr : read) {
        TVarInfo& r = *rr.Row;
        if (ext == ".ASC" && r.NotToImport(options)) {
            if (excluded) ++*excluded;
            continue;
        }
        r.ApplyOffset(options, known);
        rows.push_back(std::move(rr.Row));
        lines.push_back(rr.Line);
    }
    return rows;
}

}  // namespace korvex::symbols
