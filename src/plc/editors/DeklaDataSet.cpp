#include "plc/editors/DeklaDataSet.h"

#include <algorithm>
#include <charconv>

#include "core/AsciiText.h"
#include "core/ErrorNumbers.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "core/platform/UserSettings.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLFile.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/DeklaDataSetLog.h"
#include "plc/editors/S7EditorCore.h"
#include "plc/types/S7Line.h"

namespace korvex::editors {

namespace {

bool InSet(TParaTypI t, std::initializer_list<TParaTypI> set) {
    return std::find(set.begin(), set.end(), t) != set.end();
}

bool InCore(TParaTypI t) {
    return InSet(t, {BoolTyp, ByteTyp, CharTyp, IntTyp, WordTyp, DateTyp, S5TimeTyp, DWordTyp, DIntTyp, RealTyp,
                     TODTyp, S7TimeTyp, DaATiTyp, Arr1Typ, StructTyp, StringTyp, UdtTyp, LREALtyp, REdgeTyp,
                     FEdgeTyp, OktoTyp});
}
bool InIn(TParaTypI t) {
    return InCore(t) || InSet(t, {TimerTyp, CounterTyp, BlockFBTyp, BlockFCTyp, BlockDBTyp, BlockSDBTyp, PointerTyp,
                                  AnyTyp});
}
bool InInOut(TParaTypI t) { return InCore(t) || InSet(t, {PointerTyp, AnyTyp}); }
bool InStat(TParaTypI t) { return InCore(t) || InSet(t, {ParaFBtyp, ParaSFBtyp}); }
bool InTemp(TParaTypI t) { return InCore(t) || t == AnyTyp; }

bool IsFunction(TOpt bauTyp) { return bauTyp == FC_Opt || bauTyp == SFCOpt; }

// The code a section reports for a type it does not admit; 0 when admitted.
int32_t NotAdmittedCode(TDeklaTyp section, TOpt bauTyp, TParaTypI t) {
    switch (section) {
    case InDekla: case FInDekla: return InIn(t) ? 0 : 150;
    case OutDekla: case FOutDekla: return (IsFunction(bauTyp) ? InInOut(t) : InCore(t)) ? 0 : 151;
    case InOutDekla: case FInOutDekla: return InInOut(t) ? 0 : 152;
    case StatDekla:
        if (t == NullTyp) return -1;
        return InStat(t) ? 0 : 153;
    case TempDekla: return InTemp(t) ? 0 : 154;
    default: return 0;
    }
}

std::string Cut(std::string s, int32_t size) {
    if (s.size() > 255) s.resize(255);
    if (size > 0 && static_cast<int32_t>(s.size()) > size) s.resize(static_cast<std::size_t>(size));
    return s;
}

bool BlockInstanceCode(TParaTypI t) { return t == UdtTyp || t == ParaFBtyp || t == ParaSFBtyp; }

}  // namespace

bool TypeAdmitted(TDeklaTyp section, TOpt bauTyp, TParaTypI typ) noexcept {
    return NotAdmittedCode(section, bauTyp, typ) == 0;
}

bool TypMenuEntryEnabled(TDeklaTyp section, TOpt /*bauTyp*/, int32_t tag) noexcept {
    if (tag <= 0 || tag > 71 || tag >= TParaTypICount) return false;
    const auto t = static_cast<TParaTypI>(tag);
    switch (section) {
    case InDekla: case FInDekla: return InIn(t);
    // The menu offers the plain out set in every block kind.
    case OutDekla: case FOutDekla: return InCore(t);
    case InOutDekla: case FInOutDekla: return InInOut(t);
    case StatDekla: return InStat(t);
    case TempDekla: return InTemp(t);
    default: return false;
    }
}

std::string GetNumAdrStr(const TS7DL& line) {
    if (line.FDeklaTyp == NullDekla || line.FDeklaTyp == VirginDekla || line.RecInfo.FError) return {};
    switch (line.FView) {
    case dbDeklaration: {
        const std::string a = std::to_string(line.ByteNr) + "." + std::to_string(line.BitNr);
        return line.Code() == EndStruTyp ? "=" + a : a;
    }
    case dbDaten: {
        const TAdrs full = FullAdr(line);
        return std::to_string(full.ByteNr) + "." + std::to_string(full.BitNr);
    }
    default: return {};
    }
}

TKorvexClipBoard& KorvexClipBoard() {
    static TKorvexClipBoard clip;
    return clip;
}

std::filesystem::path& DeklaClipFolder() {
    static std::filesystem::path folder = korvex::platform::UserSettings::DefaultFile().parent_path();
    return folder;
}

std::vector<TDeklaPrintRow> DeklaPrintRows(TS7List& dekla, bool withValues) {
    const std::vector<std::pair<const char*, std::size_t>> cols =
        withValues ? std::vector<std::pair<const char*, std::size_t>>{{"Adresse", 7},     {"Name", 18},
                                                                      {"Typ", 14},         {"Anfangswert", 17},
                                                                      {"Aktualwert", 17}, {"Kommentar", 59}}
                   : std::vector<std::pair<const char*, std::size_t>>{
                         {"Adresse", 7}, {"Name", 24}, {"Typ", 14}, {"Anfangswert", 17}, {"Kommentar", 79}};
    auto row = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            std::string t = cells[c];
            const std::size_t w = cols[c].second;
            if (t.size() > w) t.resize(w);
            const std::string pad(w - t.size(), ' ');
            if (c > 0) out += "|";
            out += c == 0 ? pad + t : t + pad;
        }
        return out;
    };
    std::vector<TDeklaPrintRow> rows;
    std::vector<std::string> titles;
    for (const auto& c : cols) titles.emplace_back(c.first);
    rows.push_back({row(titles), true});
    rows.push_back({row(std::vector<std::string>(cols.size())), false});
    const int32_t n = dekla.ShowCount();
    for (int32_t i = 0; i < n; ++i) {
        TS7DL* l = dekla.GetShowItems(i);
        if (!l) break;
        const bool named = !l->FDeklaName.empty() && l->Code() != NullTyp;
        std::vector<std::string> cells = {named ? std::to_string(l->ByteNr) + "." + std::to_string(l->BitNr) : "",
                                          std::string(static_cast<std::size_t>(std::max(0, l->Einzug())), ' ') + l->FDeklaName,
                                          l->ParaTypStr(), DefaultToStr(*l)};
        if (withValues) cells.push_back(ValueToStr(*l));
        cells.push_back(l->FKommentar);
        std::vector<std::string> rest(cells.size());
        bool overflow = false;
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (cells[c].size() > cols[c].second) {
                rest[c] = cells[c].substr(cols[c].second);
                overflow = true;
            }
        rows.push_back({row(cells), false});
        if (overflow) rows.push_back({row(rest), false});
    }
    return rows;
}

