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

class TZeit : public TComp {
public:
    TZeit(TDar aDar, TCom aArt);
    ~TZeit() override;

    TCom Art = SI_tok;
    TBlatt* TW = nullptr;  // owned: the time value
    TZeitR* R = nullptr;   // owned: the reset input
    int32_t TWKomm = NoLine;
    int32_t DUKomm = NoLine, DEKomm = NoLine, QKomm = NoLine;
    bool DUfertig = false, DEfertig = false, QDa = false;

    TBlatt* Name() const { return nextk && nextk->IsLeaf() ? static_cast<TBlatt*>(nextk) : nullptr; }
    std::string TimerName() const;
    // Takes the loaded time value of the load line lineIndex.
    void ExchTW(const TSyms& value, int32_t lineIndex);
    bool HasConsumer() const { return pred && pred->typ != TCompTyp::Kreuz; }

    void space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void scale(TPoint t) override;
    void male() override;
    void FupWatch(bool nachVke) override;
    void klickt(TPoint t) override;
    void schreibe() override;
    void simplify() override;
    bool put(TComp* p, int32_t level) override;
    bool check() override;
    bool insert(TComp* p) override;
    bool Delete() override;
    void AddToList(std::vector<TComp*>& l) override;
    bool WatchVal() override;
    bool BlattTypOkE(TOpt t, int32_t& errNo) override;
    bool BlattTypOkN(TOpt t, int32_t& errNo) override;
    int32_t Help() override { return 18000; }

private:
    bool PutR(TComp* p, int32_t level);
    void Paint(uint8_t frame, uint8_t q);
};

// The caption of a timer kind in its box, eight characters.
std::string ZeitCaption(TCom art);
bool IsTimerCommand(TCom c);
