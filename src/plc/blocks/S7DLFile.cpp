#include "plc/blocks/S7DLFile.h"

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/FileStrings.h"
#include "core/FormatText.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/types/S7Line.h"

#include <span>

using korvex::BoundedReader;
using korvex::ByteWriter;

namespace {

constexpr const char* NumberFirstMessage = "Number as first char is not allowed. Corrected!";
constexpr std::size_t MinV33RecordBytes = 14;  // two file strings of 2 bytes, 3 flags, 3 strings, type head
constexpr std::size_t MinV32RecordBytes = 7;

thread_local int FileDepth = 0;

struct FileDepthGuard {
    explicit FileDepthGuard(const BoundedReader& in) {
        if (++FileDepth > korvex::MaxDeklaFileDepth) {
            --FileDepth;
            in.Fail("declaration nested deeper than " + std::to_string(korvex::MaxDeklaFileDepth) + " levels");
        }
    }
    ~FileDepthGuard() { --FileDepth; }
    FileDepthGuard(const FileDepthGuard&) = delete;
    FileDepthGuard& operator=(const FileDepthGuard&) = delete;
};

void WriteValueEx(ByteWriter& out, const TValueEx& v) {
    out.U8(v.Typ);
    out.Bytes(v.V);
}

TValueEx ReadValueEx(BoundedReader& in) {
    TValueEx v;
    uint8_t t = in.U8();
    if (t >= TParaTypICount) in.Fail("unknown value type " + std::to_string(t));
    v.Typ = static_cast<TParaTypI>(t);
    in.Read(v.V.data(), v.V.size());
    return v;
}

TDeklaTyp ReadSection(BoundedReader& in) {
    uint8_t d = in.U8();
    if (d >= TDeklaTypCount) in.Fail("unknown declaration section " + std::to_string(d));
    return static_cast<TDeklaTyp>(d);
}

void CheckCount(const BoundedReader& in, int64_t count, std::size_t minBytes, const char* what) {
    if (count < 0 || static_cast<uint64_t>(count) > in.Remaining() / minBytes)
        in.Fail(std::string("impossible count of ") + what + ": " + std::to_string(count));
}

// Array bounds and string lengths from a file decide allocations later (element clones,
// layout sizes); impossible ones are refused here.
void CheckTypeLimits(const BoundedReader& in, const TParaTyp& t) {
    if (t.ParaTypI == StringTyp && (t.StrMax < 0 || t.StrMax > korvex::MaxStringLength))
        in.Fail("impossible STRING length " + std::to_string(t.StrMax));
    if (t.ParaTypI == Arr1Typ) {
        const int64_t elements = korvex::ArrayElementCount(t);
        if (elements < 1) in.Fail("impossible ARRAY bounds");
        if (elements > korvex::MaxArrayElements) in.Fail("ARRAY with too many elements");
    }
}

void AddMessage(TLoadMessages& messages, std::string text, std::shared_ptr<TLocation> loc = nullptr) {
    messages.push_back({std::move(text), std::move(loc)});
}

std::shared_ptr<TLocation> LineLocation(TS7DeklaB* owner, TS7DL* line) {
    if (!owner) return nullptr;
    return owner->LocationDeklaB(line, 3, {});
}

// A name may not begin with a digit: "_" goes in front. True when it did.
bool PrefixNumberFirstName(TS7DL& line) {
    if (line.FDeklaName.empty() || !korvex::IsDigit(line.FDeklaName[0])) return false;
    line.FDeklaName = "_" + line.FDeklaName;
    return true;
}

// A type copy read from the file is checked against the type as it is now; a changed type
// replaces the copy and says so.
void RefreshTypeCopy(TS7DL& line, TLoadMessages& messages, TS7DeklaB* loadOwner) {
    TS7DeklaB* type = nullptr;
    std::string what;
    try {
        if (line.Code() == UdtTyp) {
            if (GetParaTypName(line.FParaTyp).empty()) {
                SetParaTypName(line.FParaTyp, "UDT" + std::to_string(line.FParaTyp.BauNr));
                // As a named UDT reads: found by its name from now on, the number unused.
                line.FParaTyp.BauNr = 65535;
            }
            type = korvex::BlockNeighbours().UdtDeklaByName(GetParaTypName(line.FParaTyp));
            what = "UDT " + GetParaTypName(line.FParaTyp);
        } else {
            type = DeklaList().GiveDekla(line.Code() == ParaFBtyp ? FB_Opt : SFBOpt,
                                         static_cast<uint16_t>(line.FParaTyp.BauNr));
            if (type) {
                std::string sym = type->DeklaPlainSymName();
                if (!sym.empty() && sym != "FEHLER") SetParaTypName(line.FParaTyp, sym);
                what = "FB/SFB " + type->NameStr();
            }
        }
    } catch (const std::exception&) {
        type = nullptr;
    }
    if (!type) {
        line.RecInfo.FError = true;
        return;
    }
    line.StruDekluB->FAlignOrder = type->FAlignOrder;
    line.StruDekluB->UpdateMainDekla();
    TMitOhneTemps temps = line.Code() == UdtTyp ? moMitTemps : moOhneTemps;
    TS7List current(nullptr, "Vergleich");
    current.CopyLines(*type, temps);
    std::string diff = korvex::DefiDifference(*line.StruDekluB, current);
    if (diff.empty()) {
        // Files of earlier versions gave an FB's copy the section of the line that holds it.
        if (temps == moOhneTemps) korvex::TakeSections(*line.StruDekluB, current);
        return;
    }
    AddMessage(messages, "-----------");
    AddMessage(messages, diff, LineLocation(loadOwner, &line));
    line.StruDekluB = std::make_unique<TS7List>(&line, line.Code() == UdtTyp ? "UdtB" : "FbB/SfbB");
    line.StruDekluB->CopyLines(*type, temps);
    line.StruDekluB->FExpanded = etCollapsed;
    line.SectionIntoTypeCopy();
    AddMessage(messages, korvex::FormatText("Deklaration von %s wurde geändert", {what}), LineLocation(loadOwner, &line));
    if (line.FNurMuster) line.FMerkeMusterHasChanged = true;
}

}  // namespace

