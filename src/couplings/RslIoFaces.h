#pragma once
// The exchange objects of the RSLinx coupling: the controller's structure templates (class
// 0x6C), the IO faces that map one controller tag onto data-block variables of the PLC
// program, and the two summaries of faces (written to the controller, read from it).
//
// A face's tag name is also its data type's name; the controller's template of that name
// gives the structure handle and size that its Write Tag carries. The data travel in the
// controller's layout (little-endian, the UDT's RSLogix layout) through CopyDataToRsl and
// CopyDataFromRsl of the UDT's declaration.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "couplings/CipMessages.h"

class TS7DB;
class TS7DL;
class TS7List;
struct TPlcArea;

namespace korvex::cip {

// ---- templates -------------------------------------------------------------------------

struct TRslTemplate {
    uint16_t Instance = 0;
    TRslTemplateHeader Header;
    std::string Name;
    // "%-24s %-4s %4d %4s": the name ("zzzzzzzz" when empty) and the structure size.
    std::string InfoString() const;
};

struct THandleByteSize {
    uint16_t RHandle = 0;
    int32_t RRsByteSize = 0;
};

class TRslTemplateList {
public:
    // One unconnected request to the controller: its reply, or why not (a time-out sets
    // `timedOut`).
    using TRequestFn = std::function<TResult<TBytes>(const TBytes& cip, bool& timedOut)>;
    static constexpr uint16_t MaxInstance = 4095;
    // Time-outs in a row that end a build.
    static constexpr int32_t MaxTimeOutsInRow = 10;

    // Asks every instance 1..4095: an instance that answers with a status is skipped at once,
    // one that holds a template is kept with its name. Fails after 10 time-outs in a row (or
    // a lost link); the templates found until then stay. `progress` (may be
    // empty) sees each instance number as it is asked (`found` null), and each template with
    // its name once that is read.
    // Called before each instance (found: nullptr) and for each template found; false stops
    // the search (cancelled, or out of time): what was found stays, the failure says where it
    // ended.
    using TProgressFn = std::function<bool(uint16_t instance, const std::string* found)>;
    TResult<> Build(const TRequestFn& request, const TProgressFn& progress = {});
    // After a successful connection: builds once (a build that found nothing stays unmarked
    // and runs again at the next connection). True when it built now and found templates;
    // false when it had built before or found none; a failed build says why.
    TResult<bool> ConnectionGeradeErstellt(const TRequestFn& request, const TProgressFn& progress = {});
    void ForgetBuilt() { FBuilt = false; }
    bool Built() const { return FBuilt; }
    // The first template of exactly this name (case-sensitive); handle 0, size 0 when none.
    THandleByteSize HandleOfDataType(const std::string& name) const;
    std::vector<std::string> ZeigeInhalt() const;  // sorted InfoString lines

    std::vector<TRslTemplate> Items;

private:
    bool FBuilt = false;
};

// ---- IO faces --------------------------------------------------------------------------

// One destination: a data-block variable of UDT type, named fully qualified ("DB_in.Tag").
struct TIoFaceDest {
    std::string FVollQualName;
    // Resolved at each use (a changed declaration takes effect): the variable's line, the
    // data block's memory and the variable's offset in it. False when the name does not
    // resolve or the block has no memory.
    struct TResolved {
        TS7DL* Line = nullptr;
        TS7List* Udt = nullptr;  // the UDT's lines (the line's structure)
        uint8_t* Top = nullptr;  // the variable's byte 0 in PLC memory (addressed downwards)
        uint32_t Len = 0;        // bytes from it to the end of the block
        int32_t ByteSize = 0;
    };
    bool Resolve(TResolved& r) const;
    int32_t ByteSize() const;
    // The variable resolves and is not laid out for the controller (DWORD alignment,
    // little-endian); a name that does not resolve (yet) is not refused.
    bool OtherLayout() const;
    // The variable in the controller's layout; false when it does not resolve.
    bool AddWriteData(TBytes& out) const;
    // From `data` into PLC memory; the bytes taken (the UDT's size), 0 when unresolved.
    int32_t ServiceAnalyze(const uint8_t* data, size_t size) const;
};

class TRslIoFace {
public:
    explicit TRslIoFace(bool collection) : FCollection(collection) {}

    // One name (a simple face) or several (a collection face).
    void SetIoFaceData(const std::string& dataType, const std::vector<std::string>& names, const std::string& description);
    void SetTemplateList(const TRslTemplateList* list);
    void RefreshHandle();

    // Grid columns 1..6: name, tag, type, controller size, Korvex size, "OK"/"SizeErr".
    std::string FieldText(int32_t column) const;
    std::string GetNameForGrid() const;
    int32_t GetZqByteSize() const;
    bool NotEmpty() const { return !FDestList.empty(); }
    const TIoFaceDest* GetDest(size_t i) const { return i < FDestList.size() ? &FDestList[i] : nullptr; }

    // The Write Tag request with the destinations' data in order.
    TBytes AddWrite() const;
    TBytes AddRead() const;
    // The reply data of a structure read (starting with its 2-byte handle) into the
    // destinations in order; ECipFrame when the reply is shorter than they need.
    void ServiceAnalyze(const uint8_t* data, size_t size) const;

    std::string FRslDataTypeStr;
    uint16_t FRslHandle = 0;
    int32_t FRsByteSize = 0;
    std::string FDescription;
    std::vector<TIoFaceDest> FDestList;

private:
    bool FCollection;
    const TRslTemplateList* FTemplateList = nullptr;
};

class TSummaryDatenSet {
public:
    void DeleteByName(const std::string& name);
    void AddSimpleFaceNoDouble(const std::string& dataType, const std::string& korvexName, const std::string& description);
    void AddCollectionFaceNoDouble(const std::string& dataType, const std::vector<std::string>& names,
                                   const std::string& description);
    void FirstConnect(const TRslTemplateList& list);
    void Clear() { Items.clear(); }
    // The grid rows: number, then the six columns.
    std::vector<std::vector<std::string>> Rows() const;

    std::vector<std::unique_ptr<TRslIoFace>> Items;
};

// The first-level variables of a data block (by symbol or "DBn"): "DB_in.var", their
// type names and comments, in order; empty when the block is not there.
struct TFirstLevelVar {
    std::string VollQualName, TypeName, Comment;
};
std::vector<TFirstLevelVar> FirstLevelVars(const std::string& dbName);
// The names of the program's UDTs, sorted.
std::vector<std::string> ProgramUdtNames();
// The data block of a symbol or of "DBn"; null when there is none.
TS7DB* FindRslDb(const std::string& name);
// Every variable of UDT type `type` in the data blocks of the program ("Add all of type"),
// fully qualified as "DBn.path", in block order.
std::vector<std::string> AllOfType(const std::string& type);

}  // namespace korvex::cip
