#pragma once
// The controls of form declarations, one function per kind: each makes the control's
// declaration together with its binding to a getter and a setter of the object's class.
//
//   Bind(&TEl::FVisShow3d, &TEl::SetVisShow3D)          field and undoable setter
//   Bind(&TEl::GetSize, &TEl::EdiResizeAbsolute)        getter and setter
//   BindFn<TElStatik>(getLambda, setLambda)             anything else
//
//   decl.Page("TbDarstellung", "Darstellung")
//       .Add(Check("CbShow3D", "3D", Bind(&TEl::FVisShow3d, &TEl::SetVisShow3D)))
//       .Add(Com("CpSpeed", "Geschwindigkeit", usSpeedSet, BindFn<TElFBand>(...)).Range(0, 10));
//
// The setter is the object's own (it records the undo step). In a multi-selection the save
// of the first object only reads the control (its value is then handed to every selected
// object where it is not mixed), so no setter runs on the group's stand-in object.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "controls/ChoiceFields.h"
#include "controls/FBandRichtung.h"
#include "controls/FilterAnker.h"
#include "controls/GroupBoxes.h"
#include "controls/HexView.h"
#include "controls/PicturePanels.h"
#include "controls/ImageTypePanels.h"
#include "controls/KontaktePanel.h"
#include "controls/SimShapeChooser.h"
#include "controls/MatrixPanels.h"
#include "controls/RadioGroups.h"
#include "controls/SkalarPanels.h"
#include "controls/SmallControls.h"
#include "controls/StatePanels.h"
#include "controls/StringGrid.h"
#include "controls/ValuePanels.h"
#include "controls/VectPanels.h"
#include "controls/forms/FormDecl.h"
#include "core/SiUnits.h"
#include "plant/FieldList.h"
#include "plant/Modul.h"

namespace korvex::forms {

// A getter and a setter of class T for values of type V.
template <class T, class V>
struct TProp {
    std::function<V(const T&)> Get;
    std::function<void(T&, const V&)> Set;
};

namespace detail {

template <class G>
struct GetterTraits;
template <class C, class V>
    requires(!std::is_function_v<V>)
struct GetterTraits<V C::*> {
    using Class = C;
    using Value = std::remove_cvref_t<V>;
    static Value Call(V C::*g, const C& o) { return o.*g; }
};
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static Value Call(R (C::*g)() const, const C& o) { return (o.*g)(); }
};
template <class C, class R>
struct GetterTraits<R (C::*)() const noexcept> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static Value Call(R (C::*g)() const noexcept, const C& o) { return (o.*g)(); }
};

template <class S>
struct SetterTraits;
template <class C, class A>
struct SetterTraits<void (C::*)(A)> {
    using Class = C;
    template <class V>
    static void Call(void (C::*s)(A), C& o, const V& v) {
        (o.*s)(static_cast<std::remove_cvref_t<A>>(v));
    }
};
template <class C, class A>
struct SetterTraits<void (C::*)(A) noexcept> {
    using Class = C;
    template <class V>
    static void Call(void (C::*s)(A) noexcept, C& o, const V& v) {
        (o.*s)(static_cast<std::remove_cvref_t<A>>(v));
    }
};

// Of two related classes the more derived one.
template <class A, class B>
using Derived = std::conditional_t<std::is_base_of_v<A, B>, B, A>;

}  // namespace detail

// A getter (field or const method) and a setter method; the property belongs to the more
// derived of their two classes.
template <class G, class S>
auto Bind(G getter, S setter) {
    using GT = detail::GetterTraits<G>;
    using ST = detail::SetterTraits<S>;
    using T = detail::Derived<typename GT::Class, typename ST::Class>;
    using V = typename GT::Value;
    static_assert(std::is_base_of_v<typename GT::Class, T> && std::is_base_of_v<typename ST::Class, T>,
                  "getter and setter of unrelated classes");
    TProp<T, V> p;
    p.Get = [getter](const T& o) -> V { return GT::Call(getter, o); };
    p.Set = [setter](T& o, const V& v) { ST::Call(setter, o, v); };
    return p;
}

// Any callables: get(const T&) -> V, set(T&, V).
template <class T, class GetF, class SetF>
auto BindFn(GetF get, SetF set) {
    using V = std::remove_cvref_t<decltype(get(std::declval<const T&>()))>;
    TProp<T, V> p;
    p.Get = [get](const T& o) -> V { return get(o); };
    p.Set = [set](T& o, const V& v) { set(o, v); };
    return p;
}

