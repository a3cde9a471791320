#pragma once
// What declarations and operand texts ask of the symbol table, the user-defined types, the
// block lists and the CPU's block memory. Those subsystems install their answers here; until
// they do, every look-up fails, exactly as when a project has no symbol table.

#include "core/AlignOrder.h"
#include "core/BinaryIoFwd.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TNotifyTreaty;
class TS7DeklaB;
class TVarInfo;

namespace korvex {

// The questions that declarations, the operand reader and the compiler put to the symbol
// table. The symbol library installs its answers at start-up, so that none of these
// libraries links it; without them every look-up fails.
class ISymbolLookup {
public:
    virtual ~ISymbolLookup() = default;
    virtual bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty) = 0;
    virtual bool GiveAdr(std::string_view symbol, TNotifyTreaty* treaty, TAdrs& adr, TParaTyp& typ) = 0;
    // The type the table declares for an absolute address; false when no row has it.
    virtual bool GiveTyp(const TAdrs& adr, TParaTyp& typ) = 0;
    virtual bool AskUdtNumber(std::string_view name) = 0;
    // Makes `symbol` a symbol of `kind` with the next free number (a row without address
    // is replaced); false when the table cannot.
    virtual bool EnterSymbolOfKind(std::string_view symbol, TOpt kind, std::string_view comment) = 0;
    // Adds a row by its texts or a prepared row, replacing clashing rows when asked.
    virtual void AddSymbol(std::string_view symbol, std::string_view absAdr, std::string_view kom, bool replace) = 0;
    virtual void AddVarInfo(std::unique_ptr<TVarInfo> row, bool replace) = 0;
};

ISymbolLookup* SymbolLookup() noexcept;
// nullptr: no symbol table. The caller keeps ownership.
void SetSymbolLookup(ISymbolLookup* lookup) noexcept;

class IBlockNeighbours {
public:
    virtual ~IBlockNeighbours() = default;

    // Symbol table: the quoted symbol and comment of an address; FB and SFB addresses are
    // asked without DB number. The absolute text of `syms` stays.
    // The three symbol-table questions go to the installed symbol lookup by default.
    virtual bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty) {
        ISymbolLookup* l = SymbolLookup();
        return l && l->GiveSyms(adr, syms, treaty);
    }
    // Symbol table: the address and type of a global symbol (given without quotes).
    virtual bool GiveAdr(std::string_view symbol, TNotifyTreaty* treaty, TAdrs& adr, TParaTyp& typ) {
        ISymbolLookup* l = SymbolLookup();
        return l && l->GiveAdr(symbol, treaty, adr, typ);
    }
    // Symbol table: adds (or replaces) the symbol of a user-defined type's address.
    virtual void AddSymbol(std::string_view symbol, const TAdrs& adr, std::string_view comment) {
        if (ISymbolLookup* l = SymbolLookup(); l && adr.Opt == UDTOpt)
            l->AddSymbol(symbol, "UDT " + std::to_string(adr.ByteNr), comment, true);
    }
    // Symbol table: asks the user to give the user-defined type `name` a number (the question
    // "#120325_1736" and the number dialog); true when a number was given.
    virtual bool AskUdtNumber(std::string_view name) {
        ISymbolLookup* l = SymbolLookup();
        return l && l->AskUdtNumber(name);
    }
    // User-defined types; the declarations stay owned by the type list.
    virtual TS7DeklaB* UdtDeklaByName(std::string_view /*name*/) { return nullptr; }
    virtual TS7DeklaB* UdtDeklaByNr(int32_t /*nr*/) { return nullptr; }
    // Loads the code or data block of this kind and number so that its declaration enters
    // the declaration list; false when there is no such block.
    virtual bool LoadBlock(TOpt /*kind*/, uint16_t /*nr*/) { return false; }
    // Whether data block `dbNr` can serve as instance DB of the FB declared by `fbDekla`.
    virtual bool CompilerNeedsIDB(uint16_t /*dbNr*/, TS7DeklaB* /*fbDekla*/) { return true; }
    // The layout profile stored in the block header that follows the declaration section of
    // a DB or UDT file, read from `in` (the header record belongs to the block files). False
    // when it cannot be read; the reader is put back by the caller either way.
    virtual bool ReadHeaderAlignOrder(BoundedReader& /*in*/, TOpt /*kind*/, int32_t /*version*/, TAlignOrder& /*order*/) {
        return false;
    }
    // Saves the block file of a code block or a user-defined type after its layout profile
    // was forced (errors are the saver's to report).
    virtual void SaveBlock(TOpt /*kind*/, uint16_t /*nr*/, TS7DeklaB* /*dekla*/) {}
    // The block's layout changed: its compiled code is dropped, the block list re-enters it.
    virtual void BlockLayoutChanged(TOpt /*kind*/, uint16_t /*nr*/, const std::string& /*fileName*/) {}
};

IBlockNeighbours& BlockNeighbours();
// nullptr restores the default that answers nothing. The caller keeps ownership.
void SetBlockNeighbours(IBlockNeighbours* neighbours) noexcept;

}  // namespace korvex
