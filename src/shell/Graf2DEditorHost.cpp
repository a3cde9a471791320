#include "shell/Graf2DEditorHost.h"

#include "shell/AnlageEdit.h"
#include "shell/SimulationPart.h"

namespace korvex::shell {

namespace {

// Asks the editor of the open project at each call: a window outlives a project that is
// closed or replaced under it, and then its edits do nothing.
class TEditorHost final : public views::TGraf2DHost {
public:
    void ClearSelected() override {
        if (TAnlageEdit* e = AnlageEdit()) e->ClearSelected(false);
    }
    void AddSelected(TEl* el) override {
        if (TAnlageEdit* e = AnlageEdit()) e->AddSelected(el);
    }
    void Deselect(TEl* el) override {
        if (TAnlageEdit* e = AnlageEdit()) e->DelMarkierung(el, false);
    }
    std::string ClipboardFile() const override {
        const TAnlageEdit* e = AnlageEdit();
        return e ? e->ClipboardFile() : std::string();
    }
    TEl* NewElemClass(const TVect& pos, int32_t richtung, TEl* vater, const std::string& type,
                      const TElCreateOpts* opts, int32_t plane, int32_t window) override {
        TAnlageEdit* e = AnlageEdit();
        return e ? e->NewElemClass(pos, richtung, vater, type, opts, plane, window) : nullptr;
    }
    TSimulation* Simulation() const override { return ProjektSimulation(); }
};

}  // namespace

views::TGraf2DHost& ProjectGraf2DHost() {
    static TEditorHost host;
    return host;
}

}  // namespace korvex::shell
