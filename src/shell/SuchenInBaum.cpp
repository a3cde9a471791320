/*
 * Finds a text in the plant's elements, the symbol table and the program's blocks, and replaces it
 * in the same pass when asked to. MakeSearchRequest turns what was typed into the request that
 * SearchElements, SearchSymbols and SearchBlocks share; each appends its hits, a line of text with
 * a location, and none clears the list first. Only SearchBlocks looks at the search area, so
 * whether elements and symbols are searched is the caller's decision. One table ties areas and
 * options to their settings keys, and a small history keeps the texts used before.
 */
#include "shell/SuchenInBaum.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Settings.h"
#include "core/AsciiText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "macros/OperandText.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/UnDo.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"
#include "shell/EditorCommands.h"
#include "signals/IntfSearch.h"
#include "symbols/SymList.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"
#include "core/MsgDlgTypes.h"

namespace korvex::shell {

namespace {

// Renaming the section or a key below makes choices saved earlier fall back to their defaults.
constexpr const char* kSection = "SearchOptions";

// One row per saved switch, used for the defaults, the reading and the writing alike. A row with
// Area set is a field of the search area, and its Option is then a filler that must not be read; a
// row with a null Area is a bit of the option set.
struct TStored {
    const char* Key;
    bool TSuchBereich::*Area;  // or an option
    TSuchOption Option;
    bool Default;
};

// In the order they are written.
const TStored kStored[] = {
    {"InResults", &TSuchBereich::InErgebnissen, soMatchCase, false},
    {"InElements", &TSuchBereich::InElementen, soMatchCase, true},
    {"WithChilds", &TSuchBereich::MitKindern, soMatchCase, true},
    {"InCodeBlocks", &TSuchBereich::InCodeBausteinen, soMatchCase, false},
    {"InDeklaration", &TSuchBereich::InDeklaration, soMatchCase, true},
    {"InCode", &TSuchBereich::ImCode, soMatchCase, true},
    {"InDataBlocks", &TSuchBereich::InDatenBausteinen, soMatchCase, false},
    {"InDataTypes", &TSuchBereich::InUDTs, soMatchCase, false},
    {"InSymbolTabelle", &TSuchBereich::InSymbolTabelle, soMatchCase, false},
    {"MatchCase", nullptr, soMatchCase, false},
    {"WholeWord", nullptr, soWholeWord, false},
    {"ImNamen", nullptr, soImNamen, true},
    {"ImTyp", nullptr, soImTyp, false},
    {"ImIntfPanel", nullptr, soImIntfPanel, true},
    {"ImScript", nullptr, soImScript, true},
    {"Entferne_XY", nullptr, soEntferne_XY, true},
    {"Replace", nullptr, soReplace, false},
    {"ReplaceAll", nullptr, soReplaceAll, true},
    {"NoElemDoubles", nullptr, soNoElemDoubles, false},
    {"Kommentare", nullptr, soKommentare, true},
    {"NurAbsolut", nullptr, soNurAbsolut, false},
    {"NurSymbole", nullptr, soNurSymbole, false},
    {"ReplaceOnErr", nullptr, soReplaceOnErr, true},
    {"InputsOnly", nullptr, soInputsOnly, false},
    {"OutputsOnly", nullptr, soOutputsOnly, false},
    {"ErrorsOnly", nullptr, soErrorsOnly, false},
};

// Translates only the two switches that decide how a text matches. Replace and comment flags are
// added by the callers, because the condition for replacing differs from place to place.
TZqFindOptions MatchOptions(TSuchOptions o) {
    TZqFindOptions m = 0;
    if (Has(o, soMatchCase)) m |= FindOpt(foMatchCase);
    if (Has(o, soWholeWord)) m |= FindOpt(foWholeWord);
    return m;
}

// The name with every match replaced; the "_xy" suffix dropped with soEntferne_XY.
std::string ReplacedName(const std::string& name, const TSearchRequest& r) {
    // Example: "Pumpe" found in "Pumpe_12" at pos 1 and replaced by "Ventil" gives "Ventil_12",
    // and soEntferne_XY then leaves "Ventil".
    std::string out = name;
    const TZqFindOptions m = MatchOptions(r.Options);
    int32_t pos = 0;  // 1-based, 0 none
    if (Has(r.Options, soWholeWord)) {
        // With whole word a match stands for the entire name, so nothing of the old name is kept.
        if (SearchMatch(r.Text, out, m, pos)) out = r.Replace;
    } else if (!r.Text.empty()) {
        // An empty search text would have no length to replace or advance by, so it skips the
        // loop.
        size_t from = 0;
        while (from < out.size() && SearchMatch(r.Text, std::string_view(out).substr(from), m, pos)) {
            // pos counts from 1 within the part that starts at from: with from 6 and pos 1 the
            // match lies at index 6.
            const size_t at = from + static_cast<size_t>(pos - 1);
            out.replace(at, r.Text.size(), r.Replace);
            // Continues behind the inserted text. Replacing "A" by "AA" would otherwise match its
            // own result again and never end.
            from = at + r.Replace.size();
        }
    }
    if (Has(r.Options, soEntferne_XY)) {
        // Only the last underscore counts, and only digits may follow it, at least one:
        // "Band_3_12" becomes "Band_3", while "Band_" and "Band_a1" stay as they are.
        const size_t us = out.rfind('_');
        if (us != std::string::npos && us + 1 < out.size() &&
            std::all_of(out.begin() + static_cast<std::ptrdiff_t>(us) + 1, out.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            out.erase(us);
    }
    return out;
}

// Searches one element in its name, its type, its signals and its script, each under its own
// option. Replacing reaches the name and the signals; type and script are only reported.
void SearchOne(TEl& el, const TSearchRequest& r, std::vector<TSearchHit>& hits) {
    const TZqFindOptions m = MatchOptions(r.Options);
    // An empty replacement turns the run into a plain search, so names and signals cannot be
    // emptied by it.
    const bool replacing = Has(r.Options, soReplace) && !r.Replace.empty();
    int32_t pos = 0;
    auto hit = [&](const std::string& what, std::shared_ptr<TLocation> loc) {
        // The element's name is read when the hit is added. Since the name is handled first, the
        // hits after it are told under the name the element has by then.
        hits.push_back({el.GetElName() + " : " + what, std::move(loc)});
    };
    if (Has(r.Options, soImNamen) && SearchMatch(r.Text, el.GetElName(), m, pos)) {
        // The origin element is reported as a hit but keeps its name.
        if (replacing && &el != Ursprung()) {
            const std::string name = ReplacedName(el.GetElName(), r);
            if (name != el.GetElName()) el.SetEdiElName(name);
        }
        hit("Name", std::make_shared<TLocationModul>(&el));
    }
    if (Has(r.Options, soImTyp) && SearchMatch(r.Text, el.EdiElemName(), m, pos))
        hit("Typ " + el.EdiElemName(), std::make_shared<TLocationModul>(&el));
    if (Has(r.Options, soImIntfPanel) && el.FIntfInfos.Count() > 0) {
        // The signal search fills a list of its own, so that its locations can be given the
        // element's name and the "Signal" prefix before they join the common hits.
        TLocationList found;
        TIntfSearchRequest s;
        s.Text = r.Text;
        s.Adrs = r.Adrs;
        s.Replace = r.Replace;
        s.MatchOptions = m;
        s.Replacing = replacing;
        s.ReplaceAll = Has(r.Options, soReplaceAll);
        s.ReplaceOnErr = Has(r.Options, soReplaceOnErr);
        s.InputsOnly = Has(r.Options, soInputsOnly);
        s.OutputsOnly = Has(r.Options, soOutputsOnly);
        s.ErrorsOnly = Has(r.Options, soErrorsOnly);
        s.NurAbsolut = Has(r.Options, soNurAbsolut);
        s.NurSymbole = Has(r.Options, soNurSymbole);
        s.LocationList = &found;
        s.UnDoColl = el.UnDoEditColl();
        SearchReplace(el.FIntfInfos, s);
        for (auto& loc : found) hit("Signal " + loc->Description(), loc);
    }
    if (auto* st = korvex::StatikOf(&el); st && Has(r.Options, soImScript)) {
        const auto& lines = st->GetScript();
        for (size_t i = 0; i < lines.size(); ++i)
            if (SearchMatch(r.Text, lines[i], m, pos))
                hit("Script " + std::to_string(i + 1) + ": " + lines[i],
                    std::make_shared<TLocationScript>(static_cast<int32_t>(i), 0, &el));
    }
}

}  // namespace

TSuchOptions DefaultSearchOptions() {
    TSuchOptions o = 0;
    for (const TStored& s : kStored)
        if (!s.Area && s.Default) o |= Opt(s.Option);
    // The declaration switch is saved as a field of the area, so the loop passes over it and its
    // option bit has to be added by hand.
    return o | Opt(soInDeklaration);
}

// Overwrites both arguments: the options start from 0 and each area in the table takes its saved
// value, or the table's default when none is saved.
void ReadSearchOptions(TSuchBereich& area, TSuchOptions& options) {
    TRegIniFile& reg = GetRegIniFile();
    options = 0;
    for (const TStored& s : kStored) {
        const bool v = reg.ReadBool(kSection, s.Key, s.Default);
        if (s.Area)
            area.*s.Area = v;
        else if (v)
            options |= Opt(s.Option);
    }
    // The switch exists twice, as area field and as option bit. The field is the one that is
    // saved, and the bit follows it here.
    if (area.InDeklaration) options |= Opt(soInDeklaration);
}

// soInDeklaration has no row of its own: a caller that changes only the bit will not find the
// change again after the next read, as the area field is what gets written.
void WriteSearchOptions(const TSuchBereich& area, TSuchOptions options) {
    TRegIniFile& reg = GetRegIniFile();
    for (const TStored& s : kStored) reg.WriteBool(kSection, s.Key, s.Area ? area.*s.Area : Has(options, s.Option));
}

// Inputs, outputs and errors are properties of an element's signals. With one of these filters
// set, the places that have no such property are switched off. Both arguments are changed in
// place, so a caller that wants to keep the user's choices has to save them before.
void ApplyIoFilter(TSuchBereich& area, TSuchOptions& options) {
    if (!(Has(options, soInputsOnly) || Has(options, soOutputsOnly) || Has(options, soErrorsOnly))) return;
    area.InDeklaration = area.InDatenBausteinen = area.InUDTs = area.InSymbolTabelle = false;
    options &= ~(Opt(soImNamen) | Opt(soImTyp) | Opt(soKommentare));
}

// The newest text stands first and occurs once: using "B" with "A", "B", "C" in the list gives
// "B", "A", "C". The length is cut in Save, not here.
void TSearchHistory::Use(const std::string& text) {
    std::erase(FItems, text);
    FItems.insert(FItems.begin(), text);
}

// Replaces the current entries. Lines may end in LF or CRLF, the last one may lack its end, empty
// lines are dropped, and of equal lines the first keeps its place, which preserves the
// newest-first order.
void TSearchHistory::Load(const std::filesystem::path& file) {
    FItems.clear();
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(file, {64 * 1024, "a search history"});
    } catch (const platform::PlatformError&) {
        return;  // a missing or unreadable history starts empty
    }
    size_t at = 0;
    // More entries are accepted than Save keeps, yet a long file cannot make the list grow without
    // bound.
    while (at < bytes.size() && FItems.size() < 10 * MaxEntries) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::find(FItems.begin(), FItems.end(), line) == FItems.end()) FItems.push_back(line);
        // Steps over the line feed. After a last line without one, at lies beyond the end and the
        // loop stops.
        at = end + 1;
    }
}