void ApplyHeaderAlignment(TCustomDataStore& store) {
    TS7DeklaB* d = store.DekloB();
    if (!d) return;
    const TAlignOrder header = store.BauKopf.DeklaAlignOrder();
    if (!SameAlignOrder(d->FAlignOrder, header)) {
        if (ContainsAtLeastOneUdt(*d) &&
            MessageDlgNearCursor("Attributes have been changed.\r\nApply for ALL underlying types?",
                                 korvex::mtConfirmation, korvex::mbYesNo, korvex::mrYes) == korvex::mrYes)
            d->SetDeklaAlignOrderBrutal(header);
        else
            SetDeklaAlignOrder(*d, header);
    }
    d->UpdateMainDekla();
}

std::vector<TDeklaTyp> InterfaceSections(TOpt bauTyp) {
    switch (bauTyp) {
    case FB_Opt: case SFBOpt: case FBSOpt: return {InDekla, OutDekla, InOutDekla, StatDekla, TempDekla};
    case FC_Opt: case SFCOpt: case FCSOpt: return {FInDekla, FOutDekla, FInOutDekla, TempDekla};
    case OB_Opt: return {TempDekla};
    case OBSOpt: return {StatDekla, TempDekla};
    default: return {};
    }
}

// ---- TComDeklaDataSet ------------------------------------------------------------------------

TComDeklaDataSet::TComDeklaDataSet() = default;

TComDeklaDataSet::~TComDeklaDataSet() {
    Close();
    if (korvex::editors::TComDataSetLog::Instance().Current == this) korvex::editors::TComDataSetLog::Instance().Current = nullptr;
}

namespace {

using korvex::editors::LogSection;

void LogRow(const std::string& format, std::initializer_list<korvex::TFormatArg> args) {
    korvex::editors::TComDataSetLog::Instance().Add(korvex::FormatText(format, args));
}

}  // namespace

void TComDeklaDataSet::DefineFields() {
    FFields = {
        {"Adresse", 7, true, true, 6},  {" ", 1, true, true, 1},          {"Deklaration", 6, false, true, 8},
        {"Name", 64, false, true, 12},  {"Typ", 79, false, true, 8},      {"Anfangswert", 254, false, true, 8},
        {"Aktualwert", 254, false, true, 8}, {"Kommentar", 79, false, true, 30}, {"AT", 24, false, true, 8},
    };
}

void TComDeklaDataSet::SetData(TS7DeklaB& dekla) {
    if (FDekla) throw EMakroException("#090920_1000 Internal Error in ComDeklaDataSet ");
    FDekla = &dekla;
    DefineFields();
    FDekla->SetView(dbDeklaration);
    FDekla->SetEinzug(0);
    FState = dsBrowse;
    RebuildShowIndex();
    FRecNo = FIndexData.empty() ? -1 : 0;
    NextData = {StatDekla, FDekla, NullTyp};
    FDekla->DataSet = this;
    korvex::editors::TComDataSetLog::Instance().Current = this;
    AfterOpenView();
}

void TComDeklaDataSet::Close() {
    if (!FDekla) return;
    FBuffer.reset();
    InternalClose();
    if (FDekla->DataSet == this) FDekla->DataSet = nullptr;
    FDekla = nullptr;
    FIndexData.clear();
    FRecNo = -1;
    FState = dsInactive;
}

TS7DL* TComDeklaDataSet::GetS7DL(int32_t showIndex) const {
    if (showIndex < 0 || showIndex >= RecordCount()) return nullptr;
    return FIndexData[static_cast<std::size_t>(showIndex)];
}

bool TComDeklaDataSet::IsBufferRow(int32_t row) const noexcept {
    return (FState == dsEdit || FState == dsInsert) && row == FRecNo;
}

TS7DL* TComDeklaDataSet::RowLine(int32_t row) const {
    if (IsBufferRow(row)) return FBuffer.get();
    if (FState == dsInsert && row > FRecNo) return GetS7DL(row - 1);
    return GetS7DL(row);
}

TS7DL* TComDeklaDataSet::ActiveBuffer() const {
    if (FState == dsEdit || FState == dsInsert) return FBuffer.get();
    return GetS7DL(FRecNo);
}

std::unique_ptr<TS7DL> TComDeklaDataSet::CopyActiveBuffer() const {
    const TS7DL* b = ActiveBuffer();
    return b ? b->Double() : nullptr;
}

namespace {

void CollectShown(TS7List& list, std::vector<TS7DL*>& out);

// The lines a line shows in its view, in the order of the list's show index (one walk
// instead of a search from the top for every index).
void CollectShownLine(TS7DL& l, std::vector<TS7DL*>& out) {
    if (l.Code() != Arr1Typ && !l.IsStructured()) {
        out.push_back(&l);
        return;
    }
    TS7List* sub = (l.Code() == Arr1Typ && l.FView == dbDeklaration) ? l.ArraDeklaB.get() : l.StruDekluB.get();
    const std::size_t start = out.size();
    if (l.FView == dbDeklaration)
        out.push_back(&l);
    else if (l.FView != dbDaten)
        return;
    if (sub) CollectShown(*sub, out);
    // A structure's data leave out its END_STRUCT line.
    const auto want = static_cast<std::size_t>(std::max(0, l.CountShowAnz()));
    if (out.size() - start > want) out.resize(start + want);
}

void CollectShown(TS7List& list, std::vector<TS7DL*>& out) {
    if (list.FExpanded == etCollapsed && list.FView != dbDaten) return;
    for (const auto& l : list) CollectShownLine(*l, out);
}

}  // namespace

void TComDeklaDataSet::RebuildShowIndex() {
    FIndexData.clear();
    if (!FDekla) return;
    try {
        CollectShown(*FDekla, FIndexData);
    } catch (const std::exception&) {
        // the lines found so far are shown
    }
}

void TComDeklaDataSet::RowsChanged() {
    if (OnRowsChanged) OnRowsChanged();
}

void TComDeklaDataSet::ReportError() {
    if (!OnError) return;
    const TS7DL* l = ActiveBuffer();
    OnError(l && l->RecInfo.FError ? l->FErrString : std::string());
}

