#pragma once
// A plant written into memory and read back into an emptied plant, as a save and a load
// do. The records come back in file order, before their after-load steps: some tests look
// at them first.

#include <utility>
#include <vector>

#include "core/ZStream.h"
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

}  // namespace korvex::test
