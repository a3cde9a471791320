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
#include "couplings/CdsMapping.h"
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

// A button whose action may refuse (a file that cannot be read, a map out of bounds): the
// reason goes to the user, and the page shows what stands.
template <class C>
TControlDecl Try(const std::string& name, const std::string& caption, std::function<void(C&, TFormState&)> act) {
    return Act<C>(name, caption, [act](C& c, TFormState& st) {
        try {
            act(c, st);
        } catch (const std::exception& e) {
            Values(st).Ask(TUiRequest::Message, e.what());
        }
    });
}

// A file field that offers its recent files in its drop-down (`recent`, newest first).
template <class C>
TControlDecl RecentFileField(const std::string& name, const std::string& caption, std::string C::*field,
                             std::vector<std::string> C::*recent) {
    return String<V>(name, caption, Field<C>(field))
        .WideField(320)
        .Behaviour([name, recent](TFormState& st, bool filling) {
            if (filling) st.Control<controls::StringPanelModel>(name).SetProposals(As<C>(Values(st)).*recent);
        });
}
// The field after a choice: the chosen file, and the recent list in its drop-down.
inline void ShowRecentFile(TFormState& st, const std::string& name, const std::string& file,
                           const std::vector<std::string>& recent) {
    auto& f = st.Control<controls::StringPanelModel>(name);
    f.SetStrData(file);
    f.SetProposals(recent);
}

// The bounded text of a type source file (raises with the file's name and the reason).
std::string ReadTypeSource(const std::string& file);

// The controls of a type-text page: the file with its "..." (`ask` is the file dialog's
// argument before the current name), "Nested comments", "Read file", "Compile Types" and the
// source. C has TypeImportFile, TypeSource, NestedComments and CompileTypes(text).
template <class C>
void TypeTextControls(TFormDecl& d, const std::string& fileCaption, TUiRequest choose, const std::string& ask) {
    auto show = [](C& c, TFormState& st) {
        c.TypeSource = ReadTypeSource(c.TypeImportFile);
        st.Control<controls::ComMemoModel>("MemoTypeSource").SetKomData(c.TypeSource);
    };
    // A coupling with a recent list of type files offers it in the field's drop-down.
    constexpr bool recent = requires(C& c) { c.TypeImportFiles; };
    if constexpr (recent)
        d.Add(RecentFileField<C>("ComboTypeName", fileCaption, &C::TypeImportFile, &C::TypeImportFiles));
    else
        d.Add(String<V>("ComboTypeName", fileCaption,
                        BindFn<V>([](const V& v) { return As<C>(v).TypeImportFile; },
                                  [](V& v, const std::string& x) { As<C>(v).TypeImportFile = x; })));
    d.Add(Try<C>("BChangeTypeDateiName", "...", [choose, ask, show](C& c, TFormState& st) {
        const std::string f = Values(st).Ask(choose, ask + c.TypeImportFile);
        if (f.empty()) return;
        if constexpr (recent) {
            C::TakeRecent(c.TypeImportFile, c.TypeImportFiles, f);
            ShowRecentFile(st, "ComboTypeName", c.TypeImportFile, c.TypeImportFiles);
        } else {
            c.TypeImportFile = f;
            st.Control<controls::StringPanelModel>("ComboTypeName").SetStrData(c.TypeImportFile);
        }
        show(c, st);
    }));
    d.Add(Check<V>("CbNestedComments", "Nested comments",
                   BindFn<V>([](const V& v) { return As<C>(v).NestedComments; },
                             [](V& v, const bool& x) { As<C>(v).NestedComments = x; })));
    d.Add(Try<C>("BReadFile", "Read file", [show](C& c, TFormState& st) {
        Take(st);
        if (!c.TypeImportFile.empty()) show(c, st);
    }));
    d.Add(Try<C>("BCompileTypes", "Compile Types", [](C& c, TFormState& st) {
        Take(st);
        c.CompileTypes(c.TypeSource);
    }));
    d.Add(Memo<V>("MemoTypeSource", "",
                  BindFn<V>([](const V& v) { return SplitLines(As<C>(v).TypeSource); },
                            [](V& v, const std::vector<std::string>& lines) {
                                std::string t;
                                for (const auto& l : lines) t += l + "\r\n";
                                As<C>(v).TypeSource = t;
                            })));
}

// The read-only table of an input or output map (`grid`: "CdsMapGridInputs" ...) with its
// label and its sum ("LSumIn", "LSumOut"); `map` gives a copy of the coupling's map.
void MapGridControls(TBuilder& b, TFormDecl& d, bool in, const std::string& grid,
                     std::function<korvex::cds::TCdsMappingAreaList(TExternSchnittstelle_Raw&)> map);

// The user-defined types of the project folder ("BauListViewUdt"); a double click opens one
// in its editor.
void UdtListControl(TBuilder& b, TFormDecl& d);

}  // namespace korvex::couplings::forms::parts

namespace korvex::couplings::forms {
// The pages of the CoDeSys and TwinCAT couplings (CdsCouplingPages.cpp).
void TwinCatPages(TCouplingPages& p);
void Cds3Pages(TCouplingPages& p);
void Cds23Pages(TCouplingPages& p);
}  // namespace korvex::couplings::forms