bool TComDeklaDataSet::SetRecNo(int32_t row) {
    if (!Active()) return false;
    if (IsBufferRow(row)) return true;
    if (FState == dsEdit || FState == dsInsert) {
        // The row below an inserted record moves up when the insert is dropped or posted.
        const TS7DL* target = RowLine(row);
        CheckBrowseMode();
        if (target) {
            const auto it = std::find(FIndexData.begin(), FIndexData.end(), target);
            row = it == FIndexData.end() ? row : static_cast<int32_t>(it - FIndexData.begin());
        }
        RowsChanged();
    }
    if (row < 0 || row >= RecordCount()) return false;
    FRecNo = row;
    ReportError();
    return true;
}

bool TComDeklaDataSet::MoveBy(int32_t distance) {
    if (!Active()) return false;
    const int32_t last = RowCount() - 1;
    if (distance > 0 && FRecNo >= last) {
        if (!CanInsertAfter()) return false;
        TakeNextDataFromCurrent();
        LogRow("%-20s -> Next %-6s", {"MoveBy 1 EOF", DeklaTypToStr(NextData.DeklaTyp)});
        Append();
        return true;
    }
    return SetRecNo(std::clamp(FRecNo + distance, 0, std::max(0, last)));
}

// ---- columns -----------------------------------------------------------------------------------

std::string TComDeklaDataSet::CellText(int32_t row, int32_t column) const {
    TS7DL* l = RowLine(row);
    if (!l || column < 0 || column >= DeklaColumnCount) return {};
    std::string s;
    switch (column) {
    case dcAdresse: s = GetNumAdrStr(*l); break;
    case dcPlusMinus:
        switch (l->PlusMinusNichts()) {
        case pmnPlus: s = "+"; break;
        case pmnMinus: s = "-"; break;
        default: break;
        }
        break;
    case dcDeklaration: s = DeklaTypToStr(l->FDeklaTyp); break;
    case dcName: s = l->FDeklaName; break;
    case dcTyp: s = l->ParaTypStr(); break;
    case dcAnfangswert: s = DefaultToStr(*l); break;
    case dcAktualwert: s = ValueToStr(*l); break;
    case dcKommentar: s = l->FKommentar; break;
    case dcAt: s = l->FCdsOmrAtStr; break;
    default: break;
    }
    return Cut(std::move(s), Field(column).Size);
}

int32_t TComDeklaDataSet::CellIndent(int32_t row, int32_t column) const {
    if (column != dcAdresse && column != dcName) return 0;
    const TS7DL* l = RowLine(row);
    return l ? 5 * std::max(0, l->Einzug()) : 0;
}

TComStringFieldMode TComDeklaDataSet::FieldMode(int32_t row, int32_t column) const {
    if (column < 0 || column >= DeklaColumnCount) return fmGrayed;
    const TS7DL* l = RowLine(row);
    TComStringFieldMode mode = fmView;
    if (Field(column).ReadOnly)
        mode = fmGrayed;
    else if (l && l->RecInfo.FError)
        mode = fmError;
    else if (IsBufferRow(row) && FBuffer && FBuffer->RecInfo.Editing)
        mode = fmEdit;
    // A record being inserted has no line of its own yet: its mode stands.
    if (l && !(FState == dsInsert && IsBufferRow(row))) mode = l->GrayState(column, mode);
    return mode;
}

bool TComDeklaDataSet::CellEditable(int32_t row, int32_t column) const {
    if (!Active() || !RowLine(row)) return false;
    if (column == dcDeklaration || column == dcAt || !Field(column).Visible || Field(column).ReadOnly) return false;
    return FieldMode(row, column) != fmGrayed;
}

int32_t TComDeklaDataSet::NumberOfValueColInGrid() const {
    const TOpt k = FDekla ? FDekla->FInstAdr.Opt : O__Opt;
    return k == FB_Opt || k == SFBOpt ? 5 : 4;
}

bool TComDeklaDataSet::SetCellText(int32_t row, int32_t column, const std::string& text) {
    if (!CellEditable(row, column)) return false;
    if (!SetRecNo(row)) {
        if (!IsBufferRow(row)) return false;
    }
    if (FState == dsBrowse) Edit();
    if (!FBuffer) return false;
    TS7DL& b = *FBuffer;
    b.FErrString.clear();
    switch (column) {
    case dcName: b.SetDeklaName(text); break;
    case dcTyp:
        b.StrToPara(text, false);
        FTypeEntered = true;
        break;
    case dcAnfangswert: {
        if (b.Code() == StringTyp || b.Code() == Arr1Typ || b.Code() == AnyTyp || BlockInstanceCode(b.Code())) {
            int32_t i = 1, err = 0;
            StrToDefault(b, text, i, err);
            break;
        }
        TValueEx v = b.FDefault;
        int32_t i = 1, err = 0;
        bool ok = true;
        try {
            ok = ScanDeklaValue(text, nullptr, b.FParaTyp, err, v, i) && err == 0;
        } catch (const EMakroException&) {
            ok = false;
        }
        if (!ok) {
            // The line keeps its previous initial value.
            ErrorBox("#110717_0651\r\nFehler im Vorgabewert:" + text, err);
            return false;
        }
        b.FDefault = v;
        break;
    }
    case dcAktualwert: {
        if (b.Code() == StringTyp) {
            int32_t i = 1;
            StrToValue(b, text, i);
            break;
        }
        TValueEx v = b.FValue;
        int32_t i = 1, err = 0;
        bool ok = !BlockInstanceCode(b.Code()) && b.Code() != Arr1Typ;
        try {
            ok = ok && ScanDeklaValue(text, nullptr, b.FParaTyp, err, v, i) && err == 0;
        } catch (const EMakroException&) {
            ok = false;
        }
        if (!ok) {
            // The value stays; the text says why, nothing is written.
            b.FErrString = "#110717_0651 Fehler im Aktualwert: " + text;
            if (OnError) OnError(b.FErrString);
            return false;
        }
        b.FValue = v;
        break;
    }
    case dcKommentar: b.SetKommentar(text); break;
    default: return false;
    }
    FBufferModified = true;
    return true;
}

// ---- editing -----------------------------------------------------------------------------------

void TComDeklaDataSet::Edit() {
    if (FState != dsBrowse) return;
    TS7DL* l = GetS7DL(FRecNo);
    if (!l) return;
    FBuffer = std::make_unique<TS7DL>();
    if (View() == dbDaten)
        FBuffer->CopyDlRaw(*l);
    else
        FBuffer->CopyDL(*l);
    FBuffer->RecInfo = l->RecInfo;
    FBuffer->RecInfo.Editing = true;
    FState = dsEdit;
    FBufferModified = false;
    FTypeEntered = false;
}

