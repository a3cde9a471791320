/*
 * Turns RTF or plain text into paragraphs of formatted runs and writes such paragraphs back as
 * RTF. LoadCommentFile judges by the first bytes and hands the text to TRtfReader or to the line
 * splitter; SaveCommentFile goes through WriteRtf. The reader walks the bytes once: braces save
 * and restore the group state Cur, control words change that state or the last paragraph, and
 * characters land in the last run. WriteRtf emits words the reader knows, so a format added on one
 * side needs its counterpart on the other.
 */
#include "companions/comment-editor/RtfDocument.h"

#include <array>
#include <cctype>
#include <map>

#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"

namespace korvex::mirtane {

namespace {

// Windows-1252's characters 0x80 .. 0x9F (0: not assigned).
constexpr std::array<char32_t, 32> Cp1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0x80 becomes U+20AC and the unassigned 0x81 a question mark. From 0xA0 up the byte equals the
// Unicode number and passes unchanged.
char32_t FromCp1252(uint8_t b) {
    if (b >= 0x80 && b < 0xA0) return Cp1252High[b - 0x80] ? Cp1252High[b - 0x80] : U'?';
    return b;
}

// The Windows-1252 byte of a character; 0 when it has none.
uint8_t ToCp1252(char32_t c) {
    // The result 0 means "no byte", so U+0000 cannot be told apart here; WriteText drops control
    // characters before it asks.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    // Unassigned slots hold 0 and cannot match, because c is at least 0x80 by now. U+20AC sits in
    // slot 0 and gives 0x80.
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

// The lead byte's high bits tell the length and each following byte carries six bits: U+20AC is
// written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of valid UTF-8 text (the writer's input comes from the model).
char32_t NextUtf8(std::string_view s, size_t& i) {
    // Needs i < s.size(). Each call consumes at least one byte, so a loop over the text ends even
    // on malformed input.
    const auto b = static_cast<uint8_t>(s[i++]);
    int more = 0;
    char32_t c = b;
    if (b >= 0xF0) {
        c = b & 0x07;
        more = 3;
    } else if (b >= 0xE0) {
        c = b & 0x0F;
        more = 2;
    } else if (b >= 0xC0) {
        c = b & 0x1F;
        more = 1;
    } else if (b >= 0x80) {
        // A continuation byte without its lead byte.
        return U'?';
    }
    // C3 A4 starts with 3 and gives 3 * 64 + 0x24 = 0xE4. Text that ends inside a sequence leaves
    // `more` above 0 and yields a question mark.
    for (; more > 0 && i < s.size(); --more) c = (c << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    return more == 0 ? c : U'?';
}

// Destinations whose text is no part of the comment.
bool IsSkippedDestination(std::string_view word) {
    // Word handles fonttbl before it asks here, since the names in that table are still needed.
    static const char* const skipped[] = {"fonttbl",  "colortbl", "stylesheet", "info",      "pict",     "object",
                                          "header",   "footer",   "headerl",    "headerr",   "headerf",  "footerl",
                                          "footerr",  "footerf",  "footnote",   "listtable", "listoverridetable",
                                          "rsidtbl",  "generator", "xmlnstbl",  "themedata", "colorschememapping",
                                          "datastore", "latentstyles", "filetbl", "revtbl",   "bkmkstart", "bkmkend",
                                          "fldinst",  "pgdsctbl",   "pn"};
    for (const char* s : skipped)
        if (word == s) return true;
    return false;
}

// What an opening brace saves and the matching closing brace brings back, so a format set inside a
// group ends with it. A nested group starts as a copy, which is how Skip reaches everything below
// a skipped destination.
struct TGroupState {
    TRtfFormat Format;
    // The font number whose name is being collected inside the font table; -1 until one was read.
    int32_t FontNr = -1;
    bool Skip = false;
    bool FontTable = false;
    bool BulletText = false;  // a paragraph's bullet (\pntext, \listtext): not kept as text
    int32_t UcSkip = 1;
};

// Good for one Read: the position only moves forward and the result is moved out at the end. Read
// handles braces and plain characters, ControlWord everything behind a backslash, and Word the
// named control words.
class TRtfReader {
public:
    explicit TRtfReader(std::string_view in) : In(in) {}

    TRtfDocument Read() {
        if (In.size() > RtfMaxBytes) throw ERtfError("RTF-Datei größer als 16 MiB", RtfMaxBytes);
        if (!LooksLikeRtf(In)) throw ERtfError("Keine RTF-Datei", 0);
        // P() needs a last paragraph from the first character on.
        Doc.Paragraphs.emplace_back();
        while (Pos < In.size()) {
            const char c = In[Pos];
            if (c == '{') {
                ++Pos;
                // Limits what nested groups can take: 256 may be open at once, and one more raises
                // the error at its brace.
                if (static_cast<int32_t>(Stack.size()) >= RtfMaxDepth)
                    throw ERtfError("RTF-Gruppen tiefer als 256 Ebenen", Pos - 1);
                // Cur itself stays as it is, so the new group inherits it.
                Stack.push_back(Cur);
                // Tells Word that the next control word may name a destination.
                FirstInGroup = true;
                continue;
            }
            if (c == '}') {
                ++Pos;
                if (Stack.empty()) break;
                Cur = Stack.back();
                Stack.pop_back();
                FirstInGroup = false;
                if (Stack.empty()) break;  // the document's group is closed: the rest is no part of it
                continue;
            }
            if (c == '\\') {
                ControlWord();
                // Cleared only after the call, because Word still has to see it.
                FirstInGroup = false;
                continue;
            }
            FirstInGroup = false;
            ++Pos;
            // Bare line ends merely wrap the file; paragraphs end at \par or at a backslash before
            // the line end.
            if (c == '\r' || c == '\n') continue;
            if (static_cast<uint8_t>(c) >= 0x80)
                Char(FromCp1252(static_cast<uint8_t>(c)));
            else
                Char(static_cast<char32_t>(static_cast<uint8_t>(c)));
        }
        // What follows the last \par is no paragraph when it is empty.
        if (Doc.Paragraphs.size() > 1 && Doc.Paragraphs.back().Runs.empty() && EndedWithPar)
            Doc.Paragraphs.pop_back();
        return std::move(Doc);
    }

private:
    void ControlWord() {
        ++Pos;  // the backslash
        if (Pos >= In.size()) return;
        const char c = In[Pos];
        // The cast matters: a char with the high bit set may be negative, which isalpha does not
        // accept.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++Pos;
            switch (c) {
                case '\'': {
                    const int v = Hex2();
                    // A broken pair such as \'4x adds nothing, and reading goes on at the x.
                    if (v >= 0) Char(FromCp1252(static_cast<uint8_t>(v)));
                    return;
                }
                case '*':
                    // Skip also lets Word look up the destination that follows, although
                    // FirstInGroup is already cleared by then.
                    Cur.Skip = true;
                    Cur.FontTable = false;  // a font's panose or other detail
                    return;
                case '~': Char(0xA0); return;
                case '_': Char(0x2011); return;
                case '-': return;  // an optional hyphen
                case '\r':
                case '\n': Par(); return;
                default: Char(static_cast<char32_t>(static_cast<uint8_t>(c))); return;  // \\ \{ \}
            }
        }
        const size_t start = Pos;
        while (Pos < In.size() && std::isalpha(static_cast<unsigned char>(In[Pos])) && Pos - start < 32) ++Pos;
        const std::string_view word = In.substr(start, Pos - start);
        bool hasParam = false;
        int64_t param = 0;
        bool negative = false;
        if (Pos < In.size() && In[Pos] == '-') {
            negative = true;
            ++Pos;
        }
        const size_t digits = Pos;
        while (Pos < In.size() && std::isdigit(static_cast<unsigned char>(In[Pos])) && Pos - digits < 10) {
            param = param * 10 + (In[Pos] - '0');
            ++Pos;
        }
        // Keeps \b apart from \b0: without digits a switch word means on.
        hasParam = Pos > digits;
        if (negative) param = -param;
        // Just one blank goes; a second one is text.
        if (Pos < In.size() && In[Pos] == ' ') ++Pos;  // the delimiter belongs to the word
        Word(word, hasParam, static_cast<int32_t>(param));
    }

    // Returns -1 at the end of input or at a character that is no hex digit, and leaves Pos there.
    // For \'e4 it gives 14 * 16 + 4 = 228.
    int Hex2() {
        int v = 0;
        for (int i = 0; i < 2; ++i) {
            if (Pos >= In.size()) return -1;
            const char h = In[Pos];
            int d = -1;
            if (h >= '0' && h <= '9') d = h - '0';
            if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
            if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
            if (d < 0) return -1;
            v = v * 16 + d;
            ++Pos;
        }
        return v;
    }

    TRtfParagraph& P() { return Doc.Paragraphs.back(); }

    // The order of the checks carries the meaning: destinations first, then the font table, then
    // skipped and bullet groups. Only what passes those reaches the alignment, indent and
    // character words.
    void Word(std::string_view w, bool hasParam, int32_t n) {
        // A destination opens its group: text of a skipped one is dropped, the font table's
        // names are collected.
        if (FirstInGroup || Cur.Skip) {
            if (w == "fonttbl") {
                Cur.FontTable = true;
                // Set along with FontTable, so that when a detail group inside the table switches
                // FontTable off, its text is dropped instead of landing in the comment.
                Cur.Skip = true;
                return;
            }
            if (w == "pntext" || w == "listtext") {
                Cur.BulletText = true;
                // The paragraph gets its flag although the bullet's characters are dropped. \pard
                // clears the flag, so it has to come before this group, as WriteRtf puts it.
                P().Bullet = true;
                return;
            }
            if (IsSkippedDestination(w)) Cur.Skip = true;
        }
        // Tested before the return for skipped text, because the word stands inside a {\*\pn ...}
        // group.
        if (w == "pnlvlblt" && !Cur.FontTable) P().Bullet = true;
        if (Cur.FontTable) {
            // In {\f1\fnil Arial;} the number is taken here, \fnil has no effect, and Char stores
            // Arial under 1 at the semicolon.
            if (w == "f" && hasParam) {
                Cur.FontNr = n;
                FontName.clear();
            } else if (FirstInGroup) {
                // A group of a font's details ({\falt ...}) is no name.
                Cur.FontTable = false;
            }
            return;
        }
        if (w == "deff" && hasParam) DefaultFont = n;
        if (Cur.Skip) return;
        // The bullet's own text and paragraph words belong to no paragraph.
        if (Cur.BulletText) return;
        if (w == "par") return Par();
        if (w == "line") return Char(U'\n');
        if (w == "tab") return Char(U'\t');
        // Par hands the old paragraph's alignment and indents on, so this word is what sets them
        // back to the defaults.
        if (w == "pard") {
            P().Align = TRtfAlign::Left;
            P().LeftIndent = P().FirstIndent = P().RightIndent = 0;
            P().Bullet = false;
            return;
        }
        if (w == "plain") {
            Cur.Format = TRtfFormat{};
            return;
        }
        const bool on = !hasParam || n != 0;
        if (w == "b") Cur.Format.Bold = on;
        else if (w == "i") Cur.Format.Italic = on;
        else if (w == "ul") Cur.Format.Underline = on;
        else if (w == "ulnone") Cur.Format.Underline = false;
        else if (w == "fs" && hasParam) Cur.Format.HalfPoints = n > 0 && n < 3277 ? n : 0;
        else if (w == "f" && hasParam) {
            // The default font becomes an empty name, and so does a number the table lacks. Font 0
            // of a file from WriteRtf thus comes back as "no font named".
            auto it = Fonts.find(n);
            Cur.Format.Font = it != Fonts.end() && n != DefaultFont ? it->second : std::string();
        } else if (w == "ql") P().Align = TRtfAlign::Left;
        else if (w == "qr") P().Align = TRtfAlign::Right;
        else if (w == "qc") P().Align = TRtfAlign::Center;
        else if (w == "qj") P().Align = TRtfAlign::Justify;
        else if (w == "li" && hasParam) P().LeftIndent = n;
        else if (w == "fi" && hasParam) P().FirstIndent = n;
        else if (w == "ri" && hasParam) P().RightIndent = n;
        else if (w == "ls" && hasParam && n > 0) P().Bullet = true;
        else if (w == "uc" && hasParam) Cur.UcSkip = n >= 0 && n < 10 ? n : 1;
        else if (w == "u" && hasParam) Unicode(n);
        else if (w == "emdash") Char(0x2014);
        else if (w == "endash") Char(0x2013);
        else if (w == "bullet") Char(0x2022);
        else if (w == "lquote") Char(0x2018);
        else if (w == "rquote") Char(0x2019);
        else if (w == "ldblquote") Char(0x201C);
        else if (w == "rdblquote") Char(0x201D);
    }

    // The parameter is a signed 16-bit number: -3913 stands for 61623, U+F0B7. Characters beyond
    // U+FFFF come as two words, so the first half waits in HighSurrogate for the second: 0xD83D
    // and 0xDE00 join to U+1F600.
    void Unicode(int32_t n) {
        auto u = static_cast<char32_t>(n < 0 ? n + 65536 : n);
        if (u >= 0xD800 && u < 0xDC00) {
            HighSurrogate = u;
        } else if (u >= 0xDC00 && u < 0xE000 && HighSurrogate != 0) {
            Char(0x10000 + ((HighSurrogate - 0xD800) << 10) + (u - 0xDC00));
            HighSurrogate = 0;
        } else {
            Char(u);
        }
        // The stand-ins for readers without \u: one character, a \'hh or a control symbol each.
        for (int32_t k = 0; k < Cur.UcSkip && Pos < In.size(); ++k) {
            if (In[Pos] == '\\' && Pos + 1 < In.size() && In[Pos + 1] == '\'') {
                Pos += 2;
                Hex2();
            } else if (In[Pos] == '{' || In[Pos] == '}' || In[Pos] == '\\') {
                // Swallowing a brace would upset the group stack, so the skipping ends early.
                break;
            } else {
                ++Pos;
            }
        }
    }

    void Par() {
        // ControlWord calls this directly for a backslash at a line end, past the checks in Word.
        if (Cur.Skip || Cur.FontTable || Cur.BulletText) return;
        // Alignment and indents carry over, the bullet does not: a paragraph marks its own. The
        // values are copied before push_back, which may move the paragraph P() refers to.
        TRtfParagraph next;
        next.Align = P().Align;
        next.LeftIndent = P().LeftIndent;
        next.FirstIndent = P().FirstIndent;
        next.RightIndent = P().RightIndent;
        Doc.Paragraphs.push_back(std::move(next));
        // Char clears this as soon as text follows. "a\par\par" leaves a, an empty paragraph and a
        // second empty one, which Read drops.
        EndedWithPar = true;
    }

    void Char(char32_t c) {
        // Asked before Skip, which is set inside the font table too.
        if (Cur.FontTable) {
            if (c == ';') {
                while (!FontName.empty() && FontName.back() == ' ') FontName.pop_back();
                // A name without a font number before it has no key and is dropped.
                if (Cur.FontNr >= 0) Fonts[Cur.FontNr] = FontName;
                FontName.clear();
            } else {
                AppendUtf8(FontName, c);
            }
            return;
        }
        if (Cur.Skip || Cur.BulletText) return;
        EndedWithPar = false;
        std::vector<TRtfRun>& runs = P().Runs;
        // Runs are split by format, not by group, so neighbours of equal format become one run.
        if (runs.empty() || !(runs.back().Format == Cur.Format)) runs.push_back({{}, Cur.Format});
        AppendUtf8(runs.back().Text, c);
    }

    std::string_view In;
    size_t Pos = 0;
    TRtfDocument Doc;
    TGroupState Cur;
    std::vector<TGroupState> Stack;
    bool FirstInGroup = false;
    bool EndedWithPar = false;
    char32_t HighSurrogate = 0;
    std::map<int32_t, std::string> Fonts;
    int32_t DefaultFont = 0;
    // Not part of the group state: a name begun before a nested detail group goes on after it.
    std::string FontName;
};

// Escapes text for RTF, for runs and font names alike. Backslash and braces get a backslash in
// front, since a reader would take them for structure.
void WriteText(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const char32_t c = NextUtf8(text, i);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            // The blank is the word's delimiter, which the reader swallows; without it the next
            // letters would join the word.
            out += "\\line ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Other control characters are no text.
        } else if (const uint8_t b = ToCp1252(c); b != 0) {
            static const char* hex = "0123456789abcdef";
            // Two digits each time: U+20AC becomes \'80.
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else if (c < 0x10000) {
            out += "\\u" + std::to_string(c < 0x8000 ? static_cast<int32_t>(c) : static_cast<int32_t>(c) - 65536) + "?";
        } else {
            const char32_t v = c - 0x10000;
            for (char32_t half : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)})
                out += "\\u" + std::to_string(static_cast<int32_t>(half) - 65536) + "?";
        }
    }
}

}  // namespace

