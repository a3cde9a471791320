// The shared file dialogs: filters in the program's form, each dialog's own options, and the
// service that a window installs (without one every dialog is cancelled).

#include "core/platform/FileDialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace korvex::platform;

TEST(FileDialogs, FiltersAreTextAndPatternPairs) {
    struct Case {
        const char* filter;
        std::vector<TDialogFilter> parsed;
    };
    // The text is split at "|" into pairs, and the second part of a pair at ";".
    // "Bibliothek|*.zqe;;|Ohne Muster" gives the pattern "*.zqe" without the empty pieces, then a
    // last text that has no partner and so gets an empty list. Commas inside the shown text
    // separate nothing.
    const Case cases[] = {
        {"", {}},
        {"Anlage-Dateien (*.SAN)|*.san", {{"Anlage-Dateien (*.SAN)", {"*.san"}}}},
        {"Korvex-Dateien (*.SAN,*.ASC,*.S7)|*.SAN;*.ASC;*.S7|Alle Dateien (*.*)|*.*",
         {{"Korvex-Dateien (*.SAN,*.ASC,*.S7)", {"*.SAN", "*.ASC", "*.S7"}}, {"Alle Dateien (*.*)", {"*.*"}}}},
        {"Bibliothek|*.zqe;;|Ohne Muster", {{"Bibliothek", {"*.zqe"}}, {"Ohne Muster", {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDialogFilter(c.filter), c.parsed) << c.filter;
}

TEST(FileDialogs, EachDialogHasItsOptionsAndTheServiceGetsACallersOwn) {
    EXPECT_TRUE(FileDialogOptions(TFileDialogId::SaveDialogSym).Save);
    EXPECT_TRUE(FileDialogOptions(TFileDialogId::SaveDialogSym).OverwritePrompt);
    EXPECT_FALSE(FileDialogOptions(TFileDialogId::OpenDialogSym).NoChangeDir);
    EXPECT_TRUE(FileDialogOptions(TFileDialogId::OpenDialogHauptBase).OverwritePrompt);
    EXPECT_FALSE(FileDialogOptions(TFileDialogId::OpenDialogBib).OverwritePrompt);
    EXPECT_STREQ(FileDialogName(TFileDialogId::OpenDialogRsLogixDataTypeImExport), "OpenDialogRsLogixDataTypeImExport");

    TFileDialogRequest request;
    request.Filter = "Bibliothek|*.zqe";
    // An empty list is how a cancelled dialog is reported, so callers need no separate check for a
    // missing window.
    EXPECT_TRUE(ExecuteFileDialog(TFileDialogId::OpenDialogBib, request).empty()) << "no window: cancelled";

    // A window's service: it shows the dialog and gives what the user chose.
    struct Service : IFileDialogService {
        // Each call is noted with the options that arrived, so that the checks at the end can tell
        // a dialog's own options from a caller's.
        std::vector<std::string> Execute(TFileDialogId id, const TFileDialogRequest&, const TFileDialogOptions& o) override {
            Seen.push_back({id, o});
            return {"/tmp/a.zqe"};
        }
        // Answer starts without a value, which stands for a cancelled chooser.
        std::optional<std::string> ChooseFolder(const TFolderRequest& r) override {
            Folders.push_back(r);
            return Answer;
        }
        std::vector<std::pair<TFileDialogId, TFileDialogOptions>> Seen;
        std::vector<TFolderRequest> Folders;
        std::optional<std::string> Answer;
    } service;
    // The service is a local object, so it has to be taken out again before this test ends.
    SetFileDialogService(&service);
    EXPECT_EQ(ExecuteFileDialog(TFileDialogId::OpenDialogBib, request), (std::vector<std::string>{"/tmp/a.zqe"}));
    // A caller's options replace the dialog's own as a whole. They are therefore taken from the
    // dialog first and changed in one field.
    TFileDialogOptions multi = FileDialogOptions(TFileDialogId::OpenDialogHauptBase);
    multi.AllowMultiSelect = true;
    request.Options = multi;
    ExecuteFileDialog(TFileDialogId::OpenDialogHauptBase, request);

    // The folder chooser starts where the caller says; only a confirmed folder replaces it.
    std::string folder = "/start";
    EXPECT_FALSE(ChooseDirectory("Ordner", folder));
    EXPECT_EQ(folder, "/start") << "cancelled";
    service.Answer = "/chosen";
    // The last argument says whether the user may create a folder; it must reach the service as
    // AllowCreate.
    EXPECT_TRUE(ChooseDirectory("Ordner", folder, false));
    EXPECT_EQ(folder, "/chosen");
    ASSERT_EQ(service.Folders.size(), 2u);
    EXPECT_EQ(service.Folders[0].StartFolder, "/start");
    EXPECT_EQ(service.Folders[0].Caption, "Ordner");
    EXPECT_FALSE(service.Folders[1].AllowCreate);
    SetFileDialogService(nullptr);
    EXPECT_FALSE(ChooseDirectory("Ordner", folder)) << "no window: cancelled";
    EXPECT_EQ(folder, "/chosen");
    // Three dialogs were asked for, but the first came before the service was installed. The same
    // holds for the folder chooser, whose third call came after the removal.
    ASSERT_EQ(service.Seen.size(), 2u);
    EXPECT_EQ(service.Seen[0].second, FileDialogOptions(TFileDialogId::OpenDialogBib));
    EXPECT_TRUE(service.Seen[1].second.AllowMultiSelect);
}

}  // namespace