void TSearchHistory::Save(const std::filesystem::path& file) {
    // Cuts the list in memory too, from the end, where the texts used longest ago stand.
    if (FItems.size() > MaxEntries) FItems.resize(MaxEntries);
    std::string bytes;
    for (const std::string& s : FItems) bytes += s + "\r\n";
    platform::SaveFileIfChanged(file, bytes);
}

// Gives an empty path while no projects folder is set, so callers have to test for it before they
// use the path.
std::filesystem::path SearchHistoryFile(const char* name) {
    const std::string dir = GetRegIniFile().ReadString("MainWindow", "ProjectsDirV50", "");
    return dir.empty() ? std::filesystem::path() : std::filesystem::path(dir) / name;
}

TSearchRequest MakeSearchRequest(const std::string& typed, const std::string& replace, TSuchOptions options) {
    TSearchRequest r;
    // Without match case the text is put in upper case once here, and the searches take it from
    // the request in that form. The operand below is read from the text as typed.
    r.Text = Has(options, soMatchCase) ? typed : UpperAscii(typed);
    r.Replace = replace;
    r.Options = options;
    try {
        const TAdrs a = StrToAdrs(typed);
        // An address equal to the empty one is not taken over, so the request then searches by
        // text alone.
        if (!SameAdrs(a, TAdrs{})) r.Adrs = a;
    } catch (const EMakroException&) {
        r.Adrs = TAdrs{};  // no operand: the text search alone
    }
    return r;
}

