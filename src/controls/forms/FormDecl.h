#pragma once
// A property form as a declaration: its base form, caption, help context, pages and, per
// control, the kind, name, caption, unit set, range, the object's getter and setter and the
// rules (hidden, enabled-when, allowed values, kept usable while running), plus small
// behaviour functions attached to one control. A derived declaration hides, adds or
// re-captions controls of its base by name.
//
// The declaration knows nothing of widgets: the form model (FormModel.h) runs it over the
// control models headless, and the widget half builds the same controls as widgets.

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Units.h"

class TModul;

namespace korvex::controls {
class ControlModel;
}

namespace korvex::forms {

class TFormState;

// What a control is (each kind is one control family and its model class).
enum class TControlKind : uint8_t {
    Check,      // ChickBoxModel: a Boolean
    Num,        // NumPanelModel: a plain number
    Com,        // ComPanelModel: a number with a physical unit (SI inside)
    String,     // StringPanelModel: a short text
    Memo,       // ComMemoModel: the comment lines
    Radio,      // ComRadioGroupModel: an ordinal among items
    GroupBox,   // TavuGroupBoxModel: an ordinal among designer-placed buttons
    Vect,       // ComVectPanelModel: a vector in micrometres (position, size)
    ImageType,  // ImageTypePanelModel
    Filter,     // FilterPanelModel: the graphic-window filter word
    Anker,      // AnkerPunktPanelModel: the anchor point
    Direction,  // FBandRichtungModel: a conveyor direction
    Colour,     // ColorFieldModel
    Choice,     // ElemChoiceModel: a plant object (master, friend)
    Text,       // TextLabelModel: a read-only text
    Live,       // LabelPanelModel: a live value
    LiveBool,   // BooleanPanelModel: a live Boolean
    Matrix,     // MatrixPanelModel: a live 3 x 3 matrix
    Signal,     // IntfPanelModel: one signal of the object
    Signals,    // stands for every signal not claimed by a Signal control (one panel each)
    Button,     // a push button that runs its OnClick behaviour
    Label,      // a caption only
    Grid,       // TavuStringGridModel: a table of rows, numbered from 0
    IntfChoice, // ComboIntfInfosModel: a chooser of another object's signals
    TypCombo,   // TypComboBoxModel: the contact type of a bit element
    TrackBar,   // TrackBarModel: a slider over the range of a hot-spot panel (Com) it moves
    SimShape,   // SimShapeChooserModel: the element's solid shape
    HexView,    // HexViewModel: a live hex dump of a block of bytes
    LiveElem,   // ElemPanelModel: the live name of the element a reference points to
    Kontakte,   // PanelKontakteModel: the contact table of a multi-position switch
    Pictures,   // PictureZweiModel: the element's "on" and "off" pictures
    ServoMode,  // ServoModePanelModel: the live operating mode of a servo drive
};

const char* ControlKindName(TControlKind k);

// What the steps of a binding know besides the control and the object.
struct TBindContext {
    TModul* FormObject = nullptr;  // the object the form is open for (the group dummy)
    TModul* First = nullptr;       // the first selected object (the form's object when alone)
    bool Group = false;            // a multi-selection
    int32_t SignalIndex = -1;      // Signal controls: the signal's index
};

// One control's part of the binding protocol, type-erased: load from the first object,
// compare with each further object, save into the first, save into each further object.
struct TBinding {
    using Step = std::function<void(controls::ControlModel&, TModul&, const TBindContext&)>;
    Step SetData, SetDummy, GetData, GetDummy;
    // The class the getter and setter belong to, and whether an object is of it.
    std::type_index Class = typeid(void);
    std::function<bool(const TModul&)> Accepts;
    // Whether a control model is of the model class the steps need.
    std::function<bool(const controls::ControlModel&)> AcceptsModel;
    bool Bound() const noexcept { return static_cast<bool>(SetData); }
};

// The enabled rule of a control: the names it reads (checked by the validation) and the
// predicate over the form's state.
struct TEnabledRule {
    std::vector<std::string> Refs;
    std::function<bool(const TFormState&)> Predicate;
};

struct TItem {
    std::string Caption;
    int32_t Ordinal = 0;
    std::string XmlValue;
};

// What is dropped on a table: the kind of payload as the drag names it (a MIME type), its
// text, and the data row and column under the drop point (rows from 0 below the titles).
struct TDropped {
    std::string Format;
    std::string Text;
    int32_t Row = 0;
    int32_t Column = 0;
};

// Grid: what the table takes by drag and drop. A payload is taken when it is of one of the
// formats, lands on a data row (the first `MaxRows` of them; 0: any) in one of the columns
// (empty: any column right of the row numbers), and the table is usable; then `Run` does the
// drop. What `Run` raises is shown, and the drop counts as refused.
struct TDropRule {
    std::vector<std::string> Formats;
    std::vector<int32_t> Columns;
    int32_t MaxRows = 0;
    std::function<void(TFormState&, const TDropped&)> Run;
    bool Declared() const noexcept { return static_cast<bool>(Run); }
};

struct TControlDecl {
    TControlKind Kind = TControlKind::Label;
    std::string Name;
    std::string Caption;
    std::string Page;   // the page's name; set when the control is added
    std::string Group;  // controls of one group share a group box on their page
    bool GroupInRow = false;  // the group's controls stand side by side, not one under another
    std::string BesideGroup;  // the group's box stands right of this group's box (same page)
    int32_t FieldWidth = 0;   // String: the text field's width in pixels; 0: the panel's own
    int32_t ItemColumns = 0;  // Radio: the items in this many columns; 0: the group's own
    TUnitSetType UnitSet = usNone;
    bool HasRange = false;
    double Min = 0, Max = 0;
    int32_t SignalIndex = -1;
    int32_t VectKind = 0;  // Vect: 0 plain, 1 position, 2 size
    std::vector<TItem> Items;
    // Allowed ordinals / directions / image types, or the value formats a Signal control's
    // format group offers; empty: all.
    std::vector<int32_t> Allowed;
    std::string Hint;  // the text shown when the pointer rests on the control
    // Signal controls: the name of the field of the PLC value that stands for the SI value 0;
    // empty: the value panel has no such field.
    std::string PlcOffset;
    bool Hidden = false;
    bool RunEnabled = false;  // stays usable while the plant runs
    bool Lamp = false;        // Check: shown as an indicator lamp, not a box to click
    uint32_t LitColour = 0;   // the lamp's colour when lit (0xRRGGBB); 0: the lamp's own
    bool Hotspot = false;     // Com: a hot-spot panel (a track bar may move it)
    std::string CoupledTo;    // TrackBar: the hot-spot panel it moves
    int32_t Parts = 100;      // TrackBar: the steps over the panel's range
    bool Vertical = false;    // TrackBar: upright, its first step at the top
    TEnabledRule EnabledWhen;
    // Behaviour that is no binding: runs after the user changed the control (and once
    // after the form was filled, with `filling` set).
    std::function<void(TFormState&, bool filling)> OnChange;
    // Buttons: the click; a choice: a double click on it.
    std::function<void(TFormState&)> OnClick;
    // Grid: the commands of its own right-button menu over a data cell (the row's cells,
    // the title row not counted); none: the table's row commands.
    struct TRowCommand {
        std::string Name, Caption;
        std::function<void(TFormState&, const std::vector<std::string>& row)> Run;
    };
    std::vector<TRowCommand> RowMenu;
    std::string RowMenuName;
    // Grid: Enter moves to the next cell as Tab does.
    bool EnterMovesOn = false;
    // Grid: what it takes by drag and drop; none declared: it takes nothing.
    TDropRule Drops;
    // Grid: a row goes only after the user confirmed "Datensatz löschen?".
    bool ConfirmDelete = false;
    // Grid: the cursor left a data row (numbered from 0 below the titles): the row is
    // checked and completed; what it raises is shown.
    std::function<void(TFormState&, int32_t row)> OnRowLeft;
    // Grid: Ctrl+C copies the data row (numbered from 0 below the titles) into the program's
    // row-copy buffer, Ctrl+V puts the copied row in at it; none: the keys do nothing.
    std::function<void(TFormState&, int32_t row)> OnRowCopy;
    std::function<void(TFormState&, int32_t row)> OnRowPaste;
    // Grid: a double click on a data row, with its cells.
    std::function<void(TFormState&, const std::vector<std::string>& row)> OnRowActivated;
    // Grid: the cursor came to another data row (numbered from 0 below the titles). Such a
    // table is a list to choose from: its cells are not edited, and its cursor follows the
    // current row its behaviours set.
    std::function<void(TFormState&, int32_t row)> OnRowEntered;
    // Runs each time the control's page comes to the front (fills what depends on the
    // other pages).
    std::function<void(TFormState&)> OnPageShown;
    // The object a location names that this control shows (Signal controls: the signal).
    std::function<const void*(const TModul&, const TBindContext&)> Detail;
    // The check of a control's content when the form is confirmed: the message of what is
    // wrong (the form stays open at the control), empty when the content is sound.
    std::function<std::string(const controls::ControlModel&)> Validator;
    // Signal controls: the user ended an edit of the signal's value (its value display, or the
    // fixed value of a value panel); `si` is the value in SI units.
    std::function<void(TFormState&, double si)> OnValueEdited;
    // The live source of Live, LiveBool and Matrix controls, bound to the first object.
    std::function<void(controls::ControlModel&, TModul&)> RegisterLive;
    TBinding Binding;

