#pragma once
// The output of a network: an assignment "=", a set "S" or a reset "R" of an operand, an
// output box in FBD and a coil in LAD.

#include "plc/editors/FupLogicU.h"

class TGleich : public TComp {
public:
    TGleich(TDar aDar, char aSorte);
    static TGleich* CreateMitBlatt(TDar aDar, char aSorte);

    char Sorte = '=';

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Schreibe() override;
    void SchreibeMicro() override;
    bool Put(TComp* p, int32_t level) override;
    bool BlattTypOkN(TOpt t, int32_t& errNo) override;
    int32_t Help() override;
    bool Insert(TComp* p) override;
    bool Delete() override;
    void PosProc(bool nega) override;

    // "=" to "S", "S" to "R", "R" to "=".
    void SwitchSorte();
    TCom SortTok() const;

private:
    bool ChainsOutput() const;
    bool MakeMidline(TComp* p);
    // The box; its input line (the first two codes of its row) may take another colour.
    void PaintBox(uint8_t lineColour, uint8_t boxColour);
    void PaintCoil(uint8_t lineColour, uint8_t coilColour);
};