std::string TRtfParagraph::Text() const {
    std::string t;
    for (const TRtfRun& r : Runs) t += r.Text;
    return t;
}

std::string TRtfDocument::PlainText() const {
    std::string t;
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0) t += '\n';
        t += Paragraphs[i].Text();
    }
    return t;
}

bool LooksLikeRtf(std::string_view bytes) {
    size_t i = 0;
    // A byte order mark or blanks before the group are tolerated.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
    // i never passes the end, so substr cannot throw; empty input is simply not RTF.
    return bytes.substr(i, 5) == "{\\rtf";
}

TRtfDocument ParseRtf(std::string_view bytes) { return TRtfReader(bytes).Read(); }

TRtfDocument PlainTextDocument(std::string_view bytes) {
    if (bytes.size() > RtfMaxBytes) throw ERtfError("Textdatei größer als 16 MiB", RtfMaxBytes);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // One invalid sequence makes the whole text count as Windows-1252; the two are not mixed
    // within a file.
    const std::string text = platform::IsValidUtf8(bytes) ? std::string(bytes) : platform::Win1252ToUtf8(bytes);
    TRtfDocument doc;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TRtfParagraph p;
        // An empty line stays a paragraph without runs.
        if (!line.empty()) p.Runs.push_back({line, {}});
        doc.Paragraphs.push_back(std::move(p));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A line end closes the last line and opens no new one: "a\r\nb\n" gives a and b. Empty input
    // keeps its one empty paragraph.
    if (doc.Paragraphs.size() > 1 && doc.Paragraphs.back().Runs.empty()) doc.Paragraphs.pop_back();
    return doc;
}

