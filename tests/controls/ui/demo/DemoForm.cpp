/*
 * Builds a property form in one constructor: each control is created as a child of the form,
 * placed at fixed coordinates in one of two columns and then loaded with sample values. Most
 * controls get their value once, while the live displays are given the address of a member of the
 * form or a function to read from. The order of the statements counts where a control refers to an
 * earlier one, as the track bar does to the hotspot panel and the lower right boxes do to the box
 * above them.
 */
#include "demo/DemoForm.h"

#include "controls/ui/Buttons.h"
#include "controls/ui/CheckEdits.h"
#include "controls/ui/RadioGroupWidgets.h"
#include "controls/ui/StateDisplays.h"
#include "controls/ui/UnitPanels.h"
#include "core/Units.h"

#include <QLabel>

namespace controls_demo {

namespace {
// Moves a new widget and returns it with its own type, so that creation, placing and assignment
// fit in one statement. A width of 0 keeps the width the control chose for itself; the height is
// kept in either case.
template <class W>
W* Place(W* w, int left, int top, int width = 0) {
    w->move(left, top);
    if (width > 0) w->resize(width, w->height());
    return w;
}
}  // namespace

DemoForm::DemoForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Korvex controls");
    resize(900, 560);
    constexpr int left = 10, right = 360;

    // Left column: numbers in units and the small controls.
    Way = Place(new TComPanel(this), left, 10, 330);
    Way->SetPanelName("Length");
    Way->SetWayData_SI(0.0126);
    Temperature = Place(new TComPanel(this), left, 42, 330);
    Temperature->SetPanelName("Temperature");
    Temperature->SetData_SI(273.15, usCelvinSet);
    // The user's last choice decides the unit shown first: step on to degrees Celsius.
    for (int i = 0; i < 4 && Temperature->UnitCaption() != "\xC2\xB0" "C"; ++i) Temperature->UnitButtonClick();
    Mixed = Place(new TComPanel(this), left, 74, 330);
    Mixed->SetPanelName("Speed (3 belts differ)");
    Mixed->SetSpeedData_SI(0.5);
    // The first extra value equals the 0.5 already shown and changes nothing, while 0.8 differs
    // and brings up the mixed state.
    Mixed->SetDummy_SI(0.5);
    Mixed->SetDummy_SI(0.8);
    Unconfigured = Place(new TComPanel(this), left, 106, 330);
    Unconfigured->SetPanelName("Range never set");
    Unconfigured->SetUnitsSetType(usWaySet);
    Unconfigured->SetMaxVal(0);
    Unconfigured->SetWert_SI(3);
    Count = Place(new TNumPanel(this), left, 138, 330);
    Count->SetPanelName("Tracks");
    Count->SetNumData(4);
    Live = Place(new TLabelPanel(this), left, 172, 330);
    Live->SetPanelName("Belt speed now");
    // The panel gets the address of the member and not its value, so a later change of LiveSpeed
    // can show up. ServoMode and Running below are handed over in the same way.
    Live->RegisterMonitorA(&LiveSpeed, usSpeedSet, nullptr);
    Hotspot = Place(new THotspotPanel(this), left, 196, 330);
    Hotspot->SetPanelName("Hotspot");
    Hotspot->SetMinVal(0);
    Hotspot->SetMaxVal(1);
    Hotspot->SetData_SI(0.4, usProzSet);
    Track = Place(new TTavuTrackBar(this), left, 226, 330);
    // The bar works on the panel's value, so the hotspot panel must exist and have its range of 0
    // to 1 by now.
    Track->SetSkalarPanel(Hotspot);

    Check = Place(new TChickBox(this), left, 262, 330);
    Check->setText("Reversible");
    Check->SetBoolData(true);
    Grayed = Place(new TChickBox(this), left, 286, 330);
    Grayed->setText("Inverted (3 sensors differ)");
    Grayed->SetBoolData(true);
    // The box starts with true; the two equal values leave it as it is and the final false makes
    // it mixed.
    for (bool other : {true, true, false}) Grayed->SetDummy(other);

    // The label needs no member: the form owns it as its parent and deletes it.
    auto* intLabel = Place(new QLabel("Retries (0..10)", this), left, 316, 200);
    intLabel->resize(200, 20);
    Int = Place(new TEdit_INT(this), left + 230, 314, 100);
    Int->SetData_INT(3, 0, 10);
    Name = Place(new TStringPanel(this), left, 342, 330);
    Name->SetPanelName("Name");
    Name->SetStrData("Conveyor 1");
    Typ = Place(new TTypComboBox(this), left, 374, 200);
    Typ->SetPanelName("Contact");
    Typ->SetTypData(stSchliesser);

    Servo = Place(new TServoModePanel(this), left, 406, 150);
    Servo->RegisterMonitor(&ServoMode, nullptr);
    Boolean = Place(new TBooleanPanel(this), left + 170, 406, 160);
    Boolean->CaptionTrue = "running";
    Boolean->CaptionFalse = "stopped";
    Boolean->RegisterMonitor_A(&Running, nullptr);
    Elem = Place(new TElemPanel(this), left, 434, 330);
    Elem->SetPanelName("Drive");
    Elem->RegisterMonitor_B([] { return std::string("Motor M1"); }, nullptr);
    Debug = Place(new TDebugNumPanel(this), left, 462, 160);
    Debug->setObjectName("Scans");
    Debug->SetNum(1234);
    Button = Place(new TScriptButton(this), left, 500, 120);
    Button->setText("Apply");
    Button->SetFett(true);
    StartStop = Place(new TStartStopButton(this), left + 140, 500);
    StartStop->setText("Run");
    StartStop->resize(60, 26);

    // Right column: radio groups.
    Radio = Place(new TComRadioGroup(this), right, 10, 320);
    Radio->setTitle("Direction");
    Radio->Columns = 2;
    Radio->SetItems({"forward", "backward", "both", "none"});
    for (int i = 0; i < 4; ++i) Radio->RadioIndex(i, i);
    Radio->resize(320, 80);
    Radio->SetData(1);
    Format = Place(new TFormatRadioGroup(this), right, 100, 320);
    Format->setTitle("Format (INT or DINT)");
    Format->SetItems({"INT", "DINT", "REAL", "LREAL"});
    Format->resize(320, 56);
    // The list offers four formats but allows two of them; the value set next is one of the
    // allowed ones.
    Format->SetAllowedAmorphs({atSWord, atSDWord});
    Format->SetData(atSDWord);
    ValueFormat = Place(new TValueFormatGroup(this), right, 166);
    ValueFormat->Caption = "Value format";
    ValueFormat->SetAmorphType(atSingle);
    // The top is computed from the lower edge of the box above plus a gap of 10, so the boxes must
    // be created in this order, each with its height settled before the next is placed.
    Richtung = Place(new TKontRichtungButtons(this), right, ValueFormat->y() + ValueFormat->height() + 10);
    Richtung->Caption = "Inlet";
    Richtung->SetXPlusRechts(true);
    Richtung->SetXyzPlusMinus(XPlus);
    Amorph = Place(new TAmorphBox(this), right, Richtung->y() + Richtung->height() + 10);
    Amorph->SetAmorphData(atSWord);
    ValueFormatEx = Place(new TValueFormatGroupEx(this), right, Amorph->y() + Amorph->height() + 10, 300);
    ValueFormatEx->Caption = "Format of the value";
    ValueFormatEx->SetAmorphType(atUByte);
}

}  // namespace controls_demo
