#pragma once
// Nodes that connect others or split a result: the plain connection (widening a diagram and
// padding LAD branches), the named connections (midline output, edges, LAD NOT), and the FBD
// branch of a result used in several places with the leaf that reads its auxiliary bit.

#include "plc/editors/FupLogicU.h"

class TBaseVerb : public TComp {
public:
    explicit TBaseVerb(TDar aDar);
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
};

class TVerbindung : public TBaseVerb {
public:
    explicit TVerbindung(TDar aDar);
    bool visible = true;
    bool ShiftSt = false;

    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    void Simplify() override;
    void DeleteVerbindungen() override;
    bool Offen(int32_t depth) override { return entry && entry->Offen(depth); }
    bool WatchVal() override { return entry && entry->WatchVal(); }
    bool WatchVke() override { return entry && entry->WatchVke(); }
    bool Insert(TComp* p) override;
    bool InsertKop(TComp* p) override;
    bool KopDel() override;
    void KopKlickt(TPoint t) override;

private:
    void Dissolve();
};

// A connection with an operand leaf as nextk.
class TNamedVerb : public TBaseVerb {
public:
    explicit TNamedVerb(TDar aDar);
    bool Put(TComp* p, int32_t level) override;
    void Male() override;
    void KopSpc(int32_t& sx, int32_t& sy, int32_t& su) override;
    void KopScale(TRec t) override;
    void KopMal() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool vorVke) override;
    bool Delete() override;
    void KopKlickt(TPoint t) override;
    void Edit(char firstChar) override {
        if (nextk) nextk->Edit(firstChar);
    }

protected:
    // In status painting: whether the left end of the LAD element shows power.
    virtual bool LeftEndOn() { return WatchVal(); }
    // The ten codes of the element's row in FBD and in LAD.
    virtual std::array<uint8_t, 10> FupRow() const = 0;
    virtual std::array<uint8_t, 10> KopRow() const = 0;
    // Writes the input the way the midline output and the edges do.
    void WriteInput(bool leafNegated);
    // The same in the load dialect: a leaf is loaded (negated with the element when asked).
    void WriteMicroInput(bool leafNegated);
};

class TZwischen : public TNamedVerb {
public:
    explicit TZwischen(TDar aDar);
    void Schreibe() override;
    void SchreibeMicro() override;
    int32_t Help() override { return 16220; }

protected:
    std::array<uint8_t, 10> FupRow() const override;
    std::array<uint8_t, 10> KopRow() const override;
};

class TFlanke : public TNamedVerb {
public:
    TFlanke(TDar aDar, TCom aTok);
    void Schreibe() override;
    void SchreibeMicro() override;
    bool WatchVal() override { return WatchVke(); }
    int32_t Help() override { return typ == TCompTyp::PFlanke ? 15200 : 15190; }

protected:
    std::array<uint8_t, 10> FupRow() const override;
    std::array<uint8_t, 10> KopRow() const override;
};

class TKopNot : public TNamedVerb {
public:
    explicit TKopNot(TDar aDar);
    void Schreibe() override;

protected:
    bool LeftEndOn() override { return !WatchVke(); }
    std::array<uint8_t, 10> FupRow() const override;
    std::array<uint8_t, 10> KopRow() const override;
};

class TVerzweig;

// The leaf that reads the auxiliary bit holding a branch's result.
class TLVar : public TBlatt {
public:
    TLVar(TDar aDar, uint16_t aKenn);
    uint16_t Kenn = 0;
    bool BLD102 = false;
    TVerzweig* Verzweig = nullptr;
    bool NoEntrySpace = false;

    void SetKenn(uint16_t aKenn);
    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override { TComp::Scale(t); }
    void Male() override {}
    void FupWatch(bool) override {}
    void Schreibe() override;
};

class TVerzweig : public TComp {
public:
    TVerzweig(TDar aDar, uint16_t aBy, uint16_t aBi, const TSyms& aSyms);
    ~TVerzweig() override;

    TKreuz* NebenRoot = nullptr;  // owned
    uint16_t Kenn = 0;
    TSyms FSyms;
    int32_t nrx = 0, nry = 0, nru = 0;
    int32_t rx2 = 0, ry2 = 0;
    TLVar* LokalVar = nullptr;

    std::string LocalName() const { return LocalVarName(Kenn); }
    // Gives the chain from here on and its readers a new bit.
    void NewKenn(uint16_t aKenn);

    void Space(int32_t& sx, int32_t& sy, int32_t& su) override;
    void Scale(TPoint t) override;
    void Male() override;
    void FupWatch(bool nachVke) override;
    bool KopWatch(bool) override { return false; }
    void Klickt(TPoint t) override;
    void Schreibe() override;
    void Simplify() override;
    bool Put(TComp* p, int32_t level) override;
    void CheckGleichs() override;
    bool Check() override;
    void Dump(std::string& out) override;
    void AddToList(std::vector<TComp*>& l) override;

private:
    bool PutIntoSide(TComp* p, int32_t level);
    void PadReader();
    void PaintBranchPoint(uint8_t colour);
};
