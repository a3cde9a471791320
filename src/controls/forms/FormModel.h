#pragma once
// A property form at run time, without widgets: the controls of a declaration made by a
// factory (plain models headless, widgets in the widget half), filled from the selected
// objects and taken back into them, with the rules of the declaration (hidden, enabled-
// when, kept usable while running), the behaviour functions, the focus of a location's
// detail and the Page Up / Page Down chain.
//
// Fill: SetData with the first object, SetDummy with every further one. Take: GetData
// (which for a multi-selection only reads the controls), then GetDummy with every selected
// object; the caller (the object's EdiModulOk) wraps the take into one undo step.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

// What behaviour functions and rules see of a form.
class TFormState {
public:
    virtual ~TFormState() = default;
    // The first selected object (the form's object when it edits one).
    virtual TModul& Object() const = 0;
    // The object the form is open for (the stand-in of a multi-selection).
    virtual TModul& FormObject() const = 0;
    virtual bool Group() const = 0;
    virtual bool Running() const = 0;
    // The control's model; nullptr for a name that is not declared.
    virtual controls::ControlModel* Model(const std::string& name) const = 0;
    // The declaration of a control; nullptr for a name that is not declared.
    virtual const TControlDecl* ControlDecl(const std::string& name) const = 0;
    // The model as its class; raises for a name that is not declared or of another kind.
    template <class M>
    M& Control(const std::string& name) const {
        auto* m = dynamic_cast<M*>(Model(name));
        if (!m) EFormControlMissing(name);
        return *m;
    }
    virtual void SetCaption(const std::string& name, const std::string& caption) = 0;
    // The form's own caption (its window's title).
    virtual void SetFormCaption(const std::string& caption) = 0;
    virtual void SetShown(const std::string& name, bool shown) = 0;
    // Takes the form's values (only those of the named controls when names are given) into
    // the objects without closing the form, as one undo step.
    virtual void TakeWithoutClose(const std::vector<std::string>& only) = 0;
    // Shows the form's first page (the first declared page that holds a shown control).
    virtual void ShowFirstPage() = 0;
    // The form closes as with OK once the current user action is done (a refused take keeps
    // it open, as OK does).
    virtual void CloseWithOk() = 0;

    [[noreturn]] static void EFormControlMissing(const std::string& name);
};

// One control of a form at run time.
struct TFormControl {
    const TControlDecl* Decl = nullptr;
    controls::ControlModel* Model = nullptr;  // nullptr for a placeholder (Signals)
    TBindContext Ctx;
    std::string Caption;
    bool Shown = true;
    bool Enabled = true;        // controls without a model (buttons): usable now
    bool Bound = false;         // the load ran for it
    bool SavedEnabled = true;   // the state before the plant started
    std::string Error;          // what the load raised
};

// Makes the controls' models; the widget half makes widgets (which are the models) on the
// pages and follows the state changes.
class IControlFactory {
public:
    virtual ~IControlFactory() = default;
    // The model of a control (owned by the factory or its widget tree), or nullptr for
    // kinds that have none (buttons and labels of a headless form).
    virtual controls::ControlModel* Make(const TControlDecl& decl, size_t index) = 0;
    // The object the controls about to be made are for (before the first Make).
    virtual void BeginBuild(TModul& /*formObject*/) {}
    // Caption, visibility or enabled state of a control changed.
    virtual void ControlChanged(size_t /*index*/, const TFormControl& /*c*/) {}
    virtual void FocusControl(size_t /*index*/, const TFormControl& /*c*/) {}
    // The page of that name comes to the front.
    virtual void ShowPage(const std::string& /*page*/) {}
    // A text that reached the form from a failed step (a key of a control).
    virtual void ShowError(const std::string& /*text*/) {}
    // The form's caption changed.
    virtual void FormCaptionChanged(const std::string& /*caption*/) {}
    // The form is to close as with OK after the current user action.
    virtual void RequestOk() {}
};

class TFormModel : public TFormState {
public:
    // The caller keeps the declaration, the object and the factory alive.
    TFormModel(const TFormDecl& decl, TModul& formObject, IControlFactory& factory);
    ~TFormModel() override;
    TFormModel(const TFormModel&) = delete;
    TFormModel& operator=(const TFormModel&) = delete;

    // Makes every control (the Signals placeholder becomes one panel per free signal).
    void Build();
    // The four steps of the editor protocol.
    void SetData();
    void SetDummyData();
    void GetData();
    void GetDummyData();
    // Fills the named controls anew from the object (one object's form only: a
    // multi-selection's mixed state stays as filled).
    void Refill(const std::vector<std::string>& controls);
    // Every used, shown, enabled signal panel's operand must be valid, and every shown
    // control with a check must pass it; false with the first that does not and its message.
    bool CloseQuery(std::string& message, size_t& index);

