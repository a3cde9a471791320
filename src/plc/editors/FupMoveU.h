#pragma once
// The operation boxes of FBD and LAD: the EN input (a jump "SPBNB" over the box), the ENO
// output (the binary result read back after the box), the move box and the boxes of the
// unary operations, the comparison box and the arithmetic, word-logic and shift box. Each
// stands for a fixed pattern of STL lines, which it recognises while a network is read and
// writes again.

#include "core/MakroExceptionBase.h"
#include "plc/editors/FupListU.h"

#include <vector>

// A box that would be painted outside the screen: an internal error, which makes the
// network go back to STL.
class ENirvana : korvex::TNotedAs<ENirvana>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

bool IsUnaryCommand(TCom c);
bool IsOverflowCommand(TCom c);
bool IsShiftCommand(TCom c);
// The comparisons that have a box (INT, DINT and REAL).
bool IsCompareCommand(TCom c);
// The commands of the arithmetic box the converter makes.
bool IsComputeCommand(TCom c);

// The EN input of a box.
class TJump : public TComp {
public:
    TJump(TDar aDar, TCom aJTyp, std::string_view aZiel);
    // With a placeholder leaf "??.?" as input; `noLine` gives jump and leaf no STL line.
    static TJump* CreateMitBlatt(TDar aDar, TCom aJTyp, std::string_view aZiel, bool noLine = false);

    TLbl Sprung;
    TCom JTyp = spbnbtok;
    bool NoJump = false;
    int32_t UGesamt = 0;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool Insert(TComp* p) override;
    bool Delete() override;
    int32_t Help() override { return 16500; }

    // Whether the input is a condition (a jump is written).
    bool HasCondition();

private:
    void PaintEN(uint8_t colour);
};

// The ENO output of a box; `pred` is the box.
class TENO : public TComp {
public:
    TENO(TDar aDar, TComp* aPred);
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Klickt(TPoint t) override;
    void KopKlickt(TPoint t) override;
    bool Insert(TComp* p) override;
    void NegProc() override;

    bool Watched = false;  // the value painted last
};

// "SET", "SAVE" or "CLR" while a network is read.
class TBin : public TComp {
public:
    TBin(TDar aDar, TCom aTok);
    TCom Tok = SETtok;
};

// What the move box and the list boxes share: the EN jump as entry, the ENO, and deleting.
class TBoxBase : public TComp {
public:
    explicit TBoxBase(TDar aDar);
    ~TBoxBase() override;
    TENO* ENO = nullptr;  // owned
    uint8_t klammer = 0;

    TJump* EN() const { return entry && entry->typ == TCompTyp::Jump ? static_cast<TJump*>(entry) : nullptr; }
    TLbl JumpLabel() const { return EN() ? EN()->Sprung : TLbl(); }
    bool UnderRoot() const { return !pred || pred->typ == TCompTyp::Kreuz || pred->typ == TCompTyp::AufDB; }
    // Writes the box's closing lines: the NOP line under the root, else SET (or the overflow
    // line), SAVE, CLR and the BR line.
    void WriteEnoLines(bool overflowLine, int32_t firstKomm, const TLbl& firstLbl, int32_t saveKomm,
                       const TLbl& saveLbl, int32_t clrKomm, const TLbl& clrLbl, int32_t bieKomm);
    bool Delete() override;
    bool Insert(TComp* p) override;
    bool WatchVal() override;
    virtual int32_t EnoLine() const = 0;
    // The lines after the box that use its ENO: P goes between the box and its parent.
    bool PutConsumer(TComp* p, int32_t level);
};

class TMove : public TBoxBase {
public:
    enum class TMoveStatus : uint8_t { Virgin, SetDa, SaveDa, CLRDa, BIEDa, NopDa };
    TMove(TDar aDar, TCom aComTok, TJump* aJump);
    ~TMove() override;

    TCom Tok = MoveTok;
    TTrans* Ziel = nullptr;  // owned
    TMoveStatus Status = TMoveStatus::Virgin;
    int32_t SetKomm = NoLine, SaveKomm = NoLine, ClrKomm = NoLine, BieKomm = NoLine;
    int32_t ZMx = 10;

    void SetZiel(TTrans* t);
    TLoad* In() const { return nextk && nextk->typ == TCompTyp::Load ? static_cast<TLoad*>(nextk) : nullptr; }
    TParaTypI GiveLoadTyp() const;
    std::string BoxName() const;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void Klickt(TPoint t) override;
    void KopKlickt(TPoint t) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    void Dump(std::string& out) override;
    void AddToList(std::vector<TComp*>& l) override;
    void NegProc() override;
    int32_t EnoLine() const override { return BieKomm; }
    TPoint CursorPlace() override;
    bool KopVerzZu() override;

private:
    void Paint(uint8_t frame, uint8_t eno);
    void KopPaint(uint8_t frame);
};

// A box whose inputs and outputs are lists of named pins.
class TListBaseComp : public TBoxBase {
public:
    explicit TListBaseComp(TDar aDar);
    ~TListBaseComp() override;

    std::vector<TListComp*> InList, OuList;  // owned
    int32_t UNKomm = NoLine, SAVEKomm = NoLine, CLRKomm = NoLine, BIEKomm = NoLine;
    TLbl UNlbl, SAVElbl, CLRlbl, BIElbl;
    int32_t OMx = 0, OMy = 0, OMu = 0;
    bool NopDa = false;

