#include "plc/compiler/StDataTypes.h"

#include <cstring>

#include "core/MakroException.h"
#include "plc/compiler/StUnit.h"

namespace {

template <class T>
bool Is(const TDataType& t) {
    return dynamic_cast<const T*>(&t) != nullptr;
}

}  // namespace

void TDefaultW::SetPointer(void* dest, std::size_t destSize) const {
    if (!item) return;
    if (item->size <= 32) {
        if (destSize < sizeof item->value) throw EMakroException("Vorgabewert passt nicht in das Ziel");
        std::memcpy(dest, &item->value, sizeof item->value);
        return;
    }
    const std::size_t n = static_cast<std::size_t>(item->size / 8);
    if (destSize < n || item->buffer.size() < n) throw EMakroException("Vorgabewert passt nicht in das Ziel");
    std::memcpy(dest, item->buffer.data(), n);
}

TDataType::TDataType(std::string aName, int32_t aSize, TParaTypI aParaTypI)
    : FName(std::move(aName)), FSize(aSize), FParaTypI(aParaTypI) {}

void TDataType::Abstract(const char* op) const {
    korvex::RaiseAbstractError(std::string("#140826_0934\r\nAbstract Fehler in ") + ClassName() + "." + ClassName() +
                               op);
}

bool TDataType::CanAssignedTo(const TDataType& aDest) const {
    if (Is<TNullDataType>(aDest)) return false;
    return aDest.Size() >= Size();
}

const TDataType& TDataType::OberTyp(const TDataType&) const { Abstract(".OberTyp"); }
const TDataType& TDataType::NegTyp() const { Abstract(".NegTyp"); }
const TDataType& TDataType::NextHigherType() const { Abstract(".NextHigherType"); }
int64_t TDataType::MinVal() const { Abstract(".MinVal"); }
int64_t TDataType::MaxVal() const { Abstract(".MaxVal"); }

void TDataType::CompileLoad(TSTunit*, int32_t, int32_t, const TDataType*) const {}

std::unique_ptr<TDefaultW> TDataType::DefaultW() const {
    auto rec = std::make_unique<TDefaultRec>();
    rec->size = FSize;
    if (FSize > 32) rec->buffer.assign(static_cast<std::size_t>(FSize / 8), 0);
    return std::make_unique<TDefaultW>(std::move(rec));
}

void TDataType::IncC() const {
    if (FRoot) FRoot->IncC();
}

bool TAnyRealDataType::CanAssignedTo(const TDataType& aDest) const { return Is<TAnyRealDataType>(aDest); }

const TDataType& TAnyRealDataType::OberTyp(const TDataType& aTyp) const {
    return Is<TAnyNumDataType>(aTyp) ? *this : *IecTypes().Any;
}

const TDataType& TAnyIntDataType::OberTyp(const TDataType& aTyp) const {
    if (Is<TAnyRealDataType>(aTyp)) return aTyp;
    if (!Is<TAnyIntDataType>(aTyp) && !Is<TAnyBitDataType>(aTyp)) return *IecTypes().Null;
    if (aTyp.Size() < Size()) return *this;
    const TDataType* t = this;
    while (!Is<TNullDataType>(*t)) {
        if (t->Size() >= aTyp.Size()) return *t;
        t = &t->NextHigherType();
    }
    return *IecTypes().Null;
}

const TDataType& TAnyIntDataType::NextHigherType() const {
    const TIecTypes& T = IecTypes();
    switch (ParaTypI()) {
    case SINTtyp: return *T.Int;
    case IntTyp: return *T.DInt;
    case DIntTyp: return *T.LInt;
    case USINTtyp: return *T.UInt;
    case UINTtyp: return *T.UDInt;
    case UDINTtyp: return *T.ULInt;
    default: return *T.Null;
    }
}

const TDataType& TAnyUIntDataType::NegTyp() const {
    const TIecTypes& T = IecTypes();
    switch (ParaTypI()) {
    case USINTtyp: return *T.Int;
    case UINTtyp: return *T.DInt;
    default: return *T.LInt;
    }
}

const TDataType& TAnyBitDataType::OberTyp(const TDataType& aTyp) const {
    if (Is<TBoolDataType>(aTyp)) return *IecTypes().Null;
    if (Is<TAnyBitDataType>(aTyp)) return Size() > aTyp.Size() ? *this : aTyp;
    if (Is<TAnyIntDataType>(aTyp) && aTyp.Size() < Size()) return *this;
    return *IecTypes().Null;
}

