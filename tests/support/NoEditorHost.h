#pragma once
// A 2D window's host without a plant editor around it: nothing is selected or made and no
// scan runs, for tests of what a window draws and how its own controls act.
#include <string>

#include "views/Graf2DHost.h"

namespace korvex::test {

struct TNoEditorHost : korvex::views::TGraf2DHost {
    void ClearSelected() override {}
    void AddSelected(TEl*) override {}
    void Deselect(TEl*) override {}
    std::string ClipboardFile() const override { return {}; }
    TEl* NewElemClass(const TVect&, int32_t, TEl*, const std::string&, const TElCreateOpts*, int32_t,
                      int32_t) override {
        return nullptr;
    }
    TSimulation* Simulation() const override { return nullptr; }
};

}  // namespace korvex::test