    // ---- chained settings ----
    TControlDecl& InGroup(std::string group) {
        Group = std::move(group);
        return *this;
    }
    // The control's group box stands right of the box of `other` (a panel of two columns).
    TControlDecl& InGroupBeside(std::string group, std::string other) {
        BesideGroup = std::move(other);
        return InGroup(std::move(group));
    }
    // A group whose controls make one row (a row of bits, say).
    TControlDecl& InRow(std::string group) {
        GroupInRow = true;
        return InGroup(std::move(group));
    }
    TControlDecl& Range(double min, double max) {
        HasRange = true;
        Min = min;
        Max = max;
        return *this;
    }
    TControlDecl& AllowedValues(std::vector<int32_t> values) {
        Allowed = std::move(values);
        return *this;
    }
    // Signal controls: the value formats offered (the signal's value panel greys the others).
    TControlDecl& Formats(std::vector<int32_t> formats) { return AllowedValues(std::move(formats)); }
    // Signal controls: the units of the value (the scale is in these units per digit).
    TControlDecl& InUnits(TUnitSetType units) {
        UnitSet = units;
        return *this;
    }
    // Signal controls: the value panel has the field of the PLC value at the SI value 0.
    TControlDecl& WithPlcOffset(std::string name) {
        PlcOffset = std::move(name);
        return *this;
    }
    TControlDecl& WithHint(std::string hint) {
        Hint = std::move(hint);
        return *this;
    }
    TControlDecl& WhenValueEdited(std::function<void(TFormState&, double si)> fn) {
        OnValueEdited = std::move(fn);
        return *this;
    }
    TControlDecl& Hide(bool hidden = true) {
        Hidden = hidden;
        return *this;
    }
    // A long choice in columns, filled top to bottom.
    TControlDecl& InColumns(int32_t n) {
        ItemColumns = n;
        return *this;
    }
    // A text field wide enough for long texts (folders, file names).
    TControlDecl& WideField(int32_t px) {
        FieldWidth = px;
        return *this;
    }
    TControlDecl& AsLamp(uint32_t litColour = 0) {
        Lamp = true;
        LitColour = litColour;
        return *this;
    }
    TControlDecl& Upright() {
        Vertical = true;
        return *this;
    }
    TControlDecl& AsHotspot() {
        Hotspot = true;
        return *this;
    }
    TControlDecl& KeepEnabledWhileRunning() {
        RunEnabled = true;
        return *this;
    }
    TControlDecl& EnabledIf(std::vector<std::string> refs, std::function<bool(const TFormState&)> predicate) {
        EnabledWhen = {std::move(refs), std::move(predicate)};
        return *this;
    }
    TControlDecl& Behaviour(std::function<void(TFormState&, bool filling)> fn) {
        OnChange = std::move(fn);
        return *this;
    }
    // A choice: what a double click on it does.
    TControlDecl& WhenDoubleClicked(std::function<void(TFormState&)> fn) {
        OnClick = std::move(fn);
        return *this;
    }
    TControlDecl& WhenRowActivated(std::function<void(TFormState&, const std::vector<std::string>& row)> fn) {
        OnRowActivated = std::move(fn);
        return *this;
    }
    TControlDecl& WhenRowEntered(std::function<void(TFormState&, int32_t row)> fn) {
        OnRowEntered = std::move(fn);
        return *this;
    }
    TControlDecl& AcceptsDrops(TDropRule rule) {
        Drops = std::move(rule);
        return *this;
    }
    TControlDecl& WhenPageShown(std::function<void(TFormState&)> fn) {
        OnPageShown = std::move(fn);
        return *this;
    }
    TControlDecl& Validated(std::function<std::string(const controls::ControlModel&)> fn) {
        Validator = std::move(fn);
        return *this;
    }
};

struct TPageDecl {
    std::string Name;       // "TbAllgemein"
    std::string Caption;    // "Allgemein"
    int32_t HelpContext = -1;  // the help of the form while the page is shown; -1: the form's
};

// The widget class a declaration is built on.
enum class TBaseForm : uint8_t { Modul, Statik };

class TFormDecl {
public:
    TFormDecl() = default;
    TFormDecl(std::string formClass, TBaseForm base) : FormClass(std::move(formClass)), Base(base) {}

