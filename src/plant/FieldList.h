#pragma once
// The stored fields of a plant class, declared once. Each class lists its own fields (not
// its base's) in the order of its record: the member, its stored slot (the width follows
// from the member's type; flags name their bit), the file version from which it is read,
// its unit, default and caption. Store, Load with its version gates, the defaults, the one
// undoable setter (SetField) and the form controls (controls/forms/FormControls.h) all
// come from the list, so a new field is one line:
//
//   KORVEX_STORED_FIELDS(TElFoo, TElStatik)               in the class
//
//   const korvex::TFieldList<TElFoo>& TElFoo::Fields() {  in its .cpp
//       using F = korvex::TFieldList<TElFoo>;
//       static const F list{
//           F::Of(&TElFoo::FLaenge_my, "Laenge").Unit(korvex::UnitMy()).Default(100000).Caption("Länge"),
//           F::Flags<uint16_t>().Since('E'),
//           F::Bit(0, &TElFoo::FStark, "Stark").Caption("Schiebend"),
//           F::Reserve(&TElFoo::ElFooReserve1).Since('E'),
//       };
//       return list;
//   }
//
// A file older than an entry's version leaves the member as the constructor made it (or
// gives its default, DefaultWhenOlder); the layouts of older files that read differently
// are Older steps, and what must follow the reading (a check, a derived value) is an
// AfterLoad step, each at its place in the list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "core/Units.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "plant/UnDoEdit.h"

namespace korvex {

// How a field's number converts to SI; the forms show it in the display unit of its set.
enum class TFieldScale : uint8_t {
    None,  // a count, a flag, a text
    Si,    // held in SI already
    My,    // micrometres
    Ml,    // millilitres
};
struct TFieldUnit {
    TFieldScale Scale = TFieldScale::None;
    TUnitSetType Set = usNone;
};
constexpr TFieldUnit UnitSi(TUnitSetType set) noexcept { return {TFieldScale::Si, set}; }
constexpr TFieldUnit UnitMy(TUnitSetType set = usWaySet) noexcept { return {TFieldScale::My, set}; }
constexpr TFieldUnit UnitMl(TUnitSetType set = usVolumeSet) noexcept { return {TFieldScale::Ml, set}; }

// The stored slot of a member, from its type.
namespace fields_detail {
template <class V>
struct IsArray : std::false_type {};
template <class V, std::size_t N>
struct IsArray<std::array<V, N>> : std::true_type {};

template <class V>
void Write(TZStream& s, const V& v) {
    if constexpr (std::is_same_v<V, bool>) s.WriteBoolean(v);
    else if constexpr (std::is_enum_v<V>) {
        static_assert(sizeof(V) == 1, "an enumeration is stored in one byte");
        s.WriteOrdinalOf(v);
    } else if constexpr (std::is_same_v<V, uint8_t>) s.WriteByte(v);
    else if constexpr (std::is_same_v<V, int8_t>) s.WriteShortInt(v);
    else if constexpr (std::is_same_v<V, uint16_t>) s.WriteWord(v);
    else if constexpr (std::is_same_v<V, int16_t>) s.WriteSmallInt(v);
    else if constexpr (std::is_same_v<V, int32_t>) s.WriteInteger(v);
    else if constexpr (std::is_same_v<V, uint32_t>) s.WriteDWord(v);
    else if constexpr (std::is_same_v<V, int64_t>) s.WriteInt64(v);
    else if constexpr (std::is_same_v<V, float>) s.WriteSingle(v);
    else if constexpr (std::is_same_v<V, double>) s.WriteReal(v);
    else if constexpr (std::is_same_v<V, TVect>) s.WriteVect(v);
    else if constexpr (std::is_same_v<V, TRealVect>) s.WriteRealVect(v);
    else if constexpr (std::is_same_v<V, std::string>) s.WriteString(v);
    // An array: its items one after the other.
    else if constexpr (IsArray<V>::value)
        for (const auto& x : v) Write(s, x);
    else static_assert(sizeof(V) == 0, "no stored slot for this type: use F::Step");
}
template <class V>
void Read(TZStream& s, V& v) {
    if constexpr (std::is_same_v<V, bool>) v = s.ReadBoolean();
    // Kept as read: F::Enum refuses a value beyond the last.
    else if constexpr (std::is_enum_v<V>) v = static_cast<V>(s.ReadOrdinal());
    else if constexpr (std::is_same_v<V, uint8_t>) v = s.ReadByte();
    else if constexpr (std::is_same_v<V, int8_t>) v = s.ReadShortInt();
    else if constexpr (std::is_same_v<V, uint16_t>) v = s.ReadWord();
    else if constexpr (std::is_same_v<V, int16_t>) v = s.ReadSmallInt();
    else if constexpr (std::is_same_v<V, int32_t>) v = s.ReadInteger();
    else if constexpr (std::is_same_v<V, uint32_t>) v = s.ReadDWord();
    else if constexpr (std::is_same_v<V, int64_t>) v = s.ReadInt64();
    else if constexpr (std::is_same_v<V, float>) v = s.ReadSingle();
    else if constexpr (std::is_same_v<V, double>) v = s.ReadReal();
    else if constexpr (std::is_same_v<V, TVect>) s.ReadVect(v);
    else if constexpr (std::is_same_v<V, TRealVect>) s.ReadRealVect(v);
    else if constexpr (std::is_same_v<V, std::string>) v = s.ReadString();
    else if constexpr (IsArray<V>::value)
        for (auto& x : v) Read(s, x);
    else static_assert(sizeof(V) == 0, "no stored slot for this type: use F::Step");
}
// The member pointer `m` of type M compared with the one an entry holds.
template <class M>
bool SameMember(const M& held, const std::type_info& type, const void* m) {
    return type == typeid(M) && *static_cast<const M*>(m) == held;
}
[[noreturn]] void RaiseUndeclaredField(const std::type_info& type);
}  // namespace fields_detail

template <class T>
class TFieldList;

// One entry of a field list.
template <class T>
class TField {
public:
    enum class TKind : uint8_t {
        Slot,           // a member in its own slot (or a step with a slot of its own)
        Flags,          // a slot of 1, 2 or 4 bytes whose bits are the Bit entries after it
        Bit,            // one bit of the flags slot before it
        Older,          // the reading of files older than its version, in place of the newer entries
        AfterLoad,      // a step after the entries before it have been read
        AfterDefaults,  // a step of the defaults after those of the entries before it
    };

