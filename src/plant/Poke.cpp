/*
 * Looks up entries by index, raising an error when it is out of range, or by name, where the first
 * match wins.
 */
#include "plant/Poke.h"

#include "core/MakroExceptionBase.h"

const TPoke& TPokeList::GetPoke(int32_t i) const {
    if (i < 0 || i >= Count())
        throw EMakroException("Listenindex überschreitet das Maximum (" + std::to_string(i) + ")");
    return FItems[static_cast<std::size_t>(i)];
}

const TPoke* TPokeList::Find(const std::string& name) const {
    for (const auto& p : FItems)
        if (p.PName == name) return &p;
    return nullptr;
}
