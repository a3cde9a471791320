#pragma once
// The rows of the alias table over the project's tag/alias list: number, tag, alias, live
// value, fully qualified base tag and comment. Nothing typed into a cell is stored in the
// tags, so every cell shows read only, and no row can be inserted or pasted (a row without
// a tag behind it would be an empty entry). Also the DB-Q list: the tag names whose bound
// bit the user forced true, kept in "RsQ_List_1.txt" of the project folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace korvex::symbols {

class TTagAliasListNew;
class TRslTagOf;

class TAliasDataSet {
public:
    static constexpr int32_t FieldCount = 6;
    static constexpr std::array<const char*, FieldCount> FieldName = {"Nummer", "Tag", "Alias", "Wert", "Base Tag", "Kommentar"};
    static constexpr std::array<int32_t, FieldCount> DefaultWidth = {3, 12, 12, 12, 12, 12};

    void SetData(TTagAliasListNew* list);
    TTagAliasListNew* Data() const noexcept { return FData; }
    int32_t RowCount() const;
    TRslTagOf* GetData(int32_t row) const;
    std::string GetCells(int32_t column, int32_t row) const;
    // Read only: the cells show so (field mode 2).
    static constexpr uint8_t FieldMode() { return 2; }
    // Removes the row's tag from the list and numbers the rows again.
    void DeleteRow(int32_t row);
    static constexpr bool CanInsertRecord() { return false; }
    // Positions on the tag's row: the row, -1 when it is not in the list.
    int32_t RowOf(const TRslTagOf* tag) const;

private:
    TTagAliasListNew* FData = nullptr;
};

class TDbQList {
public:
    static constexpr const char* FileName = "RsQ_List_1.txt";
    // Empties the list and reads the file of the folder when there is one.
    void Load(const std::filesystem::path& folder);
    // An unchanged list leaves the file untouched; a write-protected one raises
    // "RsQ_List_1.txt ist schreibgeschützt".
    void Save(const std::filesystem::path& folder) const;
    bool Contains(const std::string& name) const { return FNames.count(name) != 0; }
    const std::set<std::string>& Names() const noexcept { return FNames; }
    void Add(const std::string& name) { FNames.insert(name); }
    void Remove(const std::string& name) { FNames.erase(name); }
    void Clear() { FNames.clear(); }

private:
    std::set<std::string> FNames;
};
TDbQList& DbQList();
// Sets the bit of every name in order (the progress window shows "Apply DB_Q"); a name that
// names no operand is skipped and the next ones are still set.
void ApplyDbQList(const TDbQList& list, const std::function<void(const std::string&)>& setBit);

// The double click of the alias table: a tag not in the DB-Q list joins it and its bit
// becomes true, else it leaves and the bit becomes false. True when it joined.
bool ToggleDbQ(TRslTagOf& tag, TDbQList& list);

}  // namespace korvex::symbols
