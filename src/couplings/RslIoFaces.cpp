/*
 * Reads the structure templates of a controller and moves structure data between data blocks and
 * tag read and write frames. TRslTemplateList::Build collects names, handles and sizes through the
 * caller's request function; FirstConnect then gives the list to the faces, which look up their
 * handle by type name. For a write, a face joins the bytes of its destinations in list order, and
 * an answer is shared out in the same order. Destinations are found by name on each call, whereas
 * the handle is looked up only when the list or the type name is set, so the list has to be built
 * before FirstConnect.
 */
#include "couplings/RslIoFaces.h"

#include <algorithm>
#include <cstdio>

#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"

namespace korvex::cip {

// ---- templates -------------------------------------------------------------------------

std::string TRslTemplate::InfoString() const {
    // The placeholder makes ZeigeInhalt, which sorts the finished lines, put nameless templates
    // behind names that begin with an earlier letter. snprintf cuts a line that would exceed the
    // buffer.
    char line[128];
    std::snprintf(line, sizeof line, "%-24s %-4s %4d %4s", Name.empty() ? "zzzzzzzz" : Name.c_str(), "",
                  Header.FNumberOfBytes, "");
    return line;
}

// Asks for the instances one after another from 1 on. When it ends early, with a failure or
// because progress returned false, Items keeps the templates found up to then.
TResult<> TRslTemplateList::Build(const TRequestFn& request, const TProgressFn& progress) {
    Items.clear();
    int32_t timeOuts = 0;
    for (uint16_t inst = 1; inst <= MaxInstance; ++inst) {
        if (progress && !progress(inst, nullptr))
            return Failure("Suche bei Instanz " + std::to_string(inst) + " von " + std::to_string(MaxInstance) +
                           " beendet");
        bool timedOut = false;
        const TResult<TBytes> answer = request(TemplateAttributesRequest(inst), timedOut);
        if (!answer) {
            // A failure other than a time-out ends the search at once. A time-out only skips the
            // instance, unless MaxTimeOutsInRow of them follow each other; any answer in between
            // starts the count again.
            if (!timedOut) return Failure("Template " + std::to_string(inst) + ": " + answer.Why());
            if (++timeOuts >= MaxTimeOutsInRow)
                return Failure("Template " + std::to_string(inst) + ": " + std::to_string(MaxTimeOutsInRow) +
                               " Anfragen nacheinander ohne Antwort, Suche beendet");
            continue;
        }
        timeOuts = 0;
        const TBytes& reply = answer.Value();
        const TCipReply r = ParseReply(reply.data(), reply.size(), "Template " + std::to_string(inst));
        const TRslTemplateHeader h = ParseTemplateAttributes(r);
        if (h.FTemplateDWordSize == 0) continue;  // denied or no template: skipped at once
        TRslTemplate t;
        t.Instance = inst;
        t.Header = h;
        const TNameRange range = TemplateNameRange(h);
        // The name needs a second request and is optional: if that fails or has a status other
        // than 0 and 0x06, the template stays in the list unnamed. A time-out here does not count
        // towards the limit.
        if (range.Bytes > 0)
            if (const TResult<TBytes> name = request(ReadTemplateRequest(inst, range.Offset, range.Bytes), timedOut)) {
                const TCipReply nr =
                    ParseReply(name.Value().data(), name.Value().size(), "Template-Name " + std::to_string(inst));
                if (nr.Status == 0 || nr.Status == 0x06) t.Name = TemplateNameOf(nr.Data, nr.Size);
            }
        Items.push_back(std::move(t));
        // Here progress gets the name of the template just found; its return value matters only at
        // the start of the loop.
        if (progress) progress(inst, &Items.back().Name);
    }
    return {};
}

// True means that this call built the list, false that it was built before or that no template was
// found. Even a failed search counts as built once it found something: this call reports the
// failure, and later calls do not search again. With an empty list the next call tries anew.
TResult<bool> TRslTemplateList::ConnectionGeradeErstellt(const TRequestFn& request, const TProgressFn& progress) {
    if (FBuilt) return false;
    const TResult<> built = Build(request, progress);
    if (!Items.empty()) FBuilt = true;
    if (!built) return Failure(built.Why());
    return FBuilt;
}

// Compares with regard to case and takes the first match; an unknown type gives a default
// THandleByteSize.
THandleByteSize TRslTemplateList::HandleOfDataType(const std::string& name) const {
    for (const TRslTemplate& t : Items)
        if (t.Name == name) return {t.Header.FHandle, t.Header.FNumberOfBytes};
    return {};
}

std::vector<std::string> TRslTemplateList::ZeigeInhalt() const {
    std::vector<std::string> lines;
    for (const TRslTemplate& t : Items) lines.push_back(t.InfoString());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// ---- destinations ----------------------------------------------------------------------

namespace {

// Accepts "DB12" in either case as well as a symbol. The length limit of 7 leaves at most five
// digits, so stoi cannot overflow. "DB0" and "DB70000" pass the digit test but not the range test,
// and are then looked up as symbols.
TS7DB* FindDb(const std::string& name) {
    if (name.size() > 2 && (name[0] == 'D' || name[0] == 'd') && (name[1] == 'B' || name[1] == 'b') &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }) && name.size() <= 7) {
        const int32_t nr = std::stoi(name.substr(2));
        if (nr > 0 && nr <= 0xFFFF) return DbList().GiveDBlock(static_cast<uint16_t>(nr));
    }
    try {
        return DbList().GiveDBlock(name);
    } catch (const EMakroException&) {
        return nullptr;  // the symbol names no data block
    }
}

std::string Unquoted(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

// Follows the dotted name from the data block down to a structure and fills r with its place and
// size. With "DB5.Line1.Data", Line1 at byte 10 and Data at byte 4 within it, the offset is 14. It
// fails when a part is unknown, when nothing follows the block name, or when the last part is not
// a structure.
bool TIoFaceDest::Resolve(TResolved& r) const {
    const size_t dot = FVollQualName.find('.');
    if (dot == std::string::npos) return false;
    TS7DB* db = FindDb(FVollQualName.substr(0, dot));
    if (db == nullptr || db->DekloB() == nullptr) return false;
    const TPlcArea area = db->DataArea();
    if (area.top == nullptr) return false;
    TS7List* list = db->DekloB();
    uint32_t offset = 0;
    TS7DL* line = nullptr;
    std::string rest = FVollQualName.substr(dot + 1);
    while (!rest.empty()) {
        const size_t d = rest.find('.');
        const std::string part = rest.substr(0, d);
        rest = d == std::string::npos ? std::string() : rest.substr(d + 1);
        if (list == nullptr) return false;
        line = nullptr;
        for (size_t i = 0; i < list->Count(); ++i)
            if (list->GetLine(i)->DeklaName() == part) {
                line = list->GetLine(i);
                break;
            }
        if (line == nullptr) return false;
        // ByteNr counts from the start of the enclosing structure, hence the sum over all levels.
        offset += static_cast<uint32_t>(line->ByteNr);
        list = line->StruDekluB.get();
    }
    if (line == nullptr || list == nullptr || offset >= area.len) return false;
    r.Line = line;
    r.Udt = list;
    // Byte addresses run downwards from top, so the offset is subtracted from the pointer; the
    // length that is left shrinks by the same amount.
    r.Top = area.top - offset;
    r.Len = area.len - offset;
    r.ByteSize = list->StackSize();
    return r.ByteSize > 0;
}

int32_t TIoFaceDest::ByteSize() const {
    TResolved r;
    return Resolve(r) ? r.ByteSize : 0;
}

// False also when the name does not resolve; true says that the structure was found and has
// another alignment.
bool TIoFaceDest::OtherLayout() const {
    TResolved r;
    return Resolve(r) && !r.Line->AlignOrder().IstFuerRSL();
}

bool TIoFaceDest::AddWriteData(TBytes& out) const {
    TResolved r;
    if (!Resolve(r)) return false;
    // The bytes are appended as zeros first, so whatever the copy leaves out is sent as 0. The
    // target pointer is taken after the resize, which may move the buffer. An unresolved
    // destination appends nothing.
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(r.ByteSize), 0);
    CopyDataToRsl(*r.Udt, TPlcArea{r.Top, r.Len}, TUpArea{out.data() + at, static_cast<uint32_t>(r.ByteSize)});
    return true;
}

int32_t TIoFaceDest::ServiceAnalyze(const uint8_t* data, size_t size) const {
    TResolved r;
    if (!Resolve(r)) return 0;
    // Checked before anything is copied. More bytes than needed are fine, since the rest belongs
    // to the destinations that follow; the return value tells the face how far to move on.
    if (size < static_cast<size_t>(r.ByteSize))
        throw ECipFrame(FVollQualName + ": " + std::to_string(r.ByteSize) + " Bytes erwartet, " + std::to_string(size) +
                        " empfangen");
    // The copy reads only the bytes it is given.
    TBytes copy(data, data + r.ByteSize);
    CopyDataFromRsl(*r.Udt, TPlcArea{r.Top, r.Len}, TUpArea{copy.data(), static_cast<uint32_t>(copy.size())});
    return r.ByteSize;
}

// ---- faces -----------------------------------------------------------------------------

void TRslIoFace::SetIoFaceData(const std::string& dataType, const std::vector<std::string>& names,
                               const std::string& description) {
    FDestList.clear();
    for (const std::string& n : names) FDestList.push_back({n});
    // The handle depends only on the type name and the template list, so new destinations or a new
    // description need no look-up. The new name must be stored before RefreshHandle reads it.
    if (dataType != FRslDataTypeStr) {
        FRslDataTypeStr = dataType;
        RefreshHandle();
    }
    FDescription = description;
}

void TRslIoFace::SetTemplateList(const TRslTemplateList* list) {
    // Only the pointer is kept: the list belongs to the caller and must outlive its use by the
    // face.
    FTemplateList = list;
    RefreshHandle();
}

void TRslIoFace::RefreshHandle() {
    // 0 stands for "no handle known" and stays when there is no list or no usable type name. In
    // that case FRsByteSize keeps its last value.
    FRslHandle = 0;
    if (FTemplateList == nullptr || FRslDataTypeStr.empty() || FRslDataTypeStr == "Data type error") return;
    const THandleByteSize h = FTemplateList->HandleOfDataType(FRslDataTypeStr);
    FRslHandle = h.RHandle;
    FRsByteSize = h.RRsByteSize;
}

// This text is also the key by which TSummaryDatenSet finds a face: the type for a collection, the
// first destination for a simple face.
std::string TRslIoFace::GetNameForGrid() const {
    if (FCollection) return FRslDataTypeStr;
    return FDestList.empty() ? std::string() : FDestList.front().FVollQualName;
}

// A destination that does not resolve counts as 0, so a missing one shows up as a size difference
// in column 6.
int32_t TRslIoFace::GetZqByteSize() const {
    int32_t sum = 0;
    for (const TIoFaceDest& d : FDestList) sum += d.ByteSize();
    return sum;
}

std::string TRslIoFace::FieldText(int32_t column) const {
    switch (column) {
        case 1: return GetNameForGrid();
        case 2:
        case 3: return FRslDataTypeStr;
        case 4: return FRsByteSize > 0 ? std::to_string(FRsByteSize) : std::string();
        case 5: {
            const int32_t zq = GetZqByteSize();
            return zq > 0 ? std::to_string(zq) : std::string();
        }
        case 6:
            // Without a handle there is no template to compare with, so the cell stays empty.
            // Otherwise two destinations of 20 bytes against a template of 44 give 40 and
            // "SizeErr".
            if (FRslHandle == 0) return {};
            return GetZqByteSize() == FRsByteSize ? "OK" : "SizeErr";
        default: return {};
    }
}

// Sends the handle as the last RefreshHandle left it. The order of the destinations is the layout
// of the data, and ServiceAnalyze relies on the same order.
TBytes TRslIoFace::AddWrite() const {
    TBytes data;
    for (const TIoFaceDest& d : FDestList) d.AddWriteData(data);
    return WriteStructTagRequest(FRslDataTypeStr, FRslHandle, data);
}

TBytes TRslIoFace::AddRead() const { return ReadTagRequest(FRslDataTypeStr, 1); }

void TRslIoFace::ServiceAnalyze(const uint8_t* data, size_t size) const {
    if (size < 2) throw ECipFrame(FRslDataTypeStr + ": Strukturkennung fehlt");
    // The first two bytes are the structure handle and are skipped. With two destinations of 20
    // bytes the data lie at 2..21 and 22..41. Each destination throws when too few bytes are left,
    // so "at" cannot pass size and the subtraction cannot wrap. Destinations before the one that
    // throws have already been written.
    size_t at = 2;
    for (const TIoFaceDest& d : FDestList) at += static_cast<size_t>(d.ServiceAnalyze(data + at, size - at));
}

// ---- summaries -------------------------------------------------------------------------

void TSummaryDatenSet::DeleteByName(const std::string& name) {
    auto it = std::find_if(Items.begin(), Items.end(), [&](const auto& f) { return f->GetNameForGrid() == name; });
    if (it != Items.end()) Items.erase(it);
}

void TSummaryDatenSet::AddSimpleFaceNoDouble(const std::string& dataType, const std::string& korvexName,
                                             const std::string& description) {
    // Deleting first keeps one face per name. The replacement goes to the end of the list, so the
    // row numbers of the faces behind the old one change. It gets its template list only from the
    // next FirstConnect.
    DeleteByName(korvexName);
    auto f = std::make_unique<TRslIoFace>(false);
    f->SetIoFaceData(dataType, {korvexName}, description);
    Items.push_back(std::move(f));
}

void TSummaryDatenSet::AddCollectionFaceNoDouble(const std::string& dataType, const std::vector<std::string>& names,
                                                 const std::string& description) {
    // Collections are keyed by type, so there is one collection face for each data type.
    DeleteByName(dataType);
    auto f = std::make_unique<TRslIoFace>(true);
    f->SetIoFaceData(dataType, names, description);
    Items.push_back(std::move(f));
}

void TSummaryDatenSet::FirstConnect(const TRslTemplateList& list) {
    // Hands over the address of the list and makes each face look up its handle now; templates
    // added to the list later are not noticed until this is called again.
    for (auto& f : Items) f->SetTemplateList(&list);
}

std::vector<std::vector<std::string>> TSummaryDatenSet::Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < Items.size(); ++i) {
        std::vector<std::string> r{std::to_string(i + 1)};
        // The running number takes index 0, so a cell's index equals the column number of
        // FieldText.
        for (int32_t c = 1; c <= 6; ++c) r.push_back(Items[i]->FieldText(c));
        rows.push_back(std::move(r));
    }
    return rows;
}