    void ExchInList(std::size_t n, TComp* p);
    void ExchOuList(std::size_t n, TComp* p);

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void Klickt(TPoint t) override;
    void KopKlickt(TPoint t) override;
    bool Insert(TComp* p) override;
    void Dump(std::string& out) override;
    void AddToList(std::vector<TComp*>& l) override;
    bool Check() override;
    bool PredHatTempVar() override;
    int32_t EnoLine() const override { return BIEKomm; }
    TPoint CursorPlace() override;

protected:
    // Over the pins: the widest input W, the rows S of all inputs, the rows below u of the last
    // input, the rows T of all outputs and the rows below of the last output; OMx..OMu are set.
    struct TPinSizes {
        int32_t W = 0, S = 0, u = 0, T = 0, uOut = 0;
    };
    TPinSizes PinSizes(bool lad);
    void PaintFrame(uint8_t frame);
    void KopPaintFrame(uint8_t frame);
    TListComp* AddPin(std::string_view name, TListTyp list, int32_t idx, TDeklaTyp dekla, TParaTypI typ);
};

class TCompare : public TListBaseComp {
public:
    TCompare(TDar aDar, TCom aTok);
    TCom tok = gI_tok;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    bool Delete() override;
    std::string Caption(int32_t n) override;
    int32_t EnoLine() const override { return Komm; }

private:
    void Paint(uint8_t frame);
};

class TCompute : public TListBaseComp {
public:
    enum class TComputeStatus : uint8_t { Cvirgin, COutDa, CUNDa, CSaveDa, CClrDa, CBieDa, CNopDa };
    TCompute(TDar aDar, TCom aTok);
    TCom tok = pI_tok;
    TComputeStatus Status = TComputeStatus::Cvirgin;

    void Scale(TPoint t) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    std::string Caption(int32_t n) override;
};

// A box made for the palette with its pins, loads, transfers and empty operands.
TComp* NewPaletteBox(TDar dar, TCom com);

// The label of the whole network: the root's nextk, written onto the first line.
class TFupLbl : public TComp {
public:
    TFupLbl(TDar aDar, std::string_view aLbl);
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool) override { Male(); }
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override {
        KopMal();
        return vorVke;
    }
    void KopKlickt(TPoint t) override;
    void Klickt(TPoint t) override;
    void Schreibe() override;
    bool Put(TComp*, int32_t) override { return false; }
    bool Insert(TComp* p) override;
    bool Delete() override;
    void Edit(char firstChar) override;

private:
    void Paint(uint8_t colour, const char* key);
};

// A jump output "SPB", "SPA" or "SPBN": entry is the condition, nextk the label leaf.
class TFupJmp : public TComp {
public:
    TFupJmp(TDar aDar, std::string_view aJmpLbl, TCom aTok);
    TLbl JmpLbl;
    TCom Tok = spb__tok;

    bool HasCondition() { return entry && !IsTempBlatt(entry); }
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp*, int32_t) override { return false; }
    bool Insert(TComp* p) override;
    bool Delete() override;
    bool BlattTypOkN(TOpt, int32_t& errNo) override {
        errNo = 0;
        return true;
    }
    TPoint CursorPlace() override { return {where.X, where.Y - 1}; }
    int32_t Help() override { return 16500; }

private:
    void Paint(uint8_t frame);
    void KopPaint(uint8_t line);
};

// The box of an "AUF" line: nextk is the data block leaf.
class TFupDb : public TComp {
public:
    explicit TFupDb(TDar aDar);
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void Klickt(TPoint t) override;
    void KopKlickt(TPoint t) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Insert(TComp*) override { return false; }
    bool InsertKop(TComp*) override { return false; }
    bool Delete() override;
    bool BlattTypOkN(TOpt t, int32_t& errNo) override;
    int32_t Help() override { return 15040; }
};

class TS7DeklaB;

// The call of a function block or function: a pin per input, in-out and output parameter of
// the called block's declaration; for a function block the instance data block as nextk.
class TFBCall : public TListBaseComp {
public:
    enum class TFBCallStatus : uint8_t { Fvirgin, FParaDa, FBieDa };
    // Raises EMakroException when the called block has no declaration.
    TFBCall(TDar aDar, TOpt aBauTyp, int32_t aBauNr, const TSyms& aArgu);

    TOpt BauTyp = FC_Opt;
    int32_t BauNr = 0;
    TSyms FBNameSyms;
    TS7DeklaB* DeklaB = nullptr;
    int32_t AktIdx = 0, MaxIdx = -1;
    TFBCallStatus Status = TFBCallStatus::Fvirgin;
    // The operand of the "CALL" line read, written again while the instance is unchanged.
    TSyms CallSyms;
    std::string CallInstance;

    // The block's name as the box shows it.
    std::string BlockText() const;
    TCalledBlock CalledBlock() const override { return {BauTyp, BauNr}; }

    void Schreibe() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    std::string Caption(int32_t n) override;
    bool BlattTypOkN(TOpt, int32_t& errNo) override {
        errNo = 0;
        return true;
    }
    int32_t Help() override { return 15100; }

private:
    void BuildPins();
    bool AllParametersRead() const { return AktIdx > MaxIdx; }
    // The declaration still has the parameters the pins were made from (index, name, kind
    // and type of each, and no others).
    bool PinsMatch(const TS7DeklaB& dekla) const;
};
