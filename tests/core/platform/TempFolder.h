/*
 * Gives a test its own directory under the system's temporary path for as long as the object
 * lives, with files read and written byte for byte.
 */
#pragma once
// A fresh folder per test, removed afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace korvex::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        FPath = std::filesystem::temp_directory_path() /
                ("korvex-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken rights away from the folder, and without them its entries could
        // not be deleted. The error code keeps the destructor from throwing.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    // Two copies would share one path, and the first destroyed would delete the other's folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // As with any std path, an absolute name replaces the folder instead of being appended.
    std::filesystem::path operator/(std::string_view name) const { return FPath / name; }

    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream(FPath / name, std::ios::binary) << bytes;
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(FPath / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path FPath;
};

}  // namespace korvex::testing
