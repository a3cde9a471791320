// The project's symbol table travels with the project: "Symliste.ASC" is read when the
// project loads and written when it is saved; a broken file stops the load with its line.

#include "ShellFixture.h"

#include "core/Projekt.h"
#include "core/platform/AtomicFile.h"
#include "symbols/SymList.h"

namespace {

using SymListPart = shell_test::ShellFixture;

TEST_F(SymListPart, TheTableIsLoadedAndSavedWithTheProject) {
    const auto dir = MakeProject("Sym");
    korvex::test::TempFolder::WriteTo(dir / "symliste.asc", "126,Start                   E 0.0       BOOL      Taster\r\n");
    auto& core = MakeCore();
    ASSERT_TRUE(core.Projekt().LoadProjekt(dir.string()));
    ASSERT_EQ(GlobalSymList().Count(), 1) << "the file is found whatever its case";
    EXPECT_FALSE(core.Projekt().Modified());
    GlobalSymList().AddSymbol("Motor", "A 0.0", "Schütz", false);
    EXPECT_TRUE(core.Projekt().Modified());
    core.Projekt().Save();
    const std::string saved = korvex::platform::ReadWholeFile(dir / "symliste.asc", {1 << 20, "a test file"});
    EXPECT_NE(saved.find("126,Motor"), std::string::npos);
    EXPECT_NE(saved.find("Sch\xFCtz"), std::string::npos);
    EXPECT_FALSE(core.Projekt().Modified());

    core.Projekt().ClearUp();
    EXPECT_EQ(GlobalSymList().Count(), 0) << "a cleared project has no symbols";
}

TEST_F(SymListPart, ABrokenTableStopsTheLoadWithFileAndLine) {
    const auto dir = MakeProject("Broken");
    korvex::test::TempFolder::WriteTo(dir / "Symliste.ASC", "126,Start                   E 99999.0\r\n");
    auto& core = MakeCore();
    EXPECT_FALSE(core.Projekt().LoadProjekt(dir.string()));
    EXPECT_TRUE(Messages->Saw("'Symliste.ASC' Zeile 1: Die Adresse ist ungültig")) << (Messages->Texts.empty() ? "" : Messages->Texts.back());
    EXPECT_EQ(korvex::platform::ReadWholeFile(dir / "Symliste.ASC", {1 << 20, "a test file"}), "126,Start                   E 99999.0\r\n")
        << "the file stays as it was";
}

}  // namespace
