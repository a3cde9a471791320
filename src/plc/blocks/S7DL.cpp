#include "plc/blocks/S7DL.h"

#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DeklaB.h"

#include <algorithm>

namespace {

bool IsBlockType(TParaTypI t) noexcept { return t == UdtTyp || t == ParaFBtyp || t == ParaSFBtyp; }

std::unique_ptr<TS7DL> NewPatternLine(TDeklaTyp section) {
    auto p = std::make_unique<TS7DL>();
    p->FDeklaTyp = section;
    p->FParaTyp.ParaTypI = Arr2Typ;  // a placeholder until the element type is set
    p->FNurMuster = true;
    p->FView = dbDeklaration;
    return p;
}

// The declaration a UDT, FB or SFB type refers to, or nullptr.
TS7DeklaB* TypeDekla(const TParaTyp& t) {
    switch (t.ParaTypI) {
    case UdtTyp: return korvex::BlockNeighbours().UdtDeklaByName(t.FParaBauName);
    case ParaFBtyp: return DeklaList().GiveDekla(FB_Opt, static_cast<uint16_t>(t.BauNr));
    case ParaSFBtyp: return DeklaList().GiveDekla(SFBOpt, static_cast<uint16_t>(t.BauNr));
    default: return nullptr;
    }
}

std::string TypeBlockName(const TParaTyp& t) {
    if (t.ParaTypI == UdtTyp) return t.FParaBauName;
    return (t.ParaTypI == ParaFBtyp ? "FB " : "SFB ") + std::to_string(t.BauNr);
}

}  // namespace

// --- load budget ------------------------------------------------------------------------

namespace {
thread_local korvex::TDeklaLoadBudget* CurrentBudget = nullptr;
}

korvex::TDeklaLoadBudget::TDeklaLoadBudget(int64_t limitBytes) : FLimit(limitBytes), FOuter(CurrentBudget) {
    if (!FOuter) CurrentBudget = this;
}

korvex::TDeklaLoadBudget::~TDeklaLoadBudget() {
    if (!FOuter) CurrentBudget = nullptr;
}

namespace {
[[noreturn]] void RefuseTooLarge(int64_t limit) {
    throw EDeklaTooLarge("declaration taking more than " + std::to_string(limit) +
                         " bytes for its lines, ARRAY elements and type copies, refused as damaged");
}

// The lines of a list and of everything below its lines; saturates above any budget.
int64_t LinesBelow(const TS7List* list) {
    constexpr int64_t cap = int64_t{1} << 40;
    if (!list) return 0;
    int64_t n = 0;
    for (const auto& l : *list) {
        n += 1 + LinesBelow(l->StruDekluB.get()) + LinesBelow(l->ArraDeklaB.get());
        if (n > cap) return cap;
    }
    return n;
}
}  // namespace

void korvex::TDeklaLoadBudget::CountLine() {
    TDeklaLoadBudget* b = CurrentBudget;
    if (!b) return;
    b->FBytes += DeklaLineBytes;
    if (b->FBytes > b->FLimit) RefuseTooLarge(b->FLimit);
}

void korvex::TDeklaLoadBudget::Expect(int64_t count, int64_t lines) {
    TDeklaLoadBudget* b = CurrentBudget;
    if (!b || count <= 0 || lines <= 0) return;
    const int64_t room = (b->FLimit - b->FBytes) / DeklaLineBytes;
    if (count > room / lines) RefuseTooLarge(b->FLimit);
}

int64_t korvex::ArrayElementCount(const TParaTyp& t) noexcept {
    if (t.ParaTypI != Arr1Typ) return 0;
    int64_t elements = 1;
    for (int32_t i = 0; i < t.ArrDim && i < MaxArrDim; ++i) {
        const int64_t n = int64_t{t.ArrBis[static_cast<std::size_t>(i)]} - t.ArrVon[static_cast<std::size_t>(i)] + 1;
        if (n < 1) return 0;
        // Saturates well above any limit, so that eight dimensions cannot overflow.
        constexpr int64_t cap = int64_t{1} << 40;
        elements = n > cap / elements ? cap : elements * n;
    }
    return elements;
}

