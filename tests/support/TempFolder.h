#pragma once
// Folders of a test: a fresh folder of its own, removed afterwards, and the current folder
// switched for the test's lifetime. CTest runs the tests in parallel processes, so every
// folder name is unique.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace korvex::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "korvex-test-") {
        std::random_device rd;
        FPath = std::filesystem::temp_directory_path() /
                (std::string(prefix) + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write bit away.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        std::filesystem::remove_all(FPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(std::string_view name) const { return FPath / name; }

    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream(FPath / name, std::ios::binary) << bytes;
    }
    static void WriteTo(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string ReadFrom(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(FPath / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path FPath;
};

// Makes `dir` the current folder while it lives (project files are found there) and the
// previous one current again afterwards.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::filesystem::path& dir) : FOld(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentFolderScope() {
        std::error_code ec;
        std::filesystem::current_path(FOld, ec);
    }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::filesystem::path FOld;
};

}  // namespace korvex::test
