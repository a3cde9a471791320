#pragma once
// The registry of the drive types a user may choose for an element, in registration
// order, with the kind of each (by which elements accept or refuse it), and the one place
// that makes drives (new, or replacing another drive).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drives/Antr.h"
#include "plant/ModulFactory.h"

class TEl;

struct TAntriebClassInfo {
    std::string StreamName;
    std::string DisplayName;  // EdiElemName
    TAntriebTyp AntriebTyp = atIntLinSpeed;
    int32_t HelpContext = 0;
};

class TAntriebClassList {
public:
    static TAntriebClassList& Instance();
    // Adds the class with its descriptor unless it is listed (the stream name and aliases
    // are registered too).
    template <class T>
    void RegisterDriveClass(const TModulDescriptor& d, std::initializer_list<std::string_view> aliases = {}) {
        if (Find(d.StreamName)) return;
        TModulTypeRegistry::Instance().RegisterDriveType<T>(d);
        for (std::string_view a : aliases) RegisterZStreamClassAlias<T>(a);
        T probe;  // a bare object answers its drive kind; it joins nothing
        FItems.push_back({d.StreamName, d.Name, probe.AntriebTyp(), d.HelpContext});
    }
    const std::vector<TAntriebClassInfo>& Items() const noexcept { return FItems; }
    const TAntriebClassInfo* Find(std::string_view streamName) const;
    // The display names, sorted, with "- alle -" first (filter dialogs).
    std::vector<std::string> FilterNames() const;
    // The classes an element accepts, in registry order.
    std::vector<const TAntriebClassInfo*> Accepted(const std::function<bool(const TAntriebClassInfo&)>& antrOk) const;

private:
    std::vector<TAntriebClassInfo> FItems;
};

namespace korvex {

// A new drive of a registered class for its element; `old` is the drive it replaces (its
// values are taken over), or nil. Raises for an unknown class.
std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TEl* owner, TAntr* old = nullptr);

// The register function of the drives library: the signals library's registration, the
// drive classes, and the bit motor as the default drive of driven elements. Repeating it
// does nothing.
void RegisterDriveClasses();

}  // namespace korvex
