/*
 * Keeps a table of dialog names and default options, and passes each request to the one installed
 * service, which does the actual showing. Callers go through ExecuteFileDialog or ChooseDirectory;
 * both read the service pointer at the time of the call and report a cancel when it is null.
 * Parsing a filter string needs no service.
 */
#include "core/platform/FileDialogs.h"

#include <array>

namespace korvex::platform {

namespace {

struct TDialogInfo {
    const char* Name;
    TFileDialogOptions Options;
};

// Save dialogs and the files-to-add dialog ask before replacing; all but the symbol import
// keep the current folder and can be resized.
constexpr TFileDialogOptions kSaveStd{true, true, true, true, true, false};
// Indexed by the value of TFileDialogId, so the rows must stay in the order of the enumerators;
// at() throws std::out_of_range for an id past the end.
constexpr std::array<TDialogInfo, 8> kDialogs = {{
    {"SaveDialogSym", kSaveStd},
    {"OpenDialogSym", {}},
    {"OpenDialogHauptBase", {false, true, true, true, true, false}},
    {"OpenDialogBib", {false, false, true, true, true, false}},
    {"SaveDialogBib", kSaveStd},
    {"OpenDialogRsLogixDataTypeImExport", {false, false, true, true, true, false}},
    {"SaveDialogAnlExport", kSaveStd},
    {"SaveDialogAwlExport", kSaveStd},
}};

IFileDialogService*& Service() {
    static IFileDialogService* service = nullptr;
    return service;
}

// Keeps empty parts, so positions still count: "a||b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

const char* FileDialogName(TFileDialogId id) { return kDialogs.at(static_cast<size_t>(id)).Name; }
const TFileDialogOptions& FileDialogOptions(TFileDialogId id) { return kDialogs.at(static_cast<size_t>(id)).Options; }

std::vector<TDialogFilter> ParseDialogFilter(const std::string& filter) {
    std::vector<TDialogFilter> result;
    // Split would return one empty part here, which would become a filter without text.
    if (filter.empty()) return result;
    const std::vector<std::string> parts = Split(filter, '|');
    // Parts go in pairs: "S7|*.s7;*.awl|All" gives "S7" with two patterns, then "All" with none.
    for (size_t i = 0; i < parts.size(); i += 2) {
        TDialogFilter f{parts[i], {}};
        if (i + 1 < parts.size())
            for (std::string& p : Split(parts[i + 1], ';'))
                if (!p.empty()) f.Patterns.push_back(std::move(p));
        result.push_back(std::move(f));
    }
    return result;
}

// The pointer is stored without ownership, so the service must live until another one or nullptr
// replaces it.
void SetFileDialogService(IFileDialogService* service) { Service() = service; }

std::vector<std::string> ExecuteFileDialog(TFileDialogId id, const TFileDialogRequest& request) {
    IFileDialogService* service = Service();
    if (!service) return {};
    // A caller's options replace the whole default set; nothing is merged. The merged-in value is
    // a temporary that ends with this call.
    return service->Execute(id, request, request.Options.value_or(FileDialogOptions(id)));
}

bool ChooseDirectory(const std::string& caption, std::string& folder, bool allowCreate) {
    IFileDialogService* service = Service();
    if (!service) return false;
    const std::optional<std::string> chosen = service->ChooseFolder({caption, folder, allowCreate});
    // An empty path counts as a cancel, so the caller's folder is overwritten only by a real
    // choice.
    if (!chosen || chosen->empty()) return false;
    folder = *chosen;
    return true;
}

}  // namespace korvex::platform