void TComDeklaDataSet::Insert() {
    if (!Active() || !IsEditable()) return;
    CheckBrowseMode();
    const int32_t at = std::clamp(FRecNo, 0, RecordCount());
    if (!CanInsertRecord(at)) return;
    FBuffer = std::make_unique<TS7DL>();
    FBuffer->Loeschen(NextData.DeklaTyp, NextData.OwnerB ? NextData.OwnerB : FDekla, false);
    FBuffer->RecInfo.Editing = true;
    FRecNo = at;
    LogInitRecord();
    FState = dsInsert;
    FBufferModified = false;
    FTypeEntered = false;
    RowsChanged();
}

void TComDeklaDataSet::Append() {
    if (!Active() || !IsEditable()) return;
    CheckBrowseMode();
    LogRow("%-20s -> Next %-6s", {"DoBeforInsert", DeklaTypToStr(NextData.DeklaTyp)});
    // A line at the end belongs to the top list; the section stays.
    NextData.OwnerB = FDekla;
    FRecNo = RecordCount();
    FBuffer = std::make_unique<TS7DL>();
    FBuffer->Loeschen(NextData.DeklaTyp, FDekla, false);
    FBuffer->RecInfo.Editing = true;
    LogInitRecord();
    FState = dsInsert;
    FBufferModified = false;
    FTypeEntered = false;
    RowsChanged();
}

int32_t TComDeklaDataSet::CheckRecord() {
    TS7DL* b = ActiveBuffer();
    if (!b) return 0;
    int32_t result = 0;
    try {
        ValidateLine(*b, FRecNo);
        if (b->FDeklaTyp == NullDekla) result = -1;
    } catch (const EMakroException& e) {
        if (b->FErrString.empty()) b->FErrString = std::string("#150107_1616 ") + e.what();
        result = 1;
    }
    if (OnError) OnError(result != 0 ? b->FErrString : std::string());
    return result;
}

TS7List* TComDeklaDataSet::OwnerOfRecord(int32_t recNo) const {
    const TS7DL* l = GetS7DL(recNo);
    if (l && l->FOwnerDeklaB && !IsPlaceholder(l)) return l->FOwnerDeklaB;
    return FDekla;
}

bool TComDeklaDataSet::RecordIsPlaceholder(int32_t recNo) const { return IsPlaceholder(GetS7DL(recNo)); }

void TComDeklaDataSet::ValidateLine(TS7DL& line, int32_t recNo) {
    if (line.FDeklaTyp == NullDekla) return;
    const std::string& name = line.FDeklaName;
    if ((name.empty() && !line.FNurMuster) || (!name.empty() && name[0] >= '0' && name[0] <= '9')) {
        line.FErrString = "Name nicht gülig";
        throw EDeklaDataSet("#150107_1608 Name nicht gülig");
    }
    if ((FState == dsEdit || FState == dsInsert) && !name.empty()) {
        const TS7List* list = OwnerOfRecord(recNo);
        const TS7DL* self = FState == dsEdit ? GetS7DL(recNo) : nullptr;
        const std::string upper = korvex::UpperAscii(name);
        if (list)
            for (const auto& other : *list)
                if (other.get() != self && !IsPlaceholder(other.get()) && korvex::UpperAscii(other->FDeklaName) == upper) {
                    line.FErrString = "Name gibt es schon";
                    throw EDeklaDataSet("#150107_1609 Name gibt es schon");
                }
    }
    const TOpt bauTyp = FDekla ? FDekla->FBauTyp : O__Opt;
    int32_t code = NotAdmittedCode(line.FDeklaTyp, bauTyp, line.Code());
    if (code == 0 && line.FDeklaTyp == StatDekla && (line.Code() == ParaFBtyp || line.Code() == ParaSFBtyp)) {
        const TS7List* list = OwnerOfRecord(recNo);
        if (list && list->FOwnerDL) code = 30019;
    }
    if (code == 0) return;
    if (line.FErrString.empty()) {
        line.FErrString = code > 0 ? ErrorNumberText(code) : std::string();
        if (line.FErrString.empty()) line.FErrString = "Ungültiger Datentyp";
    }
    if (line.FErrString[0] != '#') line.FErrString = "#150107_1610 " + line.FErrString;
    throw EDeklaDataSet(line.FErrString);
}

void TComDeklaDataSet::LogInitRecord() {
    LogRow("%-20s -> S7DL %-6s", {"InitRecord", DeklaTypToStr(NextData.DeklaTyp)});
    LogRow("%-20s =RecNo %-2s %-6s", {"InitRecord", std::to_string(FRecNo), LogSection(GetS7DL(FRecNo), "No RecNoDL")});
}

void TComDeklaDataSet::DumpStruct() {
    korvex::editors::TComDataSetLog& log = korvex::editors::TComDataSetLog::Instance();
    log.AddEmpty();
    if (!FDekla) return;
    // Identities as the low 32 bits of the objects' addresses: enough to tell them apart.
    auto id = [](const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p) & 0xFFFFFFFFu); };
    auto line = [this](size_t i) { return i < FDekla->Count() ? FDekla->GetLine(i) : nullptr; };
    log.Add(korvex::FormatText("Lines %d Shown %d List %d First %d",
                               {static_cast<int32_t>(FDekla->Count()), static_cast<int32_t>(FIndexData.size()),
                                id(FDekla), id(line(0))}));
    auto row = [&](const char* label, const TS7DL* l) {
        const TS7List* owner = l ? l->FOwnerDeklaB : nullptr;
        log.Add(korvex::FormatText("%-10s %-10s %-10d %-10d %-10d %-10d",
                                   {label, l ? l->FDeklaName : std::string("-"), id(l), id(owner),
                                    static_cast<int32_t>(l ? l->FEinzug : 0),
                                    static_cast<int32_t>(owner ? owner->Count() : 0)}));
    };
    row("SI 0", GetS7DL(0));
    row("SI 1", GetS7DL(1));
    row("A0", line(0));
    row("A1", line(1));
}