// --- V33 --------------------------------------------------------------------------------

void SaveTofileV33(ByteWriter& out, const TS7DL& line) {
    WriteFileString(out, line.FKommentar);
    out.Bool(line.RecInfo.FError);
    out.Bool(line.FNurMuster);
    out.U8(line.FDeklaTyp);
    WriteFileString(out, line.FDeklaName);
    WriteFileString(out, line.FCdsOmrAtStr);
    WriteParaTypV33(out, line.FParaTyp);
    static const TS7List empty;
    switch (line.Code()) {
    case Arr1Typ:
        SaveS7DLToFileV33(out, line.ArraDeklaB ? *line.ArraDeklaB : empty);
        SaveS7DLToFileV33(out, line.StruDekluB ? *line.StruDekluB : empty);
        WriteFileString(out, line.FStringDef);
        break;
    case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        SaveS7DLToFileV33(out, line.StruDekluB ? *line.StruDekluB : empty);
        break;
    case EndStruTyp: break;
    case StringTyp:
        WriteFileString(out, line.FStringVal);
        WriteFileString(out, line.FStringDef);
        break;
    default:
        WriteValueEx(out, line.FDefault);
        WriteValueEx(out, line.FValue);
        break;
    }
}

void SaveS7DLToFileV33(ByteWriter& out, const TS7List& list) {
    out.I32(static_cast<int32_t>(list.Count()));
    for (const auto& l : list) SaveTofileV33(out, *l);
}

