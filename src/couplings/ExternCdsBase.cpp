#include "couplings/ExternCdsBase.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include <pugixml.hpp>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/Projekt.h"
#include "core/TextUtils.h"
#include "core/TimeStamp.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CdsTypeImport.h"
#include "couplings/CouplingImage.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"
#include "symbols/SymList.h"

namespace fs = std::filesystem;

namespace korvex::cds {

namespace {
// Settings documents and exports are small; anything larger is no such file.
constexpr platform::FileLimit DocLimit{size_t{16} << 20, "a coupling settings document"};
constexpr platform::FileLimit ExportLimit{size_t{64} << 20, "a CoDeSys export"};

std::string Child(const pugi::xml_node& root, const char* name, const std::string& def) {
    pugi::xml_node n = root.child(name);
    return n ? std::string(n.child_value()) : def;
}
void SetChild(pugi::xml_node root, const char* name, const std::string& v) {
    pugi::xml_node n = root.child(name);
    if (!n) n = root.append_child(name);
    n.text().set(v.c_str());
}
bool ChildBool(const pugi::xml_node& root, const char* name, bool def) {
    const std::string v = Child(root, name, def ? "true" : "false");
    return v == "true" || v == "1" || v == "True";
}
int32_t ChildInt(const pugi::xml_node& root, const char* name, int32_t def) {
    const std::string t = korvex::TrimBlanks(Child(root, name, ""));
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return def;
    return std::stoi(t);
}
}  // namespace

int64_t TickUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TExternCdsBase::TExternCdsBase(int32_t channel)
    : TExternSchnittstelle_Raw(channel), EByteShiftArr(CdsImageBytes, 0), AByteShiftArr(CdsImageBytes, 0) {}

TExternCdsBase::~TExternCdsBase() = default;

void TExternCdsBase::LoadExtra(const pugi::xml_node&) {}
void TExternCdsBase::StoreExtra(pugi::xml_node&) {}

std::string TExternCdsBase::LastError() const {
    std::lock_guard g(FErrLock);
    return FLastError;
}
void TExternCdsBase::SetLastError(const std::string& why) {
    std::lock_guard g(FErrLock);
    FLastError = why;
}

std::string TExternCdsBase::DocFileName() const {
    std::string name = EdName;
    std::replace(name.begin(), name.end(), '\\', '/');
    name = fs::path(name).filename().string();
    if (name.empty() || name == "." || name == "..") name = "unbekannt";
    return name + ".xml";
}

void TExternCdsBase::Load() {
    TExternSchnittstelle_Raw::Load();
    LoadDocument(ProjectFolder().empty() ? fs::path(".") : fs::path(ProjectFolder()));
    TCdsGlobalVarList& l = CdsGlobalVarList(Channel());
    l.LoadGlobalVarList(ListBitBase());
    ApplyModeAreas();
    MapsChanged();
}

void TExternCdsBase::Store() {
    TExternSchnittstelle_Raw::Store();
    const std::string folder = ProjectFolder();
    if (!folder.empty()) StoreDocument(folder);
}

void TExternCdsBase::LoadDocument(const fs::path& folder) {
    const fs::path file = folder / DocFileName();
    pugi::xml_document doc;
    bool ok = false;
    try {
        const std::string text = platform::ReadWholeFile(file, DocLimit);
        ok = doc.load_buffer(text.data(), text.size()) && doc.child("schnittstellexml");
        if (!ok) AddMeldung(file.string() + ": kein Schnittstellen-Dokument, die Vorgaben gelten");
    } catch (const platform::FileError&) {
        ok = false;
    }
    const pugi::xml_node r = ok ? doc.child("schnittstellexml") : pugi::xml_node();
    std::lock_guard g(FMapLock);
    InputMapping.ClearMappings();
    OutputMapping.ClearMappings();
    const std::string where = file.filename().string();
    try {
        LoadMapXml(r.child("InputMap"), InputMapping, where + ", InputMap");
    } catch (const ECdsMapRefused& e) {
        AddMeldung(e.what());
    }
    try {
        LoadMapXml(r.child("OutputMap"), OutputMapping, where + ", OutputMap");
    } catch (const ECdsMapRefused& e) {
        AddMeldung(e.what());
    }
    VarImportFile = Child(r, "VarImportFile", "");
    TypeImportFile = Child(r, "TypeImportFile", "");
    PartnerAdr = Child(r, "plcipadr", PartnerAdr);
    PartnerPort = ChildInt(r, "Port", DefaultPort());
    VerySimple = ChildBool(r, "VerySimple", false);
    ByteByByte = !VerySimple && ChildBool(r, "ByteByByte", false);
    ExportFormat = ChildInt(r, "ExportFormat", 1) == 0 ? TExportFormat::efText : TExportFormat::efXml;
    for (TSymSegmentList* s : {&InSymSegments, &OutSymSegments}) {
        try {
            s->LoadSymSegsXml(r, where);
        } catch (const ECdsMapRefused& e) {
            AddMeldung(e.what());
        }
    }
    LoadExtra(r);
}

void TExternCdsBase::StoreDocument(const fs::path& folder) {
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("schnittstellexml");
    {
        std::lock_guard g(FMapLock);
        SaveMapXml(r.append_child("InputMap"), InputMapping);
        SaveMapXml(r.append_child("OutputMap"), OutputMapping);
        InSymSegments.SaveSymSegsXml(r);
        OutSymSegments.SaveSymSegsXml(r);
    }
    SetChild(r, "VarImportFile", VarImportFile);
    SetChild(r, "TypeImportFile", TypeImportFile);
    SetChild(r, "plcipadr", PartnerAdr);
    SetChild(r, "Port", std::to_string(PartnerPort == 0 ? DefaultPort() : PartnerPort));
    SetChild(r, "ExportFormat", ExportFormat == TExportFormat::efText ? "0" : "1");
    SetChild(r, "VerySimple", VerySimple ? "true" : "false");
    SetChild(r, "ByteByByte", ByteByByte ? "true" : "false");
    StoreExtra(r);
    std::ostringstream out;
    doc.save(out, "  ");
    platform::SaveFileIfChanged(folder / DocFileName(), out.str());
}

void TExternCdsBase::ApplyModeAreas() {
    if (VerySimple) {
        Send_Bereich = Receive_Bereich = DB_Opt;
    } else if (ByteByByte) {
        Send_Bereich = E__Opt;
        Receive_Bereich = A__Opt;
        FillByteShiftArrs();
    }
}

void TExternCdsBase::SetVerySimple(bool on) {
    VerySimple = on;
    if (on) ByteByByte = false;
    ApplyModeAreas();
}
void TExternCdsBase::SetByteByByte(bool on) {
    ByteByByte = on;
    if (on) VerySimple = false;
    ApplyModeAreas();
}

void TExternCdsBase::FillByteShiftArrs() {
    TShortIntArr e{}, a{};
    const int32_t maxE = InSymSegments.Transfer && !InSymSegments.Segments.empty() ? InSymSegments.MaxByteAdr()
                                                                                    : Send_Start + Send_Groesse;
    const int32_t maxA = OutSymSegments.Transfer && !OutSymSegments.Segments.empty() ? OutSymSegments.MaxByteAdr()
                                                                                      : Receive_Start + Receive_Groesse;
    GlobalSymList().FillEByteShiftArr(e, std::min(maxE, CdsImageBytes - 1));
    GlobalSymList().FillAByteShiftArr(a, std::min(maxA, CdsImageBytes - 1));
    std::copy(e.begin(), e.end(), EByteShiftArr.begin());
    std::copy(a.begin(), a.end(), AByteShiftArr.begin());
}

void TExternCdsBase::RescanUsed(bool inputs) {
    TBooleanArr used{};
    GlobalSymList().DataSet().FillUsedArr(inputs ? mbEing : mbAusg, used);
    std::vector<bool> u(used.begin(), used.end());
    std::lock_guard g(FMapLock);
    BuildUsedSegments(inputs ? InSymSegments : OutSymSegments, u);
}

// ---- engineering ---------------------------------------------------------------------

void TExternCdsBase::ImportExportGlobVarsXml(const std::string& file) {
    std::string text;
    try {
        text = platform::ReadWholeFile(file, ExportLimit);
    } catch (const platform::FileError& e) {
        throw EMakroException(file + ": " + e.Reason());
    }
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result pr = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
    if (!pr || !doc->document_element())
        throw EMakroException(file + ": kein XML-Dokument (" + pr.description() + ", Byte " + std::to_string(pr.offset) + ")");
    const fs::path p(file);
    const fs::path stem = p.parent_path() / p.stem();
    platform::SaveFileIfChanged(stem.string() + "_" + TimeStampKey() + ".xml", text);
    TCdsGlobalVarList& l = CdsGlobalVarList(Channel());
    l.ImportGlobalVars(doc, TAppendReplace::arReplace);
    TCdsMappingAreaList in, out;
    try {
        PrepareExport(l, in, out);
    } catch (const std::exception& e) {
        // The maps keep what was built.
        AddMeldung(file + ": " + e.what());
    }
    try {
        CheckMap(in, file + ", Eingänge");
        CheckMap(out, file + ", Ausgänge");
    } catch (const ECdsMapRefused& e) {
        AddMeldung(e.what());
        in.ClearMappings();
        out.ClearMappings();
    }
    {
        std::lock_guard g(FMapLock);
        InputMapping = in;
        OutputMapping = out;
    }
    l.StoreGlobalVarList();
    GlobVarsExportName = stem.string() + "_ZQ.xml";
    std::ostringstream o;
    doc->save(o, "  ", pugi::format_default, pugi::encoding_utf8);
    platform::SaveFileIfChanged(GlobVarsExportName, o.str());
    VarImportFile = file;
    CdsGlobalVarImage(Channel()).ClearImage();
    MapsChanged();
}

void TExternCdsBase::ImportTypes(const std::string& file) {
    std::string text;
    try {
        text = platform::ReadWholeFile(file, ExportLimit);
    } catch (const platform::FileError& e) {
        throw EMakroException(file + ": " + e.Reason());
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result pr = doc.load_buffer(text.data(), text.size());
    if (!pr || !doc.document_element())
        throw EMakroException(file + ": kein XML-Dokument (" + pr.description() + ")");
    ImportCdsXmlTypes(doc.document_element());
    TypeImportFile = file;
}

// ---- packing -------------------------------------------------------------------------

int32_t TExternCdsBase::PackInputMap(uint8_t* out) {
    std::lock_guard g(FMapLock);
    const int32_t m0 = InputMapping.GetMStartByteAdr();
    const int32_t sum = std::min(InputMapping.GetMByteSizeSum(), MaxBuffer);
    TCdsGlobalVarImage& im = CdsGlobalVarImage(Channel());
    std::lock_guard il(im.Lock());
    for (const TCdsMappingArea& a : InputMapping.Areas()) {
        // The maps were checked when they were made: an area lies within both buffers.
        const int32_t at = a.FMMByteAdr - m0;
        if (at < 0 || at + a.FMByteSize > sum || a.FIQByteAdr + a.FMByteSize > CdsImageBytes) continue;
        std::copy_n(im.ICdsBytes() + a.FIQByteAdr, a.FMByteSize, out + at);
    }
    return sum;
}

void TExternCdsBase::UnpackOutputMap(const uint8_t* in, size_t n) {
    std::lock_guard g(FMapLock);
    const int32_t m0 = OutputMapping.GetMStartByteAdr();
    TCdsGlobalVarImage& im = CdsGlobalVarImage(Channel());
    std::lock_guard il(im.Lock());
    for (const TCdsMappingArea& a : OutputMapping.Areas()) {
        const int64_t at = a.FMMByteAdr - m0;
        if (at < 0 || at + a.FMByteSize > static_cast<int64_t>(n) || a.FIQByteAdr + a.FMByteSize > CdsImageBytes) continue;
        std::copy_n(in + at, a.FMByteSize, im.QCdsBytes() + a.FIQByteAdr);
    }
}

int32_t TExternCdsBase::PackInputBytes(uint8_t* out) {
    korvex::couplings::TImageState st;
    const int32_t size = std::min(Send_Groesse, MaxBuffer);
    const auto image = korvex::couplings::ResolveImage(E__Opt, 0, 0, CdsImageBytes, st);
    if (st != korvex::couplings::TImageState::Ok) return 0;
    for (int32_t i = 0; i < size; ++i) {
        const int32_t n = Send_Start + i;
        const int32_t s = n + EByteShiftArr[static_cast<std::size_t>(std::clamp(n, 0, CdsImageBytes - 1))];
        out[i] = s >= 0 && s < CdsImageBytes ? *(image.top - s) : 0;
    }
    return size;
}

void TExternCdsBase::UnpackOutputBytes(const uint8_t* in, size_t n) {
    korvex::couplings::TImageState st;
    const auto image = korvex::couplings::ResolveImage(A__Opt, 0, 0, CdsImageBytes, st);
    if (st != korvex::couplings::TImageState::Ok) return;
    const int32_t size = std::min<int32_t>(Receive_Groesse, static_cast<int32_t>(n));
    for (int32_t i = 0; i < size; ++i) {
        const int32_t b = Receive_Start + i;
        const int32_t t = b + AByteShiftArr[static_cast<std::size_t>(std::clamp(b, 0, CdsImageBytes - 1))];
        if (t >= 0 && t < CdsImageBytes) *(image.top - t) = in[i];
    }
}

bool TExternCdsBase::PackSendDb(uint8_t* out, int32_t& size) {
    int32_t err = 0;
    TS7DB* db = DbList().GiveDBlock(static_cast<uint16_t>(Send_DbNr_Raw), err);
    if (!db || err != 0 || !db->DataArea().top) return false;
    size = static_cast<int32_t>(std::min<uint32_t>(db->DataArea().len, MaxBuffer));
    CopyDataToCds(*db->DekloB(), db->DataArea(), TUpArea{out, static_cast<uint32_t>(size)});
    return true;
}

bool TExternCdsBase::UnpackReceiveDb(const uint8_t* in, size_t n) {
    int32_t err = 0;
    TS7DB* db = DbList().GiveDBlock(static_cast<uint16_t>(Receive_DbNr_Raw), err);
    if (!db || err != 0 || !db->DataArea().top) return false;
    std::vector<uint8_t> copy(in, in + std::min<size_t>(n, db->DataArea().len));
    copy.resize(db->DataArea().len, 0);
    CopyDataFromCds(*db->DekloB(), db->DataArea(), TUpArea{copy.data(), static_cast<uint32_t>(copy.size())});
    return true;
}

void TExternCdsBase::ResetCounters() {
    CountSend = 0;
    CountRece = 0;
    CountReadTimeOut = 0;
    CountSendErr = 0;
    CountReceErr = 0;
}

void TExternCdsBase::NoteSendDuration(int64_t us) { MeanBuffSendMy = (MeanBuffSendMy.load() * 49 + 100 * us) / 50; }

void TExternCdsBase::NoteReceiveDuration(int64_t us, int64_t startUs) {
    MeanBuffReceMy = (MeanBuffReceMy.load() * 49 + 100 * us) / 50;
    SendReceDurMy = startUs - SendTicMy.load();
    RoundTripSumMy20 = RoundTripSumMy20.load() * 0.95 + static_cast<double>(SendReceDurMy.load());
}

}  // namespace korvex::cds