    std::string FormClass;          // the form's class name (also the key of its stored position)
    TBaseForm Base = TBaseForm::Modul;
    std::string Caption;            // empty: the class's display name and the object's name
    int32_t HelpContext = -1;       // -1: the class's help context from its registration
    int32_t GroupHelpContext = -1;  // the help of the form for a multi-selection; -1: as above
    std::vector<TPageDecl> Pages;
    std::vector<TControlDecl> Controls;
    // Page Down moves the focus from a control of this chain to the next, Page Up back.
    std::vector<std::string> PageKeyChain;
    // OK stays usable while the plant runs; a form whose object takes nothing while it runs
    // disables it then, so that nothing pretends to have been applied.
    bool OkWhileRunning = true;
    // Runs for every object the form was taken into, after its controls (what a take does
    // beyond the controls' setters).
    std::function<void(TFormState&, TModul&)> OnTaken;

    // ---- building ----
    // Adds the page (or makes an existing one current); later controls go on it.
    TFormDecl& Page(const std::string& name, const std::string& caption);
    // The same, and "Hilfe" shows the page's own topic while the page is the current one.
    TFormDecl& Page(const std::string& name, const std::string& caption, int32_t helpContext);
    TFormDecl& Add(TControlDecl control);
    // Inserts after the named control (on its page); at the end of its page when the name
    // is unknown (recorded as a problem).
    TFormDecl& AddAfter(const std::string& after, TControlDecl control);

