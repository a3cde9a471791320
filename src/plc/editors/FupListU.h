#pragma once
// The pins of the operation boxes: the load node (the operand of an "L" line, which while a
// network is read also recognises the box its loads belong to), the transfer node (the
// operand of a "T" line) and the named pin of a list box (compare and arithmetic boxes) with
// the check of the operand that may be connected to it.

#include "plc/editors/FupLogicU.h"
#include "plc/types/DeklaTyp.h"
#include "plc/types/ParaTyp.h"

#include <string>

class TS7DL;

// A pin on the left side of a box: the operand leaf is its entry.
class TLComp : public TComp {
public:
    TLComp(TDar aDar, TComp* aPred, std::string_view aText);
    TParaTyp ParaTyp;
    std::string Nam;  // at most 8 characters

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
};

// A pin on the right side of a box.
class TRComp : public TComp {
public:
    TRComp(TDar aDar, TComp* aPred, std::string_view aText);
    TParaTyp ParaTyp;
    std::string Nam;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
};

class TLoad : public TLComp {
public:
    TLoad(TDar aDar, TCom aTok, TComp* aPred, std::string_view aText);
    TCom Tok = l__tok;

    void Male() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool Insert(TComp* p) override;
    bool Delete() override;

private:
    TBlatt* Leaf() const { return entry && entry->IsLeaf() ? static_cast<TBlatt*>(entry) : nullptr; }
};

class TTrans : public TRComp {
public:
    TTrans(TDar aDar, TComp* aPred);

    void Male() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Klickt(TPoint t) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool Insert(TComp* p) override;
    bool Delete() override;
};

enum class TListTyp : uint8_t { InLi, OuLi };


// A named pin of a list box; its entry is the operand leaf (compare) or a load or transfer
// node (arithmetic).
class TListComp : public TComp {
public:
    TListComp(TDar aDar, std::string_view aParName, TListTyp aListTyp, int32_t aIdx, TDeklaTyp aDeklaTyp,
              TParaTypI aParaTyp, TComp* aPred);
    TS7DL* DL = nullptr;  // the parameter's declaration line (block call pins only)
    std::string ParName;
    TListTyp ListTyp = TListTyp::InLi;
    int32_t Idx = 0;
    TDeklaTyp DeklaTyp = InDekla;
    TParaTyp ParaTyp;
    uint16_t Kennung = 65535;
    int32_t YGesamt = 0, UGesamt = 0;
    bool NoEntry = false;

    bool Left() const { return ListTyp == TListTyp::InLi; }
    bool IsBoolInput() const;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void Klickt(TPoint t) override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp* p, int32_t level) override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool Insert(TComp* p) override;
    bool Delete() override;
    void NegProc() override;
    // A BOOL input fed by logic: the logic into the next auxiliary bit, before the call.
    void SchreibeBLD();

    // A block call pin's parameter line in the callee's present declaration; nullptr for other
    // pins and for a parameter that is no longer at the pin's place.
    TS7DL* CalleeLine() const;

    // The value text of the pin's line in the status display, ten characters.
    std::string ValueText();

private:
    void PaintName(uint8_t colour);
};

// Operand checks of loads, transfers and pins by the data type they expect; errNo says why
// an operand is refused.
bool LoadTypOk(TParaTypI typ, TOpt t, int32_t& errNo);
bool TransTypOk(TParaTypI typ, TOpt t, int32_t& errNo);
bool PinTypOk(TParaTypI typ, TDeklaTyp dekla, TOpt t, int32_t& errNo);
bool IsBitOperand(TOpt t);
// Status display: the value of line komm in the format of typ, ten cells at (row, col), black
// while new and grey once shown.
void PaintPinValue(int32_t komm, TParaTypI typ, int32_t row, int32_t col);
// In LAD an operand beside a box (a leaf, or the leaf of a load or transfer node) stands on
// its pin's row, not above it as a contact's: its hit test, cursor and edit window follow.
void OnPinRow(TComp* e);
// The placeholder leaf "??.?" of a new pin or EN input.
TBlatt* NewPlaceholderLeaf(TDar dar);