void TComDeklaDataSet::Post() {
    if (FState != dsEdit && FState != dsInsert) return;
    LogRow("%-20s Ist Buf %-6s Nxt %-6s", {"DoBeforePost", LogSection(FBuffer.get()), DeklaTypToStr(NextData.DeklaTyp)});
    TS7DL& b = *FBuffer;
    // A line without a type becomes BOOL.
    if (b.Code() == NullTyp && !FTypeEntered && GetParaTypName(b.FParaTyp).empty() && b.FErrString.empty())
        b.StrToPara("BOOL", false);
    b.RecInfo.FError = CheckRecord() != 0;
    b.RecInfo.Editing = false;
    const bool error = b.RecInfo.FError;
    const std::string errText = b.FErrString;
    TS7DL* stored = nullptr;
    if (FState == dsEdit) {
        if (GetS7DL(FRecNo)) stored = EditShowLine(FRecNo, b);
    } else if (CanInsertRecord(FRecNo)) {
        stored = FBuffer.get();
        InsertShowLine(FRecNo, std::move(FBuffer));
    }
    FBuffer.reset();
    FState = dsBrowse;
    if (stored) {
        stored->RecInfo.FError = error;
        stored->RecInfo.Editing = false;
        stored->FErrString = errText;
    }
    FDekla->FModified = true;
    UpdateRows();
    if (stored) {
        const auto it = std::find(FIndexData.begin(), FIndexData.end(), stored);
        if (it != FIndexData.end()) FRecNo = static_cast<int32_t>(it - FIndexData.begin());
    }
    FRecNo = std::clamp(FRecNo, FIndexData.empty() ? -1 : 0, RecordCount() - 1);
    FLastPosted = stored;
    DoAfterPost();
    FLastPosted = nullptr;
    RowsChanged();
    ReportError();
}

void TComDeklaDataSet::Cancel() {
    if (FState != dsEdit && FState != dsInsert) return;
    const bool wasInsert = FState == dsInsert;
    FBuffer.reset();
    FState = dsBrowse;
    if (wasInsert) FRecNo = std::clamp(FRecNo, FIndexData.empty() ? -1 : 0, RecordCount() - 1);
    RowsChanged();
}

void TComDeklaDataSet::CheckBrowseMode() {
    if (FState != dsEdit && FState != dsInsert) return;
    if (FBufferModified)
        Post();
    else
        Cancel();
}

bool TComDeklaDataSet::Escape() {
    if (FState != dsEdit) return false;
    Cancel();
    return true;
}

TS7DL* TComDeklaDataSet::EditShowLine(int32_t recPos, const TS7DL& buffer) {
    TS7DL* l = GetS7DL(recPos);
    const int32_t idx = l ? FDekla->ShowIndexOf(l) : -1;
    if (idx >= 0) FDekla->ShowEditFromGrid(idx, buffer);
    FDekla->FModified = true;
    return idx >= 0 ? l : nullptr;
}

void TComDeklaDataSet::InsertShowLine(int32_t recPos, std::unique_ptr<TS7DL> line) {
    TS7DL* at = GetS7DL(recPos);
    const int32_t idx = at ? FDekla->ShowIndexOf(at) : FDekla->ShowCount();
    FDekla->ShowInsertS7DL(idx, std::move(line));
    FDekla->FModified = true;
}

bool TComDeklaDataSet::InsertShowLineChecked(int32_t recPos, std::unique_ptr<TS7DL> line) {
    if (!CanInsertRecord(recPos)) return false;
    InsertShowLine(recPos, std::move(line));
    return true;
}

void TComDeklaDataSet::DeleteShowLine(int32_t recPos) {
    TS7DL* l = GetS7DL(recPos);
    if (!l || RecordCount() == 0) return;
    const int32_t idx = FDekla->ShowIndexOf(l);
    if (idx >= 0 && FDekla->ShowDeleteS7DL(idx)) FDekla->FModified = true;
}

bool TComDeklaDataSet::CanDeleteLine() const {
    const TS7DL* l = GetS7DL(FRecNo);
    if (!l || FState == dsInsert) return false;
    if (l->Code() == EndStruTyp || l->FNurMuster || View() == dbDaten || l->OwnerIsUdtOrParaFB()) return false;
    return !IsPlaceholder(l);
}

bool TComDeklaDataSet::DeleteRecord() {
    if (!Active()) return false;
    if (FState == dsInsert) {
        Cancel();
        return true;
    }
    if (FState == dsEdit) Cancel();
    if (!CanDeleteLine()) return false;
    NotifyOwnerChanged();
    const TS7DL* gone = GetS7DL(FRecNo);
    DeleteShowLine(FRecNo);
    UpdateRows();
    const bool deleted = std::find(FIndexData.begin(), FIndexData.end(), gone) == FIndexData.end();
    if (FRecNo >= RecordCount()) FRecNo = RecordCount() - 1;
    DoAfterDelete();
    RowsChanged();
    ReportError();
    return deleted;
}

bool TComDeklaDataSet::CanInsertRecord(int32_t recNum) const {
    const TS7DL* l = GetS7DL(recNum);
    return !l || !l->OwnerIsUdtOrParaFB();
}

void TComDeklaDataSet::TakeNextDataFromCurrent() {
    const TS7DL* l = ActiveBuffer();
    if (!l) return;
    NextData.DeklaTyp = l->FDeklaTyp;
    NextData.OwnerB = l->FOwnerDeklaB && !IsPlaceholder(l) ? l->FOwnerDeklaB : FDekla;
    if (FState != dsBrowse) NextData.ParaTypI = l->Code();
}

bool TComDeklaDataSet::CanInsertAfter() {
    if (!IsEditable() || !Active()) return false;
    TS7DL* l = ActiveBuffer();
    if (!l) return RecordCount() == 0;
    bool blocked = false;
    if (FState == dsBrowse) {
        if (l->OwnerIsUdtOrParaFB() && l->FOwnerDeklaB && l->FOwnerDeklaB->Last() != l) blocked = true;
        if (BlockInstanceCode(l->Code()) && l->PlusMinusNichts() == pmnMinus) blocked = true;
    }
    if (FState == dsInsert && l->Code() == Arr1Typ) {
        // The array is stored and the cursor goes on into its element line.
        const int32_t at = FRecNo;
        Post();
        FRecNo = std::min(at + 1, RecordCount() - 1);
        if (OnMoveCursor) OnMoveCursor(FRecNo, dcTyp);
        return false;
    }
    if (l->FDeklaName.empty() && l->Code() != EndStruTyp && !l->FNurMuster && !IsPlaceholder(l)) return false;
    if (IsPlaceholder(l) && l->FDeklaName.empty()) return false;
    if (l->Code() == Arr1Typ || blocked) return false;
    return true;
}

void TComDeklaDataSet::InsertBefore() {
    if (!IsEditable() || !CanInsertRecord(FRecNo)) return;
    TakeNextDataFromCurrent();
    Insert();
}

