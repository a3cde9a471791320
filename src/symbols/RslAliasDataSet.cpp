/*
 * Serves the alias table cell by cell straight from the tag list, and keeps a sorted set of tag
 * names whose bit is to be forced true. The table holds only a bare pointer to the list and no
 * copy of a row, so every cell query finds its tag again by row index. Attaching a list or
 * deleting a row renumbers the tags, which keeps the number column in step with the row order. The
 * name set goes to and from a text file with one name per line; a double click changes the set and
 * the tag's bit together, while applying the list hands each name to a setter callback.
 */
#include "symbols/RslAliasDataSet.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/ProgressMeldung.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "symbols/RslTagAliasList.h"

namespace korvex::symbols {

namespace {
const platform::FileLimit DbQLimit{4u << 20, "a DB-Q list"};
}

void TAliasDataSet::SetData(TTagAliasListNew* list) {
    FData = list;
    if (FData) FData->Renumber();
}

int32_t TAliasDataSet::RowCount() const { return FData ? static_cast<int32_t>(FData->Count()) : 0; }

TRslTagOf* TAliasDataSet::GetData(int32_t row) const {
    return row >= 0 && row < RowCount() ? FData->Item(static_cast<std::size_t>(row)) : nullptr;
}

std::string TAliasDataSet::GetCells(int32_t column, int32_t row) const {
    TRslTagOf* t = GetData(row);
    if (!t) return {};
    std::string s;
    switch (column) {
        case 0: s = std::to_string(t->FNum); break;
        case 1: s = t->FTagName; break;
        case 2: s = t->FSpeciName; break;
        case 3: s = t->GetIntfInfoRes(); break;
        case 4: s = t->GetVollQualTag(); break;
        case 5: s = t->FDescription; break;
        default: break;
    }
    // A cell carries at most 255 bytes; the tag itself keeps its full text.
    if (s.size() > 255) s.resize(255);
    return s;
}

void TAliasDataSet::DeleteRow(int32_t row) {
    TRslTagOf* t = GetData(row);
    if (!t) return;
    // Remove frees the tag, so t must not be used after this call.
    FData->Remove(t);
    FData->Renumber();
}

int32_t TAliasDataSet::RowOf(const TRslTagOf* tag) const {
    for (int32_t r = 0; r < RowCount(); ++r)
        if (GetData(r) == tag) return r;
    return -1;
}

void TDbQList::Load(const std::filesystem::path& folder) {
    FNames.clear();
    std::string text;
    try {
        text = platform::Win1252ToUtf8(platform::ReadWholeFile(folder / FileName, DbQLimit));
    } catch (const platform::FileError&) {
        return;  // no list yet, or one that cannot be read: empty
    }
    for (const std::string& raw : SplitTextLines(text)) {
        // Blank lines drop out here, and a name listed twice collapses into one entry of the set.
        const std::string line = korvex::TrimBlanks(raw);
        if (!line.empty()) FNames.insert(line);
    }
}

void TDbQList::Save(const std::filesystem::path& folder) const {
    std::string text;
    for (const std::string& n : FNames) text += n + "\r\n";
    // An empty list and no file load the same: a project without one gets no file.
    std::error_code ec;
    if (FNames.empty() && !std::filesystem::exists(folder / FileName, ec)) return;
    try {
        platform::SaveFileIfChanged(folder / FileName, platform::Utf8ToWin1252(text));
    } catch (const platform::FileError& e) {
        // The permissions are looked at only after a save has failed, to give a write-protected
        // file its own message; other causes are passed on unchanged.
        const auto perms = std::filesystem::status(folder / FileName, ec).permissions();
        if (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
            throw EMakroException(std::string(FileName) + " ist schreibgeschützt");
        throw;
    }
}

void ApplyDbQList(const TDbQList& list, const std::function<void(const std::string&)>& setBit) {
    korvex::TProgressScope progress("Bearbeite", "Apply DB_Q");
    for (const std::string& n : list.Names()) {
        TProgressMeldung::Instance().AktBau(n);
        try {
            setBit(n);
        } catch (const std::exception&) {
            // A line that names no operand is skipped; the next ones are still set.
        }
    }
}

TDbQList& DbQList() {
    static TDbQList list;
    return list;
}

bool ToggleDbQ(TRslTagOf& tag, TDbQList& list) {
    if (!list.Contains(tag.FTagName)) {
        list.Add(tag.FTagName);
        tag.SetIntfToTrue();
        return true;
    }
    list.Remove(tag.FTagName);
    tag.SetIntfToFalse();
    return false;
}

}  // namespace korvex::symbols
