#pragma once
// Declaration lines and the lists they stand in. A declaration (of a block, a data block,
// a user-defined type) is a tree: a line of a structured type owns the list of its members,
// an ARRAY line the list of its element lines and the list holding its element pattern.
// Positions of lines are relative to the list that holds them.

#include "core/AlignOrder.h"
#include "core/Notification.h"
#include "plc/types/DeklaTyp.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TS7List;
class TS7DeklaB;
struct RCorrName;
namespace pugi {
struct xml_node_struct;
}

enum TDbView : uint8_t { dbDeklaration, dbDaten, dbInit };
enum TExpanded : uint8_t { etExpanded, etCollapsed };
enum TComStringFieldMode : uint8_t { fmView, fmEdit, fmGrayed, fmError };
enum TMitOhneTemps : uint8_t { moMitTemps, moOhneTemps };
enum TPlusMinusNichts : uint8_t { pmnPlus, pmnMinus, pmnNichts };
enum TAusrichtung : uint8_t { arByte, arWord, arDWord };

// Grid record state of a line.
struct TRecInfo {
    int32_t Bookmark = 0;
    uint8_t BookmarkFlag = 0;
    bool Editing = false;
    bool FError = false;
};

class TBaseDL : public TNotifyClass {
public:
    std::string FDeklaName;
    int32_t FEinzug = 0;
    TDbView FView = dbDeklaration;
    TDeklaTyp FDeklaTyp = NullDekla;
    TRecInfo RecInfo;
    // The XML variable node the line was imported from; the reference keeps the node's
    // document alive. Neither copied with the line nor stored in block files.
    std::shared_ptr<pugi::xml_node_struct> CdsNode;
    bool FNurMuster = false;
    uint16_t ByteNr = 0;
    uint8_t BitNr = 0;
    TParaTyp FParaTyp;
    std::string FCdsOmrAtStr;
    std::string FKommentar;
};

class TS7DL : public TBaseDL {
public:
    TS7DL();  // counted against the budget of a declaration being loaded
    ~TS7DL() override;

    int32_t FArrSizeAlt = 0;
    bool FSizeProt = false;
    TS7List* FOwnerDeklaB = nullptr;  // not owned
    bool FParaChange = false;
    bool FNameChange = false;
    std::string FErrString;
    std::string FStringPar;
    bool FNextWarSchon = false;
    bool FMerkeMusterHasChanged = false;
    bool FBitAdressierung = false;
    TValueEx FValue;
    TValueEx FDefault;
    std::string FStringVal;
    std::string FStringDef;
    std::unique_ptr<TS7List> StruDekluB;  // members, elements or the type copy
    std::unique_ptr<TS7List> ArraDeklaB;  // the element pattern of an ARRAY line

    TParaTypI Code() const noexcept { return FParaTyp.ParaTypI; }
    bool IsStructured() const noexcept;  // STRUCT, UDT, FB, SFB
    bool IsError() const noexcept { return RecInfo.FError; }

    void Loeschen(TDeklaTyp newDeklaTyp, TS7List* newOwner, bool newNurMuster);
    virtual std::unique_ptr<TS7DL> Double() const;
    void CopyDL(const TS7DL& ori);
    void CopyDlRaw(const TS7DL& ori);
    void CopyValue(const TS7DL& ori);

    // A new type builds the tree below the line; an unresolved UDT or block leaves an
    // erroneous untyped line.
    void SetParaTyp(const TParaTyp& para);
    TS7DL* DlWithParaTyp(const TParaTyp& para);
    void SetArrayPara(const TParaTyp& para);

    std::string DeklaName() const;
    void SetDeklaName(std::string_view name);
    std::string Kommentar() const;
    void SetKommentar(std::string_view text);
    // The section of the line; it reaches the lines below, except into the copy of an FB or
    // SFB, which keeps the sections of the block's interface (a multi-instance lies as the
    // block's own instance DB does).
    void SetDeklaTyp(TDeklaTyp d);
    void IncDekla();
    // A UDT's copy below the line takes the line's section (the members are the line's
    // data); an FB's or SFB's copy keeps its own.
    void SectionIntoTypeCopy();

    bool DevelopAreVirgin() const;
    int32_t Tiefe() const;
    bool OwnerIsUdtOrParaFB() const;
    TS7DL* OwnerLine() const;  // the line owning this line's list, or nullptr

    // Views of the declaration grid.
    virtual int32_t CountShowAnz() const;
    TS7DL* GetShowItems(int32_t index);
    void SetEinzug(int32_t n);
    int32_t Einzug() const;
    void SetView(TDbView v);
    TExpanded ToggleExpand();
    void AlleExpandieren();
    void AlleCollabieren();
    TPlusMinusNichts PlusMinusNichts() const;
    virtual TComStringFieldMode GrayState(int32_t fieldIndex, TComStringFieldMode mode) const;

