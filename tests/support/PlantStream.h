#pragma once
// A plant written into memory and read back into an emptied plant, as a save and a load
// do. The records come back in file order, before their after-load steps: some tests look
// at them first.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/ZStream.h"
#include "plant/Modul.h"
#include "signals/IntfInfo.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"

namespace korvex::test {

// Closes the stream the test has written, empties the plant and reads the records back.
inline std::vector<TEl*> ClearAndRead(TZStream& out) {
    out.Close();
    auto bytes = out.TakeBytes();
    ClearPlant();
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "plant");
    return ReadElementRecords(in);
}

// The same for the whole tree of the origin.
inline std::vector<TEl*> StoreClearRead() {
    TZStream out;
    out.WriteOpenMemory("plant");
    Ursprung()->SpeichereEl(out, true);
    return ClearAndRead(out);
}

// The signal list of an element as files of version 'R' hold it: the count, then per signal
// operand, comment, format, inversion, use and area; the scale and offset came later.
inline void WriteSignalsR(TZStream& s, const TModul& m) {
    s.WriteInteger(m.FIntfInfos.Count());
    for (int32_t n = 0; n < m.FIntfInfos.Count(); ++n) {
        const auto* i = dynamic_cast<const TIntfInfo*>(m.FIntfInfos.GetIntfInfo(n));
        s.WriteString(i ? i->Syms().FSym : std::string());
        s.WriteString(i ? i->Syms().FKom : std::string());
        s.WriteOrdinalOf(i ? i->AmorphType() : atNone);
        s.WriteBoolean(i && i->V32Invertiert());
        s.WriteBoolean(i && i->Used());
        s.WriteOrdinalOf(i ? i->Adrs().Opt : TOpt{});
    }
}

// Files before version 'S' carry no solid shape: the written cuboid records (shape version 2,
// the 13-byte name, 73 bytes of data) are taken out again.
inline void DropSolidShapes(std::vector<uint8_t>& bytes) {
    static const std::string head = std::string("\x02\0\0\0\x0c", 5) + "#150204_1443";
    constexpr std::size_t recordSize = 4 + 13 + 73;
    for (std::size_t at = 0; at + recordSize <= bytes.size();) {
        if (std::equal(head.begin(), head.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + recordSize));
        else
            ++at;
    }
}

}  // namespace korvex::test
