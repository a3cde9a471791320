/*
 * Builds the table of the tool bars and decides from it which bars stand in the dock and where.
 * The lookups hand out pointers into that one table. UpdateToolBar runs over it twice: the first
 * round stores the place of a bar it hides in Points, the second reads Points to place the bars it
 * shows, so the order of the rounds matters. Choice and Points are the layout's only state;
 * TakeIni has to fill them before an update if stored values are to count, and PutIni writes them
 * back.
 */
#include "shell/MainToolBars.h"

namespace korvex::shell {

namespace {

using K = TToolButtonKind;
using T = TToolButtonTarget;

constexpr TToolButtonInfo Menu(const char* name, const char* hint, const char* item, K kind = K::Button) {
    return {name, hint, kind, T::Menu, item, 0};
}
constexpr TToolButtonInfo Hook(const char* name, const char* hint, const char* hook, uint32_t msg = 0) {
    return {name, hint, K::Button, T::Hook, hook, msg};
}
constexpr TToolButtonInfo Child(const char* name, const char* hint, K kind = K::Button) {
    return {name, hint, kind, T::Child, "", 0};
}
constexpr TToolButtonInfo Drag(const char* name, const char* hint, const char* elClass) {
    return {name, hint, K::Drag, T::Drag, elClass, 0};
}
constexpr TToolButtonInfo Gap(const char* name) { return {name, "", K::Separator, T::None, "", 0}; }
// The unsigned 1 lets bit 31 be set as 0x80000000. `b` must stay below 32, since a larger shift is
// undefined.
constexpr uint32_t Bit(uint8_t b) { return uint32_t{1} << b; }

// No two masks share a bit, so a bit selects one bar at most; a new bar must keep this, because
// ToolBarOfBit stops at the first match. The order of the rows is also the order of hiding,
// placing and showing.
std::vector<TToolBarInfo> MakeBars() {
    // The compile button of the PLC bars downloads the active editor's block (F11).
    const TToolButtonInfo download = Menu("", "Übertragen", "ADownload");
    // `b` is a copy, so `download` itself stays unchanged. Each bar needs its own name for the
    // button, because FindToolButton returns the first match.
    auto named = [](TToolButtonInfo b, const char* name) {
        b.Name = name;
        return b;
    };
    return {
        {tbBasic, Bit(tbBasic), "BasicPageScroller", "ToolBarBasic",
         {Menu("TbProjektOeffnen", "Projekt öffnen", "MIProjektOeffnen"),
          Menu("TbAllesSpeichern", "Alles speichern (Umschalt+F2)", "MIAllesspeichern"),
          Menu("TbAnlageBearbeiten", "Anlage bearbeiten", "ANextGrafik"),
          Menu("TbElementbaum", "Elementbaum", "MIEdit"),
          Menu("TbAdressentabelle", "Adressentabelle", "MIAdressentabelle"),
          Menu("TbSpsProgramm", "SPS-Programm bearbeiten", "MIBausteinOeffnen"),
          Menu("TbSymbole", "Symbole", "TBSymboltabelle"),
          Menu("TbQuerverweise", "Querverweise", "MIQuerverweise"),
          Menu("TbSuchen", "Suchen", "MiSuchen"),
          Gap("TbBasicSep1"),
          Menu("TbStartStop", "Start / Stop", "MIStart", K::Check),
          Menu("TbLangsamer", "Langsamer", "MILangsamer"),
          Menu("TbSchneller", "Schneller", "MISchneller"),
          Gap("TbBasicSep2"),
          Menu("TbBildmitte", "In Bildmitte anzeigen", "MIFocussieren"),
          Hook("TbBezugspunkt", "Bezugspunkt festlegen", "EditorCommands", 3215),
          Hook("TbDiaOrigin", "Ecke des Bezugspunktes bestimmen", "EditorCommands"),
          Menu("TbNormaleLoeschen", "Normale löschen", "ANichtSpeicherbareLoeschen")}},
        {tbGrafik, Bit(tbGrafikAlt) | Bit(tbGrafik), "GrafikPageScroller", "ToolBarGrafik",
         {{"TbDim", "Ansicht ändern", K::DropDown, T::Menu, "TbDimClick", 0},
          Menu("TbVergroessern", "Vergrössern", "MIVergroessern"),
          Menu("TbVerkleinern", "Verkleinern", "MIVerkleinern"),
          Menu("TbNeuesElement", "Neues Element", "MINeuesElement"),
          Gap("TbGrafikSep1"),
          Drag("TbLED", "LED", "TElLED"),
          Drag("TbSchalter", "Schalter", "TElSchalter"),
          Drag("TbSchliesser", "Schließer", "TElSchliesser"),
          Drag("TbOeffner", "Öffner", "TElOeffner"),
          Drag("TbDigiAnz", "Digital-Anzeige", "TElDigiAnz"),
          Drag("TbKasten", "Kasten", "TElKastTransp"),
          Drag("TbLichttaster", "Lichttaster", "TElLichtT"),
          Drag("TbEndschalter", "Endschalter", "TElEndS")}},
        {tbSymlist, Bit(tbSymlist), "SymlistPageScroller", "ToolBarSymlist",
         {Hook("TbSymAktualisieren", "Aktualisieren", "SymbolTabelle")}},
        {tbS7, Bit(tbS7), "S7PageScroller", "ToolBarS7",
         {Child("TbAwl", "Anweisungsliste", K::Check), Child("TbFup", "Funktionsplan", K::Check),
          Child("TbKop", "Kontaktplan", K::Check)}},
        {tbDB, Bit(tbDB), "DBPageScroller", "ToolBarDB",
         {Child("TbDbAktualisieren", "Aktualisieren"), Child("TbDeklaration", "Deklarationsansicht"),
          Child("TbWatchDb", "Beobachten", K::Check)}},
        {tbAdr, Bit(tbAdr), "AdrPageScroller", "ToolBarAdr",
         {Child("TbAdrAktualisieren", "Aktualisieren"), Child("TbAdrFilterEdit", "Filter bearbeiten"),
          Child("TbAdrFilter", "Filter ein / aus", K::Check)}},
        {tbUdt, Bit(tbUdt), "UDTPageScroller", "ToolBarUdt", {}},
        {tbQuer, Bit(tbQuer), "QuerPageScroller", "ToolBarQuer", {Child("TbQuerAktualisieren", "Aktualisieren")}},
        {tbST, Bit(tbST), "STPageScroller", "ToolBarST",
         {named(download, "TbStDownload"), Child("TbWatchSt", "Baustein beobachten", K::Check)}},
        {tbFUP, Bit(tbFUP), "FUPPageScroller", "ToolBarFUP",
         {named(download, "TbFupDownload"), Child("TbWatchFup", "Baustein beobachten", K::Check),
          Child("TbFupElemente", "FUP-Elemente"), Child("TbFupUnd", "Und-Box (F2)"),
          Child("TbFupOder", "Oder-Box (F3)"), Child("TbFupBinEingang", "Bin. Eingang"),
          Child("TbFupNegieren", "Negieren (F9)"), Child("TbFupSR", "SR-FlipFlop"), Child("TbFupRS", "RS-FlipFlop")}},
        {tbKOP, Bit(tbKOP), "KOPPageScroller", "ToolBarKOP",
         {named(download, "TbKopDownload"), Child("TbWatchKop", "Baustein beobachten", K::Check),
          Child("TbKopElemente", "KOP-Elemente"), Child("TbKopSchliesser", "Schließer\r1-Abfrage"),
          Child("TbKopOeffner", "Öffner\r0-Abfrage"), Child("TbKopSpule", "Spule\rZuweisung"),
          Child("TbKopVerzweigung", "Verzweigung"), Child("TbKopVerzweigungZu", "Verzweigung schließen")}},
        {tbAWL, Bit(tbAWL), "AWLPageScroller", "ToolBarAWL",
         {named(download, "TbAwlDownload"), Child("TbWatchAwl", "Baustein beobachten", K::Check)}},
    };
}

}  // namespace

const std::vector<TToolBarInfo>& MainToolBars() {
    // Built on the first call and not changed afterwards, which keeps the pointers from
    // ToolBarOfBit and FindToolButton valid while the program runs.
    static const std::vector<TToolBarInfo> bars = MakeBars();
    return bars;
}

const TToolBarInfo* ToolBarOfBit(uint8_t bit) {
    // Tested before Bit is called, which cannot shift by 32 or more.
    if (bit > 31) return nullptr;
    for (const TToolBarInfo& b : MainToolBars())
        if (b.Mask & Bit(bit)) return &b;
    return nullptr;
}

const TToolButtonInfo* FindToolButton(std::string_view name) {
    for (const TToolBarInfo& b : MainToolBars())
        for (const TToolButtonInfo& t : b.Buttons)
            if (name == t.Name) return &t;
    return nullptr;
}

// The graphic bar is listed under its old bit 1, which ToggleChoice maps to the whole bar. The
// basic bar, tbUdt and tbST have no item, so this menu offers no way to change them.
const std::array<TToolBarMenuItem, 9>& ToolBarMenuItems() {
    static const std::array<TToolBarMenuItem, 9> items = {{
        {"&Grafikeditor", tbGrafikAlt},
        {"S&ymboltabelle", tbSymlist},
        {"&SPS-Adressen", tbAdr},
        {"S&7-Editor", tbS7},
        {"&DB-Editor", tbDB},
        {"&FUP-Ansicht", tbFUP},
        {"&KOP-Ansicht", tbKOP},
        {"&AWL-Ansicht", tbAWL},
        {"&Querverweisliste", tbQuer},
    }};
    return items;
}

// The result indexes Points and so must stay within 0 to 2. Bit 11 gives 1, bit 30 gives 2.
int32_t ToolBarGroup(uint8_t bit) {
    if (bit == 0) return 0;
    return bit >= 29 ? 2 : 1;
}

// One and the same bit must be set in all three values. A request of bit 1 with a choice of bit 11
// gives 0x2 & 0x800 = 0, although the mask of the graphic bar holds both.
bool ToolBarWanted(const TToolBarInfo& bar, uint32_t request, uint32_t choice) {
    return (request & choice & bar.Mask) != 0;
}

void TToolBarLayout::UpdateToolBar(IToolBarDock& dock, uint32_t request, bool destroying) {
    if (destroying) {
        for (const TToolBarInfo& bar : MainToolBars())
            if (bar.Bit != tbBasic && dock.BarVisible(bar.Bit)) dock.SetBarVisible(bar.Bit, false);
        return;
    }
    dock.SetAutoSize(false);
    // Hiding comes first because PlaceToolbar looks only at visible bars and starts from the point
    // stored here. When tbFUP at 300, 0 gives way to tbKOP, group 2 remembers 300, 0 and the new
    // bar starts from there. If several bars of a group go, the last in the table sets the point.
    for (const TToolBarInfo& bar : MainToolBars()) {
        if (bar.Bit == tbBasic || ToolBarWanted(bar, request, Choice) || !dock.BarVisible(bar.Bit)) continue;
        // Must come before the hiding, as RememberToolbarPos ignores a bar that is no longer
        // visible.
        RememberToolbarPos(dock, bar);
        dock.SetBarVisible(bar.Bit, false);
    }
    for (const TToolBarInfo& bar : MainToolBars()) {
        if (bar.Bit == tbBasic || !ToolBarWanted(bar, request, Choice) || dock.BarVisible(bar.Bit)) continue;
        PlaceToolbar(dock, bar);
        dock.SetBarVisible(bar.Bit, true);
    }
    dock.SetAutoSize(true);
}

bool TToolBarLayout::ChoiceAllows(uint8_t bit) const {
    const TToolBarInfo* bar = ToolBarOfBit(bit);
    return (Choice & (bar ? bar->Mask : Bit(bit))) != 0;
}

void TToolBarLayout::ToggleChoice(uint8_t bit) {
    if (bit > 31) return;
    // The graphic bar answers to its old bit 1 and to 11, which a stored choice has in place
    // of 1: its item takes both away, and gives the bar's own bit back.
    const TToolBarInfo* bar = ToolBarOfBit(bit);
    if (!bar) {
        Choice ^= Bit(bit);
        return;
    }
    // From a Choice of 0x802 the graphic item leaves 0; the next click on it gives 0x800.
    if (ChoiceAllows(bit))
        Choice &= ~bar->Mask;
    else
        Choice |= Bit(bar->Bit);
}

void TToolBarLayout::PlaceToolbar(IToolBarDock& dock, const TToolBarInfo& bar) {
    // A reference: the moves below change the stored point, so the group's next bar starts its
    // search from there.
    TBarPoint& p = Points[static_cast<size_t>(ToolBarGroup(bar.Bit))];
    // A pass moves the point once at most. With the point at 0, 0 and two bars on Top 0, one at
    // Left 0 with Width 200 and one at Left 201 with Width 100, the first pass probes x 11 and
    // sets X to 201; the second probes x 212 and sets X to 302.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TToolBarInfo& other : MainToolBars()) {
            if (other.Bit == bar.Bit || !dock.BarVisible(other.Bit)) continue;
            const TRect r = dock.BarRect(other.Bit);
            // The probe lies 11 to the right of the point, so a bar beginning up to 11 further
            // right still counts as lying there.
            if (r.Contains(p.X + 11, p.Y)) {
                p.X = r.Left + r.Width + 1;
                break;
            }
        }
    }
    dock.MoveBar(bar.Bit, p.X, p.Y);
}

void TToolBarLayout::RememberToolbarPos(const IToolBarDock& dock, const TToolBarInfo& bar) {
    if (!dock.BarVisible(bar.Bit)) return;
    const TRect r = dock.BarRect(bar.Bit);
    Points[static_cast<size_t>(ToolBarGroup(bar.Bit))] = {r.Left, r.Top};
}

void TToolBarLayout::TakeIni(const TMainWindowIni& ini) {
    Choice = ini.Toolbars;
    Points = {TBarPoint{ini.Toolbar1X, ini.Toolbar1Y}, TBarPoint{ini.Toolbar2X, ini.Toolbar2Y},
              TBarPoint{ini.Toolbar3X, ini.Toolbar3Y}};
}

// The index order has to match TakeIni, or the groups would exchange their places on the next
// load.
void TToolBarLayout::PutIni(TMainWindowIni& ini) const {
    ini.Toolbars = Choice;
    ini.Toolbar1X = Points[0].X;
    ini.Toolbar1Y = Points[0].Y;
    ini.Toolbar2X = Points[1].X;
    ini.Toolbar2Y = Points[1].Y;
    ini.Toolbar3X = Points[2].X;
    ini.Toolbar3Y = Points[2].Y;
}

}  // namespace korvex::shell