// --- lines ------------------------------------------------------------------------------

TS7DL::TS7DL() { korvex::TDeklaLoadBudget::CountLine(); }

TS7DL::~TS7DL() { Loeschen(NullDekla, nullptr, false); }

bool TS7DL::IsStructured() const noexcept { return Code() == StructTyp || IsBlockType(Code()); }

void TS7DL::Loeschen(TDeklaTyp newDeklaTyp, TS7List* newOwner, bool newNurMuster) {
    FDeklaName.clear();
    FKommentar.clear();
    StruDekluB.reset();
    ArraDeklaB.reset();
    FEinzug = 0;
    FView = dbDeklaration;
    ByteNr = 0;
    BitNr = 0;
    FDeklaTyp = newDeklaTyp;
    FParaTyp = TParaTyp{};
    FStringVal.clear();
    FStringDef.clear();
    FOwnerDeklaB = newOwner;
    RecInfo = TRecInfo{};
    FNurMuster = newNurMuster;
}

std::unique_ptr<TS7DL> TS7DL::Double() const {
    auto d = std::make_unique<TS7DL>();
    d->CopyDL(*this);
    return d;
}

void TS7DL::CopyHead(const TS7DL& ori) {
    Loeschen(ori.FDeklaTyp, ori.FOwnerDeklaB, ori.FNurMuster);
    FArrSizeAlt = ori.FArrSizeAlt;
    FEinzug = ori.FEinzug;
    FView = ori.FView;
    FDeklaName = ori.FDeklaName;
    ByteNr = ori.ByteNr;
    BitNr = ori.BitNr;
    FParaTyp = ori.FParaTyp;
    FParaChange = ori.FParaChange;
    FKommentar = ori.FKommentar;
    RecInfo = ori.RecInfo;
}

void TS7DL::CopyDL(const TS7DL& ori) {
    CopyHead(ori);
    FCdsOmrAtStr = ori.FCdsOmrAtStr;
    FErrString = ori.FErrString;
    FSizeProt = false;
    switch (ori.Code()) {
    case Arr1Typ:
        if (ori.StruDekluB) StruDekluB = TS7List::DoubleS7List(*ori.StruDekluB, this);
        if (ori.ArraDeklaB) ArraDeklaB = TS7List::DoubleS7List(*ori.ArraDeklaB, this);
        FStringDef = ori.FStringDef;
        break;
    case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        if (ori.StruDekluB) StruDekluB = TS7List::DoubleS7List(*ori.StruDekluB, this);
        break;
    case StringTyp:
        FStringDef = ori.FStringDef;
        FStringVal = ori.FStringVal;
        break;
    default:
        FDefault = ori.FDefault;
        FValue = ori.FValue;
        break;
    }
}

void TS7DL::CopyDlRaw(const TS7DL& ori) {
    CopyHead(ori);
    FDefault = ori.FDefault;
    FValue = ori.FValue;
    FStringVal = ori.FStringVal;
    FStringDef = ori.FStringDef;
}

void TS7DL::CopyValue(const TS7DL& ori) {
    if (IsStructured()) return;
    if (Code() == StringTyp)
        FStringVal = ori.FStringVal;
    else
        FValue = ori.FValue;
}