TS7DB* FindRslDb(const std::string& name) { return FindDb(name); }

std::vector<std::string> ProgramUdtNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < UdtList().Count(); ++i) names.push_back(UdtList().Item(i)->UdtName());
    // Sorted by character code, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Lists only the structures directly in the block and does not descend into them. The names begin
// with dbName as it was given, so they resolve to the same block. An unknown block gives an empty
// list.
std::vector<TFirstLevelVar> FirstLevelVars(const std::string& dbName) {
    std::vector<TFirstLevelVar> vars;
    TS7DB* db = FindDb(dbName);
    if (db == nullptr || db->DekloB() == nullptr) return vars;
    TS7List& list = *db->DekloB();
    for (size_t i = 0; i < list.Count(); ++i) {
        TS7DL& l = *list.GetLine(i);
        if (l.Code() != UdtTyp) continue;
        // The declaration may carry the type name in quotes; they are removed, because
        // HandleOfDataType compares the plain text.
        vars.push_back({dbName + "." + l.DeklaName(), Unquoted(l.ParaTypStr()), l.Kommentar()});
    }
    return vars;
}

std::vector<std::string> AllOfType(const std::string& type) {
    std::vector<std::string> names;
    for (size_t i = 0; i < DbList().Count(); ++i) {
        TS7DB* db = DbList().Item(i);
        if (db == nullptr || db->DekloB() == nullptr) continue;
        TStringList found;
        ListAllOfType(*db->DekloB(), type, found);
        // The block by its number: the name resolves whatever the symbol table says.
        const std::string head = "DB" + std::to_string(db->GetBauNr());
        for (const std::string& n : found) {
            const size_t dot = n.find('.');
            // Replaces the part before the first dot: in block 5 both "Plant.Line1" and "Line1"
            // become "DB5.Line1".
            names.push_back(head + (dot == std::string::npos ? "." + n : n.substr(dot)));
        }
    }
    return names;
}

}  // namespace korvex::cip
