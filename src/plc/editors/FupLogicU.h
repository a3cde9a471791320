#pragma once
// The nodes that make up most FBD/LAD networks: the operand leaf (a contact in LAD), the
// member of an AND/OR/XOR box (a series or parallel connection in LAD), the root of a network
// or side tree, the arrow of an open LAD branch and the node of a "NOT" line while reading.

#include "plc/editors/FupGlobU.h"

class TBlatt : public TComp {
public:
    TBlatt(TDar aDar, const TSyms& aName);

    TSyms FName;
    TDar Darstellung = ndFUP;
    bool visible = true;
    int32_t versatz = 0;
    bool TypOk = true;
    int32_t ErrNo = 0;

    // The operand text as shown, and its rows of ten characters (at most five).
    std::string Text() const { return SymsDisplayText(FName); }
    int32_t TextRows() const;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    void SchreibeMicro() override;
    bool Check() override;
    void Invert() override { neg = !neg; }
    void Dump(std::string& out) override;
    int32_t Help() override;
    std::string XName() const override { return Text(); }
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    bool Delete() override;
    bool KopDel() override;
    void KopKlickt(TPoint t) override;
    void Edit(char firstChar) override;
    void NegProc() override {
        if (pred) pred->NegProc();
    }
    TPoint CursorPlace() override;
    bool KopVerzZu() override;

    // The text of an output operand: centred when it fits ten characters.
    void FupNam(uint8_t colour);
    // The text above a LAD element standing at `col` in row `row`.
    void KopNam(int32_t row, int32_t col, uint8_t colour);

private:
    void PaintText(uint8_t colour);
    bool ContactNegated() const;
};

enum class TArt : uint8_t { oben, unten, beides, mitte };

class TKnoten : public TComp {
public:
    TKnoten(TDar aDar, TCompTyp aTyp);
    static TKnoten* createMitBlatt(TDar aDar, TCompTyp aTyp);

    TArt Art = TArt::mitte;
    int32_t klammer = 0;
    bool fertig = false;
    int32_t Xk = 0;
    int32_t WatchLine = NoLine;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    void SchreibeMicro() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    void Invert() override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool WatchVal() override;
    int32_t Help() override;
    int32_t DumpWatchLine() const override { return WatchLine; }
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    bool Delete() override;
    void PosProc(bool nega) override;
    bool KopVerzZu() override;
    TComp* SucheOffenesOder() override;

private:
    bool PutIntoInput(TComp* p, int32_t level, bool takeWhenEmpty);
    void WriteBoxInput(TCom open);
    void PaintBox(uint8_t inputColour, uint8_t boxColour, uint8_t negColour);
    // The rails of a parallel block; in status painting coloured by the power flow.
    void KopVer(bool watch, bool vorVke);
    void PadBranches(TRec t);
};

class TKreuz : public TComp {
public:
    explicit TKreuz(TDar aDar);
    bool BE = false;

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopMal() override;
    void Schreibe() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    void CheckGleichs() override;
    void Dump(std::string& out) override;
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    void PosProc(bool nega) override;
    bool KopVerzZu() override { return false; }
    TComp* SucheOffenesOder() override { return nullptr; }
};

class TPfeil : public TComp {
public:
    explicit TPfeil(TDar aDar);
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool Offen(int32_t) override { return true; }
    bool InsertKop(TComp* p) override;
    bool KopDel() override;
    void KopKlickt(TPoint t) override;
};

class TNotComp : public TComp {
public:
    explicit TNotComp(TDar aDar);
    bool Put(TComp* p, int32_t level) override;
    void Male() override;
    void Schreibe() override;
    void Simplify() override;
};

// Replaces `node` in its parent by `by` (taken from wherever it hangs) and destroys `node`.
void ReplaceNode(TComp* node, TComp* by);
// The operand text of a leaf as the writer reads it.
std::string OperandText(const TSyms& syms);