    // While the plant runs only the controls kept enabled stay usable (signal panels keep
    // their lamps and values); at the stop every control is as it was.
    void FollowRun(bool running);
    bool Running() const override { return FRunning; }
    // Focuses the control that shows the detail object of a location; false without one.
    bool FocusDetail(const void* detail);
    // The control Page Down (or Page Up) moves to from control `from`.
    std::optional<size_t> PageKeyTarget(size_t from, bool down) const;
    // The user changed a control: its behaviour, then the rules.
    void UserChanged(size_t index);
    void Click(size_t index);
    // A command of a table's own row menu over the given row (cells of that row).
    void RunRowCommand(size_t index, size_t command, const std::vector<std::string>& row);
    // A data row of a table was activated (double click): its activation, with the row's cells.
    void ActivateRow(size_t index, const std::vector<std::string>& row);
    // Ctrl+C (paste false) or Ctrl+V on a data row of a table that declares them.
    void CopyPasteRow(size_t index, bool paste, int32_t row);
    // The cursor of a table came to data row `row` (from 0 below the titles).
    void RowEntered(size_t index, int32_t row);
    // The first of `formats` that table `index` takes at data row `row` and column `column`
    // by its drop rule; empty when it takes none of them there. A drag that only entered the
    // table asks with row and column -1 (anywhere): only the formats and the state count.
    std::string DropFormat(size_t index, const std::vector<std::string>& formats, int32_t row, int32_t column) const;
    // A payload dropped on a table: the rule's action when the table takes it there. False
    // when refused, or when the action raised (its message is shown).
    bool Drop(size_t index, const TDropped& dropped);
    // The page of that name came to the front: the page-shown behaviour of its controls.
    void PageShown(const std::string& page);
    void EvaluateRules();

    const std::vector<TFormControl>& Controls() const noexcept { return FControls; }
    std::optional<size_t> IndexOf(const std::string& name) const;
    const TFormDecl& Decl() const noexcept { return FDecl; }
    // Controls with a binding whose load did not run or failed ("name: why").
    std::vector<std::string> Unbound() const;

    // ---- TFormState ----
    TModul& Object() const override { return *FFirst; }
    TModul& FormObject() const override { return FFormObject; }
    bool Group() const override { return FGroup; }
    controls::ControlModel* Model(const std::string& name) const override;
    const TControlDecl* ControlDecl(const std::string& name) const override {
        const auto i = IndexOf(name);
        return i ? FControls[*i].Decl : nullptr;
    }
    void SetCaption(const std::string& name, const std::string& caption) override;
    void SetFormCaption(const std::string& caption) override;
    const std::string& FormCaption() const noexcept { return FFormCaption; }
    void SetShown(const std::string& name, bool shown) override;
    void TakeWithoutClose(const std::vector<std::string>& only) override;
    void ShowFirstPage() override;
    void CloseWithOk() override { FFactory.RequestOk(); }

private:
    void Configure(TFormControl& c);
    void Hook(size_t index);
    void Fill(const std::vector<TModul*>& others);
    void RunStep(TFormControl& c, const TBinding::Step& step, TModul& target, bool loading);
    void Changed(size_t index);
    bool Taken(const TFormControl& c) const;
    void RunTaken(TModul& object);
    std::vector<TModul*> Selection() const;

    const TFormDecl& FDecl;
    TModul& FFormObject;
    TModul* FFirst;
    IControlFactory& FFactory;
    bool FGroup = false;
    bool FRunning = false;
    bool FFilling = false;
    std::vector<std::string> FOnly;      // a partial take: only these controls
    std::deque<TControlDecl> FExpanded;  // the panels the Signals placeholder stands for
    std::vector<TFormControl> FControls;
    std::string FFormCaption;  // empty until a behaviour set one
};

// Plain models for every kind: the form runs headless (tests, the validation).
class THeadlessControlFactory : public IControlFactory {
public:
    THeadlessControlFactory();
    ~THeadlessControlFactory() override;
    controls::ControlModel* Make(const TControlDecl& decl, size_t index) override;
    void BeginBuild(TModul& formObject) override { FObject = &formObject; }
    void FocusControl(size_t index, const TFormControl& c) override;
    void ShowPage(const std::string& page) override { CurrentPage = page; }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    void FormCaptionChanged(const std::string& caption) override { Caption = caption; }
    // Headless the request is kept; whoever drives the form closes it with OK.
    void RequestOk() override { OkRequested = true; }
    std::string Caption;  // the caption a behaviour gave the form
    bool OkRequested = false;
    std::vector<std::string> Errors;
    std::string CurrentPage;  // the page in front: the last one shown or focused

private:
    TModul* FObject = nullptr;
    std::vector<std::unique_ptr<controls::ControlModel>> FOwned;
};

}  // namespace korvex::forms
