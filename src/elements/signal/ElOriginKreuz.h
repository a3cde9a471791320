#pragma once
// The origin cross: two thin grey lines across every 2D view through the plant's active
// origin (the reference-point lines of the option "Bezugspunktlinien"), or through the
// reference point of a flip while the flip dialog runs. One per open plant; it is no part
// of the plant tree and is never stored.

#include <string>

#include "plant/ElVis.h"

class TGrafxDForm;

class TElOriginKreuz : public TElVis {
public:
    ~TElOriginKreuz() override;
    std::string EdiElemName() const override { return "Orign Cross"; }
    // Its class name (the cross is registered nowhere: it is never stored).
    std::string ZStreamName() const override { return "TElOriginKreuz"; }
    // Visible in every view (filter 255), not in 3D.
    void InitDefaults() override;
    // The plain position setter: no tree, undo or picture work of its own.
    void SetAbsPos(const TVect& p) override { FAbsPos = p; }

    // The cross marks a flip's reference point in the window FFlipEditGrafik.
    bool FTemporaerFuerFlipEdit = false;
    const TGrafxDForm* FFlipEditGrafik = nullptr;
};

// The plant's origin cross (nil while there is none).
TElOriginKreuz* OriginKreuz();
// Frees an earlier cross and makes the plant's new one (the plant editor, when a plant is
// set up; the plant's clearing frees it).
TElOriginKreuz* NewElOriginKreuz();

// The reference-point lines on or off (per-user settings "Options", "OriginKreuz", default
// on). A change marks the cross changed.
bool BezugspunktLinien() noexcept;
void SetBezugspunktLinien(bool value);
