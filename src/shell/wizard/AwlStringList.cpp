/*
 * Builds STL source text as a list of entries, from single load and transfer pairs up to whole
 * block headers and segment networks. Callers add a header first, then networks, then
 * END_FUNCTION; Text joins the entries for the file and SplitLines cuts that same text into plain
 * lines for the importer. The variant fixed at construction selects German or English header texts
 * and the operand letters. Names are inserted as they come, so the caller has to check them
 * beforehand. The segment networks need a segment list that has already been filled and rounded to
 * its access width.
 */
#include "shell/wizard/AwlStringList.h"

#include <cstdio>

#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "core/TextUtils.h"
#include "plc/types/LetterSet.h"
#include "symbols/SymUdt.h"

namespace korvex::wizard {

namespace {
// Separates the lines inside one entry. Text puts one more behind the entry, so an entry that
// already ends in a line break is followed by an empty line.
const char* const Crlf = "\r\n";

// A label: the letter and the index left-aligned in three characters ("l0  ").
std::string Label(char letter, int32_t index) {
    std::string n = std::to_string(index);
    // Index 12 gives "l12 ", which keeps the colons in one column up to 999. A longer index is
    // kept whole, but STL labels have room for four characters.
    if (n.size() < 3) n.resize(3, ' ');
    return std::string(1, letter) + n;
}
}  // namespace

// Read at the moment a list is built, as the default argument of its constructor. A later change
// of language or letter set does not reach that list.
TAwlVariant TAwlVariant::Current() { return {::UiLanguage.load() == 1, IecLetters()}; }

std::string Sfc20Text(const std::string& source, const std::string& retVal, const std::string& target) {
    return std::string("CALL SFC  20 (") + Crlf + "SRCBLK  := " + source + "," + Crlf + "RET_VAL := " + retVal + "," +
           Crlf + "DSTBLK  := " + target + ");" + Crlf;
}

std::string BitTransfer(const std::string& a, const std::string& b) { return "U " + a + ";" + Crlf + "= " + b + ";" + Crlf; }

std::string WordTransfer(const std::string& a, const std::string& b) { return "L " + a + ";" + Crlf + "T " + b + ";" + Crlf; }

// The result is used as a divisor here and in the rounding of segment rows, so no case may return
// 0.
int32_t AccessWidth(TRecAlignment minSize) {
    switch (minSize) {
        case alByte: return 1;
        case alWord: return 2;
        default: return 4;
    }
}

// Has to stay in step with AccessWidth: the loop of FC_Q advances by the width, while the letter
// decides how many bytes one access moves.
std::string AccessLetter(TRecAlignment minSize) {
    switch (minSize) {
        case alByte: return "B";
        case alWord: return "W";
        case alDWord: return "D";
        default: return "";
    }
}

std::string TAwlStringList::Text() const {
    std::string out;
    for (const std::string& l : Lines) out += l + Crlf;
    return out;
}

// Goes through Text instead of returning Lines, because one entry can hold several lines, as an
// SFC 20 call does.
std::vector<std::string> TAwlStringList::SplitLines() const { return SplitTextLines(Text()); }

void TAwlStringList::AddEmtyNetwork() {
    Add("NETWORK");
    Add("TITLE=");
    Add("");
}

// The raw text becomes one entry however many lines it has. No empty entry follows, so a gap to
// the next network must come from a line break at the end of raw.
void TAwlStringList::AddNetwork(const std::string& title, const std::string& raw) {
    Add("NETWORK");
    Add("TITLE=" + title);
    Add(raw);
}

void TAwlStringList::AddCallFcNetzwerk(const std::string& fcSymbol, const std::string& title) {
    Add("NETWORK");
    Add("TITLE=" + title);
    // The symbol is written as passed in; a caller that needs quotes around it must supply them.
    Add("CALL " + fcSymbol + ";");
    Add("");
}

void TAwlStringList::AddSfc20Netzwerk(const std::string& source, const std::string& retVal, const std::string& target,
                                      const std::string& title) {
    Add("NETWORK");
    Add("TITLE=" + title);
    Add(Sfc20Text(source, retVal, target));
}

// The pair leaves out its last line break because Text adds it. The search looks at the start of
// an entry, so an END_FUNCTION further down in a multi-line entry is not found.
void TAwlStringList::AddLoadTrans(const std::string& source, const std::string& target) {
    std::string text = "L " + source + ";" + Crlf + "T " + target + ";";
    for (std::size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].rfind("END_FUNCTION", 0) == 0) {
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(text));
            // Leaving here matters: the text has been moved into the list, and only the first
            // END_FUNCTION gets the pair.
            return;
        }
    Lines.insert(Lines.begin(), std::move(text));
}

