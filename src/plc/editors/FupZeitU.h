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
    bool check() override { return fertig; }
};

// What timer and counter boxes share: Q feeds a consumer, and deleting the box gives the
// consumer the box's first input.
class TPinBox : public TComp {
public:
    explicit TPinBox(TDar aDar);
    int32_t QKomm = NoLine;
    bool HasConsumer() const { return pred && pred->typ != TCompTyp::Kreuz; }
    bool Delete() override;
    bool WatchVal() override;
};

class TZeit : public TPinBox {
public:
    TZeit(TDar aDar, TCom aArt);
    ~TZeit() override;

    TCom Art = SI_tok;
    TBlatt* TW = nullptr;  // owned: the time value
    TZeitR* R = nullptr;   // owned: the reset input
    int32_t TWKomm = NoLine;
    int32_t DUKomm = NoLine, DEKomm = NoLine;
    bool DUfertig = false, DEfertig = false, QDa = false;

    TBlatt* Name() const { return nextk && nextk->IsLeaf() ? static_cast<TBlatt*>(nextk) : nullptr; }
    std::string TimerName() const;
    // Takes the loaded time value of the load line lineIndex.
    void ExchTW(const TSyms& value, int32_t lineIndex);

    void space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void scale(TPoint t) override;
    void male() override;
    void FupWatch(bool nachVke) override;
    void klickt(TPoint t) override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    bool KopWatch(bool vorVke) override;
    void KopKlickt(TPoint t) override;
    void schreibe() override;
    void simplify() override;
    bool put(TComp* p, int32_t level) override;
    bool check() override;
    bool insert(TComp* p) override;
    void AddToList(std::vector<TComp*>& l) override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool BlattTypOkN(TOpt t, int32_t& errNo) override;
    int32_t Help() override { return 18000; }

private:
    void Paint(uint8_t frame, uint8_t q);
    void KopPaint(uint8_t frame, uint8_t q, uint8_t sRung, uint8_t rRung);
    bool RConnected() { return R->entry && !IsTempBlatt(R->entry); }
    int32_t KopLeft = 0, SWidth = 0, RWidth = 0;
};

// Reading the pins of a timer or counter box: an input pin takes the logic of its input and
// ends with the output line of `sorte` on the box's operand `name`, or with its placeholder
// line; a placeholder pin takes its placeholder line; Q takes the query of `name` or its
// placeholder. False when the line is not the pin's.
bool PutInputPin(TZeitR& pin, TComp* p, int32_t level, const std::string& name, char sorte);
bool PutPlaceholderPin(bool& done, int32_t& komm, TComp* p);
bool PutQPin(bool& qda, int32_t& komm, TComp* p, int32_t level, const std::string& name);

// A pin's label inside a box standing at column x: left pins after the frame's tee, right pins
// ending at the right frame.
void PinLabel(int32_t row, int32_t x, std::string_view text, bool right, uint8_t frame);

// The caption of a timer kind in its box, eight characters (IEC names with the "IEC" option).
std::string ZeitCaption(TCom art);
bool IsTimerCommand(TCom c);
