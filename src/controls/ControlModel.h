#pragma once
// The model half of a control. It holds everything the control shows and hands back; the
// widget half (controls/ui) derives from it, overrides Show to copy the state into its Qt
// children, and passes what the user does back through the model's operations. Headless,
// Show does nothing and tests read the state directly.
//
// Binding protocol of a property form with the selected objects (one object whose form is
// open, possibly more edited at once):
//   1. load     Set...Data(value of the form's object): shows it, keeps it as the reference;
//   2. compare  SetDummy...(value), once per selected object: a differing value makes the
//               control mixed (check box grayed, number empty/NaN, radio group unchecked,
//               combo without selection);
//   3. save     Get...Data(variable or setter): hands the value to the form's object;
//               numeric setters are skipped while the value is NaN;
//   4. others   GetDummy...(setter), once per other object: hands the value over only
//               while the control is not mixed, so a mixed field changes nobody.
// NoDummy() tells whether a control is not mixed. The mixed state is left only by a new
// load or by the user entering a value.

namespace korvex::controls {

class ControlModel {
public:
    virtual ~ControlModel() = default;
    ControlModel() = default;
    ControlModel(const ControlModel&) = delete;
    ControlModel& operator=(const ControlModel&) = delete;

    // The widget half takes the state over; every operation that changes what is shown
    // calls it.
    virtual void Show() {}

    bool Enabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool value) {
        FEnabled = value;
        Show();
    }
    // Set by the widget half when the control is shown or hidden.
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool value) noexcept { FVisible = value; }

private:
    bool FEnabled = true;
    bool FVisible = true;
};

}  // namespace korvex::controls
