#pragma once
// STL instruction codes, their keyword texts in both letter sets and the keyword scanner.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// Instruction codes. Stored in block files.
enum TCom : uint8_t {
    lertok, u__tok, uk_tok, un_tok, unktok, o__tok, ok_tok, on_tok,
    onktok, x__tok, xk_tok, xn_tok, xnktok, k__tok, gl_tok, s__tok,
    r__tok, l__tok, lc_tok, t__tok, UW_tok, OW_tok, XOWtok, UD_tok,
    OD_tok, XODtok, FP_tok, FN_tok, CLRtok, SETtok, NOTtok, SAVETok,
    pI_tok, mI_tok, xI_tok, dI_tok, gI_tok, ggItok, kI_tok, kgItok,
    glItok, ugItok, gD_tok, ggDtok, kD_tok, kgDtok, glDtok, ugDtok,
    gR_tok, ggRtok, kR_tok, kgRtok, glRtok, ugRtok, ABS_tok, NEGRtok,
    SQR_tok, SQRTtok, LN__tok, EXP_tok, SIN_tok, ASINtok, COS_tok, ACOStok,
    TAN_tok, ATANtok, p__tok, pAR1tok, pAR2tok, pD_tok, mD_tok, xD_tok,
    dD_tok, modtok, pR_tok, mR_tok, xR_tok, dR_tok, SLW_tok, SLD_tok,
    SRW_tok, SRD_tok, SSI_tok, SSD_tok, RLD_tok, RRD_tok, RLDAtok, RRDAtok,
    TAW_tok, TAD_tok, TAK_tok, PUSHtok, POP_tok, INC_tok, DEC_tok, BLD_tok,
    NOP_tok, BTI__tok, BTD__tok, DTR__tok, ITD__tok, ITB__tok, DTB__tok, RND__tok,
    RNDm_tok, RNDp_tok, TRUNCtok, INVItok, INVDtok, NEGItok, NEGDtok, SI_tok,
    SV_tok, SE_tok, SA_tok, SS_tok, fr_tok, ZV_tok, ZR_tok, auftok,
    LAR1tok, LAR2tok, TAR1tok, TAR2tok, TAR_tok, ssstok, BE_tok, BEAtok,
    BEBtok, pe_tok, caltok, UC_tok, CC_tok, TDBtok, spb__tok, spa__tok,
    spbn_tok, spbb_tok, spbnbtok, SPBI_tok, SPBINtok, SPO__tok, SPS__tok, SPU__tok,
    SPZ__tok, SPP__tok, SPM__tok, SPN__tok, SPMZ_tok, SPPZ_tok, SPL__tok, LOOP_tok,
    MCRktok, kMCRtok, MCRAtok, MCRDtok, HLTtok, partok, NEWtok, MoveTok,
    SR_tok, RS_tok, ZW_tok, VerTok, Z__tok, ENT_tok, LEAVtok, LD_Tok,
    LDNTok, ULDTok, OLDtok, EU_Tok, ED_Tok, TON_Tok, TONRTok, NETTok,
    SYMtok, SY5tok, CFBtok, CFCtok, CSBtok, CSCtok, ADBTok, ADITok,
    AS_tok, AF_tok, KEWtok, TNBtok, ___tok, SARtok, SVZtok, SSVtok,
    RB_tok, RD_tok, LW_tok, LIRtok, TIRtok, TNWtok, LBBtok, B__tok,
    ADDtok, LRWtok, SVWtok, TRWtok, LRDtok, TRDtok, STPtok, FBNtok,
    ForTok, InPTok, OuPTok, IOPTok, ErrTok, FUNCtok, LFXtok, NWEtok,
    EXTtok, LBLtok, ErrPar, RaiseTok, LM_tok, CT_Tok, CL_Tok, iTR__tok,
    iTLR_tok, pLR_tok, mLR_tok, xLR_tok, dLR_tok, gLR_tok, ggLRtok, kLR_tok,
    kgLRtok, glLRtok, ugLRtok, LSQR_tok, LSQRTtok, LLN__tok, LLOG_tok, LEXP_tok,
    LSIN_tok, LASINtok, LCOS_tok, LACOStok, LTAN_tok, LATANtok, LABStok, NEGLRtok,
    LOG_tok, LRND__tok, LRNDm_tok, LRNDp_tok, LTRUNCtok, DTLR_tok,
};
inline constexpr int TComCount = 254;
static_assert(DTLR_tok == TComCount - 1);
// The stored codes of a sample through the whole enumeration: a code inserted or moved
// anywhere before one of them shows here.
static_assert(lertok == 0 && u__tok == 1 && k__tok == 13 && t__tok == 19 && SAVETok == 31 && ABS_tok == 54);
static_assert(p__tok == 66 && NOP_tok == 96 && SI_tok == 111 && SE_tok == 113 && auftok == 119 && caltok == 130);
static_assert(spa__tok == 135 && SPL__tok == 150 && MoveTok == 159 && Z__tok == 164 && NETTok == 175);
static_assert(___tok == 188 && ErrTok == 212 && ErrPar == 218 && iTR__tok == 223 && ugLRtok == 234);
static_assert(LTRUNCtok == 252 && DTLR_tok == 253);

using TComSet = std::bitset<256>;

// Keyword text in the current letter set with its column blanks; "UnCom" for codes that
// have none.
std::string ComToStr(TCom c);

// Reads the keyword at the 1-based `pos` and leaves `pos` behind it (and behind one blank
// after it). Unreadable keywords give ErrTok; empty and comment lines give lertok.
TCom ScanStlCommand(std::string_view text, int32_t& pos);
