#include "signals/IoKonfig.h"

#include <algorithm>
#include <cctype>

#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/AsciiText.h"
#include "core/NumText.h"
#include "core/Settings.h"
#include "plc/types/LetterSet.h"
#include "plc/blocks/BlockNeighbours.h"

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int32_t DecimalOr0(const std::string& s) {
    if (s.empty() || s.size() > 100) return 0;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(v);
}

// One bounded ini value: outside [lo, hi] it is refused with its place and `def` is kept.
int32_t ReadBounded(const TZqIniFile& ini, const std::string& section, const std::string& key, int32_t def,
                    int64_t lo, int64_t hi, std::vector<std::string>& problems) {
    const int32_t v = ini.ReadInteger(section, key, def);
    if (v >= lo && v <= hi) return v;
    problems.push_back(korvex::FormatText("[%s] %s=%d (erlaubt %d bis %d)",
                                          {section, key, v, static_cast<int32_t>(lo), static_cast<int32_t>(hi)}));
    return def;
}

void StoreList(TZqIniFile& ini, const char* section, const TIOList& list) {
    ini.EraseSection(section);
    ini.WriteInteger(section, "Count", static_cast<int32_t>(list.Count()));
    for (size_t i = 0; i < list.Count(); ++i) {
        const TIOBereich& a = *list.GetIOItem(i);
        const std::string n = std::to_string(i);
        ini.WriteInteger(section, "InterfaceType" + n, static_cast<int32_t>(a.InterfaceType));
        ini.WriteInteger(section, "Opt" + n, a.IOOpt);
        ini.WriteInteger(section, "DBNr" + n, a.IoDbNr);
        ini.WriteInteger(section, "DBNrSPS" + n, a.IoDbNrSPS);
        ini.WriteInteger(section, "Start" + n, a.IOStart);
        ini.WriteInteger(section, "StartSPS" + n, a.IoStartSps);
        ini.WriteInteger(section, "Size" + n, a.IOSize());
        ini.WriteInteger(section, "Typ" + n, a.IOTyp);
        ini.WriteString(section, "ABNr" + n, a.IOTagName);
        ini.WriteInteger(section, "NodeNr" + n, a.IORSLNode);
        ini.WriteInteger(section, "SlotNr" + n, a.IORSLSlot);
        ini.WriteInteger(section, "Priority" + n, a.IOPriority);
        ini.WriteString(section, "TcpAdresse" + n, a.TcpAdresse);
    }
}

void LoadList(const TZqIniFile& ini, const char* section, TIOList& list, std::vector<std::string>& problems) {
    list.IOClear();
    const int32_t count = ReadBounded(ini, section, "Count", 0, 0, TIOList::MaxAreas, problems);
    for (int32_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        TIOBereich& a = list.Add();
        a.InterfaceType = static_cast<TInterfaceType>(ReadBounded(ini, section, "InterfaceType" + n, 0, 0, static_cast<int32_t>(TInterfaceType::itTCP), problems));
        a.IOOpt = static_cast<TBereich>(ReadBounded(ini, section, "Opt" + n, 0, 0, brD, problems));
        a.IoDbNr = ReadBounded(ini, section, "DBNr" + n, 0, 0, 65535, problems);
        a.IoDbNrSPS = ReadBounded(ini, section, "DBNrSPS" + n, a.IoDbNr, 0, 65535, problems);
        a.IOStart = ReadBounded(ini, section, "Start" + n, 0, 0, 65535, problems);
        a.IoStartSps = ReadBounded(ini, section, "StartSPS" + n, a.IOStart, 0, 65535, problems);
        // An area ends inside its 64 KiB area.
        a.SetIOSize(static_cast<uint16_t>(ReadBounded(ini, section, "Size" + n, 0, 0, 65536 - a.IOStart, problems)));
        a.IOTyp = static_cast<TCDSTyp>(ReadBounded(ini, section, "Typ" + n, 0, 0, abtDW6, problems));
        a.IOTagName = ini.ReadString(section, "ABNr" + n, "KorvexTag").substr(0, TIOBereich::MaxTagName);
        a.IORSLNode = ReadBounded(ini, section, "NodeNr" + n, 1, 0, 255, problems);
        a.IORSLSlot = ReadBounded(ini, section, "SlotNr" + n, 0, 0, 255, problems);
        a.IOPriority = ReadBounded(ini, section, "Priority" + n, 2, 0, 65536, problems);
        a.TcpAdresse = ini.ReadString(section, "TcpAdresse" + n, "000.000.000.000").substr(0, TIOBereich::MaxTcpAdresse);
        a.TagNameToSegAndOff();
    }
}

}  // namespace

void TIOBereich::SetIOSize(uint16_t size) {
    FIOSize = size;
    LastSend.assign(size, 0);
    LastSend.shrink_to_fit();
}