void SearchElements(TEl* start, bool mitKindern, const TSearchRequest& request, std::vector<TSearchHit>& hits) {
    if (!start) return;
    // The elements are collected before the first is searched, so that renaming one during the run
    // does not disturb the walk. An element that is not a TElStatik is searched alone, even with
    // mitKindern.
    std::vector<TEl*> walk;
    if (auto* st = korvex::StatikOf(start); st && mitKindern) {
        std::vector<TElStatik*> subtree;
        st->CollectSubtree(subtree);
        walk.assign(subtree.begin(), subtree.end());
    } else {
        walk.push_back(start);
    }
    const bool replacing = Has(request.Options, soReplace) || Has(request.Options, soReplaceAll);
    auto run = [&] {
        for (TEl* el : walk) SearchOne(*el, request, hits);
    };
    if (replacing) {
        RecordedPerElement(walk, run);
        AnlageGlob().FModified = true;
    } else {
        run();
    }
}

void SearchSymbols(const TSearchRequest& request, std::vector<TSearchHit>& hits) {
    TVarSearch search;
    search.SearchText = request.Text;
    search.ReplaceText = request.Replace;
    search.Options = MatchOptions(request.Options);
    // Needs the replacement text as well: with an empty one the symbols are only searched.
    if (Has(request.Options, soReplace) && !request.Replace.empty()) search.Options |= FindOpt(foReplace);
    if (Has(request.Options, soReplaceAll)) search.Options |= FindOpt(foReplaceAll);
    if (Has(request.Options, soKommentare)) search.Options |= FindOpt(foKommentare);
    // The question is left to the place where the match lies, which puts it to the user in its own
    // way.
    search.Ask = [](const std::string& question, const std::shared_ptr<TLocation>& place) {
        return place->DialogResult(question, mrAll);
    };
    TSymList& list = GlobalSymList();
    // Row by row, so that each place is told by its symbol; the empty search afterwards
    // only marks the table's index for renewal (replaced symbols).
    for (int32_t i = 0; i < list.Count(); ++i) {
        TVarInfo* row = list.Data(i);
        if (!row) continue;
        // All rows add to one list, so the hits of this row are those from here on.
        const size_t before = search.Found.size();
        row->Search(search);
        for (size_t k = before; k < search.Found.size(); ++k) {
            const auto* at = dynamic_cast<const TLocationSymList*>(search.Found[k].get());
            hits.push_back({"Symboltabelle : " + row->FSymStr() + (at && at->FFieldNum == 4 ? " (Kommentar)" : ""),
                            search.Found[k]});
        }
    }
    // A plain search must not mark the table as modified, nor must a replacement that found
    // nothing.
    if ((search.Options & FindOpt(foReplace)) && !search.Found.empty()) {
        TVarSearch none;
        list.DataSet().Search(none);
        list.SetModified(true);
    }
}