void TS7DL::SetParaTyp(const TParaTyp& para) {
    if (ParaTypEqual(FParaTyp, para) && ParaTypNameIs(FParaTyp, para.FParaBauName)) return;
    FParaChange = true;
    bool wasArray = Code() == Arr1Typ;
    if (wasArray) {
        StruDekluB.reset();
        if (para.ParaTypI != Arr1Typ) ArraDeklaB.reset();
    } else if (IsStructured()) {
        StruDekluB.reset();
    }
    TParaTyp neu = para;
    switch (para.ParaTypI) {
    case CharTyp: FDefault.V[0] = 32; break;
    case Arr1Typ:
        if (!StruDekluB) StruDekluB = std::make_unique<TS7List>(this, "StruB");
        if (!ArraDeklaB) {
            ArraDeklaB = std::make_unique<TS7List>(this, "ArraB");
            ArraDeklaB->AddS7DL(NewPatternLine(FDeklaTyp));
        }
        break;
    case StructTyp: {
        StruDekluB = std::make_unique<TS7List>(this, "StruB");
        auto end = std::make_unique<TS7DL>();
        end->FDeklaTyp = FDeklaTyp;
        end->FParaTyp.ParaTypI = EndStruTyp;
        StruDekluB->AddS7DL(std::move(end));
        break;
    }
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp: {
        TS7DeklaB* src = nullptr;
        try {
            src = TypeDekla(para);
        } catch (const std::exception&) {
            src = nullptr;
        }
        if (!src) {
            FErrString = TypeBlockName(para) + " nicht vorhanden (SetParaTyp)";
            RecInfo.FError = true;
            FParaTyp.ParaTypI = NullTyp;
            return;
        }
        StruDekluB = std::make_unique<TS7List>(this, para.ParaTypI == UdtTyp ? "UdtB" : "FbB/SfbB");
        StruDekluB->CopyLines(*src, para.ParaTypI == UdtTyp ? moMitTemps : moOhneTemps);
        StruDekluB->FExpanded = etCollapsed;
        if (para.ParaTypI == UdtTyp) {
            StruDekluB->SetDeklaTyp(FDeklaTyp);
            neu.BauNr = 65535;
        }
        break;
    }
    default: break;
    }
    FParaTyp = neu;
}

TS7DL* TS7DL::DlWithParaTyp(const TParaTyp& para) {
    SetParaTyp(para);
    return this;
}

void TS7DL::SetArrayPara(const TParaTyp& para) {
    if (Code() != Arr1Typ || !ArraDeklaB || ArraDeklaB->Empty()) return;
    ArraDeklaB->GetLine(0)->SetParaTyp(para);
    MusterHasChanged();
}

TS7DL* TS7DL::OwnerLine() const { return FOwnerDeklaB ? FOwnerDeklaB->FOwnerDL : nullptr; }

std::string TS7DL::DeklaName() const {
    switch (FView) {
    case dbDeklaration:
        if (Code() == EndStruTyp) return "END_STRUCT";
        if (!FDeklaName.empty() && FDeklaName[0] == '[') {
            if (TS7DL* o = OwnerLine(); o && o->Code() == Arr1Typ) return o->FDeklaName + FDeklaName;
        }
        return FDeklaName;
    case dbDaten: {
        // the full name along the owner chain; element names join without a dot
        std::string name = FDeklaName;
        for (const TS7DL* o = OwnerLine(); o; o = o->OwnerLine()) {
            if (!name.empty() && name[0] == '[')
                name = o->FDeklaName + name;
            else
                name = o->FDeklaName + "." + name;
        }
        return name;
    }
    default: return {};
    }
}

void TS7DL::SetDeklaName(std::string_view name) {
    if (FDeklaName == name) return;
    FDeklaName = std::string(name);
    FNameChange = true;
}

std::string TS7DL::Kommentar() const {
    if (Code() == EndStruTyp) {
        TS7DL* o = OwnerLine();
        if (!o) return {};
        TDbView keep = o->FView;
        o->FView = dbDaten;
        std::string full = o->DeklaName();
        o->FView = keep;
        return "(* " + full + " *)";
    }
    return FKommentar;
}

void TS7DL::SetKommentar(std::string_view text) {
    if (Code() == EndStruTyp) return;
    FKommentar = std::string(text);
    FNameChange = true;
}

void TS7DL::SetDeklaTyp(TDeklaTyp d) {
    FDeklaTyp = d;
    if (StruDekluB && Code() != ParaFBtyp && Code() != ParaSFBtyp) StruDekluB->SetDeklaTyp(d);
    if (ArraDeklaB) ArraDeklaB->SetDeklaTyp(d);
}

