#pragma once
// The element palette's model: the registered element types as the palette lists them
// (sorted by caption, filtered by category tab or favourites), the per-user favourites,
// the show mode and the column layout, and the caption list of element-type combo boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "plant/ElTypes.h"

struct TModulTypeInfo;
class TRegIniFile;

namespace korvex::views {

// One registered element type: the palette shows its caption and picture; dragging it
// carries its stream name.
struct TItemInfo {
    const TModulTypeInfo* Info = nullptr;
    const std::string& ClassName() const;
    const std::string& Caption() const;
    TElemCategory Category() const;
    int32_t HelpContext() const;
};

enum TShowMode : uint8_t { smBoth, smText, smPicture };

// The palette's tabs, in their order.
inline constexpr const char* kPaletteTabs[] = {"A&lle",   "&Sensoren", "&Aktoren",  "&Bedienung",
                                               "&Fluids", "S&onstige", "&Favoriten"};
inline constexpr int32_t kTabAlle = 0;
inline constexpr int32_t kTabFavoriten = 6;

// The favourites: class names, sorted, without duplicates.
class TFavoriten {
public:
    bool Contains(const std::string& className) const;
    // False when it was there already (nothing changes).
    bool Add(const std::string& className);
    bool Remove(const std::string& className);
    const std::vector<std::string>& Names() const noexcept { return FNames; }

private:
    std::vector<std::string> FNames;
};

class TAvailElemTypesList {
public:
    // The element types of the type registry, sorted by caption (ascending; equal captions
    // keep their registration order).
    static TAvailElemTypesList FromRegistry();
    explicit TAvailElemTypesList(std::vector<TItemInfo> items);

    const std::vector<TItemInfo>& Items() const noexcept { return FItems; }
    // The types one tab lists: all on "A&lle", the category's on tabs 1 to 5, and exactly
    // the favourites on "&Favoriten" (the products' category has the favourites' number and
    // must not slip in there).
    std::vector<TItemInfo> ForTab(int32_t tab, const TFavoriten& fav) const;
    // The entries of an element-type combo box: "- alle -" first, then every caption,
    // sorted.
    std::vector<std::string> ComboBoxCaptions() const;
    // The type of a stream name; nullptr when none is registered.
    const TItemInfo* Find(const std::string& className) const;

private:
    std::vector<TItemInfo> FItems;
};

inline constexpr const char* kComboAlle = "- alle -";

// The list box's columns: width = 0 in picture-only mode else the widest caption + 6, plus
// 28 unless text-only; count = list width div width (at least one).
struct TPaletteColumns {
    int32_t Width = 0;
    int32_t Count = 1;
};
TPaletteColumns PaletteColumns(TShowMode mode, int32_t longestCaptionPxl, int32_t listWidthPxl) noexcept;
// Item height: 13 in text-only mode, else 26.
int32_t PaletteItemHeight(TShowMode mode) noexcept;

// The palette's per-user settings (section "SelectElemWindow", favourites in
// "SelectElemWindowFav").
struct TPaletteSettings {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    TShowMode ShowMode = smBoth;
    int32_t TabIndex = 0;
    bool ToOpen = false;
    TFavoriten Favoriten;

    // Missing values keep what the record holds (the current bounds); a show mode or tab
    // out of range falls back to the first.
    void ReadIni(const TRegIniFile& reg);
    void SaveIni(TRegIniFile& reg) const;
};

}  // namespace korvex::views
