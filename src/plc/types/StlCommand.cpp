#include "plc/types/StlCommand.h"

#include "core/AsciiText.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OptTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

struct ComText {
    TCom Code;
    const char* De;
    const char* Iec;
};

// Keyword texts, German and international; the blanks align the operand column.
// clang-format off
constexpr ComText ComTexts[] = {
    {lertok, "", ""},
    {u__tok, "U  ", "A  "},
    {uk_tok, "U( ", "A( "},
    {un_tok, "UN ", "AN "},
    {unktok, "UN(", "AN("},
    {o__tok, "O  ", "O  "},
    {ok_tok, "O( ", "O( "},
    {on_tok, "ON ", "ON "},
    {onktok, "ON(", "ON("},
    {x__tok, "X  ", "X  "},
    {xk_tok, "X( ", "X( "},
    {xn_tok, "XN ", "XN "},
    {xnktok, "XN(", "XN("},
    {k__tok, ")  ", ")  "},
    {gl_tok, "=  ", "=  "},
    {s__tok, "S  ", "S  "},
    {r__tok, "R  ", "R  "},
    {l__tok, "L   ", "L   "},
    {lc_tok, "LC  ", "LC  "},
    {t__tok, "T   ", "T   "},
    {UW_tok, "UW  ", "AW  "},
    {OW_tok, "OW  ", "OW  "},
    {XOWtok, "XOW ", "XOW "},
    {UD_tok, "UD  ", "AD  "},
    {OD_tok, "OD  ", "OD  "},
    {XODtok, "XOD ", "XOD "},
    {FP_tok, "FP ", "FP "},
    {FN_tok, "FN ", "FN "},
    {CLRtok, "CLR", "CLR"},
    {SETtok, "SET", "SET"},
    {NOTtok, "NOT", "NOT"},
    {SAVETok, "SAVE", "SAVE"},
    {pI_tok, "+I ", "+I "},
    {mI_tok, "-I ", "-I "},
    {xI_tok, "*I ", "*I "},
    {dI_tok, "/I ", "/I "},
    {gI_tok, ">I ", ">I "},
    {ggItok, ">=I", ">=I"},
    {kI_tok, "<I ", "<I "},
    {kgItok, "<=I", "<=I"},
    {glItok, "==I", "==I"},
    {ugItok, "<>I", "<>I"},
    {gD_tok, ">D ", ">D "},
    {ggDtok, ">=D", ">=D"},
    {kD_tok, "<D ", "<D "},
    {kgDtok, "<=D", "<=D"},
    {glDtok, "==D", "==D"},
    {ugDtok, "<>D", "<>D"},
    {gR_tok, ">R ", ">R "},
    {ggRtok, ">=R", ">=R"},
    {kR_tok, "<R ", "<R "},
    {kgRtok, "<=R", "<=R"},
    {glRtok, "==R", "==R"},
    {ugRtok, "<>R", "<>R"},
    {ABS_tok, "ABS", "ABS"},
    {NEGRtok, "NEGR", "NEGR"},
    {SQR_tok, "SQR ", "SQR "},
    {SQRTtok, "SQRT", "SQRT"},
    {LN__tok, "LN  ", "LN  "},
    {EXP_tok, "EXP ", "EXP "},
    {SIN_tok, "SIN ", "SIN "},
    {ASINtok, "ASIN", "ASIN"},
    {COS_tok, "COS ", "COS "},
    {ACOStok, "ACOS", "ACOS"},
    {TAN_tok, "TAN ", "TAN "},
    {ATANtok, "ATAN", "ATAN"},
    {p__tok, "+   ", "+   "},
    {pAR1tok, "+AR1 ", "+AR1 "},
    {pAR2tok, "+AR2 ", "+AR2 "},
    {pD_tok, "+D ", "+D "},
    {mD_tok, "-D ", "-D "},
    {xD_tok, "*D ", "*D "},
    {dD_tok, "/D ", "/D "},
    {modtok, "MOD ", "MOD "},
    {pR_tok, "+R ", "+R "},
    {mR_tok, "-R ", "-R "},
    {xR_tok, "*R ", "*R "},
    {dR_tok, "/R ", "/R "},
    {SLW_tok, "SLW ", "SLW "},
    {SLD_tok, "SLD ", "SLD "},
    {SRW_tok, "SRW ", "SRW "},
    {SRD_tok, "SRD ", "SRD "},
    {SSI_tok, "SSI ", "SSI "},
    {SSD_tok, "SSD ", "SSD "},
    {RLD_tok, "RLD ", "RLD "},
    {RRD_tok, "RRD ", "RRD "},
    {RLDAtok, "RLDA ", "RLDA "},
    {RRDAtok, "RRDA ", "RRDA "},
    {TAW_tok, "TAW", "CAW"},
    {TAD_tok, "TAD", "CAD"},
    {TAK_tok, "TAK", "TAK"},
    {PUSHtok, "PUSH ", "PUSH "},
    {POP_tok, "POP  ", "POP  "},
    {INC_tok, "INC ", "INC "},
    {DEC_tok, "DEC ", "DEC "},
    {BLD_tok, "BLD ", "BLD "},
    {NOP_tok, "NOP ", "NOP "},
    {BTI__tok, "BTI ", "BTI "},
    {BTD__tok, "BTD ", "BTD "},
    {DTR__tok, "DTR ", "DTR "},
    {ITD__tok, "ITD ", "ITD "},
    {ITB__tok, "ITB ", "ITB "},
    {DTB__tok, "DTB ", "DTB "},
    {RND__tok, "RND ", "RND "},
    {RNDm_tok, "RND- ", "RND- "},
    {RNDp_tok, "RND+ ", "RND+ "},
    {TRUNCtok, "TRUNC", "TRUNC"},
    {INVItok, "INVI", "INVI"},
    {INVDtok, "INVD", "INVD"},
    {NEGItok, "NEGI", "NEGI"},
    {NEGDtok, "NEGD", "NEGD"},
    {SI_tok, "SI ", "SP "},
    {SV_tok, "SV ", "SE "},
    {SE_tok, "SE ", "SD "},
    {SA_tok, "SA ", "SF "},
    {SS_tok, "SS ", "SS "},
    {fr_tok, "FR ", "FR "},
    {ZV_tok, "ZV ", "CU "},
    {ZR_tok, "ZR ", "CD "},
    {auftok, "AUF ", "OPN "},
    {LAR1tok, "LAR1 ", "LAR1 "},
    {LAR2tok, "LAR2 ", "LAR2 "},
    {TAR1tok, "TAR1 ", "TAR1 "},
    {TAR2tok, "TAR2 ", "TAR2 "},
    {TAR_tok, "TAR ", "CAR "},
    {ssstok, "***", "***"},
    {BE_tok, "BE ", "BE "},
    {BEAtok, "BEA", "BEU"},
    {BEBtok, "BEB", "BEC"},
    {pe_tok, "PE ", "PE "},
    {caltok, "CALL ", "CALL "},
    {UC_tok, "UC ", "UC "},
    {CC_tok, "CC ", "CC "},
    {TDBtok, "TDB", "CDB"},
    {spb__tok, "SPB   ", "JC    "},
    {spa__tok, "SPA   ", "JU    "},
    {spbn_tok, "SPBN  ", "JCN   "},
    {spbb_tok, "SPBB  ", "JCB   "},
    {spbnbtok, "SPBNB ", "JNB   "},
    {SPBI_tok, "SPBI  ", "JBI   "},
    {SPBINtok, "SPBIN ", "JNBI  "},
    {SPO__tok, "SPO   ", "JO    "},
    {SPS__tok, "SPS   ", "JOS   "},
    {SPU__tok, "SPU   ", "JUO   "},
    {SPZ__tok, "SPZ   ", "JZ    "},
    {SPP__tok, "SPP   ", "JP    "},
    {SPM__tok, "SPM   ", "JM    "},
    {SPN__tok, "SPN   ", "JN    "},
    {SPMZ_tok, "SPMZ  ", "JMZ   "},
    {SPPZ_tok, "SPPZ  ", "JPZ   "},
    {SPL__tok, "SPL   ", "JL    "},
    {LOOP_tok, "LOOP  ", "LOOP  "},
    {MCRktok, "MCR(", "MCR("},
    {kMCRtok, ")MCR", ")MCR"},
    {MCRAtok, "MCRA", "MCRA"},
    {MCRDtok, "MCRD", "MCRD"},
    {HLTtok, "HLT ", "HLT "},
    {MoveTok, "MOVE", "MOVE"},
    {Z__tok, "ZV ", "CU "},
    {ENT_tok, "ENT", "ENT"},
    {LEAVtok, "LEAVE", "LEAVE"},
    {LD_Tok, "LD ", "LD "},
    {LDNTok, "LDN ", "LDN "},
    {ULDTok, "ULD", "ULD"},
    {OLDtok, "OLD", "OLD"},
    {EU_Tok, "EU", "EU"},
    {ED_Tok, "ED", "ED"},
    {TON_Tok, "TON ", "TON "},
    {TONRTok, "TONR ", "TONR "},
    {NETTok, "NETWORK", "NETWORK"},
    {LW_tok, "LW ", "LW "},
    {InPTok, "In", "In"},
    {OuPTok, "Out", "Out"},
    {IOPTok, "InOut", "InOut"},
    {FUNCtok, "FUNC ", "FUNC "},
    {LFXtok, "L   ", "L   "},
    {EXTtok, "EXTERNAL ", "EXTERNAL "},
    {ErrPar, "Param := ", "Param := "},
    {RaiseTok, "RAISE", "RAISE"},
    {LM_tok, "LM", "LM"},
    {CT_Tok, "cT ", "cT "},
    {CL_Tok, "cL ", "cL "},
    {iTR__tok, "iTR", "iTR"},
    {iTLR_tok, "iTLR", "iTLR"},
    {pLR_tok, "+LR ", "+LR "},
    {mLR_tok, "-LR ", "-LR "},
    {xLR_tok, "*LR ", "*LR "},
    {dLR_tok, "/LR ", "/LR "},
    {gLR_tok, ">LR ", ">LR "},
    {ggLRtok, ">=LR", ">=LR"},
    {kLR_tok, "<LR ", "<LR "},
    {kgLRtok, "<=LR", "<=LR"},
    {glLRtok, "==LR", "==LR"},
    {ugLRtok, "<>LR", "<>LR"},
    {LSQR_tok, "LSQR ", "LSQR "},
    {LSQRTtok, "LSQRT", "LSQRT"},
    {LLN__tok, "LLN  ", "LLN  "},
    {LLOG_tok, "LLOG", "LLOG"},
    {LEXP_tok, "LEXP ", "LEXP "},
    {LSIN_tok, "LSIN ", "LSIN "},
    {LASINtok, "LASIN", "LASIN"},
    {LCOS_tok, "LCOS ", "LCOS "},
    {LACOStok, "LACOS", "LACOS"},
    {LTAN_tok, "LTAN ", "LTAN "},
    {LATANtok, "LATAN", "LATAN"},
    {LABStok, "LABS", "LABS"},
    {NEGLRtok, "NEGLR", "NEGLR"},
    {LOG_tok, "LOG", "LOG"},
    {LRND__tok, "LRND ", "LRND "},
    {LRNDm_tok, "LRND- ", "LRND- "},
    {LRNDp_tok, "LRND+ ", "LRND+ "},
    {LTRUNCtok, "LTRUNC", "LTRUNC"},
};
// clang-format on