void TS7DL::SectionIntoTypeCopy() {
    if (Code() == UdtTyp && StruDekluB) StruDekluB->SetDeklaTyp(FDeklaTyp);
}

void TS7DL::IncDekla() {
    switch (FDeklaTyp) {
    case InDekla: SetDeklaTyp(OutDekla); break;
    case OutDekla: SetDeklaTyp(InOutDekla); break;
    case InOutDekla: SetDeklaTyp(StatDekla); break;
    case StatDekla: SetDeklaTyp(TempDekla); break;
    case TempDekla: SetDeklaTyp(EndDekla); break;
    case FInDekla: SetDeklaTyp(FOutDekla); break;
    case FOutDekla: SetDeklaTyp(FInOutDekla); break;
    case FInOutDekla: SetDeklaTyp(TempDekla); break;
    default: break;
    }
}

bool TS7DL::DevelopAreVirgin() const {
    if (Code() == NullTyp) throw EMakroException("#110714_2210\r\nTS7DL is embryonal");
    return Code() == StructTyp && (!StruDekluB || StruDekluB->Empty());
}

int32_t TS7DL::Tiefe() const {
    const TS7List* sub = nullptr;
    if (Code() == Arr1Typ) sub = ArraDeklaB.get();
    else if (Code() == StructTyp || Code() == UdtTyp) sub = StruDekluB.get();
    if (!sub) return 1;
    int32_t deepest = 0;
    for (const auto& l : *sub) deepest = std::max(deepest, l->Tiefe());
    return 1 + deepest;
}

bool TS7DL::OwnerIsUdtOrParaFB() const {
    for (const TS7DL* o = OwnerLine(); o; o = o->OwnerLine())
        if (IsBlockType(o->Code())) return true;
    return false;
}

// --- views ------------------------------------------------------------------------------

int32_t TS7DL::CountShowAnz() const {
    switch (Code()) {
    case Arr1Typ:
        if (FView == dbDeklaration) return 1 + (ArraDeklaB ? ArraDeklaB->ShowCount() : 0);
        if (FView == dbDaten) return StruDekluB ? StruDekluB->ShowCount() : 0;
        return 0;
    case StructTyp:
        if (FView == dbDeklaration) return 1 + (StruDekluB ? StruDekluB->ShowCount() : 0);
        if (FView == dbDaten) return StruDekluB ? std::max(0, StruDekluB->ShowCount() - 1) : 0;
        return 0;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        if (FView == dbDeklaration) return 1 + (StruDekluB ? StruDekluB->ShowCount() : 0);
        if (FView == dbDaten) return StruDekluB ? StruDekluB->ShowCount() : 0;
        return 0;
    default: return 1;
    }
}

TS7DL* TS7DL::GetShowItems(int32_t index) {
    bool structured = Code() == Arr1Typ || IsStructured();
    if (!structured) return index == 0 ? this : nullptr;
    TS7List* sub = (Code() == Arr1Typ && FView == dbDeklaration) ? ArraDeklaB.get() : StruDekluB.get();
    if (FView == dbDeklaration) {
        if (index == 0) return this;
        return sub ? sub->GetShowItems(index - 1) : nullptr;
    }
    if (FView == dbDaten) return sub ? sub->GetShowItems(index) : nullptr;
    return nullptr;
}

void TS7DL::SetEinzug(int32_t n) {
    FEinzug = n;
    if (Code() == Arr1Typ && ArraDeklaB) ArraDeklaB->SetEinzug(n);
    if (IsStructured() && StruDekluB) StruDekluB->SetEinzug(n + 1);
}

int32_t TS7DL::Einzug() const {
    if (FView == dbDeklaration) return Code() == EndStruTyp ? std::max(0, FEinzug - 1) : FEinzug;
    return 0;
}

void TS7DL::SetView(TDbView v) {
    FView = v;
    if ((Code() == Arr1Typ || IsStructured()) && StruDekluB) StruDekluB->SetView(v);
}

