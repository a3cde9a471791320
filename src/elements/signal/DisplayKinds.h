#pragma once
// What the display elements offer their pictures: the digital display its format and raw
// value, the string display its text, the text display its current message, the label its
// font. The pictures (views) read them between scans and hand typed texts back.
#include <cstdint>
#include <string>

#include "plc/types/OperandModel.h"

namespace korvex {

// What a typed text writes: the raw value and the width of the write.
struct TDigiAnzWrite {
    uint64_t Value = 0;
    TIntfType Width = itBit;
};

class IDigiAnzElement {
public:
    virtual ~IDigiAnzElement() = default;
    virtual int32_t DigiDigits() const = 0;
    virtual int32_t DigiNachKomma() const = 0;
    virtual TAmorphType DigiCoding() const = 0;
    virtual int32_t DigiFontSize() const = 0;
    // The signal's raw value by the format (read while the scan is held).
    virtual uint64_t DigiRawValue() const = 0;
    // Writes what the user typed (main thread).
    virtual void DigiWrite(const TDigiAnzWrite& w) = 0;
};

class IStringElement {
public:
    virtual ~IStringElement() = default;
    virtual int32_t StringDigits() const = 0;
    virtual int32_t StringFontSize() const = 0;
    virtual std::string AktString() const = 0;
    virtual void NewTextFromBild(const std::string& text) = 0;
};

class ITextElement {
public:
    virtual ~ITextElement() = default;
    virtual std::string AktMeldung() const = 0;
    virtual void ShowMeldWin() = 0;
};

// A font as a label keeps it: style bits 0 bold, 1 italic, 2 underline, 3 strike-out.
struct TFontRec {
    uint8_t CharSet = 1;
    uint32_t Color = 0;
    int32_t Height = -11;
    std::string Name = "Arial";
    int32_t Orientation = 0;
    uint8_t Pitch = 0;  // default, variable, fixed
    int32_t Size = 8;   // points
    uint8_t Style = 0;
    bool operator==(const TFontRec&) const = default;
};

class ISchriftElement {
public:
    virtual ~ISchriftElement() = default;
    virtual TFontRec SchriftFont() const = 0;
};

}  // namespace korvex
