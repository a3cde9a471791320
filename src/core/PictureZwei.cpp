#include "core/PictureZwei.h"

#include <filesystem>

#include "core/Projekt.h"
#include "core/platform/AtomicFile.h"

namespace korvex {

namespace {

// Far beyond the bitmaps of element pictures.
constexpr platform::FileLimit PictureFileLimit{std::size_t{64} << 20, "a picture"};

}  // namespace

bool TPictureZwei::LoadOne(std::size_t index, TBitmap& into) {
    into = TBitmap();
    try {
        // A picture named without a folder is one of the project folder's.
        const std::filesystem::path folder(ProjectFolder ? ProjectFolder() : ::ProjectFolder());
        std::filesystem::path source(FStrings[index]);
        if (source.empty()) return false;
        if (source.is_relative() && !folder.empty()) source = folder / source;
        const std::string bytes = platform::ReadWholeFile(source, PictureFileLimit);
        TBitmap image = LoadPictureFile(source);
        if (folder.empty()) {
            // A new project without a folder keeps the picture where it is until it has one.
            into = std::move(image);
            return true;
        }
        // Two pictures of one name from different folders must not overwrite each other:
        // a name held by another picture gets a number.
        std::filesystem::path target = folder / source.filename();
        for (int n = 1; std::filesystem::exists(target) && platform::ReadWholeFile(target, PictureFileLimit) != bytes;
             ++n)
            target = folder / (source.stem().string() + "_" + std::to_string(n) + source.extension().string());
        platform::SaveFileIfChanged(target, bytes);
        FStrings[index] = target.filename().string();
        into = std::move(image);
        return true;
    } catch (const std::exception&) {
        // The bitmap stays absent; the previews show "(empty)" and the element its own look.
        into = TBitmap();
        return false;
    }
}

void TPictureZwei::LoadBitMaps() {
    if (FStrings.empty()) return;
    LoadOne(0, FOwn);
    if (FStrings.size() < 2) {
        // The veil of the new picture; with an "off" picture the old veil is kept.
        FAus = TBitmap();
        FGrayed = TBitmap();
        GrayedOwnBitMap();
    } else {
        LoadOne(1, FAus);
    }
    Changed = true;
}

void TPictureZwei::ClearBitmap0() {
    if (FOwn.Empty()) return;
    FOwn = TBitmap();
    FAus = TBitmap();
    FGrayed = TBitmap();
    FStrings.clear();
    Changed = true;
}

void TPictureZwei::ClearBitmap1() {
    if (FAus.Empty()) return;
    FAus = TBitmap();
    if (FStrings.size() > 1) FStrings.resize(1);
    Changed = true;
}

void TPictureZwei::ChangeBitmap(int index, const std::string& file) {
    if (index == 0) {
        if (FStrings.empty())
            FStrings.push_back(file);
        else
            FStrings[0] = file;
    } else {
        if (FStrings.empty()) FStrings.emplace_back();
        if (FStrings.size() < 2)
            FStrings.push_back(file);
        else
            FStrings[1] = file;
    }
    LoadBitMaps();
}

std::optional<std::pair<int32_t, int32_t>> TPictureZwei::GetOrgSize() const {
    if (FOwn.Empty()) return std::nullopt;
    return std::make_pair(FOwn.Width(), FOwn.Height());
}

std::optional<std::pair<int32_t, int32_t>> TPictureZwei::GetOrgSizeWithBorder() const {
    auto s = GetOrgSize();
    if (s) *s = {s->first + 4, s->second + 4};
    return s;
}

const TBitmap* TPictureZwei::GrayedOwnBitMap() {
    if (FOwn.Empty()) return nullptr;
    if (FGrayed.Empty()) {
        FGrayed = FOwn.Copy(0, 0, FOwn.Width(), FOwn.Height());
        for (int32_t y = 0; y < FGrayed.Height(); ++y)
            for (int32_t x = 0; x < FGrayed.Width(); ++x)
                if ((x + y) % 2 == 0) FGrayed.SetPixel(x, y, 0xFFFFFFFFu);
        FGrayed.Touch();
    }
    return &FGrayed;
}

}  // namespace korvex
