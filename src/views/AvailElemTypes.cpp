/*
 * Keeps the list behind the element palette and the user's settings for it. Items point at type
 * registry entries and are sorted by caption once, when the list is built; tab lists, combo box
 * captions and lookups then read it without changing it. The favourites are a sorted name list
 * that ForTab consults and TPaletteSettings loads and stores.
 */
#include "views/AvailElemTypes.h"

#include <algorithm>

#include "core/Settings.h"
#include "plant/ModulFactory.h"

namespace korvex::views {

// Info is followed without a test here and in the accessors below, so an item needs its entry
// before it is even sorted.
const std::string& TItemInfo::ClassName() const { return Info->StreamName; }
const std::string& TItemInfo::Caption() const { return Info->DisplayName; }
TElemCategory TItemInfo::Category() const { return Info->Category; }
int32_t TItemInfo::HelpContext() const { return Info->HelpContext; }

bool TFavoriten::Contains(const std::string& className) const {
    return std::binary_search(FNames.begin(), FNames.end(), className);
}

// lower_bound yields either the equal name or the place where the new one belongs, so the list
// stays sorted, which the binary search in Contains needs. Adding "B" to "A", "C" inserts before
// "C".
bool TFavoriten::Add(const std::string& className) {
    auto it = std::lower_bound(FNames.begin(), FNames.end(), className);
    if (it != FNames.end() && *it == className) return false;
    FNames.insert(it, className);
    return true;
}

bool TFavoriten::Remove(const std::string& className) {
    auto it = std::lower_bound(FNames.begin(), FNames.end(), className);
    if (it == FNames.end() || *it != className) return false;
    FNames.erase(it);
    return true;
}

TAvailElemTypesList TAvailElemTypesList::FromRegistry() {
    std::vector<TItemInfo> items;
    // The address of the entry is kept, not a copy, so the entries must stay in place as long as
    // the list is used.
    for (const TModulTypeInfo& info : TModulTypeRegistry::Instance().ElementTypes()) items.push_back({&info});
    return TAvailElemTypesList(std::move(items));
}

TAvailElemTypesList::TAvailElemTypesList(std::vector<TItemInfo> items) : FItems(std::move(items)) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItemInfo& a, const TItemInfo& b) { return a.Caption() < b.Caption(); });
}

std::vector<TItemInfo> TAvailElemTypesList::ForTab(int32_t tab, const TFavoriten& fav) const {
    std::vector<TItemInfo> out;
    for (const TItemInfo& it : FItems) {
        const bool take = tab == kTabAlle || (tab == kTabFavoriten ? fav.Contains(it.ClassName())
                                                                   : static_cast<int32_t>(it.Category()) == tab);
        if (take) out.push_back(it);
    }
    return out;
}

std::vector<std::string> TAvailElemTypesList::ComboBoxCaptions() const {
    std::vector<std::string> out;
    for (const TItemInfo& it : FItems) out.push_back(it.Caption());
    std::sort(out.begin(), out.end());
    out.insert(out.begin(), kComboAlle);
    return out;
}

// The order is by caption, so a class name needs a linear search. The pointer leads into FItems
// and must not be used after this list is destroyed or assigned to.
const TItemInfo* TAvailElemTypesList::Find(const std::string& className) const {
    for (const TItemInfo& it : FItems)
        if (it.ClassName() == className) return &it;
    return nullptr;
}

TPaletteColumns PaletteColumns(TShowMode mode, int32_t longestCaptionPxl, int32_t listWidthPxl) noexcept {
    int32_t w = mode == smPicture ? 0 : longestCaptionPxl + 6;
    if (mode != smText) w += 28;
    TPaletteColumns c;
    c.Width = w;
    // For a caption of 100 and a list of 300 pixels, smBoth gives width 134 and 2 columns,
    // smPicture width 28 and 10 columns. The test of w prevents a division by zero; max keeps one
    // column when the list is narrower than an item.
    c.Count = w > 0 ? std::max(1, listWidthPxl / w) : 1;
    return c;
}

int32_t PaletteItemHeight(TShowMode mode) noexcept { return mode == smText ? 13 : 26; }

namespace {
constexpr const char* kSection = "SelectElemWindow";
constexpr const char* kFavSection = "SelectElemWindowFav";
}  // namespace

void TPaletteSettings::ReadIni(const TRegIniFile& reg) {
    Left = reg.ReadInteger(kSection, "Left", Left);
    Top = reg.ReadInteger(kSection, "Top", Top);
    Width = reg.ReadInteger(kSection, "Width", Width);
    Height = reg.ReadInteger(kSection, "Height", Height);
    const int32_t mode = reg.ReadInteger(kSection, "ShowMode", 0);
    // Checked as a plain integer before the cast, so a stored 3 becomes smBoth.
    ShowMode = mode >= smBoth && mode <= smPicture ? static_cast<TShowMode>(mode) : smBoth;
    const int32_t tab = reg.ReadInteger(kSection, "TabIndex", 0);
    TabIndex = tab >= 0 && tab <= kTabFavoriten ? tab : 0;
    ToOpen = reg.ReadBool(kSection, "ToOpen", ToOpen);
    // Emptied first, else names from an earlier read would stay beside those of the section.
    Favoriten = {};
    for (const std::string& name : reg.ReadSection(kFavSection)) Favoriten.Add(name);
}

void TPaletteSettings::SaveIni(TRegIniFile& reg) const {
    reg.WriteInteger(kSection, "Left", Left);
    reg.WriteInteger(kSection, "Top", Top);
    reg.WriteInteger(kSection, "Width", Width);
    reg.WriteInteger(kSection, "Height", Height);
    reg.WriteInteger(kSection, "ShowMode", ShowMode);
    reg.WriteInteger(kSection, "TabIndex", TabIndex);
    reg.WriteBool(kSection, "ToOpen", ToOpen);
    // The loop below writes names but removes none, so without this a dropped favourite would
    // return at the next read.
    reg.EraseSection(kFavSection);
    for (const std::string& name : Favoriten.Names()) reg.WriteString(kFavSection, name, "");
}

}  // namespace korvex::views