void TComDeklaDataSet::InsertAfter() {
    if (!IsEditable() || !Active()) return;
    if (RecordCount() == 0 && FState == dsBrowse) {
        Append();
        return;
    }
    while (!CanInsertAfter()) {
        if (FState == dsInsert || FRecNo >= RecordCount() - 1) return;
        SetRecNo(FRecNo + 1);
    }
    TakeNextDataFromCurrent();
    if (FState != dsBrowse) Post();
    if (!GetS7DL(FRecNo) || FRecNo >= RecordCount() - 1) {
        const TDeklaTyp section = NextData.DeklaTyp;
        Append();
        if (FBuffer) FBuffer->FDeklaTyp = section;
        return;
    }
    // The new line goes into the list of the row it is inserted before (the members of an
    // open STRUCT after the STRUCT line).
    NextData.OwnerB = OwnerOfRecord(FRecNo + 1);
    FRecNo += 1;
    Insert();
}

void TComDeklaDataSet::NotifyOwnerChanged() {
    if (OnOwnerChanged) OnOwnerChanged();
}

void TComDeklaDataSet::DoAfterPost() { NotifyOwnerChanged(); }

void TComDeklaDataSet::DoAfterDelete() { NotifyOwnerChanged(); }

// ---- views and shape ---------------------------------------------------------------------------

void TComDeklaDataSet::SetView(TDbView v) {
    if (!FDekla) return;
    CheckBrowseMode();
    FDekla->SetView(v);
    RebuildShowIndex();
    FRecNo = std::clamp(FRecNo, FIndexData.empty() ? -1 : 0, RecordCount() - 1);
    RowsChanged();
}

TDbView TComDeklaDataSet::View() const { return FDekla ? FDekla->FView : dbDeklaration; }

void TComDeklaDataSet::UpdateRows() {
    if (!FDekla) return;
    const TOpt inst = FDekla->FInstAdr.Opt;
    if (inst != FB_Opt && inst != SFBOpt && inst != UDTOpt) FDekla->UpdateMainDekla();
    FDekla->SetEinzug(0);
    RebuildShowIndex();
}

void TComDeklaDataSet::ToggleExpanded() {
    CheckBrowseMode();
    TS7DL* l = GetS7DL(FRecNo);
    if (!l) return;
    l->ToggleExpand();
    RebuildShowIndex();
    const auto it = std::find(FIndexData.begin(), FIndexData.end(), l);
    FRecNo = it == FIndexData.end() ? std::min(FRecNo, RecordCount() - 1) : static_cast<int32_t>(it - FIndexData.begin());
    RowsChanged();
}

void TComDeklaDataSet::AlleExpandieren() {
    CheckBrowseMode();
    if (!FDekla) return;
    FDekla->AlleExpandieren();
    RebuildShowIndex();
    RowsChanged();
}

void TComDeklaDataSet::AlleCollabieren() {
    CheckBrowseMode();
    if (!FDekla) return;
    FDekla->AlleCollabieren(false);
    RebuildShowIndex();
    FRecNo = std::clamp(FRecNo, FIndexData.empty() ? -1 : 0, RecordCount() - 1);
    RowsChanged();
}

// ---- line clipboard ----------------------------------------------------------------------------

void TComDeklaDataSet::CopyLineToClipboard() {
    const TS7DL* b = ActiveBuffer();
    if (!b) return;
    TKorvexClipBoard& clip = KorvexClipBoard();
    clip.ValueS7DL = b->Double();
    clip.Assigned = true;
    try {
        SaveToClipFile(DeklaClipFolder(), *b);
    } catch (const std::exception&) {
        // the internal clipboard holds the line
    }
}

void TComDeklaDataSet::PasteLineFromClipboard() {
    std::unique_ptr<TS7DL> line;
    try {
        line = LoadFromClipFile(DeklaClipFolder());
    } catch (const std::exception&) {
        line.reset();
    }
    if (!line) {
        const TKorvexClipBoard& clip = KorvexClipBoard();
        if (!clip.Assigned || !clip.ValueS7DL) return;
        line = clip.ValueS7DL->Double();
    }
    PasteLineWithDragAndDrop(*line);
}

void TComDeklaDataSet::MakeNameUnique(TS7DL& line) const {
    const TS7List* list = nullptr;
    if (FState == dsEdit && FBuffer)
        list = FBuffer->FOwnerDeklaB;
    else
        list = OwnerOfRecord(FRecNo);
    if (!list) list = FDekla;
    const std::string n = line.FDeklaName;
    int64_t c = 0;
    bool exact = false;
    for (const auto& other : *list) {
        const std::string& o = other->FDeklaName;
        if (o == n) {
            exact = true;
            continue;
        }
        if (o.size() <= n.size() || o.compare(0, n.size(), n) != 0) continue;
        const std::string suffix = o.substr(n.size());
        if (suffix == "-1") continue;
        int64_t k = 0;
        const auto [p, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), k);
        if (ec != std::errc() || p != suffix.data() + suffix.size()) continue;
        c = std::max(c, k + 1);
    }
    if (c == 0 && exact) c = 1;
    if (c > 0) line.FDeklaName = n + std::to_string(c);
    if (const TS7DL* b = ActiveBuffer()) line.FDeklaTyp = b->FDeklaTyp;
}

void TComDeklaDataSet::PasteLineWithDragAndDrop(const TS7DL& source, bool atEnd) {
    if (!Active()) return;
    if (!IsEditable()) {
        if (View() != dbDeklaration)
            ErrorBox("#110717_0652\r\nEditieren nur in der Deklarationsansicht möglich.");
        else
            ErrorBox("#110717_0653\r\nBaustein ist IDB oder ein \"DB von UDT\". Editieren nicht möglich.");
        return;
    }
    CheckBrowseMode();
    auto copy = source.Double();
    if (RecordCount() == 0 || RecordIsPlaceholder(FRecNo)) {
        if (const TS7DL* b = ActiveBuffer()) copy->FDeklaTyp = b->FDeklaTyp;
        else copy->FDeklaTyp = StatDekla;
    }
    MakeNameUnique(*copy);
    const int32_t at = atEnd ? RecordCount() : std::max(FRecNo, 0);
    TS7DL* raw = copy.get();
    InsertShowLineChecked(at, std::move(copy));
    UpdateRows();
    const auto it = std::find(FIndexData.begin(), FIndexData.end(), raw);
    if (it != FIndexData.end()) FRecNo = static_cast<int32_t>(it - FIndexData.begin());
    DoAfterPost();
    RowsChanged();
}

// ---- widths, menu, locations -------------------------------------------------------------------

