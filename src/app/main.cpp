// Entry of the Korvex program. Until the main window exists it runs headless:
// it opens the project folder given on the command line and reports what it found.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    const char* folder = argc > 1 ? argv[1] : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "Project folder \"%s\" not found.\n", folder);
        return 1;
    }
    std::printf("Korvex (headless): project folder %s\n", folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::printf("  %s\n", entry.path().filename().string().c_str());
    return 0;
}