// The binding of the model class M to objects of class T from four steps; `group` tells
// the save of the first object that it only reads the control.
template <class T, class M>
TBinding MakeBinding(std::function<void(M&, const T&, const TBindContext&)> setData,
                     std::function<void(M&, const T&, const TBindContext&)> setDummy,
                     std::function<void(M&, T&, const TBindContext&)> getData,
                     std::function<void(M&, T&, const TBindContext&)> getDummy) {
    TBinding b;
    b.Class = typeid(T);
    // A binding over the base class itself accepts every object (and the cast to it would be
    // a comparison the compiler knows the answer of).
    b.Accepts = [](const TModul& m) {
        if constexpr (std::is_same_v<T, TModul>) return true;
        else return dynamic_cast<const T*>(&m) != nullptr;
    };
    b.AcceptsModel = [](const controls::ControlModel& c) {
        if constexpr (std::is_same_v<M, controls::ControlModel>) return true;
        else return dynamic_cast<const M*>(&c) != nullptr;
    };
    b.SetData = [f = std::move(setData)](controls::ControlModel& c, TModul& m, const TBindContext& ctx) {
        f(dynamic_cast<M&>(c), dynamic_cast<const T&>(m), ctx);
    };
    b.SetDummy = [f = std::move(setDummy)](controls::ControlModel& c, TModul& m, const TBindContext& ctx) {
        f(dynamic_cast<M&>(c), dynamic_cast<const T&>(m), ctx);
    };
    b.GetData = [f = std::move(getData)](controls::ControlModel& c, TModul& m, const TBindContext& ctx) {
        f(dynamic_cast<M&>(c), dynamic_cast<T&>(m), ctx);
    };
    b.GetDummy = [f = std::move(getDummy)](controls::ControlModel& c, TModul& m, const TBindContext& ctx) {
        f(dynamic_cast<M&>(c), dynamic_cast<T&>(m), ctx);
    };
    return b;
}

// The setter of the first object, or nothing for a multi-selection (see above).
template <class T, class V>
std::function<void(V)> FirstSink(const TProp<T, V>& p, T& o, const TBindContext& ctx) {
    if (ctx.Group) return [](V) {};
    return [&p, &o](V v) { p.Set(o, v); };
}

inline TControlDecl Decl(TControlKind kind, std::string name, std::string caption) {
    TControlDecl d;
    d.Kind = kind;
    d.Name = std::move(name);
    d.Caption = std::move(caption);
    return d;
}

// ---- the kinds ---------------------------------------------------------------------------------

