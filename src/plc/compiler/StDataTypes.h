#pragma once
// IEC 61131-3 data types of the structured-text front end: size, type code, assignment
// compatibility and the common type of two operands. One object of each elementary and
// generic type exists for the whole run (IecTypes()).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plc/types/OperandRecords.h"

class TSTunit;

// A default value: up to 32 bits the value itself, above that a zero-filled buffer.
struct TDefaultRec {
    int32_t size = 0;  // bits
    uint32_t value = 0;
    std::vector<uint8_t> buffer;
};

class TDefaultW {
public:
    TDefaultW() = default;
    explicit TDefaultW(std::unique_ptr<TDefaultRec> rec) : item(std::move(rec)) {}
    // Replacing the record frees the one held before.
    void SetItem(std::unique_ptr<TDefaultRec> rec) { item = std::move(rec); }
    const TDefaultRec* Item() const { return item.get(); }
    int32_t Size() const { return item ? item->size : 0; }
    // Copies the value to dest (destSize bytes): up to 32 bits the 4-byte value, above that
    // size / 8 bytes of the buffer. Raises EMakroException when dest is too small.
    void SetPointer(void* dest, std::size_t destSize) const;

private:
    std::unique_ptr<TDefaultRec> item;
};

class TDataType {
public:
    TDataType(std::string aName, int32_t aSize, TParaTypI aParaTypI);
    virtual ~TDataType() = default;
    TDataType(const TDataType&) = delete;
    TDataType& operator=(const TDataType&) = delete;

    const std::string& Name() const { return FName; }
    int32_t Size() const { return FSize; }
    TParaTypI ParaTypI() const { return FParaTypI; }
    virtual const char* ClassName() const { return "TDataType"; }

    virtual bool CanAssignedTo(const TDataType& aDest) const;
    // The common type of this type and aTyp.
    virtual const TDataType& OberTyp(const TDataType& aTyp) const;
    virtual const TDataType& NegTyp() const;
    virtual const TDataType& NextHigherType() const;
    virtual const TDataType& RawType() const { return *this; }
    virtual int64_t MinVal() const;
    virtual int64_t MaxVal() const;
    // Load code of a value of this type; the front end emits none yet.
    virtual void CompileLoad(TSTunit* quelle, int32_t byteNr, int32_t bitNr, const TDataType* zielTyp) const;

    std::unique_ptr<TDefaultW> DefaultW() const;
    // The node whose code cells the type's load code goes to.
    void SetRoot(TSTunit* root) { FRoot = root; }
    TSTunit* Root() const { return FRoot; }
    void IncC() const;

protected:
    [[noreturn]] void Abstract(const char* op) const;

private:
    std::string FName;
    int32_t FSize;
    TParaTypI FParaTypI;
    TSTunit* FRoot = nullptr;
};

class TNullDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TNullDataType"; }
    bool CanAssignedTo(const TDataType&) const override { return false; }
};

class TAnyNumDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TAnyNumDataType"; }
};

class TAnyRealDataType : public TAnyNumDataType {
public:
    using TAnyNumDataType::TAnyNumDataType;
    const char* ClassName() const override { return "TAnyRealDataType"; }
    bool CanAssignedTo(const TDataType& aDest) const override;
    const TDataType& OberTyp(const TDataType& aTyp) const override;
    const TDataType& NegTyp() const override { return *this; }
};

class TAnyIntDataType : public TAnyNumDataType {
public:
    using TAnyNumDataType::TAnyNumDataType;
    const char* ClassName() const override { return "TAnyIntDataType"; }
    const TDataType& OberTyp(const TDataType& aTyp) const override;
    const TDataType& NextHigherType() const override;
};

class TAnySIntDataType : public TAnyIntDataType {
public:
    using TAnyIntDataType::TAnyIntDataType;
    const char* ClassName() const override { return "TAnySIntDataType"; }
    const TDataType& NegTyp() const override { return *this; }
};

class TAnyUIntDataType : public TAnyIntDataType {
public:
    using TAnyIntDataType::TAnyIntDataType;
    const char* ClassName() const override { return "TAnyUIntDataType"; }
    const TDataType& NegTyp() const override;
};

class TAnyBitDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TAnyBitDataType"; }
    const TDataType& OberTyp(const TDataType& aTyp) const override;
};

class TBoolDataType : public TAnyBitDataType {
public:
    using TAnyBitDataType::TAnyBitDataType;
    const char* ClassName() const override { return "TBoolDataType"; }
    bool CanAssignedTo(const TDataType& aDest) const override;
    const TDataType& OberTyp(const TDataType& aTyp) const override;
};

class TAnyDateDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TAnyDateDataType"; }
};

class TTimeDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TTimeDataType"; }
};

class TEnumType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TEnumType"; }
};

class TStringDataType : public TDataType {
public:
    using TDataType::TDataType;
    const char* ClassName() const override { return "TStringDataType"; }
};

// The type objects made at start-up.
struct TIecTypes {
    const TDataType *Null, *Bool, *REdge, *FEdge, *SInt, *Int, *DInt, *LInt, *USInt, *UInt, *UDInt, *ULInt, *Real,
        *LReal, *Time, *Date, *Tod, *Dt, *Byte, *Word, *DWord, *LWord, *Any, *AnyNum, *AnyReal, *AnyInt, *AnyBit,
        *AnyDate, *String, *Enum;
};
const TIecTypes& IecTypes();
// The start-up object of that name ("INT", "ANY_NUM" ...; upper case), nullptr when none.
const TDataType* IecTypeByName(std::string_view name);
// The start-up object of a declaration line's type code; the NULL type for codes that have
// none (ENUM shares NullTyp and is only found by name).
const TDataType& IecTypeOfParaTyp(TParaTypI code);