void TAwlStringList::Replace(const std::string& search, const std::string& replacement) {
    // An empty search text would be found at the same place again and again without moving
    // forward, so the loop below would not end.
    if (search.empty() || search == replacement) return;
    for (std::string& l : Lines) {
        std::string out;
        std::size_t from = 0;
        // The search resumes behind the match in the old text, not in the new one. Replacing "a"
        // by "aa" in "aba" gives "aabaa" and stops.
        for (std::size_t at; (at = l.find(search, from)) != std::string::npos; from = at + search.size())
            out += l.substr(from, at - from) + replacement;
        l = out + l.substr(from);
    }
}

void TAwlStringList::END_FUNCTION() {
    Add("END_FUNCTION");
    Add("");
}

std::string TAwlStringList::Head(const std::string& symbol) const {
    std::string s = symbol;
    // Quoted and bare symbols give the same header line. The length test keeps a lone quote from
    // counting as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return "FUNCTION \"" + s + "\" : VOID";
}

void TAwlStringList::AddFcQHeader(const std::string& symbol) {
    Add(Head(symbol));
    if (V.German) {
        Add("TITLE = Vorbelegungen (z.B. Motorschutzschalter)");
        Add("NAME : FC_Q");
    } else {
        Add("TITLE = Defaults (e.g. motor protection switches)");
    }
    Add("AUTHOR : VENDRAKE");
    Add("VERSION : 1.0");
    Add("");
    Add("VAR_TEMP");
    // Count holds the remaining passes of the loops that AddFcQSegmentNetwork writes, so its name
    // must match the #Count used there.
    Add(V.German ? "  Count : DINT ;\t// Schleifenzähler" : "  Count : DINT ;\t// loop counter");
    Add("END_VAR");
    Add("BEGIN");
}

// The texts in which the headers differ, German and English: the title, the note on the
// call, the third line (the name on the simulation side, the TCP note on the PLC side).
struct THeadTexts {
    // In the paired texts index 0 is German and index 1 English. The tables below fill the fields
    // by position, so a new field needs its place in each of them.
    const char* Title[2];
    const char* Call[2];
    const char* Third[2];
    // This name and the two Dummy fields are read only for headers with a generated-by line; the
    // simulation tables leave them empty.
    const char* Name;
    const char* Dummy[2];
    // Number of blanks written behind the DummyBit declaration; it has no effect on the
    // declaration itself.
    std::size_t DummyBitBlanks;
};

namespace {
const THeadTexts ZqPae{{"TITLE = Sammeln der Eingänge und FU-Rückmeldungen", "TITLE = Collect Inputs and FI Feedbacks"},
                       {"//Diese FC sollte in Korvex im OB2 aufgerufen werden.", "//This FC should be called in Korvex OB2."},
                       {"NAME : ZQ_PAE", "NAME : ZQ_PII"}, "", {"", ""}, 0};
const THeadTexts ZqPaa{{"TITLE = Verteilen der Ausgänge und FU-Ansteuerungen", "TITLE = Distribute Outputs and FI Orders"},
                       {"//Diese FC sollte in Korvex im OB3 aufgerufen werden.", "//This FC should be called in Korvex OB3."},
                       {"NAME : ZQ_PAA", "NAME : FC_PIQ"}, "", {"", ""}, 0};
const THeadTexts PlcIn{{"TITLE = PAE und FU-Rückmeldungen verteilen", "TITLE = Distribute Process Image Inputs and FI Feedbacks"},
                       {"//MPI: Muss im ersten NW vom OB1 in der SPS aufgerufen werden.", "//MPI: Has to be called in first NW of OB1 in PLC."},
                       {"//TCP: Wird als Parameter für FB \"ZQ_TCP_COMM\" verwendet.", "//TCP: Is used as parameter of FB \"ZQ_TCP_COMM\"."},
                       "NAME : F_ZQ_PLC",
                       {"  Dummy    : INT;  // Wenn die Ziele in der SPS nicht bekannt sind",
                        "  Dummy    : INT;  // used, if destinations in PLC are unknown"},
                       48};
const THeadTexts PlcOut{{"TITLE = PAA und FU-Ansteuerungen sammeln", "TITLE = Collect Process Image Outputs and FI Orders"},
                        {"//MPI: Muss im letzten NW vom OB1 in der SPS aufgerufen werden.", "//MPI: Has to be called in last NW of OB1 in PLC."},
                        {"//TCP: Wird als Parameter für FB \"ZQ_TCP_COMM\" verwendet.", "//TCP: Is used as parameter of FB \"ZQ_TCP_COMM\"."},
                        "NAME : F_PLC_ZQ",
                        {"  Dummy    : INT;  // Wenn die Quelle in der SPS nicht bekannt sind",
                         "  Dummy    : INT;  // used, if sources in PLC are unknown"},
                        49};
}  // namespace

