#include "plc/editors/BauList.h"

#include <filesystem>
#include <system_error>

#include "core/AsciiText.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"

namespace korvex::editors {

namespace fs = std::filesystem;

bool SearchFilterOfKind(TOpt kind, TSearchFilter& filter) {
    switch (kind) {
    case DB_Opt: filter = sfDB; return true;
    case SDBOpt: filter = sfSDB; return true;
    case FB_Opt: case FBSOpt: filter = sfFB; return true;
    case SFBOpt: filter = sfSFB; return true;
    case FC_Opt: case FCSOpt: filter = sfFC; return true;
    case SFCOpt: filter = sfSFC; return true;
    case OB_Opt: case OBSOpt: filter = sfOB; return true;
    case UDTOpt: filter = sfUDT; return true;
    default: return false;
    }
}

std::vector<std::string> MasksOfFilter(TSearchFilters masks) {
    if (masks == 0) return {"*.S7", "*.udt", "*.ST"};
    static const char* const kinds[] = {"OB*.S7", "FB*.S7", "FC*.S7", "DB*.S7", "SFB*.S7", "SFC*.S7", "SDB*.S7", "UDT*.S7"};
    std::vector<std::string> out;
    for (int f = sfOB; f <= sfUDT; ++f)
        if (!(masks & (1u << f))) out.emplace_back(kinds[f]);
    if (!(masks & SearchFilterBit(sfUDT))) out.emplace_back("*.udt");
    // Structured-text blocks are function blocks and functions: they show with either.
    if (!(masks & SearchFilterBit(sfFB)) || !(masks & SearchFilterBit(sfFC))) out.emplace_back("*.ST");
    return out;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Backtracking over the last "*": enough for the few stars of a block mask.
    std::size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() && (mask[m] == '?' || UpperAscii(name.substr(n, 1)) == UpperAscii(mask.substr(m, 1)))) {
            ++n;
            ++m;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::string BauSizeText(int64_t fileSize, int32_t byteSize) {
    if (byteSize >= 0) return std::to_string(byteSize);
    if (fileSize > 9999) return std::to_string(fileSize / 1000) + " KB";
    return std::to_string(fileSize);
}

namespace {

struct TKindRow {
    TOpt Kind;
    int32_t Picture;
    const char* Text;
};

const TKindRow KindRows[] = {
    {DB_Opt, 5, "Datenbaustein"},          {SDBOpt, 8, "Systemdatenbaustein"}, {FB_Opt, 3, "Funktionsbaustein"},
    {SFBOpt, 6, "Systemfunktionsbaustein"}, {FC_Opt, 4, "Funktion"},           {SFCOpt, 7, "Systemfunktion"},
    {OB_Opt, 2, "Organisationsbaustein"},  {UDTOpt, 9, "Datentyp"},
};

std::string BareName(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::time_t FileTime(const fs::directory_entry& e) {
    std::error_code ec;
    const auto t = e.last_write_time(ec);
    if (ec) return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
}

void FillRecord(TBauFileData& d, bool report) {
    int16_t nr = 0;
    FileNameToBauTypNr(d.FileName, d.Typ, nr);
    // Structured-text blocks are named by their symbol or their block ("Motor.ST", "FC10.ST"):
    // they open as the text file they are.
    const bool st = korvex::UpperAscii(fs::path(d.FileName).extension().string()) == ".ST";
    const TKindRow* row = nullptr;
    for (const TKindRow& k : KindRows)
        if (k.Kind == d.Typ && !st) row = &k;
    if (!row) {
        d.Typ = O__Opt;
        d.Picture = 1;
        d.KindText = st ? "Structured Text" : "Unbekannter Typ";
        d.Caption = d.FileName;
        d.SizeText = BauSizeText(d.FileSize, -1);
        return;
    }
    d.Picture = row->Picture;
    d.KindText = row->Text;
    d.Nr = nr > 0 ? static_cast<uint16_t>(nr) : 0;
    TSyms syms;
    TAdrs adr{};
    if (d.Typ == UDTOpt) {
        d.BauSymbol = BareName(d.FileName);
        TParaTyp typ;
        d.Nr = korvex::BlockNeighbours().GiveAdr(d.BauSymbol, nullptr, adr, typ) && adr.Opt == UDTOpt ? adr.ByteNr : 0;
        if (TUdt* u = UdtList().GetUserDefinedType(d.BauSymbol)) d.ByteSize = u->ByteSize();
    } else {
        adr.Opt = d.Typ;
        if (d.Typ == DB_Opt)
            adr.DBNr = d.Nr;
        else
            adr.ByteNr = d.Nr;
        if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr) && !syms.FSym.empty()) d.BauSymbol = syms.FSym;
        if (d.Typ == DB_Opt) d.ByteSize = DbList().ByteSizeOfDB(d.Nr);
    }
    if (d.Typ == UDTOpt && d.Nr == 0)
        d.Caption = report ? "UDT" : d.BauSymbol;
    else
        d.Caption = BauTypNrToStr(d.Typ, d.Nr);
    d.SizeText = BauSizeText(d.FileSize, d.ByteSize);
}

}  // namespace

std::vector<TBauFileData> ReadBauFiles(const std::string& folder, std::string_view mask, bool report) {
    std::vector<TBauFileData> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_directory(fe)) continue;
        TBauFileData d;
        d.FileName = it->path().filename().string();
        if (!MatchesMask(d.FileName, mask)) continue;
        d.FileSize = static_cast<int64_t>(it->file_size(fe));
        d.DateTime = FileTime(*it);
        FillRecord(d, report);
        out.push_back(std::move(d));
    }
    return out;
}

