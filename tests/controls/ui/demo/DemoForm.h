#pragma once
// A property form that holds one of each control, loaded with sample values: two of its
// fields show the mixed state of a multi-selection. Tests inspect it; the demo program
// shows it on a display.

#include <QWidget>

class TAmorphBox;
class TBooleanPanel;
class TChickBox;
class TComPanel;
class TComRadioGroup;
class TDebugNumPanel;
class TEdit_INT;
class TElemPanel;
class TFormatRadioGroup;
class THotspotPanel;
class TKontRichtungButtons;
class TLabelPanel;
class TNumPanel;
class TProgressMeldungForm;
class TScriptButton;
class TServoModePanel;
class TStartStopButton;
class TStringPanel;
class TTavuTrackBar;
class TTypComboBox;
class TValueFormatGroup;
class TValueFormatGroupEx;

namespace controls_demo {

class DemoForm : public QWidget {
public:
    explicit DemoForm(QWidget* parent = nullptr);

    TComPanel *Way, *Temperature, *Unconfigured, *Mixed;
    TNumPanel* Count;
    TLabelPanel* Live;
    THotspotPanel* Hotspot;
    TTavuTrackBar* Track;
    TChickBox *Check, *Grayed;
    TEdit_INT* Int;
    TStringPanel* Name;
    TTypComboBox* Typ;
    TComRadioGroup* Radio;
    TFormatRadioGroup* Format;
    TValueFormatGroup* ValueFormat;
    TValueFormatGroupEx* ValueFormatEx;
    TKontRichtungButtons* Richtung;
    TAmorphBox* Amorph;
    TServoModePanel* Servo;
    TBooleanPanel* Boolean;
    TElemPanel* Elem;
    TDebugNumPanel* Debug;
    TScriptButton* Button;
    TStartStopButton* StartStop;

    // Sources of the live displays.
    double LiveSpeed = 0.25;
    uint8_t ServoMode = 2;
    bool Running = true;
};

}  // namespace controls_demo
