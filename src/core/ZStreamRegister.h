#pragma once
// The registry of streamable classes: maps the upper-case stream name written in object
// records to the class, with extra names for classes that were renamed. Each library
// registers its classes in its one register function at start-up; lookups happen while
// streams are read, after registration is complete.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

class TQuark;

namespace korvex {

// One registered class: its stream name as written and the factory that makes a bare
// object (the object stream runs the rest of the construction sequence).
struct TZStreamClass {
    std::string Name;
    std::type_index Type;
    std::function<std::unique_ptr<TQuark>()> Factory;
};

}  // namespace korvex

class TZStreamRegister {
public:
    // The one registry, created on first use.
    static TZStreamRegister& Instance();

    // Registering a name again for the same class does nothing; for another class, or a
    // name longer than the 40 characters of a record head, it raises EMakroException.
    void Register(std::string_view name, std::type_index type,
                  std::function<std::unique_ptr<TQuark>()> factory);
    // An old name that loads as the class registered for `type`.
    void RegisterAlias(std::string_view oldName, std::type_index type);

    // Look-up by name, case-insensitive; nullptr when unknown.
    const korvex::TZStreamClass* Find(std::string_view name) const;
    const korvex::TZStreamClass* FindByType(std::type_index type) const;

    // Development aid: one line per known name ("NAME<TAB>class name"), sorted.
    std::string DevelopSaveToText() const;
    void DevelopSaveToFile(const std::string& fileName) const;

    static std::string UpperName(std::string_view name);

private:
    std::deque<korvex::TZStreamClass> FClasses;  // stable addresses
    std::unordered_map<std::string, const korvex::TZStreamClass*> FByName;
    std::unordered_map<std::type_index, const korvex::TZStreamClass*> FByType;
};

// Registers class T under its stream name. T must be default-constructible; its
// constructor must not depend on virtual calls (those come in the later steps).
template <class T>
void RegisterZStreamClass(std::string_view name) {
    TZStreamRegister::Instance().Register(name, typeid(T), [] { return std::unique_ptr<TQuark>(std::make_unique<T>()); });
}

template <class T>
void RegisterZStreamClassAlias(std::string_view oldName) {
    TZStreamRegister::Instance().RegisterAlias(oldName, typeid(T));
}