bool TBoolDataType::CanAssignedTo(const TDataType& aDest) const { return Is<TBoolDataType>(aDest); }

const TDataType& TBoolDataType::OberTyp(const TDataType& aTyp) const {
    return Is<TBoolDataType>(aTyp) ? *IecTypes().Bool : *IecTypes().Null;
}

namespace {

struct TTypeStore {
    std::vector<std::unique_ptr<TDataType>> Objects;
    TIecTypes T{};

    template <class C>
    const TDataType* Make(const char* name, TParaTypI code, int32_t size) {
        Objects.push_back(std::make_unique<C>(name, size, code));
        return Objects.back().get();
    }

    TTypeStore() {
        T.Null = Make<TNullDataType>("NULL", NullTyp, 0);
        T.Bool = Make<TBoolDataType>("BOOL", BoolTyp, 1);
        T.REdge = Make<TBoolDataType>("R_EDGE", REdgeTyp, 1);
        T.FEdge = Make<TBoolDataType>("F_EDGE", FEdgeTyp, 1);
        T.SInt = Make<TAnySIntDataType>("SINT", SINTtyp, 8);
        T.Int = Make<TAnySIntDataType>("INT", IntTyp, 16);
        T.DInt = Make<TAnySIntDataType>("DINT", DIntTyp, 32);
        T.LInt = Make<TAnySIntDataType>("LINT", LINTtyp, 64);
        T.USInt = Make<TAnyUIntDataType>("USINT", USINTtyp, 8);
        T.UInt = Make<TAnyUIntDataType>("UINT", UINTtyp, 16);
        T.UDInt = Make<TAnyUIntDataType>("UDINT", UDINTtyp, 32);
        T.ULInt = Make<TAnyUIntDataType>("ULINT", ULINTtyp, 64);
        T.Real = Make<TAnyRealDataType>("REAL", RealTyp, 32);
        T.LReal = Make<TAnyRealDataType>("LREAL", LREALtyp, 64);
        T.Time = Make<TDataType>("TIME", S7TimeTyp, 32);
        T.Date = Make<TAnyDateDataType>("DATE", DateTyp, 16);
        T.Tod = Make<TAnyDateDataType>("TOD", TODTyp, 32);
        T.Dt = Make<TAnyDateDataType>("DT", DaATiTyp, 64);
        T.Byte = Make<TAnyBitDataType>("BYTE", ByteTyp, 8);
        T.Word = Make<TAnyBitDataType>("WORD", WordTyp, 16);
        T.DWord = Make<TAnyBitDataType>("DWORD", DWordTyp, 32);
        T.LWord = Make<TAnyBitDataType>("LWORD", LWORDtyp, 64);
        T.Any = Make<TDataType>("ANY", AnyTyp, 0);
        T.AnyNum = Make<TAnyNumDataType>("ANY_NUM", ANY_NUMtyp, 0);
        T.AnyReal = Make<TAnyRealDataType>("ANY_REAL", ANY_REALtyp, 0);
        T.AnyInt = Make<TAnyIntDataType>("ANY_INT", ANY_INTtyp, 0);
        T.AnyBit = Make<TAnyBitDataType>("ANY_BIT", ANY_BITtyp, 0);
        T.AnyDate = Make<TAnyDateDataType>("ANY_DATE", ANY_DATEtyp, 0);
        T.String = Make<TStringDataType>("STRING", StringTyp, 256);
        T.Enum = Make<TEnumType>("ENUM", NullTyp, 0);
    }
};

const TTypeStore& Store() {
    static const TTypeStore store;
    return store;
}

}  // namespace

const TIecTypes& IecTypes() { return Store().T; }

const TDataType* IecTypeByName(std::string_view name) {
    for (const auto& t : Store().Objects)
        if (t->Name() == name) return t.get();
    return nullptr;
}

const TDataType& IecTypeOfParaTyp(TParaTypI code) {
    if (code == NullTyp) return *IecTypes().Null;
    for (const auto& t : Store().Objects)
        if (t->ParaTypI() == code) return *t;
    return *IecTypes().Null;
}