std::unique_ptr<TS7DL> LoadFromFileV33(BoundedReader& in, TLoadMessages& messages, TS7DeklaB* loadOwner) {
    FileDepthGuard depth(in);
    korvex::TDeklaLoadBudget budget;
    std::size_t before = messages.size();
    auto line = std::make_unique<TS7DL>();
    line->FKommentar = ReadFileString(in);
    line->RecInfo.FError = in.Bool();
    line->FNurMuster = in.Bool();
    line->FDeklaTyp = ReadSection(in);
    line->FDeklaName = ReadFileString(in);
    line->FCdsOmrAtStr = ReadFileString(in);
    ReadParaTypV33(in, line->FParaTyp);
    CheckTypeLimits(in, line->FParaTyp);
    switch (line->Code()) {
    case Arr1Typ: {
        line->ArraDeklaB = std::make_unique<TS7List>(line.get(), "ArraB");
        LoadS7DLFromFileV33(in, *line->ArraDeklaB, messages, loadOwner);
        line->StruDekluB = std::make_unique<TS7List>(line.get(), "StruB");
        TLoadMessages dropped;
        LoadS7DLFromFileV33(in, *line->StruDekluB, dropped, loadOwner);
        line->FStringDef = ReadFileString(in);
        break;
    }
    case StructTyp:
        line->StruDekluB = std::make_unique<TS7List>(line.get(), "StruB");
        LoadS7DLFromFileV33(in, *line->StruDekluB, messages, loadOwner);
        break;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        line->StruDekluB = std::make_unique<TS7List>(line.get(), line->Code() == UdtTyp ? "UdtB" : "FbB/SfbB");
        LoadS7DLFromFileV33(in, *line->StruDekluB, messages, loadOwner);
        line->SectionIntoTypeCopy();
        break;
    case EndStruTyp: break;
    case StringTyp:
        line->FStringVal = ReadFileString(in);
        line->FStringDef = ReadFileString(in);
        break;
    default:
        line->FDefault = ReadValueEx(in);
        line->FValue = ReadValueEx(in);
        break;
    }
    if (line->IsStructured() && line->Code() != StructTyp) RefreshTypeCopy(*line, messages, loadOwner);
    line->FParaChange = false;
    line->FNameChange = false;
    if (messages.size() > before)
        AddMessage(messages, "Lade " + line->FDeklaName + " //" + line->FKommentar, LineLocation(loadOwner, line.get()));
    if (PrefixNumberFirstName(*line)) {
        if (messages.empty() || messages.back().Text != NumberFirstMessage)
            AddMessage(messages, NumberFirstMessage, LineLocation(loadOwner, line.get()));
    }
    return line;
}

void LoadS7DLFromFileV33(BoundedReader& in, TS7List& list, TLoadMessages& messages, TS7DeklaB* loadOwner) {
    korvex::TDeklaLoadBudget budget;
    int32_t count = in.I32();
    CheckCount(in, count, MinV33RecordBytes, "declaration lines");
    std::unique_ptr<korvex::TProgressScope> progress;
    if (count > 500)
        progress = std::make_unique<korvex::TProgressScope>(
            "Loading: " + (loadOwner ? loadOwner->GetBauLocInfo().LBauName : std::string()), "Line");
    for (int32_t i = 0; i < count; ++i) {
        auto line = LoadFromFileV33(in, messages, loadOwner);
        if (progress) TProgressMeldung::Instance().AktBau(line->FDeklaName);
        list.AddS7DL(std::move(line));
    }
}

// --- V32 --------------------------------------------------------------------------------

namespace {

// An S7 STRING image as PLC memory holds it (the last byte of the block is byte 0 of the
// string) as the quoted text of the value columns.
std::string StringImageText(std::span<const uint8_t> image) {
    std::size_t n = image.size();
    if (n < 2) return "''";
    auto at = [&](std::size_t i) { return image[n - 1 - i]; };
    std::size_t len = std::min<std::size_t>(at(1), n - 2);
    std::string s = "'";
    for (std::size_t i = 0; i < len; ++i) s += static_cast<char>(at(2 + i));
    return s + "'";
}

struct V32Reader {
    BoundedReader& In;
    bool InFunction;
    int32_t Counter = 0;

    TDeklaTyp Section() {
        TDeklaTyp d = ReadSection(In);
        if (d == NullDekla) return StatDekla;
        if (InFunction) {
            if (d == InDekla) return FInDekla;
            if (d == OutDekla) return FOutDekla;
            if (d == InOutDekla) return FInOutDekla;
        }
        return d;
    }

