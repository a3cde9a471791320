#include "core/ProgressMeldung.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class RecordingProgress : public korvex::IProgressView {
public:
    void ShowNames(const std::string& caption, const std::string& action) override {
        Events.push_back("show " + caption + "/" + action);
    }
    void ShowAktBau(const std::string& unit, int32_t count, int64_t) override {
        Events.push_back("unit " + unit + " " + std::to_string(count));
    }
    void HideProgress() override { Events.push_back("hide"); }
    std::vector<std::string> Events;
};

TEST(ProgressMeldung, NestedActionsGiveTheOuterOnesBack) {
    auto& p = TProgressMeldung::Instance();
    RecordingProgress view;
    p.SetView(&view);
    try {
        korvex::TProgressScope outer("Compiling", "Block");
        p.AktBau("OB1");
        {
            korvex::TProgressScope inner("Loading: FC1.S7", "Line");
            p.AktBau("12");
        }
        EXPECT_EQ(p.Caption(), "Compiling");
        p.AktBau("FC1");
        throw std::runtime_error("Abbruch");
    } catch (const std::runtime_error&) {
    }
    p.SetView(nullptr);
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show Compiling/Block", "unit OB1 1", "show Loading: FC1.S7/Line",
                                                     "unit 12 1", "show Compiling/Block", "unit FC1 2", "hide"}));
}

}  // namespace
