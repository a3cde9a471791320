#include "signals/IoConfigDataSet.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

#include "signals/IoKonfig.h"

namespace korvex::intfxml {

const TIoConfigColumn TIoConfigDataSet::Columns[8] = {
    {"Nr", 2, "", 2},           {"Bereich", 1, "ADEMadem", 5}, {"DB-Nr.", 5, "0123456789", 5},
    {"Start", 5, "0123456789", 5}, {"Länge", 4, nullptr, 6},  {"TagName", 80, nullptr, 20},
    {"Typ", 10, nullptr, 20},   {"Prio", 1, nullptr, 4},
};

namespace {

std::optional<int32_t> Parse(const std::string& t) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string IntText(std::optional<int32_t> v) { return v ? std::to_string(*v) : std::string(); }

// The held line: the cells of one row.
struct TLineClipboard {
    std::mutex Lock;
    bool Held = false;
    std::vector<std::string> Cells;
};
TLineClipboard& Clipboard() {
    static TLineClipboard c;
    return c;
}

}  // namespace

bool ColumnTakes(size_t column, const std::string& text) {
    if (column >= std::size(TIoConfigDataSet::Columns)) return false;
    const char* allowed = TIoConfigDataSet::Columns[column].Allowed;
    if (allowed == nullptr) return true;
    if (*allowed == '\0') return false;
    return std::all_of(text.begin(), text.end(), [allowed](char c) { return c != '\0' && std::strchr(allowed, c); });
}

void TIoConfigDataSet::ReadFromXmlDoc(pugi::xml_document& doc) {
    std::optional<TXMLSchnittstellexmlType> root;
    try {
        root.emplace(Getschnittstellexml(doc));
    } catch (const std::exception&) {
        // Another document than an interface document: the default one takes its place.
        InitSchnittstelleXml(doc);
        root.emplace(Getschnittstellexml(doc));
    }
    if (root->FacelistCount() == 0) {
        root->AddFacelist().SetRichtung("InList");
        root->AddFacelist().SetRichtung("OutList");
    }
    const size_t at = FRichtung == TListRichtung::lrInList ? 0 : 1;
    while (root->FacelistCount() <= at) root->AddFacelist().SetRichtung("OutList");
    FList = doc.document_element().child("facelist");
    for (size_t i = 0; i < at; ++i) FList = FList.next_sibling("facelist");
}

size_t TIoConfigDataSet::Count() const { return FList ? TXMLFacelistType(FList).Count() : 0; }

TXMLFaceType TIoConfigDataSet::GetIoFace(size_t row) const { return TXMLFacelistType(FList).Item(row); }

std::string TIoConfigDataSet::GetCells(size_t column, size_t row) const {
    if (row >= Count()) return {};
    const TXMLFaceType f = GetIoFace(row);
    switch (column) {
        case 0: return std::to_string(row + 1);
        case 1: return f.Zqopttyp();
        case 2: return IntText(f.Zqdbnr());
        case 3: return IntText(f.Zqstart());
        case 4: return IntText(f.Laenge());
        case 5: return f.Plctagname();
        case 6: return f.Plctyp();
        case 7: return std::to_string(f.Plcprio());
        default: return {};
    }
}

bool TIoConfigDataSet::SetCells(size_t column, size_t row, const std::string& typed) {
    if (row >= Count() || !ColumnTakes(column, typed)) return false;
    const std::string text = typed.substr(0, Columns[column].Size);
    TXMLFaceType f = GetIoFace(row);
    switch (column) {
        case 1:
            f.SetZqopttyp(text);
            // Only a data block has a block number.
            if (f.Zqopttyp() != "D") f.SetZqdbnr(0);
            break;
        case 2:
            if (auto v = Parse(text)) f.SetZqdbnr(*v);
            break;
        case 3: f.SetZqstart(Parse(text).value_or(0)); break;
        case 4: f.SetLaenge(Parse(text).value_or(0)); break;
        case 5: f.SetPlctagname(text); break;
        case 6: f.SetPlctyp(korvex::TypText(korvex::TypFromText(text))); break;
        case 7: f.SetPlcprio(Parse(text).value_or(2)); break;
        default: return false;
    }
    return true;
}

size_t TIoConfigDataSet::InsertBefore(size_t row) {
    const size_t at = std::min(row, Count());
    TXMLFacelistType(FList).Insert(at);
    return at;
}

size_t TIoConfigDataSet::InsertAfter(size_t row) { return InsertBefore(Count() == 0 ? 0 : row + 1); }

void TIoConfigDataSet::Delete(size_t row) {
    if (row < Count()) FList.remove_child(GetIoFace(row).Node());
}

void TIoConfigDataSet::CopyLineToClipboard(size_t row) const {
    if (row >= Count()) return;
    TLineClipboard& c = Clipboard();
    std::lock_guard lock(c.Lock);
    c.Cells.clear();
    for (size_t col = 0; col < std::size(Columns); ++col) c.Cells.push_back(GetCells(col, row));
    c.Held = true;
}

bool TIoConfigDataSet::PasteLineFromClipboard(size_t row) {
    std::vector<std::string> cells;
    {
        TLineClipboard& c = Clipboard();
        std::lock_guard lock(c.Lock);
        if (!c.Held) return false;
        cells = c.Cells;
    }
    const size_t at = InsertBefore(row);
    // The block number after the area, so that a data block's number stays.
    for (size_t col : {1, 2, 3, 4, 5, 6, 7})
        if (col < cells.size() && !cells[col].empty()) SetCells(col, at, cells[col]);
    return true;
}

}  // namespace korvex::intfxml