void TIOBereich::TagNameToSegAndOff() {
    if (IOTagName.empty()) {
        CDSSeg = cdsM;
        CDSOff = 0;
        return;
    }
    std::string number = IOTagName;
    bool letter = true;
    switch (Upper(IOTagName[0])) {
        case 'A': case 'Q': CDSSeg = cdsA; break;
        case 'E': case 'I': CDSSeg = cdsE; break;
        case 'M': CDSSeg = cdsM; break;
        case 'R': CDSSeg = cdsR; break;
        case 'S': CDSSeg = cdsS; break;
        case 'T': CDSSeg = cdsT; break;
        case 'U': CDSSeg = cdsU; break;
        case 'V': CDSSeg = cdsV; break;
        case 'W': case 'X': CDSSeg = cdsW; break;
        default: CDSSeg = cdsM; letter = false; break;
    }
    if (letter) number = IOTagName.substr(1);
    const int32_t n = DecimalOr0(number);
    switch (IOTyp) {
        case abtByte: CDSOff = n; break;
        case abtWord: CDSOff = n * 2; break;
        case abtDword: case abtReal: CDSOff = n * 4; break;
        default: break;  // other types keep their offset
    }
}

bool TIOBereich::SameSettings(const TIOBereich& o) const {
    return InterfaceType == o.InterfaceType && IOOpt == o.IOOpt && InOutTyp == o.InOutTyp && IOTyp == o.IOTyp &&
           IOTagName == o.IOTagName && CDSSeg == o.CDSSeg && CDSOff == o.CDSOff && IoDbNr == o.IoDbNr &&
           IoDbNrSPS == o.IoDbNrSPS && IOStart == o.IOStart && IoStartSps == o.IoStartSps && IORSLNode == o.IORSLNode &&
           IORSLSlot == o.IORSLSlot && IOPriority == o.IOPriority && TcpAdresse == o.TcpAdresse && FIOSize == o.FIOSize;
}

TIOList::TIOList(const TIOList& o) : FInOutTyp(o.FInOutTyp) {
    for (const auto& a : o.FItems) FItems.push_back(std::make_unique<TIOBereich>(*a));
}

TIOList& TIOList::operator=(const TIOList& o) {
    if (this == &o) return *this;
    TIOList copy(o);
    FInOutTyp = copy.FInOutTyp;
    FItems = std::move(copy.FItems);
    return *this;
}

TIOBereich& TIOList::Add() {
    FItems.push_back(std::make_unique<TIOBereich>(FInOutTyp));
    return *FItems.back();
}

void TIOList::Delete(size_t i) {
    if (i < FItems.size()) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}

bool TIOList::SameSettings(const TIOList& o) const {
    if (FInOutTyp != o.FInOutTyp || FItems.size() != o.FItems.size()) return false;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (!FItems[i]->SameSettings(*o.FItems[i])) return false;
    return true;
}

bool TIOList::SetDataFromMakro(const TSetIoKonfigRec& rec, bool& needsDialog) {
    needsDialog = false;
    if (FItems.size() >= 2) {
        ErrorBox("#110715_0740\r\nDie MPI Schnittstelle kann nicht automatisch aktualisiert werden,\r\n"
                 "wenn sie bereits manuell konfiguriert wurde.");
        return false;
    }
    std::unique_ptr<TIOBereich> a =
        FItems.empty() ? std::make_unique<TIOBereich>(FInOutTyp) : std::move(FItems.front());
    FItems.clear();
    a->SetIOSize(static_cast<uint16_t>(std::clamp<int32_t>(rec.FByteSize, 0, 65535)));
    a->InOutTyp = rec.FDir == tdZqSps ? ioInPut : ioOutPut;
    a->IOOpt = brD;
    TAdrs adr{};
    TParaTyp typ{};
    const int32_t nr = korvex::BlockNeighbours().GiveAdr(rec.FDbSymbol, nullptr, adr, typ) ? adr.DBNr : 0;
    a->IoDbNr = a->IoDbNrSPS = nr;
    a->IOStart = rec.FByteStart;
    needsDialog = a->IORSLNode == 0 || a->IORSLSlot == 0;
    FItems.push_back(std::move(a));
    return true;
}

TIOList& IOInputs() {
    static TIOList list(ioInPut);
    return list;
}

TIOList& IOOutputs() {
    static TIOList list(ioOutPut);
    return list;
}

std::mutex& IoKonfigLock() {
    static std::mutex lock;
    return lock;
}

void StoreIOConfig() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    std::lock_guard lock(IoKonfigLock());
    TZqIniFile::TUpdateScope batch(*ini);
    StoreList(*ini, "Inputs", IOInputs());
    StoreList(*ini, "Outputs", IOOutputs());
    batch.Save();
}