    // ---- deriving ----
    // A copy under another class name; the copy is then changed by the operations below.
    TFormDecl Derive(std::string formClass) const;
    TFormDecl& Hide(const std::string& name);
    TFormDecl& Recaption(const std::string& name, const std::string& caption);
    TFormDecl& Remove(const std::string& name);
    TFormDecl& HidePage(const std::string& page);
    // The named pages come first, in this order (a derived form's own pages before those of
    // its base, say); the others follow in theirs.
    TFormDecl& OrderPages(const std::vector<std::string>& first);
    // Changes one control in place.
    TFormDecl& Change(const std::string& name, const std::function<void(TControlDecl&)>& change);

    const TControlDecl* Find(const std::string& name) const;
    TControlDecl* Find(const std::string& name);
    const TPageDecl* FindPage(const std::string& name) const;

    // Mistakes found while building (a name that does not exist, a second control of a
    // name); the validation reports them with its own findings.
    const std::vector<std::string>& Problems() const noexcept { return FProblems; }

private:
    void Problem(std::string text) { FProblems.push_back(std::move(text)); }
    std::string FCurrentPage;
    std::vector<std::string> FProblems;
};

// The findings of the validation of a declaration for the object it is registered for:
// names unique, every reference (rules, page keys, derivations) resolves, every binding's
// class is a class of the object, every Signal control's signal exists. Empty when sound.
std::vector<std::string> ValidateDecl(const TFormDecl& decl, const TModul& object);

}  // namespace korvex::forms
