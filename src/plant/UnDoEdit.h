#pragma once
// Undo steps of property edits. An edit step lives in the collecting step of one plant
// object (TUnDoEditColl) and finds its object again by persistent id, so that an object
// deleted and brought back by undo is still found, and a freed one is skipped.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "plant/Modul.h"
#include "plant/AtomRef.h"
#include "plant/UnDo.h"

// Undo step bound to one plant object.
class TUnDoModul : public TUnDoBase {
public:
    explicit TUnDoModul(const TModul* m) : FModul(m) {}
    TModul* Modul() const { return FModul.Resolve(); }
    const char* ClassName() const override { return "TUnDoModul"; }

protected:
    TAtomRef FModul;
};

// The collecting step of one object's edits (the object may be none: the group dummy of
// a multi-selection collects the steps of the selected elements).
class TUnDoEditColl : public TUnDoColl {
public:
    TUnDoEditColl(TUnDoOwner* owner, const TModul* m) : TUnDoColl(owner), FModul(m) {}
    // Not attached: EndRecording attaches it when it is not empty. Nothing when forbidden.
    static std::unique_ptr<TUnDoEditColl> CreateDetached(TUnDoOwner* owner, const TModul* m);
    TModul* Modul() const { return FModul.Resolve(); }
    const char* ClassName() const override { return "TUnDoEditColl"; }

private:
    TAtomRef FModul;
};

// A property edit inside a collecting step.
class TUnDoEdit : public TUnDoBase {
public:
    TUnDoEdit(TUnDoEditColl* coll, const TModul* target) : FColl(coll), FTarget(target ? target : nullptr) {}
    // The plant object of the owning collecting step (nil when it no longer exists).
    TModul* OwnerModul() const { return FColl ? FColl->Modul() : nullptr; }
    // The edited object: the one given at creation, else the collection's.
    TModul* Target() const {
        if (FTarget.Assigned()) return FTarget.Resolve();
        return OwnerModul();
    }
    const char* ClassName() const override { return "TUnDoEdit"; }

protected:
    // "Unknown Method" without a plant object, the macro's mark while a macro runs.
    std::string ExplainMethod(const std::string& methodName) const;

    TUnDoEditColl* FColl;
    TAtomRef FTarget;
};

// A setter of a plant object with its method name (the step's explanation).
template <class T>
struct TUnDoSetter {
    std::function<void(TModul&, const T&)> Proc;
    std::string Name;
};

// Raised when an undo step's setter meets an object of another class.
[[noreturn]] void RaiseUnDoSetterMismatch(const TModul& m);

// UnDoSetter(&TEl::SetVisColor, "SetVisColor"): binds a member setter for undo steps.
template <class C, class V>
TUnDoSetter<std::remove_cvref_t<V>> UnDoSetter(void (C::*method)(V), std::string name) {
    using T = std::remove_cvref_t<V>;
    return {[method](TModul& m, const T& v) {
                auto* obj = dynamic_cast<C*>(&m);
                if (!obj) RaiseUnDoSetterMismatch(m);
                (obj->*method)(v);
            },
            std::move(name)};
}
#define KORVEX_UNDO_SETTER(Class, Method) UnDoSetter(&Class::Method, #Method)

// The generic edit step over a value type: undo calls the setter with the old value, redo
// with the new one.
template <class T>
class TUnDoEditGen : public TUnDoEdit {
public:
    TUnDoEditGen(TUnDoEditColl* coll, T newValue, T oldValue, TUnDoSetter<T> setter, const TModul* target)
        : TUnDoEdit(coll, target), FNew(std::move(newValue)), FOld(std::move(oldValue)), FSetter(std::move(setter)) {}

    // Records a value change in the collecting step; nothing when recording is forbidden
    // or there is no step.
    static TUnDoEditGen* Create(TUnDoEditColl* coll, T newValue, T oldValue, TUnDoSetter<T> setter,
                                const TModul* target) {
        return TUnDoBase::Create<TUnDoEditGen>(coll, coll, std::move(newValue), std::move(oldValue),
                                               std::move(setter), target);
    }

    void UnDo() override { Apply(FOld); }
    void ReDo() override { Apply(FNew); }
    const char* ClassName() const override { return "TUnDoEditGen"; }
    std::string Erklaerung() const override { return ExplainMethod(FSetter.Name); }
    const T& OldValue() const noexcept { return FOld; }
    const T& NewValue() const noexcept { return FNew; }

private:
    void Apply(const T& v) {
        if (TModul* m = Target()) FSetter.Proc(*m, v);
    }
    T FNew;
    T FOld;
    TUnDoSetter<T> FSetter;
};

// The same for a private object of a module (a signal ...), addressed by TPrivId.
template <class T>
class TUnDoEditPriv : public TUnDoEdit {
public:
    using TPrivSetter = std::function<void(TPrivObject&, const T&)>;
    TUnDoEditPriv(TUnDoEditColl* coll, T newValue, T oldValue, TPrivSetter setter, std::string name, TPrivId id)
        : TUnDoEdit(coll, nullptr),
          FNew(std::move(newValue)),
          FOld(std::move(oldValue)),
          FSetter(std::move(setter)),
          FName(std::move(name)),
          FId(std::move(id)) {}