TExpanded TS7DL::ToggleExpand() {
    if (IsStructured() && StruDekluB) return StruDekluB->ToggleExpand();
    if (Code() == Arr1Typ && FView == dbDaten) return etExpanded;
    return etCollapsed;
}

void TS7DL::AlleExpandieren() {
    if (Code() == Arr1Typ) {
        if (ArraDeklaB) ArraDeklaB->AlleExpandieren();
        if (StruDekluB) StruDekluB->AlleExpandieren();
    } else if (IsStructured() && StruDekluB) {
        StruDekluB->AlleExpandieren();
    }
}

void TS7DL::AlleCollabieren() {
    if (Code() == Arr1Typ) {
        if (ArraDeklaB) ArraDeklaB->AlleCollabieren(true);
        if (StruDekluB) StruDekluB->AlleCollabieren(true);
    } else if (IsStructured() && StruDekluB) {
        StruDekluB->AlleCollabieren(true);
    }
}

TPlusMinusNichts TS7DL::PlusMinusNichts() const {
    if (IsStructured() && StruDekluB) return StruDekluB->FExpanded == etExpanded ? pmnMinus : pmnPlus;
    return pmnNichts;
}

TComStringFieldMode TS7DL::GrayState(int32_t fieldIndex, TComStringFieldMode mode) const {
    if (fieldIndex == 0) return mode;
    if (RecInfo.FError) return fmError;
    bool gray = (Code() == AnyTyp && fieldIndex == 6) || Code() == EndStruTyp ||
                (Code() == StructTyp && fieldIndex >= 4 && fieldIndex <= 6) ||
                (IsBlockType(Code()) && (fieldIndex == 5 || fieldIndex == 6)) ||
                (FNurMuster && fieldIndex != 4) || (OwnerIsUdtOrParaFB() && fieldIndex != 6);
    return gray ? fmGrayed : mode;
}

// --- arrays and change propagation ------------------------------------------------------

void TS7DL::MakeArrayClones() {
    if (Code() == Arr1Typ) {
        if (!StruDekluB) StruDekluB = std::make_unique<TS7List>(this, "StruB");
        StruDekluB->ClearLines();
        if (ArraDeklaB && !ArraDeklaB->Empty()) {
            const TS7DL& pattern = *ArraDeklaB->GetLine(0);
            // An array line of a few bytes makes all its elements here: what they take is
            // known before the first is made.
            korvex::TDeklaLoadBudget::Expect(korvex::ArrayElementCount(FParaTyp),
                                             1 + LinesBelow(pattern.StruDekluB.get()) + LinesBelow(pattern.ArraDeklaB.get()));
            auto clone = [&](const std::string& name) {
                auto c = pattern.Double();
                c->FNurMuster = false;
                c->FDeklaName = name;
                c->SetView(dbDaten);
                StruDekluB->AddS7DL(std::move(c));
            };
            if (FParaTyp.ArrDim == 1) {
                for (int64_t a = FParaTyp.ArrVon[0]; a <= FParaTyp.ArrBis[0]; ++a) clone("[" + std::to_string(a) + "]");
            } else if (FParaTyp.ArrDim == 2) {
                for (int64_t a = FParaTyp.ArrVon[0]; a <= FParaTyp.ArrBis[0]; ++a)
                    for (int64_t b = FParaTyp.ArrVon[1]; b <= FParaTyp.ArrBis[1]; ++b)
                        clone("[" + std::to_string(a) + "," + std::to_string(b) + "]");
            }
        }
        FNameChange = false;
        FParaChange = false;
    } else if (IsStructured() && StruDekluB) {
        StruDekluB->MakeArrayClones();
    }
}