    TKind FKind = TKind::Slot;
    // The property name: the generic setter's undo step is called "Set" + the name.
    std::string FName;
    std::string FCaption;
    TFieldUnit FUnit;
    // Read from this file version on (Older: run below it).
    int32_t FSince = 0;
    // Reserve slots keep what the file holds; they have no caption and no setter.
    bool FReserve = false;
    // A file older than FSince gives the default rather than leaving the member alone.
    bool FDefaultWhenOlder = false;
    uint8_t FBitNo = 0;
    uint8_t FWidth = 0;  // Flags: bytes of the slot
    std::function<void(T&, TZStream&)> FWrite;
    std::function<void(T&, TZStream&)> FRead;
    std::function<void(T&)> FDefault;
    std::function<bool(const T&)> FGetBit;
    std::function<void(T&, bool)> FPutBit;
    // Flags: the member that keeps the bits no entry names (none: they are dropped).
    std::function<uint32_t(const T&)> FGetRaw;
    std::function<void(T&, uint32_t)> FPutRaw;
    std::function<bool(const std::type_info&, const void*)> FHolds;
    // Run by the generic setter after the member changed (also by undo and redo).
    std::function<void(T&)> FChanged;

    // ---- declaring: each gives the entry back for the next
    TField&& Since(int32_t version) && {
        FSince = version;
        return std::move(*this);
    }
    TField&& Caption(std::string caption) && {
        FCaption = std::move(caption);
        return std::move(*this);
    }
    TField&& Unit(TFieldUnit unit) && {
        FUnit = unit;
        return std::move(*this);
    }
    TField&& DefaultWhenOlder() && {
        FDefaultWhenOlder = true;
        return std::move(*this);
    }
    TField&& Changed(std::function<void(T&)> f) && {
        FChanged = std::move(f);
        return std::move(*this);
    }
};

// An entry of a member of type V while it is declared: what TField declares, and its default.
template <class T, class V>
class TFieldOf {
public:
    TFieldOf(V T::*member, std::string name) : FMember(member) {
        FEntry.FName = std::move(name);
        FEntry.FHolds = [member](const std::type_info& type, const void* m) {
            return fields_detail::SameMember(member, type, m);
        };
    }
    TField<T>& Entry() { return FEntry; }