void TComDeklaDataSet::SetFieldsWidth(const TWindProp& wp) {
    if (FFields.empty()) DefineFields();
    Field(dcAdresse).DisplayWidth = std::clamp(wp.ColAdr, 4, 8);
    Field(dcPlusMinus).DisplayWidth = 1;
    Field(dcDeklaration).DisplayWidth = std::clamp(wp.ColDekla, 4, 8);
    Field(dcName).DisplayWidth = std::clamp(wp.ColName, 4, 100);
    Field(dcTyp).DisplayWidth = std::clamp(wp.ColParaTyp, 4, 80);
    Field(dcAnfangswert).DisplayWidth = std::clamp(wp.ColDefault, 4, 100);
    Field(dcAktualwert).DisplayWidth = std::clamp(wp.ColValue, 4, 100);
    Field(dcKommentar).DisplayWidth = std::clamp(wp.ColKomment, 4, 150);
}

void TComDeklaDataSet::GetFieldsWidth(TWindProp& wp) const {
    if (FFields.empty()) return;
    wp.ColAdr = Field(dcAdresse).DisplayWidth;
    wp.ColDekla = Field(dcDeklaration).DisplayWidth;
    wp.ColName = Field(dcName).DisplayWidth;
    wp.ColParaTyp = Field(dcTyp).DisplayWidth;
    wp.ColDefault = Field(dcAnfangswert).DisplayWidth;
    wp.ColValue = Field(dcAktualwert).DisplayWidth;
    wp.ColKomment = Field(dcKommentar).DisplayWidth;
}

bool TComDeklaDataSet::TypMenuEnabled(int32_t tag) const {
    const TS7DL* b = ActiveBuffer();
    return b && TypMenuEntryEnabled(b->FDeklaTyp, FDekla ? FDekla->FBauTyp : O__Opt, tag);
}

bool TComDeklaDataSet::MarkLocation(const TS7DL* line, int32_t column) {
    if (!Active() || !line) return false;
    CheckBrowseMode();
    auto find = [&] {
        const auto it = std::find(FIndexData.begin(), FIndexData.end(), line);
        return it == FIndexData.end() ? -1 : static_cast<int32_t>(it - FIndexData.begin());
    };
    int32_t row = find();
    if (row < 0) {
        AlleExpandieren();
        row = find();
    }
    if (row < 0) {
        InfoBox("#110718_0644\r\nDiese Zeile wird nicht dargestellt", 30020);
        return false;
    }
    FRecNo = row;
    if (OnMoveCursor) OnMoveCursor(row, std::clamp(column, 0, DeklaColumnCount - 1));
    ReportError();
    return true;
}

// ---- TDBauDataSet ------------------------------------------------------------------------------

void UnderScanHold(const std::function<void()>& f) {
    const auto& hold = EditorEnvironment().HoldScan;
    if (!hold) {
        f();
        return;
    }
    hold(f);
}

void TDBauDataSet::SetData(TS7DB& db) {
    FDataDb = &db;
    TComDeklaDataSet::SetData(*db.DekloB());
}

void TDBauDataSet::DefineFields() {
    TComDeklaDataSet::DefineFields();
    Field(dcDeklaration).Visible = false;
    Field(dcAt).Visible = false;
}

bool TDBauDataSet::IsEditable() const {
    return FDataDb && !FDataDb->IsInstanzDB() && View() == dbDeklaration;
}

void TDBauDataSet::SetView(TDbView v) {
    if (!FDekla) return;
    if (FDataDb && FDataDb->IsInstanzDB()) FDekla->AlleCollabieren(false);
    if (v == View()) return;
    CheckBrowseMode();
    FDekla->SetView(v);
    AfterOpenView();
}

void TDBauDataSet::AfterOpenView() {
    if (!FDekla) return;
    RebuildShowIndex();
    const bool inst = FDataDb && FDataDb->IsInstanzDB();
    const bool data = View() == dbDaten;
    const TOpt instKind = FDekla->FInstAdr.Opt;
    Field(dcAdresse).ReadOnly = true;
    Field(dcPlusMinus).Visible = !data;
    if (data && (instKind == FB_Opt || instKind == SFBOpt)) Field(dcDeklaration).Visible = true;
    Field(dcDeklaration).ReadOnly = true;
    Field(dcName).ReadOnly = data || inst;
    Field(dcTyp).ReadOnly = data || inst;
    Field(dcAnfangswert).Visible = !data;
    Field(dcAnfangswert).ReadOnly = inst;
    Field(dcAktualwert).Visible = data;
    Field(dcAktualwert).ReadOnly = !data;
    Field(dcKommentar).ReadOnly = data || inst;
    FRecNo = std::clamp(FRecNo, FIndexData.empty() ? -1 : 0, RecordCount() - 1);
    RowsChanged();
    if (OnViewChanged) OnViewChanged(data ? 1 : 0, FDekla->FInstAdr.ByteNr);
}

void TDBauDataSet::UpdateGrid() {
    if (!FDataDb) return;
    UnderScanHold([this] { FDataDb->GetDataFromMemToDl(); });
    // The buffer of a value being typed keeps what the user typed.
    if (FBuffer && FState == dsEdit && !FBufferModified)
        if (const TS7DL* l = GetS7DL(FRecNo)) FBuffer->CopyValue(*l);
}

bool TDBauDataSet::CanInsertRecord(int32_t recNum) const {
    return View() == dbDeklaration && TComDeklaDataSet::CanInsertRecord(recNum);
}

void TDBauDataSet::DoAfterPost() {
    TComDeklaDataSet::DoAfterPost();
    if (!FDataDb) return;
    TS7DL* posted = View() == dbDaten ? FLastPosted : nullptr;
    UnderScanHold([this, posted] {
        if (posted) {
            // Only the posted value goes in: the other lines take what the CPU holds now,
            // not what the last refresh read.
            const TValueEx value = posted->FValue;
            const std::string text = posted->FStringVal;
            FDataDb->GetDataFromMemToDl();
            posted->FValue = value;
            posted->FStringVal = text;
        }
        FDataDb->UpdateMem(true);
    });
}

void TDBauDataSet::DoAfterDelete() {
    TComDeklaDataSet::DoAfterDelete();
    if (FDataDb) UnderScanHold([this] { FDataDb->UpdateMem(true); });
}

// ---- TFuncDataSet ------------------------------------------------------------------------------

TFuncDataSet::TFuncDataSet() = default;
TFuncDataSet::~TFuncDataSet() { Close(); }

