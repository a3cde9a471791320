// Declaration lines and the data types of the structured-text front end.

#include "plc/compiler/DeklaDataType.h"

#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DL.h"

namespace {

[[noreturn]] void NotForSt(const TParaTyp& t) {
    throw EMakroException("#110227_1851\r\nDL.SetDataType " + ParaTypToStr(t) + " (for ST) not implemented yet. ");
}

template <class T>
std::unique_ptr<TDataType> Make(const char* name, int32_t bits, TParaTypI code) {
    return std::make_unique<T>(name, bits, code);
}

// The one table of supported types for both directions: a case added here opens the type for
// GetDataType and SetDataType alike. The class separates types of equal width, so IntTyp and
// WordTyp both have 16 bits but become TAnyIntDataType and TAnyBitDataType. Any other code gives
// nullptr, which both callers turn into the exception.
std::unique_ptr<TDataType> ForCode(TParaTypI c) {
    switch (c) {
    case BoolTyp: return Make<TBoolDataType>("BOOL", 1, c);
    case ByteTyp: return Make<TAnyBitDataType>("BYTE", 8, c);
    case IntTyp: return Make<TAnyIntDataType>("INT", 16, c);
    case WordTyp: return Make<TAnyBitDataType>("WORD", 16, c);
    case DateTyp: return Make<TAnyDateDataType>("DATE", 16, c);
    case DWordTyp: return Make<TAnyBitDataType>("DWORD", 32, c);
    case DIntTyp: return Make<TAnyIntDataType>("DINT", 32, c);
    case RealTyp: return Make<TAnyRealDataType>("REAL", 32, c);
    case TODTyp: return Make<TAnyDateDataType>("TOD", 32, c);
    case S7TimeTyp: return Make<TTimeDataType>("TIME", 32, c);
    case DaATiTyp: return Make<TAnyDateDataType>("DT", 64, c);
    case StringTyp: return Make<TStringDataType>("STRING", 256, c);
    case SINTtyp: return Make<TAnyIntDataType>("SINT", 8, c);
    case USINTtyp: return Make<TAnyIntDataType>("USINT", 8, c);
    case UINTtyp: return Make<TAnyIntDataType>("UINT", 16, c);
    case UDINTtyp: return Make<TAnyIntDataType>("UDINT", 32, c);
    case LREALtyp: return Make<TAnyRealDataType>("LREAL", 64, c);
    case OktoTyp: return Make<TAnyIntDataType>("OKTO", 64, c);
    default: return nullptr;
    }
}

}  // namespace

// Only the line's type code decides; its full type is needed just for the message.
std::unique_ptr<TDataType> GetDataType(const TS7DL& line) {
    auto t = ForCode(line.Code());
    if (!t) NotForSt(line.FParaTyp);
    return t;
}

void SetDataType(TS7DL& line, const TDataType& dataType) {
    TParaTyp t;
    // Filled before the check because the message needs it. The object ForCode builds is only a
    // test and is dropped at once; the line stays unchanged when the type is refused.
    SetSimpleParaTyp(t, dataType.ParaTypI());
    if (!ForCode(dataType.ParaTypI())) NotForSt(t);
    line.SetParaTyp(t);
}