std::string WriteRtf(const TRtfDocument& doc) {
    // The font table: the default font first, then every font the runs name.
    std::vector<std::string> fonts{"MS Sans Serif"};
    // Numbers a font at its first use: the first name besides the default gets 1, and asking again
    // gives the same number.
    auto fontNr = [&fonts](const std::string& name) -> size_t {
        if (name.empty()) return 0;
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name) return i;
        fonts.push_back(name);
        return fonts.size() - 1;
    };
    // Built before the header, because the fonts to list are known only after the last run.
    std::string body;
    for (size_t pi = 0; pi < doc.Paragraphs.size(); ++pi) {
        const TRtfParagraph& p = doc.Paragraphs[pi];
        // The paragraph's words end with a control word, whose delimiter is the blank.
        body += "\\pard";
        // The bullet in two forms: ready-made text, and the \pn description. TRtfReader sets
        // Bullet from either and keeps neither as text.
        if (p.Bullet) body += "{\\pntext\\f0 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}";
        switch (p.Align) {
            case TRtfAlign::Left: body += "\\ql"; break;
            case TRtfAlign::Right: body += "\\qr"; break;
            case TRtfAlign::Center: body += "\\qc"; break;
            case TRtfAlign::Justify: body += "\\qj"; break;
        }
        // Zero can be left out, since \pard has just reset the indents.
        if (p.LeftIndent != 0) body += "\\li" + std::to_string(p.LeftIndent);
        if (p.FirstIndent != 0) body += "\\fi" + std::to_string(p.FirstIndent);
        if (p.RightIndent != 0) body += "\\ri" + std::to_string(p.RightIndent);
        body += ' ';
        for (const TRtfRun& r : p.Runs) {
            // The group ends the run's format at its brace, so a run names only what differs from
            // the defaults.
            body += "{\\f" + std::to_string(fontNr(r.Format.Font));
            if (r.Format.HalfPoints > 0) body += "\\fs" + std::to_string(r.Format.HalfPoints);
            if (r.Format.Bold) body += "\\b";
            if (r.Format.Italic) body += "\\i";
            if (r.Format.Underline) body += "\\ul";
            body += ' ';
            WriteText(body, r.Text);
            body += '}';
        }
        // Every paragraph ends with \par, the last one too, as other writers end theirs.
        body += "\\par\r\n";
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        WriteText(out, fonts[i]);
        out += ";}";
    }
    out += "}\r\n" + body + "}\r\n";
    return out;
}

TRtfDocument LoadCommentFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With ec, a query that fails does not throw and counts as no file. The result then has no
    // paragraph at all.
    if (!std::filesystem::exists(file, ec)) return {};
    const std::string bytes = platform::ReadWholeFile(file, {RtfMaxBytes, "a comment file"});
    return LooksLikeRtf(bytes) ? ParseRtf(bytes) : PlainTextDocument(bytes);
}

void SaveCommentFile(const std::filesystem::path& file, const TRtfDocument& doc) {
    // RTF is written whatever was loaded, so a plain-text comment turns into RTF at its next save.
    platform::SaveFileIfChanged(file, WriteRtf(doc));
}

}  // namespace korvex::mirtane
