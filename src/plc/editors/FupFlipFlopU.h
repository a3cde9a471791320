#pragma once
// The flip-flop box of FBD and LAD: an STL sequence that sets and resets one bit operand,
// each with its own logic, optionally followed by a query of that bit. The first input line
// is the part (TFlip), the second, which wins, the head (TFlop) that also gives Q.

#include "plc/editors/FupLogicU.h"

enum class TFFArt : uint8_t { RFF, SFF };
enum class TFlopStatus : uint8_t { keinerDa, RDa, QDa };

class TFlop;

class TFlip : public TComp {
public:
    // The part and its head of the other kind; the caller uses the head (pred) as the box.
    TFlip(TDar aDar, TFFArt aArt);
    TFFArt art = TFFArt::SFF;

    TFlop* Head() const;
    TBlatt* Operand() const { return nextk && nextk->IsLeaf() ? static_cast<TBlatt*>(nextk) : nullptr; }
    // Reset-dominant to set-dominant and back.
    void Swap();

    bool ExchNext(TComp* p) override;
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void KopKlickt(TPoint t) override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    bool Put(TComp*, int32_t) override { return false; }
    bool Check() override;
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    bool Delete() override;
    void PosProc(bool nega) override;
    bool KopVerzZu() override;
    int32_t Help() override { return 16210; }

private:
    void Paint(uint8_t frame, uint8_t input, bool lad);
};

class TFlop : public TComp {
public:
    TFlop(TDar aDar, TFFArt aArt);
    TFFArt art = TFFArt::RFF;
    TComp* PName = nullptr;  // the operand leaf, held by the part
    TFlopStatus status = TFlopStatus::keinerDa;
    bool RistAbgefragt = false;
    int32_t QKomm = NoLine;

    TFlip* Part() const { return nextk && nextk->typ == TCompTyp::Flip ? static_cast<TFlip*>(nextk) : nullptr; }
    std::string OperandName() const;
    // The value the box shows: of the head's line, or of the part's when the second input is empty.
    bool ShownValue();

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void KopKlickt(TPoint t) override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool Insert(TComp* p) override;
    bool Delete() override;
    bool KopDel() override;
    void PosProc(bool nega) override;
    bool KopVerzZu() override { return false; }
    TComp* SucheOffenesOder() override;
    int32_t Help() override { return 16210; }

private:
    void Paint(uint8_t frame, uint8_t input, bool lad);
};

// The letter of a flip-flop input.
inline char FFLetter(TFFArt a) { return a == TFFArt::SFF ? 'S' : 'R'; }
// Writes the placeholder line "NOP 0" of an unconnected input or output.
void WriteNopLine(int32_t lineIndex, std::string_view label);
