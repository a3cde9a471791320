#pragma once
// The displays: the digital display (one PLC value as a number in a chosen format), the
// old word and double-word displays it replaces after loading, the string display (a PLC
// string in the S7 layout, written back from the picture), the label (its name in a font
// of its own) and the system monitor (a life signal and the simulation's times as peeks).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "elements/signal/DisplayKinds.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;
struct TAdrs;

class TElDigiAnz : public TElAmorphAdr, public korvex::IDigiAnzElement {
public:
    TElDigiAnz();
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElDigiAnz, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    void EdiProcessCreateOpts(const TElCreateOpts& opts) override;
    TVect EdiCreatePxlSize() const override { return {60, 18, 18}; }

    TIntfInfo* IntfDigi() const;
    // Undoable; nothing when equal.
    void SetAmorphType(TAmorphType t);

    // A display that replaces an old one: in its place in the tree, bound to the old
    // address read as `type`, with the old places and decimals.
    static TElDigiAnz* CreateAusAnzeige(TElStatik& old, const TAdrs& adr, TAmorphType type, int32_t digits,
                                        int32_t nachKomma);

    // What the picture reads.
    int32_t DigiDigits() const override { return FDigits; }
    int32_t DigiNachKomma() const override { return FNachKomma; }
    TAmorphType DigiCoding() const override;
    int32_t DigiFontSize() const override { return FFontSize; }
    uint64_t DigiRawValue() const override;
    void DigiWrite(const korvex::TDigiAnzWrite& w) override;

    int32_t FDigits = 6;
    int32_t FNachKomma = 0;
    uint8_t FFontSize = 8;
    uint8_t ElDigiAnzReserve1a = 0;
    uint16_t ElDigiAnzReserve1b = 0;
    uint32_t ElDigiAnzReserve2 = 0;

private:
    bool FOldDecimals = false;  // read from a file before version 'L'
};

// The old word display: replaced by a digital display once the plant is loaded.
enum TCoding : uint8_t { acIntDec, acWordDec, acHex, acBin };
class TElAnzeige : public TElAmorphAdr {
public:
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void DoAltZuNeu() override;
    uint16_t Digits = 6;
    TCoding Coding = acIntDec;
};

// The old double-word display.
enum TDCoding : uint8_t { dcReal, dcDInt, dcDWord, dcHex };
class TElAnzeigeD : public TElAmorphAdr {
public:
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void DoAltZuNeu() override;
    uint16_t Digits = 6;
    uint16_t NachKomma = 0;
    TDCoding Coding = dcDWord;
};

class TElString : public TElAmorphAdr, public korvex::IStringElement {
public:
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Files before version 82 hold the signal in its old record.
    KORVEX_FIELD_LIST(TElString);
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    TVect EdiCreatePxlSize() const override { return {150, 20, 20}; }
    // The string as the PLC holds it, read between scans: at most byte 0's maximum, the
    // places and what the area or data block holds.
    void TicDraw() override;

    TIntfInfo* IntfByte() const;
    void SetFontSize(uint8_t v);

    int32_t StringDigits() const override { return FDigits; }
    int32_t StringFontSize() const override { return FFontSize; }
    std::string AktString() const override { return FAktString; }
    // The typed text into the PLC string: at most byte 0's maximum (and what the area
    // holds); nothing while the operand is not resolved.
    void NewTextFromBild(const std::string& text) override;

    uint8_t FDigits = 20;
    uint8_t FFontSize = 8;
    uint8_t FStringReserveB = 0;
    uint16_t FStringReserveW = 0;
    uint32_t FStringReserve2 = 0, FStringReserve3 = 0, FStringReserve4 = 0;
    std::string FAktString;
};

class TElSchrift : public TElStatik, public korvex::ISchriftElement {
public:
    KORVEX_STORED_FIELDS(TElSchrift, TElStatik);
    korvex::TFontRec SchriftFont() const override { return Font; }
    void SetFont(const korvex::TFontRec& f);
    korvex::TFontRec Font;
    // The font dialog the window installs (main thread): the chosen font, or none when the
    // user cancelled; not installed (headless): no dialog.
    static inline std::function<std::optional<korvex::TFontRec>(const korvex::TFontRec&)> FontDialog;
};

// The font record of a label in the object stream.
void WriteFontRec(TZStream& s, const korvex::TFontRec& f);
korvex::TFontRec ReadFontRec(TZStream& s);

class TElSystemMonitor : public TElAmorphAdr {
public:
    TElSystemMonitor();
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElSystemMonitor, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    // The life signal: a bit toggles, an INT counts up (wrapping in 16 bits).
    void Tic1() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    uint32_t PeekNum(TPokeNum num);
    TIntfInfo* IntfLife() const;
    // Real milliseconds (a steady clock; tests put their own).
    static inline std::function<int64_t()> RealMs;

    int32_t FLastHTickCount_ms = 0;
    std::string Name0, Name1, Name2, Name3;
    double Real0 = 0, Real1 = 0, Real2 = 0, Real3 = 0;
    int32_t Integer0 = 0, Integer1 = 0, Integer2 = 0, Integer3 = 0;
    uint32_t DWord0 = 0, DWord1 = 0, DWord2 = 0, DWord3 = 0;
    std::vector<std::string> ResStrings;
};
