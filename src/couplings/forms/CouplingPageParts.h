#pragma once
// The building blocks of the coupling pages, shared by the files that declare the pages of
// the coupling types: the controls bound to a coupling's fields, the live controls that the
// window's refresh follows, and the buttons that act on the coupling.

#include <cstdint>
#include <functional>
#include <string>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "couplings/forms/CouplingPages.h"

namespace korvex::couplings::forms::parts {

using namespace korvex::forms;
using V = TCouplingValues;

template <class C>
C& As(const V& v) {
    return dynamic_cast<C&>(v.C);
}

inline V& Values(TFormState& st) { return dynamic_cast<V&>(st.Object()); }

// A stored field of coupling type C.
template <class C, class F>
TProp<V, F> Field(F C::*m) {
    return BindFn<V>([m](const V& v) { return As<C>(v).*m; }, [m](V& v, const F& x) { As<C>(v).*m = x; });
}

// An integer setting that the page takes only within its limits: a number outside them
// is refused with the field's name, and the setting keeps its value (the field is given
// no range of its own, which would change what was typed without a word).
template <class C>
TProp<V, int32_t> IntField(int32_t C::*m, int32_t lo, int32_t hi, std::string what) {
    return BindFn<V>([m](const V& v) { return As<C>(v).*m; },
                     [m, lo, hi, what](V& v, const int32_t& x) {
                         if (x < lo || x > hi)
                             throw EMakroException(
                                 korvex::FormatText("\"%s\" = %d wird nicht angenommen: erlaubt sind %d bis %d", {what, x, lo, hi}));
                         As<C>(v).*m = x;
                     });
}

class TBuilder {
public:
    explicit TBuilder(TCouplingPages& p) : P(p) {}
    TCouplingPages& P;

    template <class C>
    TControlDecl Text(const std::string& name, const std::string& caption, std::function<std::string(C&)> get) {
        P.Live.push_back({name, [get](TExternSchnittstelle_Raw& c) { return get(dynamic_cast<C&>(c)); }, {}});
        return korvex::forms::Text<V>(name, caption, [get](const V& v) { return get(As<C>(v)); })
            .KeepEnabledWhileRunning();
    }
    template <class C>
    TControlDecl Lamp(const std::string& name, const std::string& caption, std::function<bool(C&)> get) {
        P.Live.push_back({name, {}, [get](TExternSchnittstelle_Raw& c) { return get(dynamic_cast<C&>(c)); }});
        return Check<V>(name, caption, BindFn<V>([get](const V& v) { return get(As<C>(v)); }, [](V&, const bool&) {}))
            .AsLamp()
            .KeepEnabledWhileRunning();
    }
    // A log: read-only lines of the coupling.
    template <class C>
    TControlDecl Log(const std::string& name, const std::string& caption, std::function<std::string(C&)> get) {
        P.Live.push_back({name, [get](TExternSchnittstelle_Raw& c) { return get(dynamic_cast<C&>(c)); }, {}});
        return Memo<V>(name, caption,
                       BindFn<V>([get](const V& v) { return SplitLines(get(As<C>(v))); },
                                 [](V&, const std::vector<std::string>&) {}))
            .KeepEnabledWhileRunning();
    }
};

// A button of a coupling page: the action, then the page shows the coupling's state.
template <class C>
TControlDecl Act(const std::string& name, const std::string& caption, std::function<void(C&, TFormState&)> act) {
    return Button(name, caption, [act](TFormState& st) {
        V& v = Values(st);
        act(As<C>(v), st);
        CouplingPages(v.C.TypName()).Refresh(st, v.C);
    });
}

// The page's fields into the settings (what the user typed takes effect).
inline void Take(TFormState& st) { st.TakeWithoutClose({}); }

}  // namespace korvex::couplings::forms::parts

namespace korvex::couplings::forms {
// The pages of the CoDeSys and TwinCAT couplings (CdsCouplingPages.cpp).
void TwinCatPages(TCouplingPages& p);
void Cds3Pages(TCouplingPages& p);
void Cds23Pages(TCouplingPages& p);
}  // namespace korvex::couplings::forms
