#pragma once
// The registry of element and drive types and the one place that makes plant objects.
//
// Every object is made in the construction sequence of the object stream (construct,
// declare signals, defaults or load, after-load); new elements are then placed: a static
// element becomes a son of the given father (else of the origin) with the origin as master.
// The plant owns every element made here; a drive belongs to the element that holds it.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/VectU.h"
#include "core/ZStream.h"
#include "plant/ElTypes.h"
#include "plant/ModulDescriptor.h"

class TModul;
class TEl;
class TLocation;

// One registered type for the palette or the drive list.
struct TModulTypeInfo {
    std::string StreamName;
    std::type_index Type;
    bool IsDrive = false;
    std::string DisplayName;  // EdiElemName
    TElemCategory Category = ecMisc;
    int32_t HelpContext = 0;
    std::string Explanation;  // EdiExplanation: the palette's status line
};

// The classes of plant objects, each with its descriptor (ModulDescriptor.h). Each
// library registers its classes in its register function, before any object is made.
class TModulTypeRegistry {
public:
    static TModulTypeRegistry& Instance();

    // An element type of the palette: stream name and descriptor. Registering a type
    // again does nothing.
    template <class T>
    void RegisterElementType(const TModulDescriptor& d) {
        if (!Describe(typeid(T), d)) return;
        RegisterZStreamClass<T>(d.StreamName);
        Add(TModulTypeInfo{d.StreamName, typeid(T), false, d.Name, d.Category, d.HelpContext, d.Explanation});
    }
    // A drive type: stream name and descriptor (drives have no palette category).
    template <class T>
    void RegisterDriveType(const TModulDescriptor& d) {
        if (!Describe(typeid(T), d)) return;
        RegisterZStreamClass<T>(d.StreamName);
        Add(TModulTypeInfo{d.StreamName, typeid(T), true, d.Name, ecNone, d.HelpContext, d.Explanation});
    }
    // A class that plant files hold but the palette does not offer (a base stored in old
    // files, an old class replaced after loading).
    template <class T>
    void RegisterStoredType(const TModulDescriptor& d) {
        if (Describe(typeid(T), d)) RegisterZStreamClass<T>(d.StreamName);
    }
    // A class made only while the plant runs or is edited, never stored (rotatable
    // products, marks, the editor's helper lines).
    template <class T>
    void RegisterRuntimeType(const TModulDescriptor& d) {
        Describe(typeid(T), d);
    }

    // Case-insensitive, aliases included; nullptr when unknown.
    const TModulTypeInfo* Find(std::string_view streamName) const;
    const std::vector<TModulTypeInfo>& ElementTypes() const noexcept { return FElements; }
    const std::vector<TModulTypeInfo>& DriveTypes() const noexcept { return FDrives; }
    // The descriptor registered for the class; nullptr for a class registered without one.
    const TModulDescriptor* FindDescriptor(std::type_index type) const;

private:
    // Keeps the descriptor; false when the class has one already.
    bool Describe(std::type_index type, const TModulDescriptor& d);
    void Add(TModulTypeInfo info);
    std::vector<TModulTypeInfo> FElements;
    std::vector<TModulTypeInfo> FDrives;
    std::deque<TModulDescriptor> FDescriptors;  // stable addresses
    std::unordered_map<std::type_index, const TModulDescriptor*> FByType;
};

// What the palette or a tool button carries to a plant view: the element class and the
// creation options; dropping it creates the element.
struct TElClassDragObject {
    TElClassDragObject(std::string elClass, TElCreateOpts opts = {})
        : ElClass(std::move(elClass)), FElCreateOpts(std::move(opts)) {}
    // Creates the element (the plant owns it) at the given absolute position.
    TEl* CreateAt(const TVect& absPos) const;

    std::string ElClass;  // stream name of a registered element type
    TElCreateOpts FElCreateOpts;
};

namespace korvex {

// The element drag a control started: a drop sees only the class name, so the options (the
// parent, the signal to wire to) wait here for the drop that creates the element. The
// location the options name is kept alive with them.
void SetPendingElClassDrag(const TElClassDragObject& drag, std::shared_ptr<TLocation> source = {});
// The drag's data format: the element class's stream name.
inline constexpr const char* kElClassDragMime = "application/x-korvex-elclass";
void ClearPendingElClassDrag();
// The waiting drag's options when it is of this class (and then no longer waiting).
std::optional<TElCreateOpts> TakePendingElClassDrag(std::string_view elClass);

// A new element of a registered class; the plant owns it. Raises for an unknown name.
TEl* CreateElementByName(std::string_view streamName, const TElCreateOpts* opts = nullptr);

template <class T>
T* CreateElement(const TElCreateOpts* opts = nullptr);

// A new drive of a registered drive class for the element that will own it.
std::unique_ptr<TModul> CreateDriveByName(std::string_view streamName, TEl* owner = nullptr);

// Places a new element: father (opts or origin), master origin, friend from the options;
// then the element applies the rest of the options (EdiProcessCreateOpts).
void PlaceNewElement(TEl& el, const TElCreateOpts* opts);

// Reads object records until the end of the stream, takes the elements into the plant,
// closes the stream (references are resolved) and links the static ones into the tree.
// Other records are handed to `other` (or dropped). Returns the elements read, in order;
// their after-load steps (EdiDoAfterLoad) are the caller's (the plant editor runs them
// with its progress and error handling).
std::vector<TEl*> ReadElementRecords(TZStream& s, const std::function<void(std::unique_ptr<TQuark>)>& other = {});

// The group dummy of a multi-selection: a copy of the first element made while the
// group-editing flag is set (joins nothing, records nothing). All elements must be of one
// class, or of classes the first one's form edits alike (SetGroupEditable); nullptr
// otherwise. The caller owns it.
std::unique_ptr<TEl> CreateGroupDummy(const std::vector<TEl*>& selection);
// Whether an element of another class than the first selected one can be edited in the
// first one's form; the forms install it (without, only one class).
using TGroupEditable = std::function<bool(const TEl& first, const TEl& other)>;
void SetGroupEditable(TGroupEditable fn);

// The register function of the plant library (stream names and types of its classes); it
// registers the core classes first. Repeating it does nothing.
void RegisterPlantClasses();

}  // namespace korvex

#include "plant/El.h"
#include "plant/PlantLists.h"

template <class T>
T* korvex::CreateElement(const TElCreateOpts* opts) {
    std::unique_ptr<T> el = korvex::NewQuark<T>();
    T* raw = el.get();
    korvex::AdoptElement(std::move(el));
    korvex::PlaceNewElement(*raw, opts);
    return raw;
}
