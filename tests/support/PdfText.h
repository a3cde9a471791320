#pragma once
// The text of a printed PDF file as pdftotext lays it out; empty when pdftotext is missing
// (the caller skips then).

#include <cstdio>
#include <filesystem>
#include <string>

namespace korvex::test {

inline std::string PdfText(const std::filesystem::path& pdf) {
    const std::string cmd = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) text += buf;
        pclose(p);
    }
    return text;
}

}  // namespace korvex::test