    // `obj` must be a private object of `owner`; nothing is recorded otherwise.
    static TUnDoEditPriv* Create(TUnDoEditColl* coll, T newValue, T oldValue, TPrivSetter setter, std::string name,
                                 const TModul& owner, const TPrivObject& obj) {
        TPrivId id;
        if (!owner.EdiObjToPrivId(&obj, id)) return nullptr;
        return TUnDoBase::Create<TUnDoEditPriv>(coll, coll, std::move(newValue), std::move(oldValue),
                                                std::move(setter), std::move(name), std::move(id));
    }

    void UnDo() override { Apply(FOld); }
    void ReDo() override { Apply(FNew); }
    const char* ClassName() const override { return "TUnDoEditPriv"; }
    std::string Erklaerung() const override { return ExplainMethod(FName); }

private:
    void Apply(const T& v) {
        TModul* m = FindModulByAtomId(FId.FModul);
        if (!m) return;
        if (TPrivObject* o = m->EdiPrivIdToObj(FId)) FSetter(*o, v);
    }
    T FNew;
    T FOld;
    TPrivSetter FSetter;
    std::string FName;
    TPrivId FId;
};

// An indexed property (an axis, a view direction ...): the setter takes index and value.
template <class I, class T>
class TUnDoEditIdx : public TUnDoEdit {
public:
    using TIdxSetter = std::function<void(TModul&, I, const T&)>;
    TUnDoEditIdx(TUnDoEditColl* coll, I index, T newValue, T oldValue, TIdxSetter setter, std::string name,
                 const TModul* target)
        : TUnDoEdit(coll, target),
          FIndex(index),
          FNew(std::move(newValue)),
          FOld(std::move(oldValue)),
          FSetter(std::move(setter)),
          FName(std::move(name)) {}

    static TUnDoEditIdx* Create(TUnDoEditColl* coll, I index, T newValue, T oldValue, TIdxSetter setter,
                                std::string name, const TModul* target) {
        return TUnDoBase::Create<TUnDoEditIdx>(coll, coll, index, std::move(newValue), std::move(oldValue),
                                               std::move(setter), std::move(name), target);
    }

    void UnDo() override { Apply(FOld); }
    void ReDo() override { Apply(FNew); }
    const char* ClassName() const override { return "TUnDoEditIdx"; }
    std::string Erklaerung() const override { return ExplainMethod(FName); }

private:
    void Apply(const T& v) {
        if (TModul* m = Target()) FSetter(*m, FIndex, v);
    }
    I FIndex;
    T FNew;
    T FOld;
    TIdxSetter FSetter;
    std::string FName;
};

// An Integer parameter with its own undo and redo procedures.
class TUnDoEditProc : public TUnDoEdit {
public:
    using TProc = std::function<void(TModul&, int32_t)>;
    TUnDoEditProc(TUnDoEditColl* coll, int32_t param, TProc undoProc, TProc redoProc, std::string name,
                  const TModul* target)
        : TUnDoEdit(coll, target),
          FParam(param),
          FUnDoProc(std::move(undoProc)),
          FReDoProc(std::move(redoProc)),
          FName(std::move(name)) {}

    static TUnDoEditProc* Create(TUnDoEditColl* coll, int32_t param, TProc undoProc, TProc redoProc,
                                 std::string name, const TModul* target) {
        return TUnDoBase::Create<TUnDoEditProc>(coll, coll, param, std::move(undoProc), std::move(redoProc),
                                                std::move(name), target);
    }

    void UnDo() override {
        if (TModul* m = Target(); m && FUnDoProc) FUnDoProc(*m, FParam);
    }
    void ReDo() override {
        if (TModul* m = Target(); m && FReDoProc) FReDoProc(*m, FParam);
    }
    const char* ClassName() const override { return "TUnDoEditProc"; }
    std::string Erklaerung() const override { return ExplainMethod(FName); }

private:
    int32_t FParam;
    TProc FUnDoProc;
    TProc FReDoProc;
    std::string FName;
};

// Records `oldValue -> newValue` of `m` through its open edit step (when there is one and
// the values differ). The setter itself is the caller's business.
template <class T>
void RecordEdit(TModul& m, const T& newValue, const T& oldValue, TUnDoSetter<T> setter) {
    if (newValue == oldValue) return;
    if (TUnDoEditColl* coll = m.NeedUnDoEditColl())
        TUnDoEditGen<T>::Create(coll, newValue, oldValue, std::move(setter), &m);
}

// The undoable setter of a field: nothing when equal, else the edit step, then the value.
// The field's type is the step's type; the value converts to it.
template <class T>
void SetWithUnDo(TModul& m, T& field, const std::type_identity_t<T>& value, TUnDoSetter<T> setter) {
    if (value == field) return;
    RecordEdit(m, value, field, std::move(setter));
    field = value;
}
