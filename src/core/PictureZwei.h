#pragma once
// The two bitmaps of an LED or push-button element: the "on" picture and an optional "off"
// picture; without an "off" picture a veiled copy of the "on" picture serves. The element
// keeps only the bare file names (item 0 the "on", item 1 the "off" picture), relative to
// the project folder, where a copy of each chosen picture is saved.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Bitmap.h"

namespace korvex {

// At most so many names are kept with an element, each at most so long: the holder uses two.
inline constexpr std::size_t MaxPictureNames = 8;
inline constexpr std::size_t MaxPictureNameLength = 1024;

class TPictureZwei {
public:
    // `names`: the element's list, which the holder edits.
    explicit TPictureZwei(std::vector<std::string>& names) : FStrings(names) {}
    // Loads the named files, keeps bare names and saves a copy of each in the project
    // folder. A file that cannot be read leaves that bitmap absent, its name kept.
    void LoadBitMaps();
    // Without an "on" picture nothing; otherwise it goes with every name.
    void ClearBitmap0();
    // Without an "off" picture nothing; otherwise the names after the first go.
    void ClearBitmap1();
    // The user chose `file` as picture 0 ("on") or 1 ("off"); the pictures are loaded again.
    void ChangeBitmap(int index, const std::string& file);
    // Width and height of the "on" bitmap (plus 4 with border); none without one.
    std::optional<std::pair<int32_t, int32_t>> GetOrgSize() const;
    std::optional<std::pair<int32_t, int32_t>> GetOrgSizeWithBorder() const;
    // The "on" bitmap veiled: white where x + y is even; built once.
    const TBitmap* GrayedOwnBitMap();
    const TBitmap* OwnBitMap() const { return FOwn.Empty() ? nullptr : &FOwn; }
    const TBitmap* AusBitMap() const { return FAus.Empty() ? nullptr : &FAus; }
    const std::vector<std::string>& Names() const noexcept { return FStrings; }
    // A picture was chosen or cleared since the form bound the holder.
    bool Changed = false;
    // The project folder (default: the open project's folder), replaceable for tests.
    std::function<std::string()> ProjectFolder;

private:
    bool LoadOne(std::size_t index, TBitmap& into);
    std::vector<std::string>& FStrings;
    TBitmap FOwn, FAus, FGrayed;
};

}  // namespace korvex