    TFieldOf&& Default(V value) && {
        FEntry.FDefault = [m = FMember, value](T& o) { o.*m = value; };
        return std::move(*this);
    }
    TFieldOf&& Since(int32_t version) && {
        std::move(FEntry).Since(version);
        return std::move(*this);
    }
    TFieldOf&& Caption(std::string caption) && {
        std::move(FEntry).Caption(std::move(caption));
        return std::move(*this);
    }
    TFieldOf&& Unit(TFieldUnit unit) && {
        std::move(FEntry).Unit(unit);
        return std::move(*this);
    }
    TFieldOf&& DefaultWhenOlder() && {
        std::move(FEntry).DefaultWhenOlder();
        return std::move(*this);
    }
    TFieldOf&& Changed(std::function<void(T&)> f) && {
        std::move(FEntry).Changed(std::move(f));
        return std::move(*this);
    }
    operator TField<T>() && { return std::move(FEntry); }

private:
    V T::*FMember;
    TField<T> FEntry;
};

// The fields of class T, in the order of its record.
template <class T>
class TFieldList {
public:
    using Class = T;
    using Entry = TField<T>;

    TFieldList(std::initializer_list<Entry> entries) : FEntries(entries) {}

    // ---- the kinds of entries

    // A member in the slot its type gives (bool one byte, int32_t four, TVect twelve, ...).
    template <class V>
    static TFieldOf<T, V> Of(V T::*member, std::string name = {}) {
        TFieldOf<T, V> f(member, std::move(name));
        f.Entry().FWrite = [member](T& o, TZStream& s) { fields_detail::Write(s, o.*member); };
        f.Entry().FRead = [member](T& o, TZStream& s) { fields_detail::Read(s, o.*member); };
        return f;
    }
    // An enumeration in one byte; a value above `last` is refused as corrupt.
    template <class E>
    static TFieldOf<T, E> Enum(E T::*member, E last, std::string name = {}) {
        TFieldOf<T, E> f(member, std::move(name));
        f.Entry().FWrite = [member](T& o, TZStream& s) { s.WriteOrdinalOf(o.*member); };
        f.Entry().FRead = [member, last](T& o, TZStream& s) { o.*member = s.ReadOrdinalAs(last); };
        return f;
    }
    // A colour (an Int32 of the stream's colour slot).
    static TFieldOf<T, int32_t> Color(int32_t T::*member, std::string name = {}) {
        TFieldOf<T, int32_t> f(member, std::move(name));
        f.Entry().FWrite = [member](T& o, TZStream& s) { s.WriteColor(o.*member); };
        f.Entry().FRead = [member](T& o, TZStream& s) { o.*member = s.ReadColor(); };
        return f;
    }
    // A reserve slot: the member keeps what the file holds and writes it back.
    template <class V>
    static TFieldOf<T, V> Reserve(V T::*member) {
        TFieldOf<T, V> f = Of(member);
        f.Entry().FReserve = true;
        return f;
    }
    // Reserve slots of an array, one after the other.
    template <class V, std::size_t N>
    static TFieldOf<T, V[N]> Reserve(V (T::*member)[N]) {
        TFieldOf<T, V[N]> f(member, {});
        f.Entry().FReserve = true;
        f.Entry().FWrite = [member](T& o, TZStream& s) {
            for (const V& v : o.*member) fields_detail::Write(s, v);
        };
        f.Entry().FRead = [member](T& o, TZStream& s) {
            for (V& v : o.*member) fields_detail::Read(s, v);
        };
        return f;
    }
    // A slot that is written as zero and skipped when read (a reserve no member keeps).
    template <class V>
    static Entry Zero() {
        Entry e;
        e.FReserve = true;
        e.FWrite = [](T&, TZStream& s) { fields_detail::Write(s, V{}); };
        e.FRead = [](T&, TZStream& s) {
            V ignored{};
            fields_detail::Read(s, ignored);
        };
        return e;
    }
    // A reserve written as zero whatever its member holds (the member keeps what a file held
    // until the next save).
    template <class V>
    static TFieldOf<T, V> Zero(V T::*member) {
        TFieldOf<T, V> f = Reserve(member);
        f.Entry().FWrite = [member](T& o, TZStream& s) {
            o.*member = V{};
            fields_detail::Write(s, o.*member);
        };
        return f;
    }
    // A reference to another object of the stream (its index; -1 for none).
    template <class P>
    static TFieldOf<T, P*> Ptr(P* T::*member, std::string name = {}) {
        TFieldOf<T, P*> f(member, std::move(name));
        f.Entry().FWrite = [member](T& o, TZStream& s) { s.PutPtr(o.*member); };
        f.Entry().FRead = [member](T& o, TZStream& s) {
            o.*member = nullptr;
            s.GetPtr(o.*member);
        };
        return f;
    }
    // A flags slot of sizeof(W) bytes; the Bit entries after it are its bits. `raw`, when
    // given, keeps the bits that no entry names (they are written back as they were read).
    template <class W>
    static Entry Flags(W T::*raw = nullptr) {
        static_assert(std::is_same_v<W, uint8_t> || std::is_same_v<W, uint16_t> || std::is_same_v<W, uint32_t>);
        Entry e;
        e.FKind = Entry::TKind::Flags;
        e.FWidth = sizeof(W);
        if (raw) {
            e.FGetRaw = [raw](const T& o) { return static_cast<uint32_t>(o.*raw); };
            e.FPutRaw = [raw](T& o, uint32_t v) { o.*raw = static_cast<W>(v); };
        }
        return e;
    }
    // Bit `bit` of the flags slot before it.
    static TFieldOf<T, bool> Bit(uint8_t bit, bool T::*member, std::string name = {}) {
        TFieldOf<T, bool> f(member, std::move(name));
        f.Entry().FKind = Entry::TKind::Bit;
        f.Entry().FBitNo = bit;
        f.Entry().FGetBit = [member](const T& o) { return o.*member; };
        f.Entry().FPutBit = [member](T& o, bool v) { o.*member = v; };
        return f;
    }
    // A slot of its own kind (a record of several values, a list): written and read by the
    // two functions.
    static Entry Step(std::function<void(T&, TZStream&)> write, std::function<void(T&, TZStream&)> read) {
        Entry e;
        e.FWrite = std::move(write);
        e.FRead = std::move(read);
        return e;
    }
    // The reading of files older than `version`, in place of the entries read from it on.
    static Entry Older(int32_t version, std::function<void(T&, TZStream&)> read) {
        Entry e;
        e.FKind = Entry::TKind::Older;
        e.FSince = version;
        e.FRead = std::move(read);
        return e;
    }
    // What follows the reading of the entries before it (a check, a derived value).
    static Entry AfterLoad(std::function<void(T&)> f) {
        Entry e;
        e.FKind = Entry::TKind::AfterLoad;
        e.FRead = [f = std::move(f)](T& o, TZStream&) { f(o); };
        return e;
    }

