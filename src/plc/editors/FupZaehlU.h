#pragma once
// The counter box of FBD and LAD: an up (ZV), down (ZR) or up/down counter with its count
// inputs, the set input S with the preset value ZW, the reset input R, the count outputs DU
// and DE and the bit output Q, read from and written back to the counter's STL pattern with
// a placeholder line for every unconnected pin ("BLD 101" for a missing second count input).

#include "plc/editors/FupZeitU.h"

class TZaehl : public TPinBox {
public:
    TZaehl(TDar aDar, TCom aArt);
    ~TZaehl() override;

    TCom Art = ZV_tok;
    TZeitR* Z2 = nullptr;  // owned: the second count input (ZR of an up/down counter)
    TZeitR* S = nullptr;   // owned: the set input
    TZeitR* R = nullptr;   // owned: the reset input
    TBlatt* ZW = nullptr;  // owned: the preset value
    TDuDePin* DU = nullptr;  // owned: the count as an integer
    TDuDePin* DE = nullptr;  // owned: the count as BCD
    bool Z2Visible = false;
    bool ZWfertig = false, QDa = false;
    int32_t ZWKomm = NoLine;

    std::string CounterName() const;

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
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    bool Check() override;
    bool Insert(TComp* p) override;
    void AddToList(std::vector<TComp*>& l) override;
    int32_t Help() override { return 18210; }

private:
    // The left pins below the first count input, top to bottom, with their labels.
    struct TPinRow {
        TZeitR* Pin;
        const char* Label;
    };
    std::vector<TPinRow> LeftPins();
    void Layout(bool lad);
    // Rows from the first count input down to R that the words of DU and DE and their values
    // take.
    int32_t ValueRowsNeeded() { return 3 + DU->ValueRows() + DE->ValueRows(); }
    void Paint(bool lad, uint8_t frame, uint8_t q, bool watch);
    int32_t Rows = 4;  // rows from the first count input to R
    int32_t KopLeft = 0, InWidth = 0, OX = 0;
};

std::string ZaehlCaption(TCom art, bool lad);
