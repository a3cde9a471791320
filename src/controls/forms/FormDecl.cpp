/*
 * Builds a property form's declaration through chainable calls and checks the result against the
 * object it is for. Building never stops at a mistake: the calls record it in a problem list and
 * carry on, and ValidateDecl starts its report from that list. Pages and Controls are plain
 * ordered vectors searched by name, and a current-page name decides where a control without a page
 * goes. A derived form starts as a full copy, which is then altered by name, so ValidateDecl
 * belongs after the last alteration.
 */
#include "controls/forms/FormDecl.h"

#include <algorithm>
#include <set>

#include "plant/Modul.h"

namespace korvex::forms {

const char* ControlKindName(TControlKind k) {
    // Indexed by the enum's value, so the order must match TControlKind: Com is 2 and gives
    // names[2]. A kind inserted in one place only shifts every later name; one appended only to
    // the enum gives "?".
    static const char* const names[] = {"Check", "Num",      "Com",    "String", "Memo",   "Radio",   "GroupBox",
                                        "Vect",  "ImageType", "Filter", "Anker",  "Direction", "Colour", "Choice",
                                        "Text",  "Live",     "LiveBool", "Matrix", "Signal", "Signals", "Button",
                                        "Label", "Grid",     "IntfChoice", "TypCombo", "TrackBar", "SimShape", "HexView", "LiveElem",
                                        "Kontakte", "Pictures", "ServoMode"};
    const auto i = static_cast<size_t>(k);
    return i < std::size(names) ? names[i] : "?";
}

TFormDecl& TFormDecl::Page(const std::string& name, const std::string& caption) {
    FCurrentPage = name;
    // A page that already exists keeps its first caption; the call then just makes it current.
    if (!FindPage(name)) Pages.push_back(TPageDecl{.Name = name, .Caption = caption, .HelpContext = -1});
    return *this;
}

TFormDecl& TFormDecl::Page(const std::string& name, const std::string& caption, int32_t helpContext) {
    Page(name, caption);
    for (TPageDecl& p : Pages)
        if (p.Name == name) p.HelpContext = helpContext;
    return *this;
}

TFormDecl& TFormDecl::Add(TControlDecl control) {
    // A duplicate is recorded but still added. Lookups by name then reach only the first of the
    // two.
    if (Find(control.Name)) Problem("second control named '" + control.Name + "'");
    if (Pages.empty()) Page("TbAllgemein", "Allgemein");
    // A page set by the caller wins. FCurrentPage can be empty although pages exist, because Pages
    // is public and may be filled directly; the last page is used then.
    if (control.Page.empty()) control.Page = FCurrentPage.empty() ? Pages.back().Name : FCurrentPage;
    Controls.push_back(std::move(control));
    return *this;
}

TFormDecl& TFormDecl::AddAfter(const std::string& after, TControlDecl control) {
    auto it = std::find_if(Controls.begin(), Controls.end(), [&](const TControlDecl& c) { return c.Name == after; });
    if (it == Controls.end()) {
        Problem("AddAfter: no control named '" + after + "'");
        // With the anchor unknown, the control follows Add's page rule and lands at the end of
        // Controls.
        return Add(std::move(control));
    }
    if (Find(control.Name)) Problem("second control named '" + control.Name + "'");
    // The anchor's page replaces any page the caller set, while its group is only a default. Both
    // are read before the insert, which may invalidate the iterator.
    control.Page = it->Page;
    if (control.Group.empty()) control.Group = it->Group;
    Controls.insert(it + 1, std::move(control));
    return *this;
}

TFormDecl TFormDecl::Derive(std::string formClass) const {
    // The copy includes the recorded problems, so a mistake in the base is reported for each form
    // derived from it afterwards.
    TFormDecl d = *this;
    d.FormClass = std::move(formClass);
    d.Caption.clear();
    d.HelpContext = -1;
    // Controls added next go on the last page, whichever page the base had current, until Page is
    // called.
    d.FCurrentPage = Pages.empty() ? std::string() : Pages.back().Name;
    return d;
}

TFormDecl& TFormDecl::Change(const std::string& name, const std::function<void(TControlDecl&)>& change) {
    if (TControlDecl* c = Find(name))
        change(*c);
    else
        Problem("no control named '" + name + "'");
    return *this;
}

TFormDecl& TFormDecl::Hide(const std::string& name) {
    // The control stays in the list, so rules and key chains that name it still resolve, unlike
    // after Remove.
    return Change(name, [](TControlDecl& c) { c.Hidden = true; });
}

TFormDecl& TFormDecl::Recaption(const std::string& name, const std::string& caption) {
    return Change(name, [&](TControlDecl& c) { c.Caption = caption; });
}

TFormDecl& TFormDecl::Remove(const std::string& name) {
    const auto n = std::erase_if(Controls, [&](const TControlDecl& c) { return c.Name == name; });
    if (n == 0) Problem("Remove: no control named '" + name + "'");
    // Only the key chain is cleaned up. Enabled rules and track bars that still name the control
    // are left for ValidateDecl to report.
    std::erase(PageKeyChain, name);
    return *this;
}

TFormDecl& TFormDecl::HidePage(const std::string& page) {
    if (!FindPage(page)) {
        Problem("HidePage: no page named '" + page + "'");
        return *this;
    }
    // Marks just the controls present now; one added to the page later is visible.
    for (TControlDecl& c : Controls)
        if (c.Page == page) c.Hidden = true;
    return *this;
}

TFormDecl& TFormDecl::OrderPages(const std::vector<std::string>& first) {
    std::vector<TPageDecl> ordered;
    for (const std::string& n : first) {
        const auto it = std::find_if(Pages.begin(), Pages.end(), [&](const TPageDecl& p) { return p.Name == n; });
        if (it == Pages.end()) {
            Problem("OrderPages: no page named '" + n + "'");
            continue;
        }
        // Each page found moves from Pages to the new list, so Pages ends up holding the rest in
        // their old order: A, B, C with {C, A} gives C, A, B. A name listed twice is not found the
        // second time and is recorded as a problem.
        ordered.push_back(*it);
        Pages.erase(it);
    }
    ordered.insert(ordered.end(), Pages.begin(), Pages.end());
    Pages = std::move(ordered);
    return *this;
}

const TControlDecl* TFormDecl::Find(const std::string& name) const {
    // The pointer returned goes into the vector, so adding or removing controls can leave it
    // dangling.
    for (const TControlDecl& c : Controls)
        if (c.Name == name) return &c;
    return nullptr;
}

TControlDecl* TFormDecl::Find(const std::string& name) {
    return const_cast<TControlDecl*>(static_cast<const TFormDecl*>(this)->Find(name));
}

const TPageDecl* TFormDecl::FindPage(const std::string& name) const {
    for (const TPageDecl& p : Pages)
        if (p.Name == name) return &p;
    return nullptr;
}

std::vector<std::string> ValidateDecl(const TFormDecl& decl, const TModul& object) {
    std::vector<std::string> out = decl.Problems();
    const std::string where = decl.FormClass + ": ";
    std::set<std::string> names;
    // All names are gathered in a pass of their own, so that a rule may refer to a control
    // declared further down.
    for (const TControlDecl& c : decl.Controls) {
        if (c.Name.empty()) out.push_back(where + "a control without name");
        if (!names.insert(c.Name).second) out.push_back(where + "second control named '" + c.Name + "'");
        if (!decl.FindPage(c.Page)) out.push_back(where + "'" + c.Name + "' on a page that is not declared");
    }
    for (const TControlDecl& c : decl.Controls) {
        const std::string ctl = where + "'" + c.Name + "' (" + ControlKindName(c.Kind) + ")";
        for (const std::string& r : c.EnabledWhen.Refs)
            if (!names.contains(r)) out.push_back(ctl + " is enabled by '" + r + "', which is not declared");
        if (!c.EnabledWhen.Refs.empty() && !c.EnabledWhen.Predicate) out.push_back(ctl + " has a rule without predicate");
        // The kinds left out get their content some other way, or have none; most of them must
        // have a live source instead, as checked below. They may still carry a binding, which is
        // then checked like any other.
        const bool needsBinding = c.Kind != TControlKind::Button && c.Kind != TControlKind::Label &&
                                  c.Kind != TControlKind::Signals && c.Kind != TControlKind::Live &&
                                  c.Kind != TControlKind::LiveBool && c.Kind != TControlKind::Matrix &&
                                  c.Kind != TControlKind::TrackBar && c.Kind != TControlKind::HexView &&
                                  c.Kind != TControlKind::LiveElem && c.Kind != TControlKind::ServoMode;
        if (c.Kind == TControlKind::TrackBar) {
            const TControlDecl* panel = decl.Find(c.CoupledTo);
            if (!panel || panel->Kind != TControlKind::Com || !panel->Hotspot)
                out.push_back(ctl + " moves '" + c.CoupledTo + "', which is no hot-spot panel");
        }
        if (needsBinding && !c.Binding.Bound()) out.push_back(ctl + " has no binding");
        if (c.Binding.Bound()) {
            // Bound() looks at SetData alone, so the remaining steps are tested here. Accepts must
            // be known to be set before the next branch calls it, as calling an empty
            // std::function throws.
            if (!c.Binding.SetDummy || !c.Binding.GetData || !c.Binding.GetDummy || !c.Binding.Accepts ||
                !c.Binding.AcceptsModel)
                out.push_back(ctl + " has an incomplete binding");
            else if (!c.Binding.Accepts(object))
                out.push_back(ctl + " binds " + c.Binding.Class.name() + ", which " + object.ZStreamName() + " is not");
        }
        const bool live = c.Kind == TControlKind::Live || c.Kind == TControlKind::LiveBool || c.Kind == TControlKind::Matrix ||
                          c.Kind == TControlKind::HexView || c.Kind == TControlKind::LiveElem ||
                          c.Kind == TControlKind::ServoMode;
        if (live && !c.RegisterLive) out.push_back(ctl + " has no live source");
        if (c.Kind == TControlKind::Button && !c.OnClick) out.push_back(ctl + " does nothing when clicked");
        // With 4 signals the indices 0 to 3 pass; the default -1 is reported, so an index that was
        // never set shows up.
        if (c.Kind == TControlKind::Signal && (c.SignalIndex < 0 || c.SignalIndex >= object.FIntfInfos.Count()))
            out.push_back(ctl + " shows signal " + std::to_string(c.SignalIndex) + ", which " + object.ZStreamName() +
                          " does not have");
        if ((c.Kind == TControlKind::Radio || c.Kind == TControlKind::GroupBox) && c.Items.empty())
            out.push_back(ctl + " has no items");
        if (c.Drops.Declared() && c.Kind != TControlKind::Grid) out.push_back(ctl + " takes drops, which only a table does");
        if (c.Drops.Declared() && c.Drops.Formats.empty()) out.push_back(ctl + " takes drops of no format");
    }
    for (const std::string& n : decl.PageKeyChain)
        if (!names.contains(n)) out.push_back(where + "page key chain names '" + n + "', which is not declared");
    return out;
}

}  // namespace korvex::forms