    // What the defaults do beyond the fields' own (a value of the base class, a derived one).
    static Entry AfterDefaults(std::function<void(T&)> f) {
        Entry e;
        e.FKind = Entry::TKind::AfterDefaults;
        e.FDefault = std::move(f);
        return e;
    }

    // ---- what the list does

    void Store(T& o, TZStream& s) const {
        for (std::size_t i = 0; i < FEntries.size(); ++i) {
            const Entry& e = FEntries[i];
            if (e.FKind == Entry::TKind::Slot) e.FWrite(o, s);
            else if (e.FKind == Entry::TKind::Flags) StoreFlags(o, s, i);
        }
    }
    void Load(T& o, TZStream& s) const {
        const int32_t version = StreamFileVersion;
        for (std::size_t i = 0; i < FEntries.size(); ++i) {
            const Entry& e = FEntries[i];
            switch (e.FKind) {
                case Entry::TKind::Slot:
                    if (version >= e.FSince) e.FRead(o, s);
                    else if (e.FDefaultWhenOlder && e.FDefault) e.FDefault(o);
                    break;
                case Entry::TKind::Flags: LoadFlags(o, s, i, version >= e.FSince); break;
                case Entry::TKind::Bit:
                case Entry::TKind::AfterDefaults: break;
                case Entry::TKind::Older:
                    if (version < e.FSince) e.FRead(o, s);
                    break;
                case Entry::TKind::AfterLoad: e.FRead(o, s); break;
            }
        }
    }
    void InitDefaults(T& o) const {
        for (const Entry& e : FEntries)
            if (e.FDefault) e.FDefault(o);
    }