void TFuncDataSet::SetData(TS7DeklaB& dekla) {
    FEmptyData.clear();
    const std::vector<TDeklaTyp> sections = InterfaceSections(dekla.FBauTyp);
    if (sections.empty()) ErrorBox("#150104_0531 Unbekannter Bausteintyp: " + BauOptToStr(dekla.FBauTyp));
    for (TDeklaTyp s : sections) {
        auto p = std::make_unique<TS7DL>();
        p->Loeschen(s, &dekla, false);
        FEmptyData.push_back(std::move(p));
    }
    TComDeklaDataSet::SetData(dekla);
}

void TFuncDataSet::DefineFields() {
    TComDeklaDataSet::DefineFields();
    Field(dcDeklaration).ReadOnly = true;
    const TOpt k = FDekla ? FDekla->FBauTyp : O__Opt;
    Field(dcAnfangswert).Visible = k == FB_Opt || k == SFBOpt || k == OBSOpt;
    Field(dcAktualwert).Visible = false;
    Field(dcAt).Visible = false;
}

bool TFuncDataSet::IsPlaceholder(const TS7DL* line) const {
    if (!line) return false;
    for (const auto& p : FEmptyData)
        if (p.get() == line) return true;
    return false;
}

void TFuncDataSet::RebuildShowIndex() {
    FIndexData.clear();
    if (!FDekla) return;
    const int32_t n = FDekla->ShowCount();
    int32_t i = 0;
    // Members take the section of their top-level line; the lines are ordered by section.
    auto topSection = [](TS7DL* l) {
        while (l->OwnerLine()) l = l->OwnerLine();
        return l->FDeklaTyp;
    };
    for (std::size_t s = 0; s < FEmptyData.size(); ++s) {
        const TDeklaTyp section = FEmptyData[s]->FDeklaTyp;
        bool any = false;
        while (i < n) {
            TS7DL* l = FDekla->GetShowItems(i);
            if (!l || topSection(l) != section) break;
            FIndexData.push_back(l);
            any = true;
            ++i;
        }
        if (!any) FIndexData.push_back(FEmptyData[s].get());
    }
}

void TFuncDataSet::InsertShowLine(int32_t recPos, std::unique_ptr<TS7DL> line) {
    int32_t idx = FDekla->ShowCount();
    if (TS7DL* at = GetS7DL(recPos)) {
        if (!IsPlaceholder(at)) {
            idx = FDekla->ShowIndexOf(at);
        } else {
            // After the nearest real line above, else at the very beginning.
            idx = 0;
            for (int32_t r = recPos - 1; r >= 0; --r)
                if (TS7DL* above = GetS7DL(r); above && !IsPlaceholder(above)) {
                    // Past the whole shown tree of that top-level line.
                    TS7DL* top = above;
                    while (top->OwnerLine()) top = top->OwnerLine();
                    idx = FDekla->ShowIndexOf(top) + top->CountShowAnz();
                    break;
                }
        }
    }
    // A new line behind the last section goes to the end of the top list.
    if (idx >= FDekla->ShowCount()) {
        TS7DL* raw = line.get();
        FDekla->AddS7DL(std::move(line));
        raw->DoAfterPost();
    } else {
        FDekla->ShowInsertS7DL(idx, std::move(line));
    }
    FDekla->FModified = true;
}

void TFuncDataSet::DeleteShowLine(int32_t recPos) {
    if (RecordIsPlaceholder(recPos)) return;
    TComDeklaDataSet::DeleteShowLine(recPos);
}

TS7DL* TFuncDataSet::EditShowLine(int32_t recPos, const TS7DL& buffer) {
    if (RecordIsPlaceholder(recPos)) {
        // Typing into an empty section's row makes the section's first line.
        auto line = buffer.Double();
        line->FOwnerDeklaB = nullptr;
        line->RecInfo.Editing = false;
        TS7DL* raw = line.get();
        InsertShowLine(recPos, std::move(line));
        return raw;
    }
    return TComDeklaDataSet::EditShowLine(recPos, buffer);
}

void TFuncDataSet::InsertBefore() {
    TakeNextDataFromCurrent();
    if (!RecordIsPlaceholder(FRecNo)) TComDeklaDataSet::InsertBefore();
}

bool TFuncDataSet::CanInsertRecord(int32_t recNum) const {
    if (recNum >= RecordCount() - 1) {
        const TS7DL* cur = ActiveBuffer();
        return cur && !cur->FDeklaName.empty();
    }
    return TComDeklaDataSet::CanInsertRecord(recNum);
}

void TFuncDataSet::InternalClose() { FEmptyData.clear(); }

// ---- TUDTDataSet -------------------------------------------------------------------------------

void TUDTDataSet::SetData(TUdt& udt) {
    FUdt = &udt;
    TComDeklaDataSet::SetData(*udt.DekloB());
}

void TUDTDataSet::DefineFields() {
    TComDeklaDataSet::DefineFields();
    Field(dcDeklaration).Visible = false;
    Field(dcAktualwert).Visible = false;
    Field(dcAt).Visible = false;
}

// ---- TGlobVarDataSet ---------------------------------------------------------------------------

void TGlobVarDataSet::SetData(TCustomDataStore* block) {
    if (Active()) Close();
    FVarBlock = block;
    if (block && block->DekloB()) TComDeklaDataSet::SetData(*block->DekloB());
}

void TGlobVarDataSet::DefineFields() {
    TComDeklaDataSet::DefineFields();
    Field(dcAdresse).Visible = false;
    Field(dcDeklaration).Visible = false;
}

void TGlobVarDataSet::SetView(TDbView v) {
    if (!Dekla() || v == View()) return;
    CheckBrowseMode();
    Dekla()->SetView(v);
    AfterOpenView();
}

void TGlobVarDataSet::AfterOpenView() {
    if (!Dekla()) return;
    RebuildShowIndex();
    // The declaration view edits the declaration; the data view only the actual values.
    const bool data = View() == dbDaten;
    Field(dcPlusMinus).Visible = !data;
    Field(dcDeklaration).Visible = false;
    const TOpt inst = Dekla()->FInstAdr.Opt;
    if (data && (inst == FB_Opt || inst == SFBOpt)) Field(dcDeklaration).Visible = true;
    for (int32_t c = dcName; c < DeklaColumnCount; ++c) Field(c).ReadOnly = data;
    Field(dcAnfangswert).Visible = !data;
    Field(dcAktualwert).Visible = data;
    Field(dcAktualwert).ReadOnly = !data;
    RowsChanged();
}

}  // namespace korvex::editors
