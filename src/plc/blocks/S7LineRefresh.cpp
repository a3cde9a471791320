#include "plc/blocks/S7LineRefresh.h"

#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7LineText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/ValueText.h"

namespace {

// The operand reader of the compiler, installed in the code-block services; without one
// the line keeps its rebuilt texts (it is read again when compiled).
bool Reread(const std::string& text, TS7Line& line, TS7List* list) {
    const auto& read = korvex::blocks::CodeBlockServices().ReadOperand;
    if (!read) return false;
    TS7DeklaB* dekla = list ? list->AsDeklaB() : nullptr;
    try {
        return read(text, line, dekla);
    } catch (const std::exception& e) {
        TraceMsg(std::string("RefreshLineOper: ") + e.what());
        return false;
    }
}

std::string SymOrAbs(const TSyms& s) { return s.FSym.empty() ? s.FAbs : s.FSym; }

void FoldOldOffset(TS7Line& line) {
    const int32_t off = line.offV32();
    if (off == 0) return;
    const int32_t width = SizeOfTOpt(line.O);
    if (width == 1) {
        line.SetBy(static_cast<uint16_t>(line.By() + off / 8));
        line.SetBi(static_cast<uint16_t>(line.Bi() + off % 8));
        if (line.Bi() > 7) {
            line.SetBy(static_cast<uint16_t>(line.By() + line.Bi() / 8));
            line.SetBi(static_cast<uint16_t>(line.Bi() % 8));
        }
    } else if (width > 0 && width % 8 == 0) {
        line.SetBy(static_cast<uint16_t>(line.By() + (off & 0xFFFF) * (width / 8)));
    } else {
        TraceMsg("RefreshLineOper: Elementversatz bei Breite " + std::to_string(width) + " nicht umgerechnet");
    }
}

// A data-block member whose stored name no longer occurs: read "DBn.name" into a scratch
// line; when that finds the name, read it into the line, which then has the name's address.
void RepairDbMember(TS7Line& line, const TSyms& stored, TS7List* list) {
    TS7Line tmp;
    tmp.Arga = stored;
    PrefixSyms(tmp.Arga, "DB" + std::to_string(line.P3()), ".");
    const std::string text = SymOrAbs(tmp.Arga);
    if (!Reread(text, tmp, list)) return;
    if (!stored.FSym.empty() && tmp.Arga.FSym.find(stored.FSym) != std::string::npos) {
        const bool ok = Reread(tmp.Arga.FSym, line, list);
        TraceMsg(std::string("RefreshLineOper: ") + text + (ok ? " neu gelesen" : " nicht lesbar"));
    }
}

}  // namespace

bool RefreshLineOper(TS7Line& line, TS7List* list) {
    if (line.Arga.FCanAbs == caNurSym) return false;

    if (const auto semi = line.K.find(';'); semi != std::string::npos) line.K.erase(semi, 1);
    FoldOldOffset(line);
    if ((line.C == pAR1tok || line.C == pAR2tok) && line.O == PoiOpt) line.SetDWort(line.DWort() & 0x7FFF);

    switch (line.O) {
    case LblOpt:
        line.Arga = TSyms{line.ZielAlt(), "", "Sprungziel im Baustein", saSym, caNurSym};
        return false;
    case AnyOpt: return false;
    case Du_Opt: case DuBOpt: case DuWOpt:
        line.ErrNo = 0;
        LineOperToStr(line, list, -1, nullptr);
        return false;
    case PoiOpt:
        LineOperToStr(line, list, -1, nullptr);
        line.Arga.FAbs = PointerToStr(line.By(), line.Bi(), line.P3());
        return false;
    case DUDOpt:
        if (line.AdrArt == VQAdr) {
            line.Arga.FSym = "DB" + std::to_string(line.P3()) + "." + line.Arga.FSym;
            line.Arga.FCanAbs = caNurSym;
        }
        return LineOperToStr(line, list, -1, nullptr);
    case ByKOpt:
        if (!line.Arga.FKom.empty() && line.Arga.FKom[0] == ',') {
            const std::string kom = line.Arga.FKom;
            LineOperToStr(line, list, -1, nullptr);
            const auto semi = kom.find(';');
            std::string abs = line.Arga.FAbs;
            if (!abs.empty()) abs.pop_back();
            line.Arga.FAbs = abs + kom.substr(0, semi);
            line.Arga.FKom = semi == std::string::npos ? "//" : "//" + kom.substr(semi + 1);
        } else {
            LineOperToStr(line, list, -1, nullptr);
        }
        return false;
    default: break;
    }

    const TSyms stored = line.Arga;
    if (line.AdrArt == VQAdr) line.Arga.FSym.clear();
    const bool result = LineOperToStr(line, list, -1, nullptr);
    const bool found = !stored.FSym.empty() && line.Arga.FSym.find(stored.FSym) != std::string::npos;
    if (stored.FSym.empty() || found) return result;
    switch (OptToMemBereich(line.O)) {
    case mbDaten:
        if (line.AdrArt == VQAdr) RepairDbMember(line, stored, list);
        break;
    case mbInst:
    case mbLocal:
        line.Arga = stored;
        if (!Reread(SymOrAbs(stored), line, list))
            TraceMsg("RefreshLineOper: " + SymOrAbs(stored) + " nicht lesbar");
        break;
    default: break;
    }
    return result;
}