template <class T>
TControlDecl Check(std::string name, std::string caption, TProp<T, bool> p) {
    TControlDecl d = Decl(TControlKind::Check, std::move(name), std::move(caption));
    d.Binding = MakeBinding<T, controls::ChickBoxModel>(
        [p](auto& m, const T& o, auto&) { m.ChickBoolData(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetBoolData(controls::SetBoolProc(FirstSink<T, bool>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy(controls::SetBoolProc([&](bool v) { p.Set(o, v); })); });
    return d;
}

// A plain number: integers are rounded when saved; an empty or mixed field saves nothing.
template <class T, class V>
TControlDecl Num(std::string name, std::string caption, TProp<T, V> p) {
    static_assert(std::is_arithmetic_v<V>);
    TControlDecl d = Decl(TControlKind::Num, std::move(name), std::move(caption));
    auto put = [](const TProp<T, V>& prop, T& o, double v) {
        if constexpr (std::is_integral_v<V>)
            prop.Set(o, static_cast<V>(std::nearbyint(v)));
        else
            prop.Set(o, static_cast<V>(v));
    };
    d.Binding = MakeBinding<T, controls::NumPanelModel>(
        [p](auto& m, const T& o, auto&) { m.SetNumData(static_cast<double>(p.Get(o))); },
        [p](auto& m, const T& o, auto&) { m.SetDummy_SI(static_cast<double>(p.Get(o))); },
        [p, put](auto& m, T& o, auto& ctx) {
            if (!ctx.Group) m.GetNumDataReal([&](double v) { put(p, o, v); });
        },
        [p, put](auto& m, T& o, auto&) { m.GetDummy_SI(controls::SetRealProc([&](double v) { put(p, o, v); })); });
    return d;
}

// A value in SI units shown in a display unit of the unit set.
template <class T>
TControlDecl Com(std::string name, std::string caption, TUnitSetType unitSet, TProp<T, double> p) {
    TControlDecl d = Decl(TControlKind::Com, std::move(name), std::move(caption));
    d.UnitSet = unitSet;
    d.Binding = MakeBinding<T, controls::ComPanelModel>(
        [p, unitSet](auto& m, const T& o, auto&) { m.SetData_SI(p.Get(o), unitSet); },
        [p](auto& m, const T& o, auto&) { m.SetDummy_SI(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetWertData_SI(controls::SetRealProc(FirstSink<T, double>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy_SI(controls::SetRealProc([&](double v) { p.Set(o, v); })); });
    return d;
}

// A length held in micrometres.
template <class T>
TControlDecl ComMy(std::string name, std::string caption, TProp<T, int32_t> p) {
    auto si = TProp<T, double>{[p](const T& o) { return korvex::MyToSi(p.Get(o)); },
                               [p](T& o, const double& v) { p.Set(o, static_cast<int32_t>(std::nearbyint(korvex::SiToMy(v)))); }};
    return Com<T>(std::move(name), std::move(caption), usWaySet, si);
}

template <class T>
TControlDecl String(std::string name, std::string caption, TProp<T, std::string> p) {
    TControlDecl d = Decl(TControlKind::String, std::move(name), std::move(caption));
    using Sink = std::function<void(const std::string&)>;
    d.Binding = MakeBinding<T, controls::StringPanelModel>(
        [p](auto& m, const T& o, auto&) { m.SetStrData(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummyStr(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) {
            if (!ctx.Group) m.GetStrData(Sink([&](const std::string& v) { p.Set(o, v); }));
        },
        [p](auto& m, T& o, auto&) { m.GetDummyStr(Sink([&](const std::string& v) { p.Set(o, v); })); });
    return d;
}

// ---- listed fields: the caption, the unit and the undoable setter (SetField) come from the
// class's field list (plant/FieldList.h).
//
//   .Add(Check("CbStark", &TElFBand::FFStark))

template <class C, class V>
TProp<C, V> Bind(V C::*field) {
    return {[field](const C& o) -> V { return o.*field; }, [field](C& o, const V& v) { korvex::SetField(o, field, v); }};
}

template <class C>
TControlDecl Check(std::string name, bool C::*field) {
    return Check<C>(std::move(name), korvex::FieldOf(field).FCaption, Bind(field));
}

template <class C>
TControlDecl String(std::string name, std::string C::*field) {
    return String<C>(std::move(name), korvex::FieldOf(field).FCaption, Bind(field));
}

// A plain number (integers rounded when saved).
template <class C, class V>
TControlDecl Num(std::string name, V C::*field) {
    return Num<C, V>(std::move(name), korvex::FieldOf(field).FCaption, Bind(field));
}

// A value held in SI, shown in the display unit of `set` (the form chooses it: a drive
// shows metres or degrees as it moves).
template <class C>
TControlDecl Com(std::string name, double C::*field, TUnitSetType set) {
    return Com<C>(std::move(name), korvex::FieldOf(field).FCaption, set, Bind(field));
}

// A number in its unit: held in SI, shown in the display unit of its set; held in
// micrometres or millilitres, converted on the way; without a unit, a plain number.
template <class C, class V>
TControlDecl Com(std::string name, V C::*field) {
    static_assert(std::is_arithmetic_v<V>);
    const auto& e = korvex::FieldOf(field);
    const auto scaled = [field](double (*toSi)(double), double (*fromSi)(double)) {
        return TProp<C, double>{[field, toSi](const C& o) { return toSi(static_cast<double>(o.*field)); },
                                [field, fromSi](C& o, const double& v) {
                                    const double x = fromSi(v);
                                    if constexpr (std::is_integral_v<V>)
                                        korvex::SetField(o, field, static_cast<V>(std::nearbyint(x)));
                                    else
                                        korvex::SetField(o, field, static_cast<V>(x));
                                }};
    };
    switch (e.FUnit.Scale) {
        case korvex::TFieldScale::My:
            return Com<C>(std::move(name), e.FCaption, e.FUnit.Set, scaled(&korvex::MyToSi, &korvex::SiToMy));
        case korvex::TFieldScale::Ml:
            return Com<C>(std::move(name), e.FCaption, e.FUnit.Set, scaled(&korvex::MlToSi, &korvex::SiToMl));
        case korvex::TFieldScale::Si:
            return Com<C>(std::move(name), e.FCaption, e.FUnit.Set,
                          scaled([](double v) { return v; }, [](double v) { return v; }));
        case korvex::TFieldScale::None: break;
    }
    return Num<C, V>(std::move(name), e.FCaption, Bind(field));
}

// Lines of text in a memo; a memo emptied by differing objects writes nobody.
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& text);

template <class T>
TControlDecl Memo(std::string name, std::string caption, TProp<T, std::vector<std::string>> p) {
    TControlDecl d = Decl(TControlKind::Memo, std::move(name), std::move(caption));
    d.Binding = MakeBinding<T, controls::ComMemoModel>(
        [p](auto& m, const T& o, auto&) {
            m.SetKomData(JoinLines(p.Get(o)));
            m.ClearKommModified();
        },
        [p](auto& m, const T& o, auto&) { m.SetDummy(JoinLines(p.Get(o))); },
        [p](auto& m, T& o, auto& ctx) {
            if (!ctx.Group) p.Set(o, SplitLines(m.Text()));
        },
        [p](auto& m, T& o, auto&) {
            // A memo that differed shows nothing; it counts once the user typed into it.
            if (m.NoDummy() || m.KommModified()) p.Set(o, SplitLines(m.Text()));
        });
    return d;
}

// A read-only text from the first object (empty when the selected objects differ).
template <class T>
TControlDecl Text(std::string name, std::string caption, std::function<std::string(const T&)> get) {
    TControlDecl d = Decl(TControlKind::Text, std::move(name), std::move(caption));
    d.Binding = MakeBinding<T, controls::TextLabelModel>(
        [get](auto& m, const T& o, auto&) { m.SetText(get(o)); },
        [get](auto& m, const T& o, auto&) {
            if (get(o) != m.Text()) m.SetText({});
        },
        [](auto&, T&, auto&) {}, [](auto&, T&, auto&) {});
    return d;
}

// A read-only text of the first object that follows it while the form is open. With
// `betweenScans` the text is read while the scan waits (a text of what the scan rebuilds);
// a scan that does not wait keeps the text shown.
template <class T>
TControlDecl LiveText(std::string name, std::string caption, std::function<std::string(const T&)> get,
                      bool betweenScans = false) {
    TControlDecl d = Text<T>(std::move(name), std::move(caption), get);
    d.RunEnabled = true;
    d.RegisterLive = [get, betweenScans](controls::ControlModel& c, TModul& m) {
        const T* o = dynamic_cast<const T*>(&m);
        if (!o) return;
        dynamic_cast<controls::TextLabelModel&>(c).RegisterMonitor(
            [o, get, betweenScans]() -> std::optional<std::string> {
                if (!betweenScans) return get(*o);
                std::string text;
                if (!controls::RunBetweenScans([&] { text = get(*o); }, 50)) return std::nullopt;
                return text;
            },
            &EditedIntfsList());
    };
    return d;
}

// An enumeration among the items (caption, ordinal); 255 is none.
template <class T, class E>
TControlDecl Radio(std::string name, std::string caption, std::vector<TItem> items, TProp<T, E> p) {
    TControlDecl d = Decl(TControlKind::Radio, std::move(name), std::move(caption));
    d.Items = std::move(items);
    d.Binding = MakeBinding<T, controls::ComRadioGroupModel>(
        [p](auto& m, const T& o, auto&) { m.SetData(static_cast<uint8_t>(p.Get(o))); },
        [p](auto& m, const T& o, auto&) { m.SetDummyOrd(static_cast<uint8_t>(p.Get(o))); },
        [p](auto& m, T& o, auto& ctx) { m.template GetData<E>(std::function<void(E)>(FirstSink<T, E>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.template GetDummyOrd<E>(std::function<void(E)>([&](E v) { p.Set(o, v); })); });
    return d;
}

// An ordinal among designer-placed buttons (caption, ordinal, XML text).
template <class T, class E>
TControlDecl GroupBox(std::string name, std::string caption, std::vector<TItem> items, TProp<T, E> p) {
    TControlDecl d = Decl(TControlKind::GroupBox, std::move(name), std::move(caption));
    d.Items = std::move(items);
    d.Binding = MakeBinding<T, controls::TavuGroupBoxModel>(
        [p](auto& m, const T& o, auto&) { m.SetData(static_cast<uint8_t>(p.Get(o))); },
        [p](auto& m, const T& o, auto&) { m.SetDummyOrd(static_cast<uint8_t>(p.Get(o))); },
        [p](auto& m, T& o, auto& ctx) { m.template GetData<E>(std::function<void(E)>(FirstSink<T, E>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.template GetDummyOrd<E>(std::function<void(E)>([&](E v) { p.Set(o, v); })); });
    return d;
}

// A vector in micrometres: a position (vectKind 1), shown and typed relative to the editor's
// reference point, or a plain vector such as a size (0, 2). In a multi-selection a coordinate typed as "+n" shifts every object.
// Whether an ancestor of the object is among the objects a multi-selection edits.
bool AncestorEdited(const TModul& o);

template <class T>
TControlDecl Vect(std::string name, std::string caption, int32_t vectKind, TProp<T, TVect> p) {
    TControlDecl d = Decl(TControlKind::Vect, std::move(name), std::move(caption));
    d.VectKind = vectKind;
    d.Binding = MakeBinding<T, controls::ComVectPanelModel>(
        [p, vectKind](auto& m, const T& o, auto&) {
            if (vectKind == 1)
                m.SetPosData_my(p.Get(o), controls::PositionOrigin);
            else
                m.SetData_my(p.Get(o));
        },
        [p](auto& m, const T& o, const TBindContext& ctx) {
            m.SetVectDummyData(p.Get(dynamic_cast<const T&>(*ctx.First)), p.Get(o));
        },
        [p](auto& m, T& o, auto& ctx) {
            if (ctx.Group) return;
            TVect v = p.Get(o);
            m.GetData_my(v);
            p.Set(o, v);
        },
        [p, vectKind](auto& m, T& o, auto&) {
            bool changed = false, shifted = false;
            TBoolVector posChange{};
            TVect newPos{}, shift{};
            m.GetDummyDataMitShift(changed, posChange, newPos, shifted, shift);
            if (!changed && !shifted) return;
            // A position moves the children along: a child whose ancestor is edited too has
            // been shifted with it already.
            if (vectKind == 1 && AncestorEdited(o)) shift = {};
            TVect v = p.Get(o);
            for (TKoord k : controls::kKoords) {
                if (posChange[static_cast<size_t>(k)]) v[k] = newPos[k];
                v[k] += shift[k];
            }
            p.Set(o, v);
        });
    return d;
}

template <class T>
TControlDecl ImageType(std::string name, TProp<T, TImageTypeRec> p) {
    TControlDecl d = Decl(TControlKind::ImageType, std::move(name), "Form des Bildes");
    using Sink = std::function<void(const TImageTypeRec&)>;
    d.Binding = MakeBinding<T, controls::ImageTypePanelModel>(
        [p](auto& m, const T& o, auto&) { m.SetImageTypeData(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) {
            m.GetImageTypeData(Sink([&](const TImageTypeRec& r) {
                if (!ctx.Group) p.Set(o, r);
            }));
        },
        [p](auto& m, T& o, auto&) { m.GetDummy(p.Get(o), Sink([&](const TImageTypeRec& r) { p.Set(o, r); })); });
    return d;
}

// The element's solid shape through the shape chooser ("Tatsächliche Form"); the element
// takes a copy of the chooser's working copy. Edited for one element at a time.
TControlDecl SimShape(std::string name);

template <class T>
TControlDecl Filter(std::string name, TProp<T, uint16_t> p) {
    TControlDecl d = Decl(TControlKind::Filter, std::move(name), "Anzeigen in diesen Grafik-Fenstern: ");
    d.Binding = MakeBinding<T, controls::FilterPanelModel>(
        [p](auto& m, const T& o, const TBindContext& ctx) { m.SetFilterData(p.Get(o), 0, ctx.Group); },
        [p](auto& m, const T& o, const TBindContext& ctx) {
            m.SetDummy(p.Get(o), p.Get(dynamic_cast<const T&>(*ctx.First)));
        },
        [p](auto& m, T& o, auto& ctx) {
            uint16_t gray = 0;
            const uint16_t w = m.GetFilterData(p.Get(o), gray);
            if (!ctx.Group) p.Set(o, w);
        },
        [p](auto& m, T& o, auto&) { p.Set(o, m.GetDummy(p.Get(o), m.LastFilter())); });
    return d;
}

// The anchor point through the objects' own anchor operations.
TControlDecl Anker(std::string name);

template <class T>
TControlDecl Direction(std::string name, std::string caption, std::vector<int32_t> allowed, TProp<T, TFBDirection> p) {
    TControlDecl d = Decl(TControlKind::Direction, std::move(name), std::move(caption));
    d.Allowed = std::move(allowed);
    using Sink = std::function<void(TFBDirection)>;
    d.Binding = MakeBinding<T, controls::FBandRichtungModel>(
        [p](auto& m, const T& o, auto&) { m.SetDirection(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetDirection(Sink(FirstSink<T, TFBDirection>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy(Sink([&](TFBDirection v) { p.Set(o, v); })); });
    return d;
}

template <class T>
TControlDecl Colour(std::string name, std::string caption, TProp<T, uint32_t> p) {
    TControlDecl d = Decl(TControlKind::Colour, std::move(name), std::move(caption));
    using Sink = std::function<void(uint32_t)>;
    d.Binding = MakeBinding<T, controls::ColorFieldModel>(
        [p](auto& m, const T& o, auto&) { m.SetColorData(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetColorData(Sink(FirstSink<T, uint32_t>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy(Sink([&](uint32_t v) { p.Set(o, v); })); });
    return d;
}

// A plant object among the items the first object offers.
template <class T>
TControlDecl Choice(std::string name, std::string caption,
                    std::function<std::vector<controls::ElemChoiceModel::Item>(const T&)> items, TProp<T, TModul*> p) {
    TControlDecl d = Decl(TControlKind::Choice, std::move(name), std::move(caption));
    using Sink = std::function<void(TModul*)>;
    d.Binding = MakeBinding<T, controls::ElemChoiceModel>(
        [p, items](auto& m, const T& o, auto&) {
            m.SetItems(items(o));
            m.SetChoiceData(p.Get(o));
        },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetChoiceData(Sink(FirstSink<T, TModul*>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy(Sink([&](TModul* v) { p.Set(o, v); })); });
    return d;
}

// A live value of the first object in a display unit of the unit set.
template <class T>
TControlDecl Live(std::string name, std::string caption, TUnitSetType unitSet, std::function<double(const T&)> get) {
    TControlDecl d = Decl(TControlKind::Live, std::move(name), std::move(caption));
    d.UnitSet = unitSet;
    d.RunEnabled = true;
    d.RegisterLive = [get, unitSet](controls::ControlModel& c, TModul& m) {
        auto& panel = dynamic_cast<controls::LabelPanelModel&>(c);
        const T* o = dynamic_cast<const T*>(&m);
        if (!o) return;
        panel.RegisterMonitorC([o, get] { return get(*o); }, unitSet, &EditedIntfsList());
    };
    return d;
}

// The live name of the element the first object refers to ("Nicht zugeordnet" for none).
template <class T>
TControlDecl LiveElem(std::string name, std::string caption, std::function<const TModul*(const T&)> get) {
    TControlDecl d = Decl(TControlKind::LiveElem, std::move(name), std::move(caption));
    d.RunEnabled = true;
    d.RegisterLive = [get](controls::ControlModel& c, TModul& m) {
        auto& panel = dynamic_cast<controls::ElemPanelModel&>(c);
        const T* o = dynamic_cast<const T*>(&m);
        if (!o) return;
        panel.RegisterMonitor_D([o, get] { return get(*o); }, &EditedIntfsList());
    };
    return d;
}

// The live operating mode of a servo drive (a mode byte of the first object).
template <class T>
TControlDecl ServoMode(std::string name, std::function<const uint8_t*(const T&)> mode) {
    TControlDecl d = Decl(TControlKind::ServoMode, std::move(name), "");
    d.RunEnabled = true;
    d.RegisterLive = [mode](controls::ControlModel& c, TModul& m) {
        const T* o = dynamic_cast<const T*>(&m);
        if (o) dynamic_cast<controls::ServoModePanelModel&>(c).RegisterMonitor(mode(*o), &EditedIntfsList());
    };
    return d;
}

template <class T>
TControlDecl LiveBool(std::string name, std::string captionTrue, std::string captionFalse,
                      std::function<bool(const T&)> get) {
    TControlDecl d = Decl(TControlKind::LiveBool, std::move(name), captionTrue);
    d.RunEnabled = true;
    d.RegisterLive = [get, captionTrue, captionFalse](controls::ControlModel& c, TModul& m) {
        auto& panel = dynamic_cast<controls::BooleanPanelModel&>(c);
        const T* o = dynamic_cast<const T*>(&m);
        if (!o) return;
        panel.CaptionTrue = captionTrue;
        panel.CaptionFalse = captionFalse;
        panel.RegisterMonitor_B([o, get] { return get(*o); }, &EditedIntfsList());
    };
    return d;
}

// A live hex dump of the bytes the first object names (12 a line by default).
template <class T>
TControlDecl HexView(std::string name, std::string caption,
                     std::function<std::pair<const uint8_t*, int32_t>(const T&)> block, int32_t lineLength = 12) {
    TControlDecl d = Decl(TControlKind::HexView, std::move(name), std::move(caption));
    d.RunEnabled = true;
    d.RegisterLive = [block, lineLength](controls::ControlModel& c, TModul& m) {
        const T* o = dynamic_cast<const T*>(&m);
        if (!o) return;
        dynamic_cast<controls::HexViewModel&>(c).RegisterMonitor([o, block] { return block(*o); }, lineLength,
                                                                 &EditedIntfsList());
    };
    return d;
}

template <class T>
TControlDecl Matrix(std::string name, std::function<const TMatrixx*(const T&)> get) {
    TControlDecl d = Decl(TControlKind::Matrix, std::move(name), "");
    d.RunEnabled = true;
    d.RegisterLive = [get](controls::ControlModel& c, TModul& m) {
        const T* o = dynamic_cast<const T*>(&m);
        if (o) dynamic_cast<controls::MatrixPanelModel&>(c).RegisterMonitor(get(*o), &EditedIntfsList());
    };
    return d;
}

// A table: the title row, then one row per entry; column 0 numbers the rows from 0. Saving
// hands over every row below the titles (a multi-selection edits no table).
using TGridRows = std::vector<std::vector<std::string>>;
void FillGrid(controls::TavuStringGridModel& g, const std::vector<std::string>& titles, const TGridRows& rows);
TGridRows GridRows(const controls::TavuStringGridModel& g);

template <class T>
TControlDecl Grid(std::string name, std::vector<std::string> titles, TProp<T, TGridRows> p) {
    TControlDecl d = Decl(TControlKind::Grid, std::move(name), "");
    for (std::string& t : titles) d.Items.push_back({std::move(t), 0, {}});
    std::vector<std::string> heads;
    for (const TItem& it : d.Items) heads.push_back(it.Caption);
    d.Binding = MakeBinding<T, controls::TavuStringGridModel>(
        [p, heads](auto& m, const T& o, auto&) { FillGrid(m, heads, p.Get(o)); },
        [](auto&, const T&, auto&) {},
        [p](auto& m, T& o, auto& ctx) {
            if (!ctx.Group) p.Set(o, GridRows(m));
        },
        [](auto&, T&, auto&) {});
    return d;
}

// The contact table of a multi-position switch: the names and counts the object gives when
// the form is filled (a page-shown behaviour may fill the panel anew from the form's other
// controls), the table read and written through `p`. Saving writes only the entries inside
// the panel's counts; a multi-selection edits no table.
struct TKontakteLayout {
    controls::TSchaltNames Names;
    int32_t AnzEing = 0, AnzStell = 0;
};

template <class T>
TControlDecl Kontakte(std::string name, std::function<TKontakteLayout(const T&)> layout,
                      TProp<T, controls::TSchaltData> p) {
    TControlDecl d = Decl(TControlKind::Kontakte, std::move(name), "");
    d.Binding = MakeBinding<T, controls::PanelKontakteModel>(
        [p, layout](auto& m, const T& o, auto&) {
            const TKontakteLayout l = layout(o);
            m.SetData(p.Get(o), l.Names, l.AnzEing, l.AnzStell);
        },
        [](auto&, const T&, auto&) {},
        [p](auto& m, T& o, auto& ctx) {
            if (ctx.Group) return;
            controls::TSchaltData t = p.Get(o);
            m.GetData(t);
            p.Set(o, t);
        },
        [](auto&, T&, auto&) {});
    return d;
}

// The two picture choosers over the first object's picture holder, captioned for the "on"
// and the "off" picture. A choice goes to the element's names at once; on OK an element
// whose pictures were chosen or cleared rebuilds its pictures.
template <class T>
TControlDecl Pictures(std::string name, std::string captionOn, std::string captionOff,
                      std::function<TPictureZwei*(const T&)> holder) {
    TControlDecl d = Decl(TControlKind::Pictures, std::move(name), captionOn);
    d.Binding = MakeBinding<T, controls::PictureZweiModel>(
        [holder, captionOn, captionOff](auto& m, const T& o, auto& ctx) {
            m.SetCaptions(captionOn, captionOff);
            // The pictures are each element's own: a multi-selection chooses none.
            m.SetData(ctx.Group ? nullptr : holder(o));
            m.SetEnabled(!ctx.Group);
        },
        [](auto&, const T&, auto&) {},
        [](auto& m, T& o, auto& ctx) {
            if (ctx.Group || !m.Changed()) return;
            o.VisOrderReRegister();
            o.SetSimChanged(true);
        },
        [](auto&, T&, auto&) {});
    return d;
}

// The keys of a table: Down in the last row appends a row; Insert inserts one at the current
// row; Delete removes the current row (the only data row is cleared instead). Insert and
// Delete count with Shift or Ctrl only, Ctrl+X deletes too. The rows are numbered from 0
// again. False for a key the table leaves to the control.
enum class TGridKey : uint8_t { Down, Insert, Delete, CutLine };
// The question before a table's row is deleted; true when the user confirmed it.
bool ConfirmRowDelete();
bool GridKey(controls::TavuStringGridModel& g, TGridKey key, bool shiftOrCtrl);

// The contact type of a bit element ("Schließer", "Öffner", "Schalter"; stKeiner shows no
// selection and a combo without selection saves stKeiner).
template <class T>
TControlDecl TypCombo(std::string name, std::string caption, TProp<T, TSchalterTypV33> p) {
    TControlDecl d = Decl(TControlKind::TypCombo, std::move(name), std::move(caption));
    using Sink = std::function<void(TSchalterTypV33)>;
    d.Binding = MakeBinding<T, controls::TypComboBoxModel>(
        [p](auto& m, const T& o, auto&) { m.SetTypData(p.Get(o)); },
        [p](auto& m, const T& o, auto&) { m.SetDummy(p.Get(o)); },
        [p](auto& m, T& o, auto& ctx) { m.GetTypData(Sink(FirstSink<T, TSchalterTypV33>(p, o, ctx))); },
        [p](auto& m, T& o, auto&) { m.GetDummy(Sink([&](TSchalterTypV33 v) { p.Set(o, v); })); });
    return d;
}

// A chooser of the signals another object lists (`list` of the first object; none: the
// chooser says "-- no interfaces --"), used ones of the allowed formats, each once.
template <class T>
TControlDecl IntfChoice(std::string name, std::string caption, std::function<const ::TIntfInfoList*(const T&)> list,
                        controls::TAmorphTypeSet formats) {
    TControlDecl d = Decl(TControlKind::IntfChoice, std::move(name), std::move(caption));
    auto fill = [list, formats](controls::ComboIntfInfosModel& m, const T& o) {
        m.Clear();
        static const ::TIntfInfoList none;
        const ::TIntfInfoList* l = list(o);
        m.SetIntfInfos(l ? *l : none, formats);
    };
    d.Binding = MakeBinding<T, controls::ComboIntfInfosModel>(
        [fill](auto& m, const T& o, auto&) { fill(m, o); }, [](auto&, const T&, auto&) {},
        [](auto&, T&, auto&) {}, [](auto&, T&, auto&) {});
    return d;
}

// One signal of the object, by its index; the caption replaces the signal's own when set.
TControlDecl Signal(std::string name, int32_t index, std::string caption = {});
// Whether a Signal control shows the signal in a value panel (format, scale, live or fixed
// value); bits, blocks and texts stand alone.
bool ShownAsValue(const TIntfInfo& s);
// The units of the value panel that shows the Signal control `name` (its scale in `units`,
// its value in the same units without the digit); nothing where the signal has no value
// panel.
void SetSignalUnits(TFormState& f, const std::string& name, TUnitSetType units);
// The scale field of the Signal control `name` shows the signal's scale again (after the
// object changed it); nothing for a multi-selection.
void ShowSignalScale(TFormState& f, const std::string& name);
// The signals of the object that no Signal control shows, one panel each ("IntfPanel<i>").
TControlDecl Signals(std::string name = "Signals");
TControlDecl Button(std::string name, std::string caption, std::function<void(TFormState&)> onClick);
// A track bar of `parts` steps over the range of the hot-spot panel `coupledTo` (a Com
// control declared AsHotspot); moving it sets the panel's value as the user's change.
TControlDecl TrackBar(std::string name, std::string coupledTo, int32_t parts = 100);
TControlDecl Label(std::string name, std::string caption);

}  // namespace korvex::forms