// The simulation side's header: title, call note, name; the PLC side's: title, MPI and TCP
// notes, the generated-by line, name, and the Dummy variables.
void TAwlStringList::AddHeader(const std::string& symbol, const THeadTexts& t, const std::string* generatedBy) {
    // One index picks the language for the title, call note, third line and Dummy text, so they
    // cannot mix.
    const int l = V.German ? 0 : 1;
    Add(Head(symbol));
    Add(t.Title[l]);
    Add(t.Call[l]);
    Add(t.Third[l]);
    // A non-null line marks the PLC side: it switches on the name line here and the Dummy
    // variables further down.
    if (generatedBy) {
        Add(*generatedBy);
        Add(t.Name);
    }
    Add("AUTHOR : VENDRAKE");
    Add("VERSION : 1.0");
    Add("");
    Add("VAR_TEMP");
    if (generatedBy) {
        Add(V.German ? "  RetVal   : INT;  // Rückgabewert der SFC20 BlkMove" : "  RetVal   : INT;  // return value of SFC20 BlkMove");
        // Dummy and DummyBit stand in for the PLC operand in transfer networks whose grid row
        // names none, so their names must match the ones used there.
        Add(t.Dummy[l]);
        Add("  DummyBit : BOOL;" + std::string(t.DummyBitBlanks, ' '));
    } else {
        Add(V.German ? "  RetVal : INT;  // Rückgabewert der SFC20 BlkMove" : "  RetVal : INT;  // return value of SFC20 BlkMove");
    }
    Add("END_VAR");
    Add("");
    Add("BEGIN");
    Add("");
}

void TAwlStringList::AddZqPaeHeader(const std::string& symbol) { AddHeader(symbol, ZqPae, nullptr); }
void TAwlStringList::AddZqPaaHeader(const std::string& symbol) { AddHeader(symbol, ZqPaa, nullptr); }
void TAwlStringList::AddPlcInputHeader(const std::string& symbol, const std::string& generatedBy) {
    AddHeader(symbol, PlcIn, &generatedBy);
}
void TAwlStringList::AddPlcOutputHeader(const std::string& symbol, const std::string& generatedBy) {
    AddHeader(symbol, PlcOut, &generatedBy);
}

void TAwlStringList::AddFcQSegmentNetwork(const std::string& dbQ, const std::string& dbZq, int32_t index,
                                          const TSymUdtSegment& segment, const TAlignOrder& profile, int32_t dbStart) {
    const int32_t width = AccessWidth(profile.FMinSize);
    const std::string letter = AccessLetter(profile.FMinSize);
    const int32_t size = segment.EndByte - segment.StartByte + 1;
    // The division drops a remainder, so the segment length must be a multiple of the width. Bytes
    // 0 to 7 with double words give 8 / 4 = 2 passes.
    const int32_t count = size / width;
    const std::string idx = std::to_string(index);
    Add("NETWORK");
    Add("TITLE =PAE ODER Vorbelegungen -> DB (->SPS)");
    Add("");
    Add("//Über das PAE werden die Vorbelegungen gelegt. Das ganze wird in einen");
    Add("//DB kopiert, der (nicht hier) zur SPS übertragen wird.");
    Add("L     L#0;             // Initialisierung des AR1");
    Add("      LAR1  ;");
    // Loading the count pushes the zero from before into the second accumulator. The comparison
    // that follows therefore asks whether the count is 0, and if so the loop is skipped.
    Add("      L " + std::to_string(count) + ";      // -DB" + letter + "-Anzahl");
    Add("      ==I;");
    // The jump names the label without the padding blanks its definition has. The index makes the
    // labels of the networks differ within one FC.
    Add((V.Iec ? "      JC e" : "      SPB e") + idx + ";");
    Add("//");
    // The loop label stands on the store: LOOP lowers the accumulator and jumps here, so Count
    // receives the reduced value. A count of 2 is stored as 2, then 1, and at 0 the loop ends.
    Add(Label('l', index) + ": T   #Count;");
    // Opened again in each pass, because the second open further down replaces this DB before the
    // result is stored.
    Add((V.Iec ? "      OPN \"" : "      AUF \"") + dbQ + "\"; // öffne DB");
    // The DB and the inputs have their own start bytes but share AR1 as the running offset. With
    // DB start 8 and input start 64, the second double word is read at 12 and 68.
    Add("      L    DB" + letter + " [AR1,P#" + std::to_string(dbStart) + ".0]; // lade aus Voreinstellungen");
    Add((V.Iec ? "      L    I" : "      L    E") + letter + "  [AR1,P#" + std::to_string(segment.StartByte) +
        ".0]; // lade aus Eingängen       ");
    // Works for bytes and words too, since a shorter load leaves the upper bits of the accumulator
    // at zero.
    Add("      OD   ;                // ODER DWORD");
    Add((V.Iec ? "      OPN \"" : "      AUF  \"") + dbZq + "\"; ");
    Add("      T    DB" + letter + " [AR1,P#" + std::to_string(dbStart) + ".0]; // speichere verändertes Eingangsbild ab");
    Add("      +AR1 P#" + std::to_string(width) + ".0;           // erhöhe Adresspointer ");
    Add("      L    #Count; ");
    Add("      LOOP  l" + idx + ";             // Ende bei #Count = 0 ");
    Add(Label('e', index) + ": NOP 0;");
}

