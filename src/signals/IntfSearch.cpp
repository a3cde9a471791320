#include "signals/IntfSearch.h"

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "plant/AnlageGlob.h"
#include "plant/Modul.h"
#include "plant/UnDoEdit.h"
#include "plc/types/OperandModel.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/OperandReader.h"

namespace {

std::function<bool(TModul&, const TOper&)> GValidOpr;

bool IsInputKind(TOpt o) {
    switch (o) {
        case E__Opt: case EB_Opt: case ED_Opt: case EW_Opt: case CiXOpt: case CiBOpt: case CiWOpt: case CiDOpt:
        case PiXOpt: case PiBOpt: case PiWOpt: case PiDOpt:
            return true;
        default:
            return false;
    }
}

bool IsOutputKind(TOpt o) {
    switch (o) {
        case A__Opt: case AB_Opt: case AD_Opt: case AW_Opt: case PqOOpt: case AO_Opt: case CqXOpt: case CqBOpt:
        case CqWOpt: case CqDOpt: case PqXOpt: case PqBOpt: case PqWOpt: case PqDOpt:
            return true;
        default:
            return false;
    }
}

bool AdrMatch(const TAdrs& a, const TAdrs& b) { return SameAdrs(a, b) || AdrsEqual(a, b); }

std::string ElementText(TModul* m) { return m ? m->EdiElemName() + " : " + m->GetElName() : std::string(); }

void ReplaceStep(TIntfInfo& s, TIntfSearchRequest& r, const std::string& searched, int32_t pos) {
    // A hit by address alone has no matched text: the replacement is the whole new text.
    std::string text = r.Replace;
    if (pos > 0 && static_cast<std::size_t>(pos) <= searched.size()) {
        text = searched;
        const auto at = static_cast<std::size_t>(pos - 1);
        text.replace(at, std::min(r.Text.size(), text.size() - at), r.Replace);
    }
    TModul* owner = s.Modul();
    TAdrs adr;
    int32_t code = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    ParseOperandAdrs(text, s.DeklaB(), adr, code, nullptr, corr, typ, syms);
    const bool valid = owner == nullptr || !GValidOpr || GValidOpr(*owner, TOper{syms, adr});
    if ((code == OperOk || r.ReplaceOnErr) && (valid || r.ReplaceOnErr)) {
        if (owner != nullptr)
            TUnDoEditPriv<std::string>::Create(
                r.UnDoColl, text, s.Syms().FSym,
                [](TPrivObject& o, const std::string& v) { static_cast<TIntfInfo&>(o).SetArgu(v); }, "SetArgu", *owner,
                s);
        try {
            s.SetArgu(text);
        } catch (const std::exception&) {
            // The new text is taken also when it is no valid operand (foReplaceOnErr).
        }
        if (r.LocationList) s.MyLocation(*r.LocationList, text);
        return;
    }
    const std::string old = s.ArguText();
    if (code == OperOk)
        InfoBox("Symbol: " + text + " (" + SymsAbsText(syms) + " )" + "hier nicht gültig" + "\r\n" + "Element: " +
                ElementText(owner) + "\r\n" + "Alte Adresse wird beibehalten");
    else
        InfoBox("Symbol: " + text + " (former " + old + ") not found.\r\n" + "Element: " + ElementText(owner) +
                "\r\n" + "Alte Adresse wird beibehalten");
}

}  // namespace

namespace korvex {
void SetValidOprCheck(std::function<bool(TModul&, const TOper&)> check) { GValidOpr = std::move(check); }
}  // namespace korvex

void SearchReplace(TIntfInfo& s, TIntfSearchRequest& r) {
    if (!s.Used()) return;
    TProgressMeldung::Instance().AktBau(s.Syms().FSym);
    const std::string argu = s.ArguText();
    const TOpt kind = s.Adrs().Opt;
    if (r.InputsOnly && !IsInputKind(kind)) return;
    if (r.OutputsOnly && !IsOutputKind(kind)) return;
    if (r.ErrorsOnly && kind != ErrOpt) return;
    if (r.NurSymbole && argu.find('"') == std::string::npos) {
        // Only symbols: an address match still counts when finding.
        if (r.Replacing || !AdrMatch(r.Adrs, s.Adrs())) return;
    }
    const std::string absText = SymsAbsText(s.Syms());
    int32_t pos = 0;
    if (!r.Replacing) {
        bool found = AdrMatch(r.Adrs, s.Adrs());
        if (!found) {
            if (r.NurAbsolut)
                found = SearchMatch(r.Text, absText, r.MatchOptions, pos);
            else if (r.NurSymbole)
                found = SearchMatchQuoted(r.Text, argu, r.MatchOptions, pos);
            else
                found = SearchMatch(r.Text, argu, r.MatchOptions, pos);
        }
        if (found && r.LocationList) s.MyLocation(*r.LocationList, argu);
        return;
    }
    bool hit = false;
    std::string searched = r.NurAbsolut ? absText : argu;
    if (r.NurAbsolut)
        hit = SearchMatch(r.Text, absText, r.MatchOptions, pos);
    else if (r.NurSymbole)
        hit = SearchMatchQuoted(r.Text, argu, r.MatchOptions, pos);
    else
        hit = SearchMatch(r.Text, argu, r.MatchOptions, pos) || AdrMatch(r.Adrs, s.Adrs());
    if (!hit) return;
    if (!r.ReplaceAll) {
        const auto loc = s.MyLocation();
        switch (loc->DialogResult("Ersetzen?", korvex::mrCancel)) {
            case korvex::mrCancel: throw EAbbruchDurchBenutzer("Ersetzen abgebrochen");
            case korvex::mrNo: return;
            case korvex::mrAll:
                r.ReplaceAll = true;
                if (r.CloseAllEditForms)
                    r.CloseAllEditForms();
                else
                    CloseAllEditForms();
                break;
            default: break;
        }
    }
    ReplaceStep(s, r, searched, pos);
}

void SearchReplace(const TIntfInfoList& list, TIntfSearchRequest& request) {
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TIntfInfo* s = IntfInfoAt(list, i)) SearchReplace(*s, request);
}
