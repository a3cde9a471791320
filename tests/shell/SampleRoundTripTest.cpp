// Every sample's plant, read and written again, keeps its bytes: what each element of the
// samples writes, its load reads back in full.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SampleFixture.h"
#include "app/sample/ChangerSample.h"
#include "app/sample/ConveyorSample.h"
#include "app/sample/SortingSample.h"
#include "app/sample/StrandSample.h"
#include "shell/AnlageEdit.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class SampleRoundTrip : public shell_test::SampleFixture {
protected:
    // A tank makes its level mirror anew at every load, which draws a fresh id: the id
    // counters of the id manager's record may move, nothing else.
    static std::string WithoutIdCounters(std::string bytes) {
        const std::size_t at = bytes.find("\x0ATIDManager");
        if (at != std::string::npos && at + 41 + 12 <= bytes.size()) bytes.replace(at + 41 + 4, 8, 8, '\0');
        return bytes;
    }
};

TEST_F(SampleRoundTrip, EachSamplesPlantReadsBackToTheBytesItWasWrittenWith) {
    struct Case {
        const char* name;
        void (*build)(korvex::shell::TMainFormCore&, const fs::path&);
    } cases[] = {
        {"Conveyor", &korvex::app::BuildConveyorSample},
        {"Sorting", &korvex::app::BuildSortingSample},
        {"Changers", &korvex::app::BuildChangerSample},
        {"Strand", &korvex::app::BuildStrandSample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Projects() / c.name;
        c.build(MakeCore(), dir);
        korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
        ASSERT_NE(edit, nullptr);
        // The first load binds the signals to the project's symbols (their texts change
        // from then on); every later save reads back to the same bytes.
        const auto loadAndSave = [&](const char* file) {
            EXPECT_EQ(edit->LoadAnlageEdit(dir), korvex::shell::tsSuccess) << Boxes();
            edit->WriteAnlageFile((dir / file).string());
            return korvex::test::TempFolder::ReadFrom(dir / file);
        };
        const std::string first = loadAndSave("Anlage.SAN");
        const std::string second = loadAndSave("Anlage.SAN");
        EXPECT_GT(first.size(), 1000u);
        EXPECT_TRUE(WithoutIdCounters(second) == WithoutIdCounters(first))
            << "sizes " << first.size() << " and " << second.size();
    }
}

}  // namespace