void TS7DL::CopyNamesFromMuster(const TS7DL& pattern) {
    if (FDeklaName.empty() || FDeklaName[0] != '[') {
        FDeklaName = pattern.FDeklaName;
        FKommentar = pattern.FKommentar;
    }
    if (Code() == Arr1Typ && ArraDeklaB && !ArraDeklaB->Empty() && StruDekluB) {
        const TS7DL& p = *ArraDeklaB->GetLine(0);
        for (const auto& c : *StruDekluB) c->CopyNamesFromMuster(p);
    } else if (IsStructured() && StruDekluB && pattern.StruDekluB) {
        std::size_t n = std::min(StruDekluB->Count(), pattern.StruDekluB->Count());
        for (std::size_t i = 0; i < n; ++i) StruDekluB->GetLine(i)->CopyNamesFromMuster(*pattern.StruDekluB->GetLine(i));
    }
}

void TS7DL::MusterHasChanged() {
    if (Code() == Arr1Typ) MakeArrayClones();
    if (FOwnerDeklaB) FOwnerDeklaB->MusterHasChanged();
}

void TS7DL::DoParaChange() {
    if (Code() == Arr1Typ) MakeArrayClones();
    if (FOwnerDeklaB) FOwnerDeklaB->LowerLineHasParaChanged();
}

void TS7DL::DoNameChange() {
    if (Code() == Arr1Typ) CopyNamesFromMuster(*this);
    if (FOwnerDeklaB) FOwnerDeklaB->LowerLineHasNameChanged();
}

void TS7DL::DoAfterPost() {
    if (FParaChange) {
        DoParaChange();
        FParaChange = false;
        FNameChange = false;
    }
    if (FNameChange) {
        DoNameChange();
        FNameChange = false;
    }
}

void TS7DL::DoAfterLoad() {
    switch (Code()) {
    case Arr1Typ:
        if (ArraDeklaB) ArraDeklaB->DoAfterLoad();
        break;
    case StructTyp: case ParaFBtyp: case ParaSFBtyp:
        if (StruDekluB) StruDekluB->DoAfterLoad();
        break;
    case UdtTyp:
        if (FMerkeMusterHasChanged) {
            FMerkeMusterHasChanged = false;
            MusterHasChanged();
        }
        break;
    default: break;
    }
}

// --- lists ------------------------------------------------------------------------------

TS7List::TS7List(TS7DL* ownerDL, std::string debugName) : FDebugName(std::move(debugName)), FOwnerDL(ownerDL) {}

TS7List::~TS7List() = default;

int32_t TS7List::IndexOf(const TS7DL* line) const noexcept {
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].get() == line) return static_cast<int32_t>(i);
    return -1;
}

std::unique_ptr<TS7List> TS7List::DoubleS7List(const TS7List& ori, TS7DL* ownerDL) {
    auto l = std::make_unique<TS7List>(ownerDL, ori.FDebugName + "(1)");
    l->FExpanded = ori.FExpanded;
    for (const auto& line : ori) l->AddS7DL(line->Double());
    l->FAlignOrder = ori.FAlignOrder;
    return l;
}

void TS7List::CopyLines(const TS7List& ori, TMitOhneTemps mitOhneTemps) {
    korvex::TDeklaLoadBudget::Expect(1, LinesBelow(&ori));
    for (const auto& line : ori) {
        if (mitOhneTemps == moOhneTemps && line->FDeklaTyp == TempDekla) break;
        AddS7DL(line->Double());
    }
    FAlignOrder = ori.FAlignOrder;
}

int32_t TS7List::AddS7DL(std::unique_ptr<TS7DL> item) {
    item->FOwnerDeklaB = this;
    if (item->Code() == Arr1Typ && item->ArraDeklaB) item->ArraDeklaB->SetSubAlignOrder(FAlignOrder);
    if (item->Code() == StructTyp && item->StruDekluB) item->StruDekluB->SetSubAlignOrder(FAlignOrder);
    FLines.push_back(std::move(item));
    return static_cast<int32_t>(FLines.size() - 1);
}

