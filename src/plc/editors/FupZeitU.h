#pragma once
// The timer box of FBD: one S7 timer start (pulse, extended pulse, on-delay, retentive
// on-delay, off-delay) with its start input S, the time value TW, the reset input R, the
// remaining time outputs DU and DE and the bit output Q, read from and written back to the
// STL pattern of the start with a placeholder line for every unconnected pin.

#include "plc/editors/FupLogicU.h"

// The reset input: its entry is the reset logic.
class TZeitR : public TComp {
public:
    explicit TZeitR(TDar aDar);
    bool fertig = false;
    bool Check() override { return fertig; }
};

// A right-side output of a timer or counter box: the word that takes the box's value as an
// integer (DU: "L name", "T word") or as BCD (DE: "LC name", "T word"), or its placeholder
// line while nothing is connected. Its entry is the word's leaf ("??" when unconnected).
class TDuDePin : public TComp {
public:
    enum class TDuDeStatus : uint8_t { Nichts, LDa, TDa };
    TDuDePin(TDar aDar, TCompTyp aKind, TCom aLoadTok);
    TCom LoadTok;
    TDuDeStatus Status = TDuDeStatus::Nichts;
    bool fertig = false;
    int32_t LKomm = NoLine;  // the load line; Komm is the transfer or placeholder line

    TBlatt* Leaf() const { return entry && entry->IsLeaf() ? static_cast<TBlatt*>(entry) : nullptr; }
    bool Connected() { return !IsTempBlatt(entry); }
    // Reading: the load of the box's operand `name`, then its transfer; or the placeholder.
    bool Take(TComp* p, const std::string& name);
    // The pin's lines with the box's operand.
    void Write(const TBlatt* name);
    // The word's width right of the box (0 while nothing is connected).
    int32_t Width() { return Connected() ? 10 : 0; }
    // Rows below the word: one for its value while the status is shown.
    int32_t ValueRows() { return Fup().FupWatchMode && Connected() ? 1 : 0; }
    // The word right of a box standing at column x, in row `row`.
    void Place(int32_t col, int32_t row);
    // A click on the pin's row from the box's left frame (boxX) to the end of its word makes
    // the word the cursor node: its label inside the box leads to it.
    bool Hit(TPoint t, int32_t boxX);
    void PaintLeaf(bool watch);
    // Under status display: the value below the word (DU in decimal, DE in hex).
    void PaintValue();

    bool Insert(TComp* p) override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool Check() override { return fertig; }
    int32_t Help() override;
};

// What timer and counter boxes share: their operand leaf, Q feeds a consumer, and deleting
// the box gives the consumer the box's first input.
class TPinBox : public TComp {
public:
    explicit TPinBox(TDar aDar);
    int32_t QKomm = NoLine;
    bool HasConsumer() const { return pred && pred->typ != TCompTyp::Kreuz; }
    // The box's timer or counter operand: the leaf after it.
    TBlatt* Name() const { return nextk && nextk->IsLeaf() ? static_cast<TBlatt*>(nextk) : nullptr; }
    bool Delete() override;
    bool KopVerzZu() override;
    bool WatchVal() override;
};

class TZeit : public TPinBox {
public:
    TZeit(TDar aDar, TCom aArt);
    ~TZeit() override;

    TCom Art = SI_tok;
    TBlatt* TW = nullptr;  // owned: the time value
    TZeitR* R = nullptr;   // owned: the reset input
    TDuDePin* DU = nullptr;  // owned: the remaining time as an integer
    TDuDePin* DE = nullptr;  // owned: the remaining time as BCD
    int32_t TWKomm = NoLine;
    bool QDa = false;

    std::string TimerName() const;
    // Takes the loaded time value of the load line lineIndex.
    void ExchTW(const TSyms& value, int32_t lineIndex);

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    void Klickt(TPoint t) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void KopKlickt(TPoint t) override;
    void Schreibe() override;
    void SchreibeMicro() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool Insert(TComp* p) override;
    void AddToList(std::vector<TComp*>& l) override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool BlattTypOkN(TOpt t, int32_t& errNo) override;
    int32_t Help() override { return 18000; }

private:
    void Paint(uint8_t frame, uint8_t q);
    void KopPaint(uint8_t frame, uint8_t q, uint8_t sRung, uint8_t rRung);
    bool RConnected() { return R->entry && !IsTempBlatt(R->entry); }
    int32_t KopLeft = 0, SWidth = 0, RWidth = 0, OX = 0;
};

// Reading the pins of a timer or counter box: an input pin takes the logic of its input and
// ends with the output line of `sorte` on the box's operand `name`, or with its placeholder
// line; a placeholder pin takes its placeholder line; Q takes the query of `name` or its
// placeholder; after the query an AND box at the box's consumer takes the logic that
// follows. False when the line is not the pin's.
bool PutInputPin(TZeitR& pin, TComp* p, int32_t level, const std::string& name, char sorte);
bool PutPlaceholderPin(bool& done, int32_t& komm, TComp* p);
bool PutQPin(TComp& box, bool& qda, int32_t& komm, TComp* p, int32_t level, const std::string& name);

// A pin's label inside a box standing at column x: left pins after the frame's tee, right pins
// ending at the right frame.
void PinLabel(int32_t row, int32_t x, std::string_view text, bool right, uint8_t frame);

// The caption of a timer kind in its box, eight characters (IEC names with the "IEC" option).
std::string ZeitCaption(TCom art);
bool IsTimerCommand(TCom c);