namespace {
// The DB part and the image part of a segment's pointer texts.
struct TSegmentTexts {
    std::string Db, Image;
};
}  // namespace

// One copy network per segment: its title, an empty line and the SFC 20 call from the DB to
// the image (fromDb) or the other way.
template <class Texts>
static void AddSegmentCopies(TAwlStringList& l, const TSymUdtSegmentList* segments, const char* missing, const char* title,
                             bool fromDb, Texts texts) {
    // Must come before the loop and the callbacks, which read the list and its offset through this
    // pointer.
    if (!segments) throw EMakroException(missing);
    for (std::size_t i = 0; i < segments->Count(); ++i) {
        const TSymUdtSegment& s = segments->GetSymUdtSegment(i);
        // EndByte belongs to the segment, hence the plus one: bytes 4 to 7 give "4".
        const TSegmentTexts t = texts(s, std::to_string(s.EndByte - s.StartByte + 1));
        l.Add("NETWORK");
        l.Add(title);
        l.Add("");
        l.Add(fromDb ? Sfc20Text(t.Db, "RetVal", t.Image) : Sfc20Text(t.Image, "RetVal", t.Db));
    }
}

void TAwlStringList::AddPaeSegmentNetworks(const std::string& dbAbs, const TSymUdtSegmentList* segments) {
    AddSegmentCopies(*this, segments, "#110713_1935\r\nPaeSymUdtSegmList muss hier schon erzeugt sein.",
                     "TITLE =Ein PAE-Segment vom SchnittstellenDB ins PAE kopieren", true,
                     [&](const TSymUdtSegment& s, const std::string& size) {
                         // The PLC address is the simulation address less the S7 offset: start
                         // byte 100 with offset 64 becomes input byte 36. The DB address is not
                         // shifted.
                         return TSegmentTexts{"P#" + dbAbs + ".DBX" + std::to_string(s.DbStartByte) + ".0 BYTE " + size,
                                              (V.Iec ? "P#I " : "P#E ") + std::to_string(s.StartByte - segments->OffsetS7) +
                                                  ".0 BYTE " + size};
                     });
}

void TAwlStringList::AddPaaSegmentFromDbNetworks(const std::string& dbSymbol, const TSymUdtSegmentList* segments) {
    // Removes quotes the symbol may carry, since the pointer text below puts in its own pair.
    const std::string db = Unquote(dbSymbol);
    AddSegmentCopies(*this, segments, "#110713_1935\r\nPaaSymUdtSegmList muss hier schon erzeugt sein.",
                     "TITLE = Copy one PAA-segment from interface DB to PIQ", true,
                     [&](const TSymUdtSegment& s, const std::string& size) {
                         // The simulation keeps its own output addresses, so no S7 offset is
                         // subtracted here, unlike in the two PLC-side methods.
                         return TSegmentTexts{"P#\"" + db + "\".DBX" + std::to_string(s.DbStartByte) + ".0 BYTE " + size,
                                              (V.Iec ? "P#Q " : "P#A ") + std::to_string(s.StartByte) + ".0 BYTE " + size};
                     });
}

void TAwlStringList::AddPaaSegmentToDbNetworks(const std::string& dbAbs, const TSymUdtSegmentList* segments) {
    // The false turns the copy round: the output image is the source and the DB the target.
    AddSegmentCopies(*this, segments, "#110713_1935\r\nPaaSymUdtSegmList muss hier schon erzeugt sein.",
                     "TITLE =Ein PAA-Segment vom PAA in den SchnittstellenDB kopieren", false,
                     [&](const TSymUdtSegment& s, const std::string& size) {
                         return TSegmentTexts{"P#" + dbAbs + ".DBX" + std::to_string(s.DbStartByte) + ".0 BYTE " + size,
                                              (V.Iec ? "P#Q " : "P#A ") + std::to_string(s.StartByte - segments->OffsetS7) +
                                                  ".0 BYTE " + size};
                     });
}

}  // namespace korvex::wizard