    TParaTypI Code() {
        uint8_t c = In.U8();
        if (c >= TParaTypICount) In.Fail("unknown data type code " + std::to_string(c));
        return static_cast<TParaTypI>(c);
    }

    int32_t Size() {
        int32_t s = In.I32();
        if (s < 0 || static_cast<uint64_t>(s) > In.Remaining() / 2) In.Fail("impossible image size " + std::to_string(s));
        return s;
    }

    void Tail(TS7DL& l) {
        l.RecInfo.FError = In.Bool();
        l.FKommentar = ReadFileString(In);
    }

    void Values(TS7DL& l, std::size_t n) {
        In.Read(l.FDefault.V.data(), n);
        In.Read(l.FValue.V.data(), n);
    }

    std::unique_ptr<TS7DL> Line() {
        FileDepthGuard depth(In);
        auto l = std::make_unique<TS7DL>();
        ++Counter;
        l->FDeklaTyp = Section();
        l->FDeklaName = ReadFileString(In);
        l->FParaTyp.ParaTypI = Code();
        In.Skip(3);  // position, recomputed
        switch (l->Code()) {
        case DaATiTyp: Values(*l, 8); Tail(*l); break;
        case PointerTyp: Values(*l, 6); Tail(*l); break;
        case AnyTyp: Values(*l, 10); Tail(*l); break;
        case Arr1Typ: ++Counter; Array(*l); break;
        case StructTyp:
            Tail(*l);
            l->StruDekluB = std::make_unique<TS7List>(l.get(), "StruB");
            Struct(*l->StruDekluB);
            break;
        case EndStruTyp: Tail(*l); break;
        case StringTyp: {
            l->FParaTyp.StrMax = In.I32();
            CheckTypeLimits(In, l->FParaTyp);
            int32_t len = Size();
            l->FStringDef = StringImageText(In.Bytes(static_cast<std::size_t>(len)));
            l->FStringVal = StringImageText(In.Bytes(static_cast<std::size_t>(len)));
            Tail(*l);
            break;
        }
        case UdtTyp: case ParaFBtyp: case ParaSFBtyp: Instance(*l); break;
        case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: break;
        default: Values(*l, 4); Tail(*l); break;
        }
        l->FParaChange = false;
        l->FNameChange = false;
        PrefixNumberFirstName(*l);  // as the current records read
        return l;
    }

    void Struct(TS7List& members) {
        while (!In.AtEnd()) {
            auto m = Line();
            bool end = m->Code() == EndStruTyp;
            members.AddS7DL(std::move(m));
            if (end) return;
        }
        In.Fail("STRUCT without END_STRUCT");
    }

