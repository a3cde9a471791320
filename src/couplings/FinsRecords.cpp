#include "couplings/FinsRecords.h"

#include <cstdio>

namespace korvex::fins {

namespace {

struct TArea {
    const char* Name;
    uint8_t Code;
};
// Index 1..16.
const TArea Areas[] = {
    {"CIO Area Bit", 0x30},         {"Work Area Bit", 0x31},          {"Holding Bit Area Bit", 0x32},
    {"Auxiliary Bit Area Bit", 0x33}, {"CIO Area Bit Force", 0x70},   {"Work Area Bit Force", 0x71},
    {"Holding Bit Area Bit Force", 0x72}, {"CIO Area Word", 0xB0},    {"Work Area Word", 0xB1},
    {"Holdig Bit Area Word", 0xB2}, {"Auxiliary Bit Area Word", 0xB3}, {"CIO Area Word Force", 0xF0},
    {"Work Area Word Force", 0xF1}, {"Holdig Bit Area Word Force", 0xF2}, {"DM Area Bit", 0x81},
    {"DM Area Word", 0x82},
};

std::string Hex2(uint8_t v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

void Need(bool ok, const std::string& what) {
    if (!ok) throw EFinsFrame("FINS: " + what);
}

TBytes Frame(const TFinsHeadCmd& h, const TFinsParameter& p, const TBytes& data = {}) {
    TBytes f = h.Bytes();
    const TBytes pb = p.Bytes();
    f.insert(f.end(), pb.begin(), pb.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

}  // namespace

TFinsHeadCmd TFinsHeadCmd::From(const uint8_t* p) {
    return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]};
}

void InitFinsHead(TFinsHeadCmd& h, const TFinsDestSource& ds) {
    h.ICF = 0x80;
    h.RSV = 0x00;
    h.GCT = 0x03;
    h.DNA = ds.FDest.xNA;
    h.DA1 = ds.FDest.xA1;
    h.DA2 = ds.FDest.xA2;
    h.SNA = ds.FSource.xNA;
    h.SA1 = ds.FSource.xA1;
    h.SA2 = ds.FSource.xA2;
}

void InitWriteHead(TFinsHeadCmd& h, const TFinsDestSource& ds, uint8_t sid) {
    InitFinsHead(h, ds);
    h.SID = sid;
    h.MRC = 0x01;
    h.SRC = 0x02;
}

void InitReadHead(TFinsHeadCmd& h, const TFinsDestSource& ds, uint8_t sid) {
    InitWriteHead(h, ds, sid);
    h.SRC = 0x01;
}

TBytes InitRespHead(const TFinsHeadCmd& r, uint16_t endCode) {
    return {0xC0, 0x00, 0x03, r.SNA, r.SA1, r.SA2, r.DNA, r.DA1, r.DA2, r.SID, r.MRC, r.SRC,
            static_cast<uint8_t>(endCode), static_cast<uint8_t>(endCode >> 8)};
}

TBytes WriteRequest(const TFinsDestSource& ds, uint8_t sid, const TFinsParameter& p, const TBytes& words) {
    Need(words.size() == 2u * p.Count() && p.Count() <= MaxFinsWords, "Schreibdaten passen nicht zur Anzahl");
    TFinsHeadCmd h;
    InitWriteHead(h, ds, sid);
    return Frame(h, p, words);
}

TBytes ReadRequest(const TFinsDestSource& ds, uint8_t sid, const TFinsParameter& p) {
    TFinsHeadCmd h;
    InitReadHead(h, ds, sid);
    return Frame(h, p);
}

TFinsResponse ParseResponse(const uint8_t* d, size_t n, const TFinsHeadCmd& req, int32_t words) {
    Need(n >= RespHeadSize && n <= MaxDatagram, "Antwort mit " + std::to_string(n) + " Bytes");
    TFinsResponse r;
    r.Head = TFinsHeadCmd::From(d);
    Need((r.Head.ICF & 0x40) != 0, "ICF " + Hex2(r.Head.ICF) + " ist keine Antwort");
    Need(r.Head.SID == req.SID, "SID " + Hex2(r.Head.SID) + ", erwartet " + Hex2(req.SID));
    Need(r.Head.DNA == req.SNA && r.Head.DA1 == req.SA1 && r.Head.DA2 == req.SA2 && r.Head.SNA == req.DNA &&
             r.Head.SA1 == req.DA1 && r.Head.SA2 == req.DA2,
         "Adressen nicht vertauscht (Antwort von " + std::to_string(r.Head.SNA) + "." + std::to_string(r.Head.SA1) + "." +
             std::to_string(r.Head.SA2) + ")");
    Need(r.Head.MRC == req.MRC && r.Head.SRC == req.SRC,
         "Kommando " + Hex2(r.Head.MRC) + " " + Hex2(r.Head.SRC) + ", erwartet " + Hex2(req.MRC) + " " + Hex2(req.SRC));
    r.MRES = d[12];
    r.SRES = d[13];
    if (r.Ok() && req.SRC == 0x01)
        Need(n == ReadResponseSize(words), "Leseantwort mit " + std::to_string(n) + " Bytes, erwartet " +
                                               std::to_string(ReadResponseSize(words)));
    r.Data.assign(d + RespHeadSize, d + n);
    return r;
}

std::string EndCodeText(uint8_t mres, uint8_t sres) {
    std::string what;
    switch (mres & 0x7F) {
        case 0x00: what = "normal"; break;
        case 0x01: what = "Fehler der lokalen Einheit"; break;
        case 0x02: what = "Fehler der Zieleinheit"; break;
        case 0x03: what = "Steuerungsfehler"; break;
        case 0x04: what = "Dienst nicht unterstützt"; break;
        case 0x05: what = "Routingfehler"; break;
        case 0x10: what = "Fehler im Kommandoformat"; break;
        case 0x11: what = "Parameterfehler"; break;
        case 0x20: what = "Lesen nicht möglich"; break;
        case 0x21: what = "Schreiben nicht möglich"; break;
        case 0x22: what = "im aktuellen Betriebszustand nicht ausführbar"; break;
        case 0x23: what = "keine solche Einheit"; break;
        case 0x24: what = "Start/Stopp nicht möglich"; break;
        case 0x25: what = "Einheitenfehler"; break;
        case 0x26: what = "Kommandofehler"; break;
        case 0x30: what = "Zugriffsrechtsfehler"; break;
        case 0x40: what = "abgebrochen"; break;
        default: what = "unbekannt"; break;
    }
    return "MRES " + Hex2(mres) + ", SRES " + Hex2(sres) + " (" + what + ")";
}

std::string FinsAreaName(int32_t index) {
    const int32_t i = index & 0x7F;
    return i >= 1 && i <= FinsAreaCount() ? Areas[i - 1].Name : "None";
}

uint8_t FinsAreaCode(int32_t index) {
    const int32_t i = index & 0x7F;
    return i >= 1 && i <= FinsAreaCount() ? Areas[i - 1].Code : 0;
}

int32_t FinsAreaCount() { return static_cast<int32_t>(std::size(Areas)); }

bool FinsWordArea(uint8_t code, int32_t& words) {
    switch (code) {
        case 0xB0: words = 6144; return true;   // CIO
        case 0xB1: words = 512; return true;    // Work
        case 0xB2: words = 1536; return true;   // Holding
        case 0xB3: words = 960; return true;    // Auxiliary
        case 0x82: words = 32768; return true;  // DM
        default: words = 0; return false;
    }
}

}  // namespace korvex::fins