TOpt BauKindOfPicture(int32_t picture) {
    for (const TKindRow& k : KindRows)
        if (k.Picture == picture) return k.Kind;
    return O__Opt;
}

int32_t CompareBauFiles(const TBauFileData& a, const TBauFileData& b, int32_t sortData) {
    auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    auto kindNr = [&] {
        const int32_t k = three(static_cast<int>(a.Typ), static_cast<int>(b.Typ));
        return k != 0 ? k : three(a.Nr, b.Nr);
    };
    int32_t r = 0;
    switch (sortData & 0xFF) {
    case 0: r = kindNr(); break;
    case 1: r = three(a.BauSymbol, b.BauSymbol); break;
    case 2: r = three(a.KindText, b.KindText); break;
    case 3: r = three(a.FileSize, b.FileSize); break;
    case 4: r = three(a.DateTime, b.DateTime); break;
    default: return 0;
    }
    if (r == 0 && (sortData & 0xFF) != 0) r = kindNr();
    return sortData > 255 ? -r : r;
}

std::string FileNameOfItem(const TBauFileData& item) {
    if (item.Typ == UDTOpt) return item.FileName;
    return item.Caption.find('.') == std::string::npos ? item.Caption + ".S7" : item.Caption;
}

std::string FileNameOfTyped(const std::string& typed) {
    return typed.find('.') == std::string::npos ? typed + ".S7" : typed;
}

}  // namespace korvex::editors

namespace korvex::editors {

namespace {
constexpr std::size_t MaxBauDragBytes = 4096;

// A decimal number of at most `max`, nothing else.
std::optional<uint32_t> DragNumber(std::string_view s, uint32_t max) {
    if (s.empty() || s.size() > 5) return std::nullopt;
    uint32_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}
}  // namespace

std::string BauDragData(const TBauFileData& item) {
    return std::to_string(static_cast<int>(item.Typ)) + '\t' + std::to_string(item.Nr) + '\t' + item.BauSymbol + '\t' +
           item.FileName;
}

std::optional<TBauFileData> ReadBauDragData(std::string_view data) {
    if (data.size() > MaxBauDragBytes) return std::nullopt;
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t tab = data.find('\t', from);
        fields.push_back(data.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    if (fields.size() != 4) return std::nullopt;
    const auto kind = DragNumber(fields[0], 255);
    const auto nr = DragNumber(fields[1], 65535);
    if (!kind || !nr) return std::nullopt;
    TBauFileData d;
    d.Typ = static_cast<TOpt>(*kind);
    d.Nr = static_cast<uint16_t>(*nr);
    d.BauSymbol = std::string(fields[2]);
    d.FileName = std::string(fields[3]);
    return d;
}

std::string BauDropName(const TBauFileData& item) {
    if (!item.BauSymbol.empty()) return item.BauSymbol;
    if (item.Typ == UDTOpt) return "UDT " + std::to_string(item.Nr);
    return fs::path(item.FileName).stem().string();
}

}  // namespace korvex::editors