struct ComTextIndex {
    std::array<const ComText*, 256> ByCode{};
    ComTextIndex() {
        for (const ComText& t : ComTexts) ByCode[t.Code] = &t;
    }
};

const ComTextIndex& TextIndex() {
    static const ComTextIndex index;
    return index;
}

using korvex::IsBlank;
using korvex::UpperAscii;

enum KwRule : uint8_t {
    krPlain,
    krBlankAfter,        // only with a blank or tab behind it
    krBlankOrEndAfter,   // only with a blank, a tab or the end of the text behind it
    krToNextBlank,       // the rest of the word belongs to it ("EXTERNAL")
    krLetterSet,         // "SE": SE_tok with German, SV_tok with international letters
};

struct Keyword {
    std::string Text;  // upper case
    TCom Code;
    KwRule Rule;
};

// Keywords bucketed by their first character, longest first within a bucket.
class KeywordTable {
public:
    KeywordTable() {
        // Codes whose texts the scanner does not read: the caller or the operand does.
        constexpr TCom notRead[] = {lertok, ED_Tok, EU_Tok, InPTok, IOPTok, OuPTok, MoveTok,
                                    NETTok, LW_tok, TON_Tok, TONRTok, EXTtok};
        for (const ComText& t : ComTexts) {
            if (std::find(std::begin(notRead), std::end(notRead), t.Code) != std::end(notRead)) continue;
            Add(t.De, t.Code);
            Add(t.Iec, t.Code);
        }
        Add("DTLR", DTR__tok);
        Add("EXT", EXTtok, krToNextBlank);
        for (auto& bucket : FBuckets)
            std::stable_sort(bucket.begin(), bucket.end(),
                             [](const Keyword& a, const Keyword& b) { return a.Text.size() > b.Text.size(); });
    }