void LoadIOConfig() {
    TZqIniFile* ini = korvex::ZqIniFile();
    std::vector<std::string> problems;
    {
        std::lock_guard lock(IoKonfigLock());
        IOInputs().IOClear();
        IOOutputs().IOClear();
        if (ini == nullptr) return;
        LoadList(*ini, "Inputs", IOInputs(), problems);
        LoadList(*ini, "Outputs", IOOutputs(), problems);
    }
    if (problems.empty()) return;
    std::string text = "Projekt.ini: I/O-Konfiguration, Werte außerhalb ihres Bereichs nicht übernommen:";
    for (const auto& p : problems) text += "\r\n" + p;
    ErrorBox(text);
}

namespace korvex {

TCDSTyp TypFromText(const std::string& text) {
    if (text.empty()) return abtByte;
    switch (Upper(text[0])) {
        case 'D': return abtDword;
        case 'I': case 'W': return abtWord;
        case 'R': return abtReal;
        default: return abtByte;
    }
}

std::string TypText(TCDSTyp t) {
    switch (t) {
        case abtByte: return "BYTE/SINT";
        case abtWord: return "WORD/INT";
        case abtDword: return "DWORD/DINT";
        case abtReal: return "REAL";
        default: return std::to_string(static_cast<int>(t));
    }
}

void CorrectSizes(TIOList& list) {
    for (size_t i = 0; i < list.Count(); ++i) {
        TIOBereich& a = *list.GetIOItem(i);
        const bool four = a.IOTyp == abtDword || a.IOTyp == abtReal;
        if (!four && a.IOSize() % 2 != 0) {
            WarningBox("#110617_1906\r\nDie Anzahl der übertragenen Bytes sollte gerade sein,\r\nist um 1 erhöht worden.");
            a.SetIOSize(static_cast<uint16_t>(std::min(a.IOSize() + 1, 65534)));
        } else if (four && a.IOSize() % 4 != 0) {
            WarningBox("#110617_1905\r\nDie Anzahl der übertragenen Bytes sollte durch 4 teilbar sein,\r\nist korrigiert worden.");
            a.SetIOSize(static_cast<uint16_t>(std::min((a.IOSize() / 4 + 1) * 4, 65532)));
        }
    }
}

TIOEditorTexts EditorTexts(const TIOBereich& a) {
    auto n = [](int32_t v) { return std::to_string(v); };
    return {BereichLetter(a.IOOpt), a.IoDbNr ? n(a.IoDbNr) : std::string(), n(a.IOStart), n(a.IoDbNrSPS), n(a.IoStartSps),
            n(a.IOSize()), TypText(a.IOTyp), a.IOTagName, n(a.IORSLNode), n(a.IORSLSlot), n(a.IOPriority)};
}

void TakeEditorTexts(const TIOEditorTexts& t, TIOBereich& a) {
    auto num = [](const std::string& s, int32_t hi) { return std::clamp(DecimalOr0(TrimBlanks(s)), 0, hi); };
    a.IOOpt = StrToBereich(t.Bereich);
    a.IoDbNr = num(t.DBNr, 65535);
    a.IOStart = num(t.Start, 65535);
    a.IoDbNrSPS = num(t.DbNrSPS, 65535);
    a.IoStartSps = num(t.StartSps, 65535);
    a.SetIOSize(static_cast<uint16_t>(std::min(num(t.Size, 65535), 65536 - a.IOStart)));
    a.IOTyp = TypFromText(t.TabTyp);
    a.IOTagName = t.TagName.substr(0, TIOBereich::MaxTagName);
    a.IORSLNode = num(t.NodeNr, 255);
    a.IORSLSlot = num(t.SlotNr, 255);
    a.IOPriority = num(t.Priority, 65536);
    if (a.IOPriority == 0) a.IOPriority = 2;
    a.TagNameToSegAndOff();
}

std::vector<std::string> GridRow(const TIOBereich& a) {
    const TIOEditorTexts t = EditorTexts(a);
    return {t.Bereich, t.DBNr, t.Start, t.DbNrSPS, t.StartSps, t.Size, t.TagName, t.TabTyp, t.NodeNr, t.SlotNr};
}

bool DbFieldsApply(const std::string& bereich) {
    if (bereich.empty()) return true;
    const char c = Upper(bereich[0]);
    return c != 'A' && c != 'E' && c != 'I' && c != 'M' && c != 'Q';
}

int32_t EvenSizeField(int32_t size) {
    if (size % 2 == 0) return size;
    InfoBox(FormatText("#110718_0652\r\nAnzahl zu übertragende Bytes sollte gerade sein, ist um 1 erhöht worden.\r\n       %d -> %d",
                       {size, size + 1}),
            18607);
    return size + 1;
}

int32_t PriorityField(int32_t priority) {
    if (priority <= 2 || priority % 4 == 0) return priority;
    const int32_t smaller = priority / 4 * 4;
    InfoBox(FormatText("#110718_0651\r\nKomprimierungs-Puffer-Größe ist auf nächstkleinere durch 4 teilbare Zahl geändert worden.\r\n       %d -> %d",
                       {priority, smaller}),
            18670);
    return smaller;
}

}  // namespace korvex