int32_t TS7List::AddS7DlBeforeEndStruct(std::unique_ptr<TS7DL> item) {
    if (!FLines.empty() && FLines.back()->Code() == EndStruTyp) {
        std::size_t at = FLines.size() - 1;
        ListInsertS7DL(at, std::move(item));
        return static_cast<int32_t>(at);
    }
    return AddS7DL(std::move(item));
}

void TS7List::ListInsertS7DL(std::size_t index, std::unique_ptr<TS7DL> item) {
    item->FOwnerDeklaB = this;
    index = std::min(index, FLines.size());
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
}

std::unique_ptr<TS7DL> TS7List::Extract(std::size_t index) {
    auto l = std::move(FLines.at(index));
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(index));
    l->FOwnerDeklaB = nullptr;
    return l;
}

void TS7List::SwapLines(TS7List& other) noexcept {
    FLines.swap(other.FLines);
    for (const auto& l : FLines) l->FOwnerDeklaB = this;
    for (const auto& l : other.FLines) l->FOwnerDeklaB = &other;
}

void TS7List::ClearLines() { FLines.clear(); }

TS7DL* TS7List::AddNewLine(std::string_view name, TDeklaTyp deklaTyp, std::string_view paraTypStr) {
    auto l = std::make_unique<TS7DL>();
    l->FDeklaName = std::string(name);
    l->FDeklaTyp = deklaTyp;
    TS7DL* raw = l.get();
    l->FOwnerDeklaB = this;
    l->StrToPara(paraTypStr, true);
    if (raw->Code() == Arr1Typ) {
        TParaTyp b;
        b.ParaTypI = ByteTyp;
        raw->SetArrayPara(b);
    }
    AddS7DL(std::move(l));
    raw->MusterHasChanged();
    raw->SizeOfS7Type();
    return raw;
}

void TS7List::ShowInsertVor(TS7DL* positionLine, std::unique_ptr<TS7DL> newLine) {
    int32_t at = positionLine ? IndexOf(positionLine) : -1;
    if (at < 0)
        AddS7DL(std::move(newLine));
    else
        ListInsertS7DL(static_cast<std::size_t>(at), std::move(newLine));
}

void TS7List::ShowInsertNach(TS7DL* positionLine, std::unique_ptr<TS7DL> newLine) {
    int32_t at = positionLine ? IndexOf(positionLine) : -1;
    if (at < 0)
        AddS7DL(std::move(newLine));
    else
        ListInsertS7DL(static_cast<std::size_t>(at) + 1, std::move(newLine));
}

void TS7List::ShowInsertS7DL(int32_t showIndex, std::unique_ptr<TS7DL> item) {
    TS7DL* raw = item.get();
    TS7DL* shown = showIndex >= 0 && showIndex < ShowCount() ? GetShowItems(showIndex) : nullptr;
    if (shown && shown->FOwnerDeklaB)
        shown->FOwnerDeklaB->ShowInsertVor(shown, std::move(item));
    else
        AddS7DL(std::move(item));
    raw->DoAfterPost();
    if (raw->FOwnerDeklaB) {
        // the new line starts with its initial value
        if (raw->Code() == StringTyp)
            raw->FStringVal = raw->FStringDef;
        else if (!raw->IsStructured() && raw->Code() != Arr1Typ)
            raw->FValue = raw->FDefault;
    }
}

bool TS7List::ShowDeleteS7DL(int32_t showIndex) {
    TS7DL* shown = GetShowItems(showIndex);
    if (!shown || shown->Code() == EndStruTyp || shown->FNurMuster) return false;
    std::size_t before = Count();
    ShowDelete(showIndex);
    return Count() != before;
}

void TS7List::ShowDelete(int32_t showIndex) {
    TS7DL* shown = GetShowItems(showIndex);
    TS7List* own = shown ? shown->FOwnerDeklaB : nullptr;
    int32_t at = own ? own->IndexOf(shown) : -1;
    if (at < 0) throw EMakroException("#090505_1205\r\nZu löschende Deklarationszeile existiert nicht\r\n");
    own->Extract(static_cast<std::size_t>(at));  // freed here
    own->LowerLineHasParaChanged();
}

