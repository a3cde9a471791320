/*
 * Keeps one record per streamable class in a deque and reaches it through two hash maps, one keyed
 * by upper-case name and one by type. Registering a class fills all three; an alias only adds
 * another name that points to an existing record. Look-ups and the text dump just read the maps.
 * Nothing here locks, so registration has to be finished before other threads look up.
 */
#include "core/ZStreamRegister.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t kMaxStreamName = 40;  // the 41-byte record head
}

TZStreamRegister& TZStreamRegister::Instance() {
    static TZStreamRegister reg;
    return reg;
}

// ASCII only: stream names are class names; 8-bit bytes stay as they are.
std::string TZStreamRegister::UpperName(std::string_view name) { return korvex::UpperAscii(name); }

void TZStreamRegister::Register(std::string_view name, std::type_index type,
                                std::function<std::unique_ptr<TQuark>()> factory) {
    if (name.empty() || name.size() > kMaxStreamName)
        throw EMakroException("Stream name '" + std::string(name) + "' must have 1 to 40 characters");
    const std::string key = UpperName(name);
    // Names that differ only in case share a key. Repeating a registration keeps the first record
    // and drops the new factory.
    if (auto it = FByName.find(key); it != FByName.end()) {
        if (it->second->Type == type) return;
        throw EMakroException("Stream name '" + std::string(name) + "' is already registered for another class");
    }
    // A class has one main name; further names go through RegisterAlias. Both checks run before
    // the first insertion, so a refused call leaves the registry unchanged.
    if (FByType.count(type))
        throw EMakroException("Class of stream name '" + std::string(name) + "' is already registered as '" +
                              FByType.at(type)->Name + "'");
    FClasses.push_back(korvex::TZStreamClass{std::string(name), type, std::move(factory)});
    FByName.emplace(key, &FClasses.back());
    FByType.emplace(type, &FClasses.back());
}

void TZStreamRegister::RegisterAlias(std::string_view oldName, std::type_index type) {
    auto t = FByType.find(type);
    if (t == FByType.end())
        throw EMakroException("Alias '" + std::string(oldName) + "' for a class that is not registered");
    if (oldName.empty() || oldName.size() > kMaxStreamName)
        throw EMakroException("Stream name '" + std::string(oldName) + "' must have 1 to 40 characters");
    const std::string key = UpperName(oldName);
    if (auto it = FByName.find(key); it != FByName.end()) {
        // Both sides point to records, so repeating an alias, or giving the class's own name, does
        // nothing.
        if (it->second == t->second) return;
        throw EMakroException("Stream name '" + std::string(oldName) + "' is already registered for another class");
    }
    FByName.emplace(key, t->second);
}

const korvex::TZStreamClass* TZStreamRegister::Find(std::string_view name) const {
    auto it = FByName.find(UpperName(name));
    return it == FByName.end() ? nullptr : it->second;
}

const korvex::TZStreamClass* TZStreamRegister::FindByType(std::type_index type) const {
    auto it = FByType.find(type);
    return it == FByType.end() ? nullptr : it->second;
}

std::string TZStreamRegister::DevelopSaveToText() const {
    std::vector<std::string> lines;
    lines.reserve(FByName.size());
    // An alias "Old" of class "New" gives "OLD<TAB>New". Sorting afterwards removes the hash map's
    // arbitrary order, so equal registries give equal text.
    for (const auto& [key, cls] : FByName) lines.push_back(key + "\t" + cls->Name);
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

void TZStreamRegister::DevelopSaveToFile(const std::string& fileName) const {
    try {
        korvex::platform::SaveFileIfChanged(fileName, DevelopSaveToText());
    } catch (const korvex::platform::PlatformError& e) {
        throw EMakroException(e.what());
    }
}