    const std::vector<Keyword>& Bucket(char first) const { return FBuckets[static_cast<uint8_t>(UpperAscii(first))]; }

private:
    void Add(const char* text, TCom code, KwRule rule = krPlain) {
        std::string k = text;
        while (!k.empty() && k.back() == ' ') k.pop_back();
        if (k.empty()) return;
        for (char& c : k) c = UpperAscii(c);
        if (k == "SE") rule = krLetterSet;
        else if (k == "LC" || k == "LD" || k == "R" || k == "S") rule = krBlankAfter;
        else if (k == "BE") rule = krBlankOrEndAfter;
        auto& bucket = FBuckets[static_cast<uint8_t>(k[0])];
        // The first code of a text keeps it ("ZV" is ZV_tok, "L" is l__tok).
        for (const Keyword& kw : bucket)
            if (kw.Text == k) return;
        bucket.push_back({std::move(k), code, rule});
    }

    std::array<std::vector<Keyword>, 256> FBuckets;
};

const KeywordTable& Keywords() {
    static const KeywordTable table;
    return table;
}

}  // namespace

std::string ComToStr(TCom c) {
    const ComText* t = TextIndex().ByCode[c];
    if (!t) return "UnCom";
    return korvex::IecLetters() ? t->Iec : t->De;
}