    void MakeArrayClones();
    void CopyNamesFromMuster(const TS7DL& pattern);
    void MusterHasChanged();
    void DoAfterPost();
    void DoParaChange();
    void DoNameChange();
    void DoAfterLoad();
    void GeradeImportiert_Geladen() { FParaChange = false; FNameChange = false; }

    // Types, sizes and addresses.
    void StrToPara(std::string_view text, bool streng);
    std::string ParaTypStr();
    std::string AbsParaTypStr();
    int32_t SizeOfS7Type();  // bits
    bool HasQuadType() const;
    bool HasOktoType() const;
    TAlignOrder AlignOrder() const;
    void SetAlignOrderBrutal(const TAlignOrder& order);

private:
    void CopyHead(const TS7DL& ori);  // the fields every copy takes
};

class TS7List {
public:
    explicit TS7List(TS7DL* ownerDL = nullptr, std::string debugName = {});
    virtual ~TS7List();
    TS7List(const TS7List&) = delete;
    TS7List& operator=(const TS7List&) = delete;

    TAlignOrder FAlignOrder = korvex::S7AlignOrder;
    int32_t FLast = 0;
    std::string FDebugName;
    TExpanded FExpanded = etExpanded;
    TDbView FView = dbDeklaration;
    TS7DL* FOwnerDL = nullptr;  // not owned
    void* DataSet = nullptr;    // not owned
    TAusrichtung FAusrichtung = arByte;

    std::size_t Count() const noexcept { return FLines.size(); }
    bool Empty() const noexcept { return FLines.empty(); }
    TS7DL* GetLine(std::size_t idx) const { return FLines.at(idx).get(); }
    TS7DL* Last() const { return FLines.empty() ? nullptr : FLines.back().get(); }
    int32_t IndexOf(const TS7DL* line) const noexcept;

    static std::unique_ptr<TS7List> DoubleS7List(const TS7List& ori, TS7DL* ownerDL);
    void CopyLines(const TS7List& ori, TMitOhneTemps mitOhneTemps);
    int32_t AddS7DL(std::unique_ptr<TS7DL> item);
    int32_t AddS7DlBeforeEndStruct(std::unique_ptr<TS7DL> item);
    void ListInsertS7DL(std::size_t index, std::unique_ptr<TS7DL> item);
    std::unique_ptr<TS7DL> Extract(std::size_t index);
    // Exchanges the lines (and their owner links) with another list.
    void SwapLines(TS7List& other) noexcept;
    void ClearLines();
    TS7DL* AddNewLine(std::string_view name, TDeklaTyp deklaTyp, std::string_view paraTypStr);

    // Editing through the grid's flat show index.
    void ShowInsertVor(TS7DL* positionLine, std::unique_ptr<TS7DL> newLine);
    void ShowInsertNach(TS7DL* positionLine, std::unique_ptr<TS7DL> newLine);
    void ShowInsertS7DL(int32_t showIndex, std::unique_ptr<TS7DL> item);
    bool ShowDeleteS7DL(int32_t showIndex);
    void ShowDelete(int32_t showIndex);
    void ShowEditFromGrid(int32_t showIndex, const TS7DL& ori);
    void DefaultToValue();

    void SetDeklaTyp(TDeklaTyp d);
    void SetView(TDbView v);
    void SetEinzug(int32_t n);
    void AlleExpandieren();
    void AlleCollabieren(bool selbstAuch);
    TExpanded ToggleExpand();
    int32_t ShowCount() const;
    TS7DL* GetShowItems(int32_t index);
    int32_t ShowIndexOf(const TS7DL* item);
    void SetOwnerDL(TS7DL* owner) noexcept { FOwnerDL = owner; }
    void DoAfterLoad();
    void MusterHasChanged();
    void LowerLineHasParaChanged();
    void LowerLineHasNameChanged();
    void MakeArrayClones();
    bool IsErroneous() const;
    // Symbol-table rows for the lines with AT addresses of inputs and outputs (global
    // variable lists of the couplings), replacing rows that clash.
    void ConvertToSymTab() const;

    // Sizes and addresses. Lengths are in bytes.
    void UpdateDeklaAdrs(int32_t& unTempLaenge, int32_t& isTempLaenge);
    void UpdateMainDekla();
    int32_t HeapSize();
    int32_t StackSize();
    int32_t ByteTempLen() const;
    int32_t WordTempLen() const;
    int32_t FirstTempIdx() const;
    void SetAlignOrder(const TAlignOrder& order);
    void SetSubAlignOrder(const TAlignOrder& order) { SetAlignOrder(order); }
    virtual void SetAlignOrderBrutal(const TAlignOrder& order);
    std::string AlignOrderStr() const { return FAlignOrder.AlignOrderStr(); }
    bool AlignOrderIstS7() const;
    bool AlignOrderIstRSL() const;

