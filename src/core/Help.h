#pragma once
// The program's help: HTML pages of our own, one folder per help language below
// share/korvex/help of the installation ("de", "en", "fr", "es" for the languages 1 to 4 of
// the setting "HelpLanguage"). A help context n is the page "<n>.html"; a context without
// a page, and the table of contents, is "index.html". The pages are opened in the
// desktop's browser from the disk, never from a network.
//
// Every help button and F1 of the program goes through ShowHelpContext: the main window
// installs the viewer (it knows the help folder and the chosen language); without one, as in
// a headless run, a help request does nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace korvex {

// The main form's own context: its F1 shows the table of contents.
inline constexpr int32_t HelpContextMainForm = 10;
inline constexpr int32_t HelpContextKurzanleitung = 2;
inline constexpr int32_t HelpContextBeispielsitzung = 1260;

std::string HelpLanguageFolder(int32_t helpLanguage);
// share/korvex/help beside the program's folder (<prefix>/bin -> <prefix>/share).
std::filesystem::path HelpRoot(const std::filesystem::path& programFolder);
// The page of the context in the language's folder; else in the German one; else the
// index of the language (or the German index). Empty when there is no help at all.
std::filesystem::path HelpPage(const std::filesystem::path& root, int32_t helpLanguage, int32_t context);
std::filesystem::path HelpIndexPage(const std::filesystem::path& root, int32_t helpLanguage);

// Shows the help of a context (a page fragment such as "stichwoerter" may be given).
using THelpViewer = std::function<void(int32_t context, const std::string& fragment)>;
void SetHelpViewer(THelpViewer viewer);
void ShowHelpContext(int32_t context, const std::string& fragment = {});

}  // namespace korvex