namespace {

// Leaves foReplace out on purpose: whether a block may be changed is decided by the callers, in
// SearchBlocks anew for each one.
TSearchDaten BlockSearchData(const TSearchRequest& request) {
    TSearchDaten data;
    data.text = request.Text;
    data.Replace = request.Replace;
    data.FindOptions = MatchOptions(request.Options);
    if (Has(request.Options, soKommentare)) data.FindOptions |= FindOpt(foKommentare);
    if (Has(request.Options, soReplaceAll)) data.FindOptions |= FindOpt(foReplaceAll);
    return data;
}

// The location list grows over all blocks searched with the same data. With 3 entries before a
// block and 5 after it, from is 3 and entries 3 and 4 belong to this block; starting at 0 would
// report earlier hits again under the wrong name.
void TakeBlockHits(const std::string& name, const TSearchDaten& data, size_t from, std::vector<TSearchHit>& hits) {
    for (size_t k = from; k < data.LocationList.size(); ++k)
        hits.push_back({name + " : " + data.LocationList[k]->Description(), data.LocationList[k]});
}

// The declarations of the loaded user-defined types.
void SearchUdts(const TSearchRequest& request, std::vector<TSearchHit>& hits) {
    TSearchDaten data = BlockSearchData(request);
    if (Has(request.Options, soReplace) && !request.Replace.empty()) data.FindOptions |= FindOpt(foReplace);
    TUdtList& udts = UdtList();
    for (int32_t i = 0; i < udts.Count(); ++i) {
        TUdt* udt = udts.Item(i);
        if (!udt || !udt->DekloB()) continue;
        const size_t before = data.LocationList.size();
        // The place records the type's index in the list as its number.
        Search(*udt->DekloB(), data, TBauLocInfo{udt->UdtName(), static_cast<uint8_t>(UDTOpt), i, {}});
        TakeBlockHits(udt->UdtName(), data, before, hits);
    }
}

// The structured-text blocks ("*.ST"): their lines are searched as text. With a replacement
// the block's file is written again; a block open in its editor is searched and replaced in
// the editor's text, which the editor's save writes.
void SearchStBlocks(const std::vector<std::filesystem::path>& files, TSearchDaten& data, bool replacing,
                    std::vector<TSearchHit>& hits) {
    auto* editors = korvex::blocks::BlockEditors();
    // The data comes from the loop over the other blocks and still carries the replace flag of the
    // last one, so it is set afresh.
    data.FindOptions &= ~FindOpt(foReplace);
    if (replacing) data.FindOptions |= FindOpt(foReplace);
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        // Without editors, or with the block not open, the index is -1 and the file is searched
        // instead. The same happens when the editor does not take the search.
        const int32_t open = editors ? editors->IndexOfBau(name, FCSOpt, 0) : -1;
        const size_t before = data.LocationList.size();
        if (open >= 0 && editors->SearchOpenText(open, data)) {
            TakeBlockHits(name, data, before, hits);
            continue;
        }
        TSTBau bau;
        try {
            bau.LoadCodeFromFile(file.string());
        } catch (const std::exception&) {
            continue;  // a file that cannot be read is left out of the search, as the blocks are
        }
        bau.Search(data);
        if (bau.FBauModified) bau.SaveToFileAs(file.filename().string());
        TakeBlockHits(name, data, before, hits);
    }
}

}  // namespace