    void Array(TS7DL& l) {
        int32_t lo = In.I32();
        int32_t hi = In.I32();
        if (static_cast<int64_t>(hi) - lo + 1 > korvex::MaxArrayElements || hi < lo)
            In.Fail("impossible ARRAY bounds " + std::to_string(lo) + ".." + std::to_string(hi));
        int32_t s = Size();
        if (s != 0) In.Skip(2 * static_cast<std::size_t>(s));
        Tail(l);
        TDeklaTyp elemSection = ReadSection(In);
        (void)elemSection;  // the element takes the array's section
        ReadFileString(In);
        TParaTypI e = Code();
        In.Skip(3);
        TParaTyp elem;
        std::string elemComment;
        if (e == Arr2Typ) {
            int32_t code = In.I32();
            if (code < 0 || code >= TParaTypICount) In.Fail("unknown element type " + std::to_string(code));
            elem.ParaTypI = static_cast<TParaTypI>(code);
            In.Bool();
            elemComment = ReadFileString(In);
        } else if (e == ArrUdtTyp) {
            In.I32();  // 31, not checked
            int32_t udt = In.I32();
            In.Bool();
            elemComment = ReadFileString(In);
            elem.ParaTypI = UdtTyp;
            elem.BauNr = udt;
            TSyms sym;
            if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, static_cast<uint16_t>(udt), 0, UDTOpt, 0}, sym, nullptr))
                SetParaTypName(elem, sym.FSym);
            else
                SetParaTypName(elem, "UDT" + std::to_string(udt));
        } else {
            elem.ParaTypI = e;
        }
        l.FParaTyp.ArrDim = 1;
        l.FParaTyp.ArrVon[0] = lo;
        l.FParaTyp.ArrBis[0] = hi;
        l.ArraDeklaB = std::make_unique<TS7List>(&l, "ArraB");
        auto pattern = std::make_unique<TS7DL>();
        pattern->FDeklaTyp = l.FDeklaTyp;
        pattern->FNurMuster = true;
        pattern->FKommentar = elemComment;
        pattern->FDeklaName = l.FDeklaName;
        TS7DL* p = pattern.get();
        l.ArraDeklaB->AddS7DL(std::move(pattern));
        p->SetParaTyp(elem);
        l.StruDekluB = std::make_unique<TS7List>(&l, "StruB");
        l.MakeArrayClones();
    }

    void Instance(TS7DL& l) {
        int32_t nr = In.I32();
        int32_t s = Size();
        In.Skip(2 * static_cast<std::size_t>(s));  // the images; values come from the type now
        Tail(l);
        l.FParaTyp.BauNr = nr;
        TS7DeklaB* type = nullptr;
        if (l.Code() == UdtTyp) {
            TSyms sym;
            if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, static_cast<uint16_t>(nr), 0, UDTOpt, 0}, sym, nullptr))
                SetParaTypName(l.FParaTyp, sym.FSym);
            else
                SetParaTypName(l.FParaTyp, "UDT" + std::to_string(nr));
            type = korvex::BlockNeighbours().UdtDeklaByName(GetParaTypName(l.FParaTyp));
        } else {
            type = DeklaList().GiveDekla(l.Code() == ParaFBtyp ? FB_Opt : SFBOpt, static_cast<uint16_t>(nr));
        }
        if (!type) {
            l.RecInfo.FError = true;
            l.FErrString = GetParaTypName(l.FParaTyp) + " nicht vorhanden";
            return;
        }
        l.StruDekluB = std::make_unique<TS7List>(&l, l.Code() == UdtTyp ? "UdtB" : "FbB/SfbB");
        l.StruDekluB->CopyLines(*type, moOhneTemps);
        l.StruDekluB->FExpanded = etCollapsed;
        l.SectionIntoTypeCopy();
        int32_t size = type->HeapSize();
        if (size != s) {
            std::string key = l.Code() == UdtTyp ? "#110718_0650\r\nFalsche Größe von UDT" : "#110718_0649\r\nFalsche Größe von FB/SFB";
            InfoBox(key + std::to_string(nr) + " wird korrigiert." + "\r\n" + std::to_string(s) + " Bytes -> " +
                        std::to_string(size) + " Bytes",
                    30008);
        }
    }
};

}  // namespace

void LoadS7DLFromFileV32(BoundedReader& in, TS7List& list, bool inFunction) {
    // Each ARRAY line of this layout makes its element lines itself.
    korvex::TDeklaLoadBudget budget;
    int32_t n = in.I32();
    CheckCount(in, n, MinV32RecordBytes, "declaration lines");
    V32Reader r{in, inFunction};
    while (r.Counter < n) list.AddS7DL(r.Line());
}

// --- clipboard --------------------------------------------------------------------------

void SaveToClipFile(const std::filesystem::path& folder, const TS7DL& line) {
    ByteWriter out;
    out.I32(1);
    SaveTofileV33(out, line);
    const auto& d = out.Data();
    korvex::platform::SaveFileIfChanged(folder / DeklaClipFileName,
                                        std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

std::unique_ptr<TS7DL> LoadFromClipFile(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / DeklaClipFileName;
    std::string bytes = korvex::blocks::ReadBlockFile(file, "Datei " + file.string() + " exisitiert nicht",
                                                      "Datei " + file.string() + " kann nicht gelesen werden: ");
    BoundedReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                     DeklaClipFileName);
    if (in.I32() != 1) throw EMakroException("#110715_1845\r\nFalsches Format in der Zwischenablage");
    TLoadMessages dropped;
    return LoadFromFileV33(in, dropped, nullptr);
}