    // The entry of a member; nullptr when the list does not hold it.
    template <class V>
    const Entry* Find(V T::*member) const {
        for (const Entry& e : FEntries)
            if (e.FHolds && e.FHolds(typeid(member), &member)) return &e;
        return nullptr;
    }
    template <class V>
    const Entry& EntryOf(V T::*member) const {
        const Entry* e = Find(member);
        if (!e) fields_detail::RaiseUndeclaredField(typeid(T));
        return *e;
    }
    const std::vector<Entry>& Entries() const noexcept { return FEntries; }

private:
    void StoreFlags(T& o, TZStream& s, std::size_t at) const {
        const Entry& slot = FEntries[at];
        uint32_t bits = slot.FGetRaw ? slot.FGetRaw(o) : 0;
        for (std::size_t j = at + 1; j < FEntries.size() && FEntries[j].FKind == Entry::TKind::Bit; ++j) {
            const uint32_t mask = 1u << FEntries[j].FBitNo;
            bits = FEntries[j].FGetBit(o) ? bits | mask : bits & ~mask;
        }
        if (slot.FPutRaw) slot.FPutRaw(o, bits);
        if (slot.FWidth == 1) s.WriteByte(static_cast<uint8_t>(bits));
        else if (slot.FWidth == 2) s.WriteWord(static_cast<uint16_t>(bits));
        else s.WriteDWord(bits);
    }
    void LoadFlags(T& o, TZStream& s, std::size_t at, bool present) const {
        const Entry& slot = FEntries[at];
        uint32_t bits = 0;
        if (present) {
            bits = slot.FWidth == 1 ? s.ReadByte() : slot.FWidth == 2 ? s.ReadWord() : s.ReadDWord();
            if (slot.FPutRaw) slot.FPutRaw(o, bits);
        }
        for (std::size_t j = at + 1; j < FEntries.size() && FEntries[j].FKind == Entry::TKind::Bit; ++j) {
            const Entry& b = FEntries[j];
            if (present) b.FPutBit(o, ((bits >> b.FBitNo) & 1u) != 0);
            else if ((slot.FDefaultWhenOlder || b.FDefaultWhenOlder) && b.FDefault) b.FDefault(o);
        }
    }

    std::vector<Entry> FEntries;
};

// The one undoable setter of a listed field: nothing when equal, else the undo step
// ("Set" + the field's name), the value and the field's Changed step.
template <class O, class C, class V>
    requires std::is_base_of_v<C, O>
void SetField(O& object, V C::*member, const std::type_identity_t<V>& value) {
    C& o = object;
    if (o.*member == value) return;
    const TField<C>& e = C::Fields().EntryOf(member);
    TUnDoSetter<V> undo{[member](TModul& m, const V& v) {
                            auto* target = dynamic_cast<C*>(&m);
                            if (!target) RaiseUnDoSetterMismatch(m);
                            SetField(*target, member, v);
                        },
                        "Set" + e.FName};
    RecordEdit(o, value, o.*member, std::move(undo));
    o.*member = value;
    if (e.FChanged) e.FChanged(o);
}

// The entry of a listed field (its caption, unit and name).
template <class C, class V>
const TField<C>& FieldOf(V C::*member) {
    return C::Fields().EntryOf(member);
}

}  // namespace korvex

// In a class whose stored fields are all in its list: the list, and Store, Load and
// InitDefaults that run the base's and then the list.
#define KORVEX_STORED_FIELDS(Class, Base)                 \
    static const korvex::TFieldList<Class>& Fields();     \
    void Store(TZStream& s) override {                    \
        Base::Store(s);                                   \
        Fields().Store(*this, s);                         \
    }                                                     \
    void Load(TZStream& s) override {                     \
        Base::Load(s);                                    \
        Fields().Load(*this, s);                          \
    }                                                     \
    void InitDefaults() override {                        \
        Base::InitDefaults();                             \
        Fields().InitDefaults(*this);                     \
    }

// In a class whose Store, Load or InitDefaults does more than its list: the list alone.
#define KORVEX_FIELD_LIST(Class) static const korvex::TFieldList<Class>& Fields()