TCom ScanStlCommand(std::string_view text, int32_t& pos) {
    const std::size_t len = text.size();
    std::size_t i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
    while (i < len && IsBlank(text[i])) ++i;
    if (i >= len) {
        pos = static_cast<int32_t>(len + 1);
        return lertok;
    }
    if (text[i] == '/' && i + 1 < len && text[i + 1] == '/') {
        pos = static_cast<int32_t>(i + 1);
        return lertok;
    }
    const std::size_t start = i;
    std::size_t longestPrefix = 0;  // how far the text agrees with some keyword
    for (const Keyword& kw : Keywords().Bucket(text[start])) {
        const std::size_t n = kw.Text.size();
        std::size_t k = 0;
        while (k < n && start + k < len && UpperAscii(text[start + k]) == kw.Text[k]) ++k;
        longestPrefix = std::max(longestPrefix, k);
        if (k < n) continue;
        std::size_t end = start + n;
        const bool atEnd = end >= len;
        TCom code = kw.Code;
        switch (kw.Rule) {
        case krBlankAfter:
            if (atEnd || !IsBlank(text[end])) continue;
            break;
        case krBlankOrEndAfter:
            if (!atEnd && !IsBlank(text[end])) continue;
            break;
        case krToNextBlank:
            while (end < len && !IsBlank(text[end])) ++end;
            break;
        case krLetterSet: code = korvex::IecLetters() ? SV_tok : SE_tok; break;
        case krPlain: break;
        }
        if (end < len && text[end] == ' ') ++end;
        pos = static_cast<int32_t>(end + 1);
        return code;
    }
    // Behind the character where the text stopped matching every keyword.
    const std::size_t stop = start + longestPrefix;
    pos = static_cast<int32_t>(stop >= len ? len + 1 : stop + 2);
    return ErrTok;
}
