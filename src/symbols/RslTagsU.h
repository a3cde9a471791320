#pragma once
// The tag CSV of an RSLogix 5000 project: a version line, remarks, a header line, then tag,
// alias and comment records. The records are read into typed lines; the tags and aliases
// that other aliases name make the hardware list, whose tags can become word aliases of
// generated INT array tags; bit aliases enter the symbol table. Look-ups by name are indexed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "symbols/ComCsvU.h"

namespace korvex::symbols {

enum TCsvKind : uint8_t { ckVersion, ckRemark, ckType, ckTag, ckAlias, ckCom, ckRCom, ckUnCom };

class TRsLine : public TCsvLine {
public:
    TRsLine(const TCsvLine& line, TCsvKind kind) : TCsvLine(line), Kind(kind) {}
    TCsvKind Kind;

    std::string RsName() const { return Feld(2); }
    std::string RsDescription() const { return Feld(3); }
    std::string RsDataTypeStr() const;
    // "T[n]" sets the element type and bound; a missing "]" or two bounds raise ERslTypes.
    void SetRsDataTypeStr(const std::string& text);
    std::string RsSpecifier() const;
    void SetArrMaxAtLeast(int32_t bound);

    // The specifier up to its first "."; empty when a ":" comes first (a hardware address).
    std::string GetHwBaseName() const;
    void SplitSpeci(std::string& head, std::string& tail) const;
    std::string GetBitText() const;
    // 0 flags, 1 inputs, 2 outputs.
    int32_t GetIoKind() const;
    // The display line; with the aliases behind it.
    void TestWrite(std::vector<std::string>& memo, bool mitAliasen) const;

    TRsLine* FAliasedBy = nullptr;     // not owned
    TRsLine* FAliasedByNeu = nullptr;  // not owned
    std::vector<TRsLine*> FAliase;     // sorted by bit
    int32_t FByteNummer = 0;
    std::vector<std::unique_ptr<TRsLine>> ComList;
    std::string FDataTypeArr;
    int32_t FDataTypeArrMax = -1;
    std::string FSpeciTagArr;
    int32_t FSpeciTagArrIdx = 0;
};

class TRslTagData {
public:
    // "0.3": 7 fields without quotes; "0.1", "0.2": 6 fields in double quotes.
    explicit TRslTagData(const std::string& version = "0.3");

    // Replaces the lists by the records of the file.
    // Answers the count of raw records.
    std::size_t ReadRawCsv(const std::filesystem::path& file);
    void ReadFromRawList(TCsvList& raw);
    void MakeHW_List();
    // The hardware tags become word aliases of INT array tags "MW", "EW", "AW".
    void MakeAliasList();
    // The bit aliases into the project's symbol table; answers how many were added.
    int32_t AddAllToSymList(bool overwrite);
    void SaveToFile(const std::filesystem::path& file) const;
    std::vector<std::string> Counts(std::size_t rawCount) const;

    int32_t IndexOfTag(const std::string& name) const;
    int32_t IndexOfAlias(const std::string& name) const;

    std::vector<std::unique_ptr<TRsLine>> CompleteList;
    std::vector<TRsLine*> TagList, AliasList, HW_List;
    bool Read = false;

private:
    void Reindex();
    bool AddToSymList(const TRsLine& alias, bool overwrite);
    int32_t FFields;
    char FQuote;
    std::unordered_map<std::string, int32_t> FTagIndex, FAliasIndex;
};

}  // namespace korvex::symbols
