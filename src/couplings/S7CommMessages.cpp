#include "couplings/S7CommMessages.h"

#include <algorithm>

namespace korvex::s7 {

namespace {

constexpr uint8_t CotpCR = 0xE0;
constexpr uint8_t CotpCC = 0xD0;
constexpr uint8_t CotpDT = 0xF0;
constexpr uint8_t S7Id = 0x32;
constexpr uint8_t RosJob = 1;
constexpr uint8_t RosAckData = 3;
constexpr uint8_t RosUserData = 7;
constexpr uint8_t FnSetup = 0xF0;
constexpr uint8_t FnRead = 0x04;
constexpr uint8_t FnWrite = 0x05;
constexpr uint8_t FnPlcControl = 0x28;
constexpr uint8_t FnPlcStop = 0x29;
// The program's PI service: the object of a stop and of a start.
constexpr char PiProgram[] = "P_PROGRAM";
constexpr size_t JobHeader = 10;
constexpr size_t AckHeader = 12;
constexpr size_t ItemSpec = 12;

void Put16(TBytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

std::string Hex2(uint32_t v) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

void Need(bool ok, const std::string& what) {
    if (!ok) throw ES7Frame("S7: " + what);
}

TBytes JobPdu(uint16_t pduRef, const TBytes& param, const TBytes& data, uint8_t rosctr = RosJob) {
    TBytes b{S7Id, rosctr, 0, 0};
    Put16(b, pduRef);
    Put16(b, static_cast<uint32_t>(param.size()));
    Put16(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), param.begin(), param.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void PutItemSpec(TBytes& p, const TS7Item& it) {
    Need(it.Start >= 0 && it.Length > 0 && it.Length <= 0xFFFF && it.Start <= MaxByteAddress,
         "Bereich " + AreaName(it.Area) + " " + std::to_string(it.Start) + " Länge " + std::to_string(it.Length) +
             " nicht adressierbar");
    p.insert(p.end(), {0x12, 0x0A, 0x10, 0x02});  // variable spec, S7ANY, transport size BYTE
    Put16(p, static_cast<uint32_t>(it.Length));
    Put16(p, it.Area == TS7Area::DB ? it.Db : 0);
    p.push_back(static_cast<uint8_t>(it.Area));
    const auto bits = static_cast<uint32_t>(it.Start) * 8u;
    p.push_back(static_cast<uint8_t>(bits >> 16));
    p.push_back(static_cast<uint8_t>(bits >> 8));
    p.push_back(static_cast<uint8_t>(bits));
}

// The reply's header must answer our job: ack data with our reference and our function.
TS7Header Answer(const uint8_t* d, size_t n, uint16_t pduRef, uint8_t function, const char* what) {
    const TS7Header h = ParseS7(d, n);
    Need(h.Rosctr == RosAckData || h.Rosctr == 2, std::string(what) + ": keine Antwort (ROSCTR " + Hex2(h.Rosctr) + ")");
    Need(h.PduRef == pduRef, std::string(what) + ": Antwort auf PDU " + std::to_string(h.PduRef) + ", erwartet " +
                                 std::to_string(pduRef));
    Need(h.ErrorClass == 0 && h.ErrorCode == 0, std::string(what) + ": " + HeaderErrorText(h.ErrorClass, h.ErrorCode));
    Need(h.ParamLen >= 2 && h.Param[0] == function, std::string(what) + ": Antwort auf eine andere Funktion");
    return h;
}

// `sizeOf` is the size that grows with the items' lengths (the reply of a read, the request
// of a write); `fixed` the size that depends on their count only.
template <class SizeOf, class Fixed>
std::vector<std::vector<TPiece>> Plan(const std::vector<TS7Item>& items, uint16_t pdu, SizeOf sizeOf, Fixed fixed) {
    std::vector<std::vector<TPiece>> out;
    std::vector<TPiece> cur;
    std::vector<int32_t> lens;
    auto flush = [&] {
        if (cur.empty()) return;
        out.push_back(std::move(cur));
        cur.clear();
        lens.clear();
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const TS7Item& it = items[i];
        int32_t done = 0;
        while (done < it.Length) {
            // What one more item of length 1 costs tells whether there is room; the room
            // left is then filled.
            lens.push_back(1);
            const size_t with1 = sizeOf(lens);
            lens.pop_back();
            if (cur.size() >= MaxItemsPerRequest || with1 > pdu || fixed(cur.size() + 1) > pdu) {
                Need(!cur.empty(), "PDU " + std::to_string(pdu) + " zu klein");
                flush();
                continue;
            }
            const int32_t len = std::min<int32_t>(it.Length - done, static_cast<int32_t>(pdu - with1) + 1);
            TS7Item part = it;
            part.Start = it.Start + done;
            part.Length = len;
            cur.push_back({i, done, part});
            lens.push_back(len);
            done += len;
        }
    }
    flush();
    return out;
}

}  // namespace

std::string AreaName(TS7Area a) {
    switch (a) {
        case TS7Area::I: return "E";
        case TS7Area::Q: return "A";
        case TS7Area::M: return "M";
        case TS7Area::DB: return "DB";
    }
    return "?";
}

uint16_t RemoteTsap(int32_t rack, int32_t slot) {
    Need(rack >= 0 && rack <= 7, "Rack " + std::to_string(rack) + " (erlaubt 0..7)");
    Need(slot >= 0 && slot <= 31, "Slot " + std::to_string(slot) + " (erlaubt 0..31)");
    return static_cast<uint16_t>(0x0100 | (rack * 32 + slot));
}

TBytes ConnectRequest(uint16_t localTsap, uint16_t remoteTsap) {
    TBytes cotp{0, CotpCR, 0, 0, 0, 1, 0};  // length, CR, dst ref, src ref, class 0
    cotp.insert(cotp.end(), {0xC1, 2});
    Put16(cotp, localTsap);
    cotp.insert(cotp.end(), {0xC2, 2});
    Put16(cotp, remoteTsap);
    cotp.insert(cotp.end(), {0xC0, 1, 0x0A});  // TPDU size 1024
    cotp[0] = static_cast<uint8_t>(cotp.size() - 1);
    TBytes b{3, 0};
    Put16(b, static_cast<uint32_t>(cotp.size() + TpktHeaderSize));
    b.insert(b.end(), cotp.begin(), cotp.end());
    return b;
}

size_t FrameLength(const uint8_t* d, size_t n) {
    if (n < TpktHeaderSize) return 0;
    Need(d[0] == 3, "TPKT-Version " + std::to_string(d[0]) + " statt 3");
    const size_t len = Get16(d + 2);
    Need(len >= 7 && len <= MaxFrame, "TPKT-Länge " + std::to_string(len) + " (erlaubt 7.." + std::to_string(MaxFrame) + ")");
    return len;
}

void ParseConnectConfirm(const uint8_t* d, size_t n) {
    Need(FrameLength(d, n) == n && n >= TpktHeaderSize + 2, "Verbindungsbestätigung unvollständig");
    const size_t li = d[4];
    Need(li + 5 <= n && li >= 6, "COTP-Länge " + std::to_string(li));
    Need((d[5] & 0xF0) == CotpCC, "COTP " + Hex2(d[5]) + " statt Verbindungsbestätigung (Rack/Slot abgelehnt?)");
}

TBytes DataFrame(const TBytes& s7pdu) {
    TBytes b{3, 0};
    Put16(b, static_cast<uint32_t>(s7pdu.size() + TpktHeaderSize + 3));
    b.insert(b.end(), {2, CotpDT, 0x80});
    b.insert(b.end(), s7pdu.begin(), s7pdu.end());
    return b;
}

TS7Header ParseS7(const uint8_t* d, size_t n) {
    Need(FrameLength(d, n) == n, "Rahmen unvollständig");
    const size_t li = d[4];
    Need(TpktHeaderSize + 1 + li <= n && li >= 2, "COTP-Länge " + std::to_string(li));
    Need(d[5] == CotpDT, "COTP " + Hex2(d[5]) + " statt Daten");
    const uint8_t* s = d + TpktHeaderSize + 1 + li;
    const size_t len = n - (TpktHeaderSize + 1 + li);
    Need(len >= JobHeader && s[0] == S7Id, "kein S7-Kopf");
    TS7Header h;
    h.Rosctr = s[1];
    h.PduRef = Get16(s + 4);
    h.ParamLen = Get16(s + 6);
    h.DataLen = Get16(s + 8);
    size_t head = JobHeader;
    if (h.Rosctr == 2 || h.Rosctr == RosAckData) {
        Need(len >= AckHeader, "S7-Quittungskopf unvollständig");
        h.ErrorClass = s[10];
        h.ErrorCode = s[11];
        head = AckHeader;
    }
    Need(head + h.ParamLen + h.DataLen == len, "S7-Längen " + std::to_string(h.ParamLen) + "+" +
                                                   std::to_string(h.DataLen) + " passen nicht zu " +
                                                   std::to_string(len - head) + " Bytes");
    h.Param = s + head;
    h.Data = h.Param + h.ParamLen;
    return h;
}

TBytes SetupRequest(uint16_t pduRef, uint16_t pduSize) {
    TBytes p{FnSetup, 0};
    Put16(p, 1);  // parallel jobs, calling
    Put16(p, 1);  // called
    Put16(p, pduSize);
    return DataFrame(JobPdu(pduRef, p, {}));
}

uint16_t ParseSetupReply(const uint8_t* d, size_t n, uint16_t pduRef, uint16_t asked) {
    const TS7Header h = Answer(d, n, pduRef, FnSetup, "Setup Communication");
    Need(h.ParamLen == 8, "Setup Communication: Parameterlänge " + std::to_string(h.ParamLen));
    const uint16_t pdu = Get16(h.Param + 6);
    Need(pdu >= MinPdu && pdu <= std::min(MaxPdu, asked),
         "Setup Communication: PDU-Größe " + std::to_string(pdu) + " (erlaubt " + std::to_string(MinPdu) + ".." +
             std::to_string(std::min(MaxPdu, asked)) + ")");
    return pdu;
}

TBytes ReadRequest(uint16_t pduRef, const std::vector<TS7Item>& items) {
    Need(!items.empty() && items.size() <= MaxItemsPerRequest, "Anzahl Variablen " + std::to_string(items.size()));
    TBytes p{FnRead, static_cast<uint8_t>(items.size())};
    for (const TS7Item& it : items) PutItemSpec(p, it);
    return DataFrame(JobPdu(pduRef, p, {}));
}

std::vector<TItemResult> ParseReadReply(const uint8_t* d, size_t n, uint16_t pduRef, const std::vector<TS7Item>& items) {
    const TS7Header h = Answer(d, n, pduRef, FnRead, "Read Var");
    Need(h.Param[1] == items.size(), "Read Var: " + std::to_string(h.Param[1]) + " Ergebnisse für " +
                                         std::to_string(items.size()) + " Variablen");
    std::vector<TItemResult> out(items.size());
    size_t at = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Need(at + 4 <= h.DataLen, "Read Var: Ergebnis " + std::to_string(i + 1) + " fehlt");
        const uint8_t* e = h.Data + at;
        out[i].Code = e[0];
        const uint8_t ts = e[1];
        size_t len = Get16(e + 2);
        if (ts == 0x03 || ts == 0x04 || ts == 0x05) len = (len + 7) / 8;  // length in bits
        at += 4;
        Need(at + len <= h.DataLen, "Read Var: Ergebnis " + std::to_string(i + 1) + " länger als die Antwort");
        if (out[i].Code == 0xFF) {
            Need(len == static_cast<size_t>(items[i].Length), "Read Var: Ergebnis " + std::to_string(i + 1) + " mit " +
                                                                  std::to_string(len) + " statt " +
                                                                  std::to_string(items[i].Length) + " Bytes");
            out[i].Data.assign(e + 4, e + 4 + len);
        }
        at += len;
        if (len % 2 != 0 && i + 1 < items.size()) ++at;  // filled to even between items
    }
    return out;
}

TBytes WriteRequest(uint16_t pduRef, const std::vector<TS7Item>& items, const std::vector<TBytes>& data) {
    Need(!items.empty() && items.size() <= MaxItemsPerRequest && data.size() == items.size(),
         "Anzahl Variablen " + std::to_string(items.size()));
    TBytes p{FnWrite, static_cast<uint8_t>(items.size())};
    TBytes v;
    for (size_t i = 0; i < items.size(); ++i) {
        PutItemSpec(p, items[i]);
        Need(data[i].size() == static_cast<size_t>(items[i].Length), "Schreibdaten passen nicht zur Länge");
        v.insert(v.end(), {0, 0x04});
        Put16(v, static_cast<uint32_t>(items[i].Length) * 8u);
        v.insert(v.end(), data[i].begin(), data[i].end());
        if (data[i].size() % 2 != 0 && i + 1 < items.size()) v.push_back(0);
    }
    return DataFrame(JobPdu(pduRef, p, v));
}

std::vector<uint8_t> ParseWriteReply(const uint8_t* d, size_t n, uint16_t pduRef, size_t items) {
    const TS7Header h = Answer(d, n, pduRef, FnWrite, "Write Var");
    Need(h.Param[1] == items && h.DataLen == items, "Write Var: " + std::to_string(h.DataLen) +
                                                        " Ergebnisse für " + std::to_string(items) + " Variablen");
    return {h.Data, h.Data + items};
}

TBytes SzlReadRequest(uint16_t pduRef, uint16_t szlId, uint16_t index) {
    // Parameter head 00 01 12, four bytes follow: request (0x11), type request and group CPU
    // functions (0x44), subfunction "read SZL" (0x01), sequence 0.
    const TBytes p{0x00, 0x01, 0x12, 0x04, 0x11, 0x44, 0x01, 0x00};
    TBytes d{0xFF, 0x09};  // return code, transport size octet string
    Put16(d, 4);
    Put16(d, szlId);
    Put16(d, index);
    return DataFrame(JobPdu(pduRef, p, d, RosUserData));
}

TSzlReply ParseSzlReply(const uint8_t* d, size_t n, uint16_t pduRef, uint16_t szlId, uint16_t index) {
    const TS7Header h = ParseS7(d, n);
    const std::string what = "SZL " + Hex2(szlId >> 8) + Hex2(szlId & 0xFF).substr(2);
    Need(h.Rosctr == RosUserData, what + ": keine Antwort (ROSCTR " + Hex2(h.Rosctr) + ")");
    Need(h.PduRef == pduRef, what + ": Antwort auf PDU " + std::to_string(h.PduRef) + ", erwartet " + std::to_string(pduRef));
    const uint8_t* p = h.Param;
    Need(h.ParamLen >= 8 && p[0] == 0x00 && p[1] == 0x01 && p[2] == 0x12 && 4u + p[3] == h.ParamLen,
         what + ": Parameterkopf");
    Need(p[4] == 0x12 && p[5] == 0x84 && p[6] == 0x01, what + ": Antwort auf eine andere Funktion");
    TSzlReply r;
    uint16_t error = h.ParamLen >= 12 ? Get16(p + 10) : 0;
    Need(h.DataLen >= 4, what + ": Daten fehlen");
    const uint8_t* v = h.Data;
    const size_t len = Get16(v + 2);
    Need(4 + len <= h.DataLen, what + ": Datenlänge " + std::to_string(len));
    if (v[0] != 0xFF || error != 0) {
        if (error == 0) error = v[0];
        throw ES7Refused(what + ": von der CPU abgelehnt (Fehler " + Hex2(error >> 8) + Hex2(error & 0xFF).substr(2) + ")");
    }
    Need(len >= 8, what + ": Listenkopf unvollständig");
    r.Id = Get16(v + 4);
    r.Index = Get16(v + 6);
    r.RecordLength = Get16(v + 8);
    const size_t count = Get16(v + 10);
    Need(r.Id == szlId && r.Index == index, what + ": Antwort für SZL " + std::to_string(r.Id) + " Index " +
                                                std::to_string(r.Index));
    Need(r.RecordLength > 0 || count == 0, what + ": Datensatzlänge 0");
    // The first part of a long list holds fewer records than the list; those that are whole are taken.
    const size_t have = r.RecordLength == 0 ? 0 : std::min(count, (len - 8) / r.RecordLength);
    for (size_t i = 0; i < have; ++i) {
        const uint8_t* e = v + 12 + i * r.RecordLength;
        r.Records.emplace_back(e, e + r.RecordLength);
    }
    return r;
}

uint8_t CpuModeOfSzl0424(const TSzlReply& r) {
    Need(!r.Records.empty() && r.Records[0].size() >= 4, "SZL 0x0424: kein Datensatz");
    return r.Records[0][3] & 0x0F;
}

std::string CpuModeText(uint8_t mode) {
    if (CpuModeIsStop(mode)) return "STOP";
    if (CpuModeIsRun(mode)) return "RUN";
    switch (mode) {
        case 0x05:
        case 0x06:
        case 0x07: return "STARTUP";
        case 0x0A: return "HOLD";
        case 0x0D: return "DEFECT";
        default: return "UNKNOWN";
    }
}

TBytes PlcStopRequest(uint16_t pduRef) {
    TBytes p{FnPlcStop, 0, 0, 0, 0, 0, static_cast<uint8_t>(sizeof PiProgram - 1)};
    p.insert(p.end(), PiProgram, PiProgram + sizeof PiProgram - 1);
    return DataFrame(JobPdu(pduRef, p, {}));
}

TBytes PlcStartRequest(uint16_t pduRef) {
    // Seven reserved bytes, an empty parameter block (warm restart), the service's name.
    TBytes p{FnPlcControl, 0, 0, 0, 0, 0, 0, 0xFD, 0, 0, static_cast<uint8_t>(sizeof PiProgram - 1)};
    p.insert(p.end(), PiProgram, PiProgram + sizeof PiProgram - 1);
    return DataFrame(JobPdu(pduRef, p, {}));
}

TControlReply ParseControlReply(const uint8_t* d, size_t n, uint16_t pduRef, bool stop) {
    const TS7Header h = ParseS7(d, n);
    const char* what = stop ? "PLC Stop" : "PLC Control";
    Need(h.Rosctr == RosAckData || h.Rosctr == 2, std::string(what) + ": keine Antwort (ROSCTR " + Hex2(h.Rosctr) + ")");
    Need(h.PduRef == pduRef, std::string(what) + ": Antwort auf PDU " + std::to_string(h.PduRef) + ", erwartet " +
                                 std::to_string(pduRef));
    TControlReply r{h.ErrorClass, h.ErrorCode};
    if (r.Done())
        Need(h.ParamLen >= 1 && h.Param[0] == (stop ? FnPlcStop : FnPlcControl),
             std::string(what) + ": Antwort auf eine andere Funktion");
    return r;
}

size_t ReadRequestSize(size_t items) { return JobHeader + 2 + ItemSpec * items; }

size_t ReadReplySize(const std::vector<int32_t>& lengths) {
    size_t s = AckHeader + 2;
    for (size_t i = 0; i < lengths.size(); ++i) {
        s += 4 + static_cast<size_t>(lengths[i]);
        if (lengths[i] % 2 != 0 && i + 1 < lengths.size()) ++s;
    }
    return s;
}

size_t WriteRequestSize(const std::vector<int32_t>& lengths) {
    size_t s = JobHeader + 2 + ItemSpec * lengths.size();
    for (size_t i = 0; i < lengths.size(); ++i) {
        s += 4 + static_cast<size_t>(lengths[i]);
        if (lengths[i] % 2 != 0 && i + 1 < lengths.size()) ++s;
    }
    return s;
}

int32_t MaxReadBytes(uint16_t pdu) { return static_cast<int32_t>(pdu) - static_cast<int32_t>(ReadReplySize({0})); }
int32_t MaxWriteBytes(uint16_t pdu) { return static_cast<int32_t>(pdu) - static_cast<int32_t>(WriteRequestSize({0})); }

std::vector<std::vector<TPiece>> PlanRead(const std::vector<TS7Item>& items, uint16_t pdu) {
    return Plan(items, pdu, [](const std::vector<int32_t>& lens) { return ReadReplySize(lens); },
                [](size_t count) { return ReadRequestSize(count); });
}

std::vector<std::vector<TPiece>> PlanWrite(const std::vector<TS7Item>& items, uint16_t pdu) {
    return Plan(items, pdu, [](const std::vector<int32_t>& lens) { return WriteRequestSize(lens); },
                [](size_t) { return size_t{0}; });
}

std::string ItemErrorText(uint8_t code) {
    switch (code) {
        case 0xFF: return "0xFF OK";
        case 0x00: return "0x00 reserviert";
        case 0x01: return "0x01 Hardwarefehler";
        case 0x03: return "0x03 Zugriff auf das Objekt nicht erlaubt";
        case 0x05: return "0x05 Adresse außerhalb des Bereichs";
        case 0x06: return "0x06 Datentyp nicht unterstützt";
        case 0x07: return "0x07 Datentyp passt nicht";
        case 0x0A: return "0x0A Objekt existiert nicht";
        default: return Hex2(code) + " unbekannter Rückgabewert";
    }
}

std::string HeaderErrorText(uint8_t errorClass, uint8_t errorCode) {
    std::string cls;
    switch (errorClass) {
        case 0x00: cls = "kein Fehler"; break;
        case 0x81: cls = "Fehler der Anwendungsbeziehung"; break;
        case 0x82: cls = "Fehler der Objektdefinition"; break;
        case 0x83: cls = "keine Ressourcen verfügbar"; break;
        case 0x84: cls = "Fehler beim Dienst"; break;
        case 0x85: cls = "Fehler bei den Versorgungen"; break;
        case 0x87: cls = "Zugriffsfehler"; break;
        default: cls = "unbekannte Fehlerklasse"; break;
    }
    return "Fehlerklasse " + Hex2(errorClass) + " (" + cls + "), Code " + Hex2(errorCode);
}

}  // namespace korvex::s7