void TS7List::ShowEditFromGrid(int32_t showIndex, const TS7DL& ori) {
    TS7DL* shown = GetShowItems(showIndex);
    if (!shown) return;
    if (FView == dbDeklaration) {
        TS7List* owner = shown->FOwnerDeklaB;
        shown->CopyDL(ori);
        shown->FOwnerDeklaB = owner;
        shown->NotifyTs({naChanged});
    } else if (FView == dbDaten) {
        shown->CopyValue(ori);
    }
    shown->DoAfterPost();
}

void TS7List::DefaultToValue() {
    for (const auto& l : FLines) {
        if (l->Code() == StringTyp)
            l->FStringVal = l->FStringDef;
        else if (!l->IsStructured() && l->Code() != Arr1Typ)
            l->FValue = l->FDefault;
        if (l->StruDekluB) l->StruDekluB->DefaultToValue();
    }
}

void TS7List::SetDeklaTyp(TDeklaTyp d) {
    for (const auto& l : FLines) l->SetDeklaTyp(d);
}

void TS7List::SetView(TDbView v) {
    FView = v;
    for (const auto& l : FLines) l->SetView(v);
}

void TS7List::SetEinzug(int32_t n) {
    for (const auto& l : FLines) l->SetEinzug(n);
}

void TS7List::AlleExpandieren() {
    FExpanded = etExpanded;
    for (const auto& l : FLines) l->AlleExpandieren();
}

void TS7List::AlleCollabieren(bool selbstAuch) {
    for (const auto& l : FLines) l->AlleCollabieren();
    if (selbstAuch) FExpanded = etCollapsed;
}

TExpanded TS7List::ToggleExpand() {
    FExpanded = FExpanded == etExpanded ? etCollapsed : etExpanded;
    return FExpanded;
}

int32_t TS7List::ShowCount() const {
    if (FExpanded == etCollapsed && FView != dbDaten) return 0;
    int32_t n = 0;
    for (const auto& l : FLines) n += l->CountShowAnz();
    return n;
}

TS7DL* TS7List::GetShowItems(int32_t index) {
    if (index < 0) return nullptr;
    int32_t sum = 0;
    for (const auto& l : FLines) {
        int32_t c = l->CountShowAnz();
        if (sum + c > index) return l->GetShowItems(index - sum);
        sum += c;
    }
    return nullptr;
}

int32_t TS7List::ShowIndexOf(const TS7DL* item) {
    int32_t n = ShowCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetShowItems(i) == item) return i;
    return -1;
}

void TS7List::DoAfterLoad() {
    for (const auto& l : FLines) l->DoAfterLoad();
}

void TS7List::MusterHasChanged() {
    if (FOwnerDL) FOwnerDL->MusterHasChanged();
}

void TS7List::LowerLineHasParaChanged() {
    if (FOwnerDL)
        FOwnerDL->DoParaChange();
    else
        UpdateMainDekla();
}

void TS7List::LowerLineHasNameChanged() {
    if (FOwnerDL) FOwnerDL->DoNameChange();
}

void TS7List::MakeArrayClones() {
    for (const auto& l : FLines) l->MakeArrayClones();
}

bool TS7List::IsErroneous() const {
    return std::any_of(FLines.begin(), FLines.end(), [](const auto& l) { return l->RecInfo.FError; });
}

std::string TS7List::DeklaPlainSymName() const { return UnquoteIfPlain(DeklaSymName()); }

TAdrDar TS7List::GetSymbDar() const {
    if (FOwnerDL && FOwnerDL->FOwnerDeklaB) return FOwnerDL->FOwnerDeklaB->GetSymbDar();
    throw EAbstractError("#140128_0900");
}

TS7List* TS7List::TopList() {
    TS7List* l = this;
    while (l->FOwnerDL && l->FOwnerDL->FOwnerDeklaB) l = l->FOwnerDL->FOwnerDeklaB;
    return l;
}
