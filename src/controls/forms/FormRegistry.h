#pragma once
// The declared property forms, registered under the stream name of the element or drive
// class they edit. An object whose class declares none opens the fixed elements' form
// (TStatikForm) when it is a fixed element, else the module form (TModulForm) with its
// signals. Caption and help context come from the class's registration unless the
// declaration gives its own.

#include <map>
#include <string>
#include <string_view>

#include "controls/StatePanels.h"
#include "controls/forms/FormDecl.h"

namespace korvex::forms {

class TFormRegistry {
public:
    static TFormRegistry& Instance();
    // A second declaration of a stream name replaces the first.
    void Register(std::string_view streamName, TFormDecl decl);
    // The declaration registered for the stream name (case-insensitive); nullptr when none.
    const TFormDecl* Find(std::string_view streamName) const;
    // The declaration the object opens.
    const TFormDecl& FormFor(const TModul& m) const;
    const std::map<std::string, TFormDecl>& Registered() const noexcept { return FForms; }

private:
    std::map<std::string, TFormDecl> FForms;  // key: the stream name in upper case
};

// The two base declarations (made once).
const TFormDecl& ModulFormDecl();
const TFormDecl& StatikFormDecl();

// The form's caption: a drive's is its type's display name, three blanks and its element's
// name; an element's the declared one,
// else (and for a declared one that is only a form's class name) "Edit " and the class's
// display name ("Edit Förderband").
std::string FormCaption(const TFormDecl& decl, const TModul& m);
// The declared help context (for a multi-selection its own when it has one), else the
// class's registered one.
int32_t FormHelpContext(const TFormDecl& decl, const TModul& m);

// The panel "Interfaces des Vaters" (on the page "Parameter" unless another is named): the
// father's used signals of the formats, "Als eigenes Interface übernehmen" (signal `index`
// refers to the chosen one, then `afterSuccess` runs and the form shows its first page) and
// "Vater -> Default-Instanzdaten -> übernehmen" (the father's signal moves to its default
// instance data first). The signal's panel is "IntfPanel<index>" unless named.
struct TVaterPanelPlace {
    std::string Page = "TbParameter";
    std::string PageCaption = "Parameter";
    std::function<void(TFormState&)> AfterSuccess;
};
TFormDecl& AddVaterIntfPanel(TFormDecl& d, int32_t index, controls::TAmorphTypeSet formats, std::string panelName = {},
                             TVaterPanelPlace place = {});

// The element's own pages stand before the script's variables "TbVar" and the picture page
// "TbDarstellung", which close the row of pages.
TFormDecl PictureLast(TFormDecl d);

// The register function of the form library: the base forms' declarations, and the
// forms of the lamp, the push buttons and the slider with their father's signals.
void RegisterBaseForms();

}  // namespace korvex::forms