    // The block-level answers; a plain list has none.
    virtual int32_t DeklaBauNr() const { return 0; }
    virtual std::string DeklaSymName() const { return "FEHLER"; }
    std::string DeklaPlainSymName() const;
    virtual TAdrDar GetSymbDar() const;
    // The top list of the tree this list belongs to.
    TS7List* TopList();
    // The declaration of the block this list belongs to, or nullptr.
    virtual TS7DeklaB* AsDeklaB() noexcept { return nullptr; }

    // ---- hooks of element-script declarations ----
    // The lines carry the byte and bit numbers their owner gave them; the layout leaves them.
    virtual bool PlacesOwnLines() const { return false; }
    // A name (after the local mark "#") that no line of the list carries, resolved by the
    // list itself (the prefixed names of element scripts); false when it has none.
    virtual bool SimDeklaNameToOper(std::string_view /*argu*/, TAdrs& /*adr*/, TParaTyp& /*typ*/,
                                    TDeklaTyp& /*dek*/, TSyms& /*syms*/, RCorrName& /*corr*/,
                                    TNotifyTreaty* /*treaty*/) {
        return false;
    }
    // The accessor cells of an element-method operand (the CPU calls fn(obj, &value) with a
    // 32-bit value, or a 64-bit one when `okto`); false when the list binds none.
    virtual bool ElemMethodCells(const TAdrs& /*adr*/, bool /*set*/, bool /*okto*/, void*& /*fn*/, void*& /*obj*/) {
        return false;
    }
    // The line at an instance address; nil when none (or for lists that do not know).
    virtual TS7DL* OperToDeklaL(const TAdrs& /*adr*/, int32_t& /*errCode*/) { return nullptr; }

    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

private:
    std::vector<std::unique_ptr<TS7DL>> FLines;
};

// A line resolved by name: absolute position within the top list, type and section.
struct TDeklaHit {
    TS7DL* Line = nullptr;
    int32_t BytePos = 0;
    int32_t BitPos = 0;
    TParaTyp Typ;
    TDeklaTyp DeklaT = NullDekla;
};

namespace korvex {

// Resolves a possibly dotted name ("a.b", "arr[2].x") against a list; the comparison
// ignores case. False when no line carries the name.
bool SymToDeklaHit(TS7List& list, std::string_view name, TDeklaHit& hit);
// The line at an absolute position whose size class fits the type code, in the TEMP or
// the non-TEMP part; nullptr when none.
TS7DL* ByteBitTypToLine(TS7List& list, int32_t byteNr, int32_t bitNr, TParaTypI typ, bool temp,
                        std::string* fullName);

// The first difference of two declarations' definitions (names, types and nesting of every
// line, at every level) as text; empty when they agree.
std::string DefiDifference(const TS7List& neu, const TS7List& alt);
// Gives every line of `copy` the section of the line at its place in `type`, at every level
// (the two agree in their definitions, DefiDifference); lines beyond the other's end stay.
void TakeSections(TS7List& copy, const TS7List& type);

// What a declaration may take in memory while it is read from a file or an import: its own
// lines, the elements of its arrays and the copies of the types it uses, all together, each
// line counted with its size. A data block of 64 KiB of BYTE elements takes about 40 MB; a
// crafted file of a few bytes that asks for more (arrays of arrays, big types copied often)
// is refused before it takes the memory.
inline constexpr int64_t MaxDeklaLoadBytes = int64_t{64} << 20;
// What one declaration line counts: the line and its place in its list.
inline constexpr int64_t DeklaLineBytes = sizeof(TS7DL) + sizeof(std::unique_ptr<TS7DL>);

// While one lives, every declaration line made on this thread counts; the line beyond the
// limit raises EDeklaTooLarge. Scopes nest: the outermost one counts.
class TDeklaLoadBudget {
public:
    explicit TDeklaLoadBudget(int64_t limitBytes = MaxDeklaLoadBytes);
    ~TDeklaLoadBudget();
    TDeklaLoadBudget(const TDeklaLoadBudget&) = delete;
    TDeklaLoadBudget& operator=(const TDeklaLoadBudget&) = delete;
    static void CountLine();
    // Before `count` times `lines` lines are made at once (the elements of an array, a
    // type's copy): raises EDeklaTooLarge when they would not fit, before any is made.
    static void Expect(int64_t count, int64_t lines);

private:
    int64_t FBytes = 0;
    int64_t FLimit;
    TDeklaLoadBudget* FOuter = nullptr;
};

// ARRAY element counts above this are refused (positions are 16-bit byte numbers).
inline constexpr int64_t MaxArrayElements = 65536;
// The elements of an ARRAY type (the product of its dimensions); 0 for other types and
// impossible bounds.
int64_t ArrayElementCount(const TParaTyp& t) noexcept;

// The type name a line of an unresolved type keeps, cut to the type-name length.
inline constexpr std::size_t DeklaTypeNameMax = 79;
// The longest STRING a declaration can hold (its length fields are 16-bit byte positions).
inline constexpr int32_t MaxStringLength = 65535;

}  // namespace korvex
