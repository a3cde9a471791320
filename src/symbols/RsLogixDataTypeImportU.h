#pragma once
// Work on RSLogix 5000 project files in L5K text form with plain text searches: the data
// types become STL source of UDTs, data types and controller tags are listed, deleted and
// written, routines are replaced, and the tag/alias list is read. Positions are 1-based.
// Every change of a file is made on the whole text first and saved atomically afterwards,
// in the encoding (and with the byte-order mark) the file was read in.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "symbols/RslTagAliasList.h"

class TUdt;

namespace korvex::symbols {

class ERslExport : korvex::TNotedAs<ERslExport>, public EMakroException {
public:
    using EMakroException::EMakroException;
};
class ERslImport : korvex::TNotedAs<ERslImport>, public EMakroException {
public:
    using EMakroException::EMakroException;
};
class ERslTagOfReader : korvex::TNotedAs<ERslTagOfReader>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// An L5K file's text (UTF-8 inside) and how its bytes were written.
struct TL5kFile {
    enum TEncoding : uint8_t { eWin1252, eUtf8Bom };
    std::string Text;
    TEncoding Encoding = eWin1252;

    // At most 256 MiB; FileError for a file that cannot be read.
    static TL5kFile Load(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file) const;
};

// "x.L5K" gives "x.AWL"; a name without ".L5K" in upper case keeps its whole text.
std::string L5kToAwlFileName(const std::string& l5kName);
std::string GetL5kAttributeValue(std::string_view text, std::string_view key, int32_t start);
std::string GetL5kCommPath(std::string_view text);

// One data type as the text has it.
struct TL5kMember {
    std::string Type, Name, Description;
};
struct TL5kDataType {
    std::string Name, Description;
    std::vector<TL5kMember> Members;  // hidden members left out
};
std::vector<TL5kDataType> ReadL5kDataTypes(std::string text);
// The STL source lines of the data types; answers the communication path.
std::string L5kDataTypesToAwl(std::string text, std::vector<std::string>& lines);
void DeleteDataTypesInL5kText(std::string& text, const std::vector<std::string>& names);

// Behind the "TAG" of the controller's tag section; ERslExport without one.
int32_t FindL5kFirstTag(std::string_view text);
// Behind the "END_TAG" of the first program's tag section; 0 when there is none.
int32_t FindL5kProgramTagsEnd(std::string_view text);

// Reads the declarations of the controller's tag section one by one.
class TRslTagOfReader {
public:
    TRslTagOfReader(std::string_view source, int32_t start) : FSource(source), idx(start) {}
    // The next tag or alias; null at END_TAG.
    std::unique_ptr<TRslTagOf> LiesTag();
    const std::vector<std::string>& CommentList() const noexcept { return FCommentList; }

private:
    std::string_view FSource;
    int32_t idx;
    std::vector<std::string> FCommentList;
};

// The controller tags and their sub tags, one listing line each, with the tags in the
// same order. Tags read before an error stay in both lists; the error propagates.
void ReadL5kTags(std::string text, std::vector<std::string>& lines, std::vector<std::unique_ptr<TRslTagOf>>& tags);
void DeleteTagsInL5kText(std::string& text, const std::vector<std::string>& names);
// Deletes "ROUTINE <name>" .. "END_ROUTINE" of each name; a longer name that only starts
// with the listed one is another routine and stays.
void DeleteRoutinesInL5kText(std::string& text, const std::vector<std::string>& names);
void InsertDataTypeTextInL5k(std::string& text, const std::vector<std::string>& lines);
void InsertTagTextInL5k(std::string& text, const std::vector<std::string>& lines);
void InsertRoutineTextInL5k(std::string& text, const std::vector<std::string>& lines);

// A routine as it goes into the file: "ROUTINE <name>", its rungs, "END_ROUTINE".
struct TRoutineStringList {
    explicit TRoutineStringList(const std::string& name);
    void End_Routine() { Lines.push_back("END_ROUTINE"); }
    std::string FName;
    std::vector<std::string> Lines;
};
// The routines of a coupling, in order; a routine of the same name is replaced at the end.
struct TRoutineList {
    void AddWithOverwrite(TRoutineStringList routine);
    std::vector<TRoutineStringList> Items;
};

// One controller tag that Korvex writes: named like its data type's UDT.
struct TTagDataTypeObj {
    std::string FTagName, FDataTypeName, FDescription;
    TUdt* FUdt = nullptr;  // not owned; set by FindUdts
    // An empty line, "name : type (Description := "...");", an empty line; nothing for a
    // type without UDT lines.
    void ExportRslTag(std::vector<std::string>& lines) const;
};
struct TTagDataTypeObjList {
    void AddNameType(const std::string& name, const std::string& type, const std::string& description);
    void FindUdts();
    std::vector<TTagDataTypeObj> Items;
};

enum TInOut : uint8_t { ioNone, ioInPut, ioOutPut };
TInOut DirCharToRichtung(std::string_view text);
const char* RichtungToStr(TInOut dir);

bool IsValidRslName(std::string_view name);
void MakeValidRslName(std::string& name);

// ---- the file operations ---------------------------------------------------------------

// Writes the data types of the file as STL source beside it and imports that source into
// the program's blocks; answers the communication path.
std::string ImportL5KFile(const std::filesystem::path& l5k);
void ListDataTypesInL5K(const std::filesystem::path& l5k, std::vector<std::string>& names);
void DeleteDataTypesInL5K(const std::filesystem::path& l5k, const std::vector<std::string>& names);
// A file that cannot be read lists nothing.
void ListTagsInL5K(const std::filesystem::path& l5k, std::vector<std::string>& lines,
                   std::vector<std::unique_ptr<TRslTagOf>>& tags);
// Makes the project's tag/alias list from the file unless one exists.
void ReadRslTagAliasList(const std::filesystem::path& l5k);
void DeleteTagsInL5K(const std::filesystem::path& l5k, const std::vector<std::string>& names);
// The types (deleted first when the file has them, then written in nesting order behind
// the last data type); "TempRslDataTypeExport.txt" in `tempFolder` gets the text.
void ExportUdtsToL5K(const std::filesystem::path& l5k, std::vector<TUdt*> udts, const std::filesystem::path& tempFolder);
// Replaces the routines of the list: one text change, one save; an error leaves the file.
// The tags' types (when they have UDTs), then the tags: each deleted first, then written
// behind the controller's TAG; "TempRslTagExport.txt" in `tempFolder` gets the tag text.
void ExportRslDataTypesAndTags(const std::filesystem::path& l5k, TTagDataTypeObjList& tags,
                               const std::filesystem::path& tempFolder);
void ExportRslRoutines(const std::filesystem::path& l5k, const std::vector<TRoutineStringList>& routines);

}  // namespace korvex::symbols
