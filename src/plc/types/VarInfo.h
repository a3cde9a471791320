#pragma once
// One variable of the PLC symbol table: address, symbol, data type, comment and row number,
// read column by column from text, filtered and shifted by the import options, compared,
// searched and observed.

#include "core/Notification.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/SymbolRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TLocation;

inline constexpr std::size_t VarSymMax = 100;
inline constexpr std::size_t VarKomMax = 120;

// Options of a symbol import.
struct TImportOptionsRec {
    int32_t E_Offset = 0;
    int32_t A_Offset = 0;
    int32_t M_Offset = 0;
    std::string SymPrefix;
    std::string SymPostFix;
    bool Import_Eing = true;
    bool Import_Ausg = true;
    bool Import_Merk = true;
    bool Import_Udt = true;
    bool Import_DB = true;
    bool Import_Rest = true;
    bool ApplyPreSel = false;
    bool ApplyPosSel = false;
};

// What ApplyOffset asks of the symbol table the rows go into.
class ISymbolTableQuery {
public:
    virtual ~ISymbolTableQuery() = default;
    virtual bool HasAdrs(const TAdrs& a) const = 0;
    virtual bool HasSymbol(std::string_view symbol) const = 0;
};

// Find options of the symbol search beyond foMatchCase and foWholeWord.
inline constexpr TZqFindOption foReplace = static_cast<TZqFindOption>(2);
inline constexpr TZqFindOption foReplaceAll = static_cast<TZqFindOption>(3);
inline constexpr TZqFindOption foKommentare = static_cast<TZqFindOption>(4);

// A search (and replace) over symbol-table rows. Ask is put the question of a single
// replacement and answers with a modal result (mrYes, mrNo, mrAll, mrCancel).
struct TVarSearch {
    std::string SearchText;  // upper case unless foMatchCase
    std::string ReplaceText;
    TZqFindOptions Options = 0;
    std::vector<std::shared_ptr<TLocation>> Found;
    std::function<int32_t(const std::string& question, const std::shared_ptr<TLocation>& place)> Ask;
};

class TVarInfo : public TNotifyClass {
public:
    TVarInfo() = default;

    TAdrs FAdres;
    TParaTyp FTyp;
    uint32_t Num = 0;
    bool Error = false;

    const std::string& FSymStr() const noexcept { return FSym; }
    void SetSymStr(std::string_view sym);  // cut to 100 bytes
    std::string GetKom() const override { return FKom; }
    void SetKom(std::string_view kom);     // cut to 120 bytes

    void Assign(const TVarInfo& source, TNotifyActionSet& changes);
    TNotifyActionSet WhatChanged(const TVarInfo& other) const;
    // Notifies the sinks; a changed symbol also goes to the main form (message 3269).
    void NotifyTs(TNotifyActionSet actions) override;
    bool IstGleich(const TVarInfo& other) const noexcept;

    uint64_t GetKey() const noexcept;
    uint64_t GetKeyEx() const noexcept;
    int32_t GetKeyTypSize() const noexcept;
    int32_t GetByIndex(int32_t index) const noexcept;
    void SetByIndex(int32_t index, int32_t value) noexcept;
    TOpt GetOpt() const noexcept { return FAdres.Opt; }
    void SetOpt(TOpt o) noexcept { FAdres.Opt = o; }
    std::string GetAbsStr() const;
    void SetParaTyp(const TParaTyp& t) { FTyp = t; }
    TOper GetOper() const;
    void SetOper(const TOper& o);

    bool NotToImport(const TImportOptionsRec& options) const noexcept;
    void ApplyOffset(const TImportOptionsRec& options, const ISymbolTableQuery& symbolTable);
    // Columns: 0 number, 1 symbol, 2 address, 3 type, 4 comment.
    void ReadDataFromString(std::string_view text, int32_t column);
    void SetCdsSymbol(std::string_view symbol, const TParaTyp& typ, std::string_view comment,
                      std::string_view cdsAddress);
    void Search(TVarSearch& search);
    // The bytes the variable occupies when it lies in `area`; -1 for the unused outputs.
    bool ByteNosAreUsed(TMemBereich area, int32_t& b0, int32_t& b1, int32_t& b2, int32_t& b3) const noexcept;

private:
    std::string FSym;
    std::string FKom;
};

// Byte size of a type for the symbol table; -1 for types without one.
int32_t ParaTypByteSize(const TParaTyp& t) noexcept;

namespace korvex {

// Reads an absolute operand text ("E 1.0", "DB10.DBW 4", "T 5", "FB 12") into an address.
// The compiler installs its own operand reader; this one serves until then and for tests.
using TOperandTextReader = std::function<bool(std::string_view text, TAdrs& adrs)>;
void SetOperandTextReader(TOperandTextReader reader);  // empty: the built-in reader
bool ReadOperandText(std::string_view text, TAdrs& adrs);

}  // namespace korvex