void SearchBlocks(const std::filesystem::path& folder, const TSuchBereich& area, const TSearchRequest& request,
                  std::vector<TSearchHit>& hits) {
    // Declarations and code are parts of a code block, so neither counts while code blocks as a
    // whole are switched off.
    const bool dekla = area.InCodeBausteinen && area.InDeklaration;
    const bool netze = area.InCodeBausteinen && area.ImCode;
    const bool code = dekla || netze;
    // Comes before the early return, since the loaded types need neither the project folder nor
    // the program.
    if (area.InUDTs) SearchUdts(request, hits);
    if ((!code && !area.InDatenBausteinen) || folder.empty() || !SPSProg()) return;
    std::vector<std::filesystem::path> files, stFiles;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (SameTextAscii(entry.path().extension().string(), ".S7")) files.push_back(entry.path());
        if (SameTextAscii(entry.path().extension().string(), ".ST")) stFiles.push_back(entry.path());
    }
    // A directory is walked in no particular order; sorting keeps the order of the hits the same
    // from one search to the next.
    std::sort(files.begin(), files.end());
    std::sort(stFiles.begin(), stFiles.end());
    TSearchDaten data = BlockSearchData(request);
    const bool replacing = Has(request.Options, soReplace) && !request.Replace.empty();
    for (const auto& file : files) {
        TOpt kind = O__Opt;
        int16_t nr = 0;
        FileNameToBauTypNr(file.filename().string(), kind, nr);
        const bool isCode = kind == OB_Opt || kind == FB_Opt || kind == FC_Opt;
        // Code blocks pass when their declarations or their code are wanted, data blocks only with
        // their own switch, and files of another kind not at all.
        if (!(isCode ? code : kind == DB_Opt && area.InDatenBausteinen)) continue;
        const std::string name = file.stem().string();
        korvex::blocks::TBausteinRef ref;
        try {
            ref = SPSProg()->GiveBaustein(name);
        } catch (const EMakroException&) {
            continue;  // a file whose block cannot be read is left out of the search
        }
        // A block open in its editor is searched there, so that the editor keeps what was
        // replaced and its save writes it.
        if (isCode && ref.Code)
            if (auto& open = korvex::blocks::CodeBlockServices().GiveOpenBau; open)
                if (TCustomBaustein* shown = open(kind, static_cast<uint16_t>(nr))) ref.Code = shown;
        // Stays null when the block or its declaration is missing; the declaration search is then
        // skipped.
        TS7DeklaB* deklaB = isCode ? (ref.Code ? ref.Code->FDeklaB : nullptr) : (ref.Db ? ref.Db->DekloB() : nullptr);
        // An instance data block takes its structure from its function block, so it is searched
        // but not changed. The flag is cleared in each round, otherwise the setting of the block
        // before would still hold.
        const bool instance = ref.Db && ref.Db->IsInstanzDB();
        data.FindOptions &= ~FindOpt(foReplace);
        if (replacing && !instance) data.FindOptions |= FindOpt(foReplace);
        const size_t before = data.LocationList.size();
        // The declaration switch applies to code blocks only. For a data block the declaration is
        // what there is to search, so it is searched regardless.
        if (deklaB && (!isCode || dekla)) Search(*deklaB, data, TBauLocInfo{name, static_cast<uint8_t>(kind), nr, {}});
        if (isCode && netze && ref.Code) ref.Code->Search(data);
        TakeBlockHits(name, data, before, hits);
    }
    // Structured-text files are searched as a whole and count as code: with declarations alone
    // selected they are left out.
    if (netze) SearchStBlocks(stFiles, data, replacing, hits);
}

std::string SearchResultText(size_t hits, TSuchOptions options) {
    // Asked first, so a replacement that met nothing also reads "Nichts gefunden" rather than
    // naming 0 replacements.
    if (hits == 0) return "Nichts gefunden";
    return std::to_string(hits) + (Has(options, soReplace) ? " Ersetzungen vorgenommen" : " Vorkommen gefunden");
}

}  // namespace korvex::shell
