/*
 * Implements elements that own a variable table of signals: a base that edits, stores and rebuilds
 * the table, a text display, an oscilloscope and a master switch. Fixed signals come first in the
 * signal list and table rows follow, so row numbers are shifted by FixedIntfInfos. Edits travel
 * through a data set: FillDataSet copies the signals out, and TakeDataSet deletes and recreates
 * them if the set is marked changed. Derived classes keep parallel arrays (message texts, channel
 * data) that must be refitted whenever the signals change. Requests from the picture or a script
 * are left in atomics, which the ticks consume before writing signals.
 */
#include "elements/signal/ElMultiAdr.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/Projekt.h"
#include "core/TimeStamp.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "elements/signal/MultiAdrDataSet.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/Poke.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "plc/types/DataTypes.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

// A width code outside the listed ones falls back to an unsigned word, so each row gets a usable
// signal type.
TAmorphType MultiAdrTypeOfOpt(TOpt opt) noexcept {
    switch (OptWidthCode(opt)) {
        case BoolTyp: return atBit;
        case ByteTyp: return atUByte;
        case WordTyp: return atUWord;
        case DWordTyp: return atUDWord;
        case OktoTyp: return atReal;
        default: return atUWord;
    }
}

namespace {

std::string StoredPlace(const TZStream& s, const TEl& el) {
    return "'" + el.GetElName() + "' (" + s.FileName() + ", position " + std::to_string(s.FilePos()) + ")";
}

}  // namespace

// ---- multi-address element -------------------------------------------------------------------

int32_t TElMultiAdr::TableCount() const { return std::max(0, FIntfInfos.Count() - FixedIntfInfos()); }

// Row i lies behind the fixed signals: with one fixed signal, row 0 is signal 1.
TIntfInfo* TElMultiAdr::TableSignal(int32_t i) const { return korvex::SignalAt(*this, FixedIntfInfos() + i); }

void TElMultiAdr::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    // A default row is added when just the fixed signals exist, so a list that already has rows is
    // not extended. The base call must come first, since it may create signals that count here.
    if (phase == iiCreate && StartsWithDefault() && FIntfInfos.Count() == FixedIntfInfos()) {
        NewIntfInfoDefault();
        if (TIntfInfo* s = TableSignal(0)) s->InitUsed([] { return std::string("Default"); }, atBit, mbEing);
    }
    if (phase == iiInit)
        for (int32_t i = 0; i < TableCount(); ++i)
            if (TIntfInfo* s = TableSignal(i)) s->SetUsed(true);
}

void TElMultiAdr::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    for (uint32_t r : ElMultiAdrReserve) s.WriteDWord(r);
}

void TElMultiAdr::Load(TZStream& s) {
    if (StreamFileVersion >= 82) {
        TElAmorphAdr::Load(s);
    } else {
        // Before version 82 the record starts with the TElStatik part alone; the signals follow in
        // a layout that depends on the class and the version.
        TElStatik::Load(s);
        if (!OldTableInMultiAdr()) return;
        if (StreamFileVersion >= 47) {
            // The old table replaces the default signal of a new element.
            DeleteMultiAdrInfos();
            MultiAdrCountV32 = s.ReadCount(2);
            for (int32_t i = 0; i < MultiAdrCountV32; ++i) {
                TIntfInfo* sig = AddTableSignal(TExtOper{});
                if (sig) sig->ReadA(s);
                // Read and dropped: from version 70 on each row carries a second address, and
                // skipping it would shift everything read after it.
                if (StreamFileVersion >= 70) (void)s.ReadA();
            }
        }
        // The reserve words exist from version 69 on. Reading them from an older file would
        // consume bytes of the next record.
        if (StreamFileVersion < 69) return;
    }
    for (uint32_t& r : ElMultiAdrReserve) r = s.ReadDWord();
}

void TElMultiAdr::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElMultiAdr::EdiMultiAdrInfosBeimLoadAuffuellen(int32_t storedCount) {
    while (FIntfInfos.Count() < storedCount) NewIntfInfoDefault();
}

// Cuts the list back to the fixed signals, which survive with their settings. Pointers to table
// signals held elsewhere are stale afterwards.
void TElMultiAdr::DeleteMultiAdrInfos() { FIntfInfos.Truncate(FixedIntfInfos()); }

TIntfInfo* TElMultiAdr::AddTableSignal(const TExtOper& row) {
    // The new signal is appended, so it is fetched as the last in the list. Rows must therefore be
    // added in table order.
    NewIntfInfoDefault();
    TIntfInfo* s = korvex::SignalAt(*this, FIntfInfos.Count() - 1);
    if (!s) return nullptr;
    s->InitUsed([] { return std::string("MultiIntf"); }, MultiAdrTypeOfOpt(row.Ax.Adr.Opt), mbAllg);
    // The symbol is preferred to the absolute address; with neither, the signal stays without an
    // argument.
    const std::string text = row.S.FSym.empty() ? row.S.FAbs : row.S.FSym;
    if (!text.empty()) {
        try {
            s->SetArgu(text);
        } catch (const std::exception&) {
            // The row was checked when posted; a symbol gone since keeps its text and the
            // start check reports it.
        }
    }
    return s;
}

void TElMultiAdr::FillDataSet(TMultiAdrDataSet& ds) const {
    ds.Clear();
    ds.FSimDekla = nullptr;
    if (const TIntfInfo* first = TableSignal(0)) ds.FSimDekla = first->DeklaB();
    // A signal stores no value range, so each row gets 0 to 65535 here; the oscilloscope replaces
    // it with the channel's range.
    for (int32_t i = 0; i < TableCount(); ++i)
        if (const TIntfInfo* s = TableSignal(i)) ds.AddRow(TExtOper{{s->Adrs(), 0, 65535}, s->Syms()});
    // Adding rows must not count as an edit, otherwise TakeDataSet would rebuild the signals of a
    // table nobody touched.
    ds.FDataChanged = false;
}

TMultiAdrTable& TElMultiAdr::OpenFormTable(int32_t maxRows) const {
    // The element owns the table. Opening it again destroys the previous one, so a reference
    // returned earlier becomes invalid.
    FFormTable = std::make_unique<TMultiAdrTable>();
    FillDataSet(FFormTable->Ds);
    FFormTable->Ds.FMaxDataCount = maxRows;
    return *FFormTable;
}

void TElMultiAdr::TakeDataSet(const TMultiAdrDataSet& ds) {
    // The rebuild discards settings made on the individual signals, hence the early exit for an
    // unchanged set.
    if (!ds.FDataChanged) return;
    DeleteMultiAdrInfos();
    for (const TExtOper& r : ds.Rows()) AddTableSignal(r);
}

namespace {
// The rows as the table compares them: the address and the range (texts of one address
// may differ in their spacing).
bool SameRows(const TMultiAdrDataSet& a, const TMultiAdrDataSet& b) {
    // Rows are compared by position, so the same addresses in another order count as a change.
    if (a.DataCount() != b.DataCount()) return false;
    for (int32_t r = 0; r < a.DataCount(); ++r) {
        const TExtOper x = a.GetData(r), y = b.GetData(r);
        const TAdrs &p = x.Ax.Adr, &q = y.Ax.Adr;
        if (p.Opt != q.Opt || p.ByteNr != q.ByteNr || p.BitNr != q.BitNr || p.DBNr != q.DBNr ||
            x.Ax.Min != y.Ax.Min || x.Ax.Max != y.Ax.Max)
            return false;
    }
    return true;
}
}  // namespace

void TElMultiAdr::TakeTypedRows(const std::vector<TTypedRow>& rows, int32_t maxRows) {
    // Typed rows are built up in a fresh set and compared with the current state, so the signals
    // are replaced when an address, a range, the order or the number of rows differs.
    TMultiAdrDataSet before;
    FillDataSet(before);
    TMultiAdrDataSet ds;
    ds.FSimDekla = before.FSimDekla;
    ds.FMaxDataCount = maxRows;
    for (const TTypedRow& row : rows) {
        // Completely blank lines are skipped. A line with a limit but no address is still posted,
        // so the data set gets to judge it.
        if (row.Adresse.empty() && row.Min.empty() && row.Max.empty()) continue;
        // Moving to the row count and inserting after it appends, which keeps the typed order.
        ds.MoveTo(ds.DataCount());
        ds.InsertAfter();
        ds.SetField(0, row.Adresse);
        ds.SetField(3, row.Min);
        ds.SetField(4, row.Max);
        ds.Post();
    }
    // Nothing typed differently keeps the signals with their own settings.
    ds.FDataChanged = !SameRows(ds, before);
    TakeDataSet(ds);
}

// ---- text display ----------------------------------------------------------------------------

TElText::TElText() {
    // A group dummy is left out of tick 1 and so does not process acknowledge requests there.
    if (!GroupDummy) Tics.Include(Tn1);
}

void TElText::InitDefaults() {
    TElMultiAdr::InitDefaults();
    SetVisColorRun(0x000000);
    SetVisShow3dRun(false);
}

void TElText::IntfInfoNames(TIntfInfoPhase phase) {
    // The confirm button must be signal 0, so it is created before the base call. The base then
    // sees just the fixed signal and can append its default message bit behind it.
    if (phase == iiCreate && FIntfInfos.Count() == 0) {
        NewIntfInfoDefault();
        if (TIntfInfo* q = korvex::SignalAt(*this, 0))
            q->InitUsed(korvex::Caption4("Quittierungs-Taster", "Confirm button", "Bouton de confirmation",
                                         "Botón de confirmación"),
                        atBit, mbEing);
    }
    TElMultiAdr::IntfInfoNames(phase);
}

TIntfInfo* TElText::MeldBit(int32_t i) const { return TableSignal(i); }

void TElText::Store(TZStream& s) {
    TElMultiAdr::Store(s);
    // The count precedes the texts; Load relies on the order count, then text and options for each
    // message.
    s.WriteInteger(static_cast<int32_t>(FTexte.size()));
    for (const RText& t : FTexte) {
        s.WriteString(t.Meld);
        s.WriteDWord(t.TextOptions);
    }
}

void TElText::Load(TZStream& s) {
    TElMultiAdr::Load(s);
    FTexte.clear();
    if (StreamFileVersion >= 82) {
        const int32_t n = s.ReadCount(5);
        // Message i is bound to signal i + 1: more messages than bits cannot be bound.
        if (n > TableCount())
            throw korvex::EStreamCorrupt("Datei ist beschädigt: " + StoredPlace(s, *this) + " holds " +
                                         std::to_string(n) + " messages for " + std::to_string(TableCount()) +
                                         " message bits");
        for (int32_t i = 0; i < n; ++i) {
            RText t;
            t.Meld = s.ReadString();
            t.TextOptions = s.ReadDWord();
            FTexte.push_back(std::move(t));
        }
        return;
    }
    // Older records begin with the confirm button's own fields. Values read into nothing have no
    // member any more but must be consumed, or the message table would start at the wrong place.
    TIntfInfo* q = IntfQuitt();
    if (q) q->ReadA(s);
    (void)s.ReadBoolean();
    (void)s.ReadColor();
    (void)s.ReadColor();
    if (StreamFileVersion >= 61 && q) {
        q->ReadV32Immer1(s);
        q->ReadV32Immer0(s);
    }
    if (StreamFileVersion >= 69) {
        const uint16_t flags = s.ReadWord();
        if (q) q->SetV32Invertiert((flags & 1) != 0);
        (void)s.ReadWord();
        (void)s.ReadDWord();
    }
    if (StreamFileVersion >= 70) (void)s.ReadA();
    // The default message bit has to go first; otherwise the loaded bits would start one row late
    // and no longer match the texts of the same index.
    DeleteMultiAdrInfos();
    const int32_t n = s.ReadCount(2);
    for (int32_t i = 0; i < n; ++i) {
        NewIntfInfoDefault();
        TIntfInfo* bit = korvex::SignalAt(*this, FIntfInfos.Count() - 1);
        if (bit) {
            bit->InitUsed(korvex::Caption4("MeldBit", "Message bit", "Bit de message", "Bit de mensaje"), atBit, mbMerk);
            bit->ReadA(s);
        }
        RText t;
        t.Meld = s.ReadString();
        if (StreamFileVersion >= 69) t.TextOptions = s.ReadDWord();
        FTexte.push_back(std::move(t));
    }
    if (StreamFileVersion >= 69) {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    if (StreamFileVersion >= 70)
        for (int32_t i = 0; i < 4; ++i) (void)s.ReadInt64();
}

void TElText::TakeDataSet(const TMultiAdrDataSet& ds) {
    TElMultiAdr::TakeDataSet(ds);
    for (int32_t i = 0; i < TableCount(); ++i)
        if (TIntfInfo* b = TableSignal(i)) {
            b->SetIntfName(korvex::Caption4("MeldBit", "Message bit", "Bit de message", "Bit de mensaje"));
            b->SetDefaultMemBereich(mbMerk);
        }
    // One empty entry per row keeps FTexte as long as the table. FAktMeld is an index into the old
    // table, so it is reset with it.
    FTexte.assign(static_cast<size_t>(TableCount()), RText{});
    FAktMeld = -1;
}

// Steps through the set message bits, taking one new message per pass. Schon marks those already
// shown: with bits 0 and 2 set, the first pass picks 0, the second picks 2, and later passes stay
// on 2 until something changes.
void TElText::TicDraw() {
    const int32_t old = FAktMeld;
    bool chosen = false, anyset = false;
    // The shorter length limits the loop, so neither a missing text nor a missing signal is
    // indexed.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(FTexte.size()), TableCount());
    for (int32_t i = 0; i < n; ++i) {
        const TIntfInfo* b = MeldBit(i);
        RText& t = FTexte[static_cast<size_t>(i)];
        if (b && b->GX()) {
            anyset = true;
            if (!chosen && !t.Schon) {
                FAktMeld = i;
                t.Schon = true;
                chosen = true;
            }
        } else {
            // A cleared bit may be shown again when it returns. If the cleared one was on display,
            // all marks are dropped so that the remaining messages get their turn again: after bit
            // 2 clears in the example, the next pass picks 0.
            t.Schon = false;
            if (i == FAktMeld)
                for (RText& x : FTexte) x.Schon = false;
        }
    }
    if (!anyset) FAktMeld = -1;
    if (FAktMeld != old) SetSimChanged(true);
    TElMultiAdr::TicDraw();
}

void TElText::Tic1() {
    TElMultiAdr::Tic1();
    // Taking the request and resetting it to -1 is one atomic step, so each request is carried out
    // once. The value 0 releases the button and 1 presses it.
    const int8_t r = FQuittRequest.exchange(-1);
    if (r < 0) return;
    if (TIntfInfo* q = IntfQuitt()) q->SX(r != 0);
}

// Just notes the wish; Tic1 writes the signal. A second request before that tick replaces the
// first.
void TElText::RequestQuitt(bool on) { FQuittRequest.store(on ? 1 : 0); }

std::string TElText::GetMeldung(int32_t i) const {
    const TIntfInfo* b = MeldBit(i);
    if (!b) return {};
    const TSyms& s = b->Syms();
    // The message text is the symbol's comment. Without one, the symbol name or else the absolute
    // address is shown with a note that the comment is missing.
    if (!s.FKom.empty()) return s.FKom;
    return (s.FSym.empty() ? s.FAbs : s.FSym) + " " + "Kein Kommentar in Symboltabelle";
}

std::string TElText::AktMeldung() const {
    // FAktMeld is -1 while no message is on display, and it may also be beyond a table that has
    // since become shorter.
    return FAktMeld >= 0 && FAktMeld < TableCount() ? GetMeldung(FAktMeld) : std::string();
}

std::vector<std::string> TElText::SetMeldungen() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < TableCount(); ++i)
        if (const TIntfInfo* b = MeldBit(i); b && b->GX()) out.push_back(GetMeldung(i));
    return out;
}

void TElText::ShowMeldWin() {
    if (MeldWindow) MeldWindow(*this);
}

// ---- oscilloscope ----------------------------------------------------------------------------

void TChannelData::CheckAndSwapMinMax(TIntfInfo& signal) {
    // Puts the limits in order, fits them to a 16-bit word and picks the signedness from them. The
    // limits -100 and 50000 become -100 and 32767 with a signed word; 0 and 65535 give an unsigned
    // word, while 0 and 27648 give a signed one. Bit signals keep their type.
    if (MaxVal <= MinVal) std::swap(MinVal, MaxVal);
    MinVal = std::max(MinVal, -32768);
    MaxVal = std::min(MaxVal, MinVal < 0 ? 32767 : 65535);
    if (signal.AmorphType() == atBit) return;
    signal.SetAmorphType(MinVal < 0 || MaxVal < 32767 ? atSWord : atUWord);
}

TElOsc::TElOsc() {
    Tics.Include(Tn7);
    SetCacheLens(FDataCount);
}

void TElOsc::InitDefaults() {
    TElMultiAdr::InitDefaults();
    SetVisShow3dRun(false);
    FitChannels();
}

void TElOsc::SetCacheLens(int32_t n) {
    // At least one place is kept, because the ring position is taken modulo this length here and
    // in Tic7.
    n = std::clamp(n, 1, MaxDataCount);
    // The time stamps and both caches of each channel share one ring index, so all of them must
    // have the same length.
    FVTs.resize(static_cast<size_t>(n), 0);
    for (TChannelData& c : FChannelDatas) {
        c.LevelCache.resize(static_cast<size_t>(n), 0);
        c.LevelCachW.resize(static_cast<size_t>(n), 0);
    }
    // After shortening the ring, the position may lie behind its end; position 450 in a ring cut
    // to 200 becomes 50.
    CurCachePos = CurCachePos % n;
}

void TElOsc::FitChannels() {
    // One channel per signal, fixed signals included. New channels arrive with empty caches, so
    // the length has to be set right after.
    FChannelDatas.resize(static_cast<size_t>(FIntfInfos.Count()));
    SetCacheLens(FDataCount);
}

void TElOsc::Store(TZStream& s) {
    TElMultiAdr::Store(s);
    s.WriteReal(FTimeDiv);
    s.WriteReal(FGrabRate_SI);
    // The ranges are written without a count. Load reads one pair per signal, so the channels must
    // match the signals before writing.
    FitChannels();
    for (const TChannelData& c : FChannelDatas) {
        s.WriteInteger(c.MinVal);
        s.WriteInteger(c.MaxVal);
    }
    s.WriteBoolean(FSymbDar);
    s.WriteDWord(FOscOpts);
    s.WriteInteger(FDataCount);
    s.WriteAnsiChar(FTausendTrenn);
    s.WriteBoolean(FFileWithDate);
    s.WriteWord(ElOscReserveW2);
    for (uint32_t r : ElOscReserve) s.WriteDWord(r);
}

void TElOsc::Load(TZStream& s) {
    TElMultiAdr::Load(s);
    FChannelDatas.assign(static_cast<size_t>(FIntfInfos.Count()), TChannelData{});
    // The closing fields are the same in both layouts; the caller decides whether the record has
    // them.
    auto tail = [&] {
        FDataCount = s.ReadInteger();
        FTausendTrenn = s.ReadAnsiChar();
        FFileWithDate = s.ReadBoolean();
        ElOscReserveW2 = s.ReadWord();
        for (uint32_t& r : ElOscReserve) r = s.ReadDWord();
    };
    if (StreamFileVersion >= 82) {
        FTimeDiv = s.ReadReal();
        FGrabRate_SI = s.ReadReal();
        for (TChannelData& c : FChannelDatas) {
            c.MinVal = s.ReadInteger();
            c.MaxVal = s.ReadInteger();
        }
        FSymbDar = s.ReadBoolean();
        FOscOpts = s.ReadDWord();
        tail();
        // A stored zero stands for the default and is replaced before the range check below, which
        // would reject it.
        if (FDataCount == 0) FDataCount = DefaultDataCount;
    } else {
        FTimeDiv = StreamFileVersion >= 57 ? s.ReadReal() : 1.0;
        // Old records keep the interval as whole milliseconds: 100 becomes 0.1 s, which is also
        // the value for element version 0.
        FGrabRate_SI = (FLoadedElemVer >= 1 ? s.ReadInteger() : 100) / 1000.0;
        if (FLoadedElemVer >= 2)
            for (TChannelData& c : FChannelDatas) {
                c.MinVal = s.ReadInteger();
                c.MaxVal = s.ReadInteger();
            }
        if (FLoadedElemVer >= 3) FSymbDar = s.ReadBoolean();
        if (StreamFileVersion >= 65) FOscOpts = s.ReadDWord();
        if (StreamFileVersion >= 69) {
            (void)s.ReadDWord();
            tail();
        }
        FDataCount = DefaultDataCount;
    }
    // Checked before SetCacheLens, whose clamp would otherwise hide a damaged count.
    if (FDataCount < MinDataCount || FDataCount > MaxDataCount)
        throw korvex::EStreamCorrupt("Datei ist beschädigt: " + StoredPlace(s, *this) + " keeps " +
                                     std::to_string(FDataCount) + " samples (100 .. 100000 allowed)");
    if (FTausendTrenn != ',' && FTausendTrenn != '.') FTausendTrenn = '.';
    // Written as a negated comparison so that NaN is caught too; infinity needs the second test.
    // Tic7 rounds this value to an integer, which needs a finite number.
    if (!(FGrabRate_SI > 0) || !std::isfinite(FGrabRate_SI)) FGrabRate_SI = 0.1;
    if (!(FTimeDiv > 0) || !std::isfinite(FTimeDiv)) FTimeDiv = 1.0;
    CurCachePos = 0;
    SetCacheLens(FDataCount);
}

void TElOsc::EdiDoAfterLoadIntfInfos() {
    TElMultiAdr::EdiDoAfterLoadIntfInfos();
    FitChannels();
    // Element versions below 2 stored no ranges, so they are derived from the signal type: 0 to 1
    // for a bit, 0 to 65535 for the rest.
    if (FLoadedElemVer >= 2) return;
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i) {
        const TIntfInfo* sig = korvex::SignalAt(*this, i);
        FChannelDatas[static_cast<size_t>(i)].MinVal = 0;
        FChannelDatas[static_cast<size_t>(i)].MaxVal = sig && sig->AmorphType() == atBit ? 1 : 65535;
    }
}

void TElOsc::FillDataSet(TMultiAdrDataSet& ds) const {
    TElMultiAdr::FillDataSet(ds);
    for (int32_t i = 0; i < ds.DataCount() && i < static_cast<int32_t>(FChannelDatas.size()); ++i) {
        TExtOper r = ds.GetData(i);
        r.Ax.Min = FChannelDatas[static_cast<size_t>(i)].MinVal;
        r.Ax.Max = FChannelDatas[static_cast<size_t>(i)].MaxVal;
        ds.SetData(i, r);
    }
}

void TElOsc::TakeDataSet(const TMultiAdrDataSet& ds) {
    // Remembered up front because the channels are rebuilt under the same condition as the
    // signals.
    const bool changed = ds.FDataChanged;
    TElMultiAdr::TakeDataSet(ds);
    if (changed) {
        // Assigning new channels drops the samples and also the signal pointers cached by Tic7,
        // which refer to signals just deleted.
        FChannelDatas.assign(static_cast<size_t>(FIntfInfos.Count()), TChannelData{});
        for (int32_t i = 0; i < ds.DataCount() && i < FIntfInfos.Count(); ++i) {
            TChannelData& c = FChannelDatas[static_cast<size_t>(i)];
            TIntfInfo* sig = korvex::SignalAt(*this, i);
            const TExtOper r = ds.GetData(i);
            c.MinVal = r.Ax.Min;
            // Equal limits would leave a range of zero height: 5 and 5 become 5 and 6.
            c.MaxVal = r.Ax.Max == r.Ax.Min ? r.Ax.Min + 1 : r.Ax.Max;
            if (!sig) continue;
            if (sig->AmorphType() == atNone || sig->AmorphType() == atBit) {
                c.MinVal = 0;
                c.MaxVal = 1;
            }
            // Called last, as it both orders the limits and sets the signal's word type from them.
            c.CheckAndSwapMinMax(*sig);
        }
        CurCachePos = 0;
    }
    // The new channels have the right number but empty caches. Tic7 compares just the number, so
    // the length must be restored here.
    SetCacheLens(FDataCount);
    AdrChanged.store(true);
}

void TElOsc::SetTimeDiv(double v) { SetWithUnDo(*this, FTimeDiv, v, KORVEX_UNDO_SETTER(TElOsc, SetTimeDiv)); }

void TElOsc::SetGrabRate_SI(double v) {
    SetWithUnDo(*this, FGrabRate_SI, v, KORVEX_UNDO_SETTER(TElOsc, SetGrabRate_SI));
}

void TElOsc::SetDataCount(int32_t v) {
    // Clamped before the comparison, so a request beyond the limit does nothing when the count
    // already stands at that limit.
    v = std::clamp(v, MinDataCount, MaxDataCount);
    if (v == FDataCount) return;
    SetWithUnDo(*this, FDataCount, v, KORVEX_UNDO_SETTER(TElOsc, SetDataCount));
    SetCacheLens(FDataCount);
}

void TElOsc::Tic7() {
    const int64_t vt = SimGlobals().VirtualTime();
    const auto now = static_cast<int32_t>(static_cast<uint32_t>(vt));
    const int64_t d = int64_t{now} - FLastGrabVT;
    // The interval is in seconds and the virtual time in milliseconds: 0.1 gives a wait of 100.
    if (d < std::llround(FGrabRate_SI * 1000)) return;
    if (FChannelDatas.size() != static_cast<size_t>(FIntfInfos.Count())) FitChannels();
    FLastGrabVT = now;
    const int32_t n = static_cast<int32_t>(FVTs.size());
    // The position advances before the write, so CurCachePos marks the newest sample and the place
    // after it the oldest. CsvText depends on this.
    CurCachePos = (CurCachePos + 1) % n;
    const auto p = static_cast<size_t>(CurCachePos);
    FVTs[p] = now;
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i) {
        TChannelData& c = FChannelDatas[static_cast<size_t>(i)];
        const TIntfInfoBase* base = FIntfInfos.GetIntfInfo(i);
        // The lookup through SignalAt is repeated only when the list holds another object at this
        // index; in other scans the cached pointer is used.
        if (base != c.SignalBase) {
            c.SignalBase = base;
            c.Signal = korvex::SignalAt(*this, i);
        }
        const TIntfInfo* s = c.Signal;
        if (!s) continue;
        // Bits and words go to separate caches. Signals of another width are not recorded, and
        // their columns in the CSV text stay empty.
        switch (AmorphTypeToIntfType(s->AmorphType())) {
            case itBit: c.LevelCache[p] = s->GX() ? 1 : 0; break;
            case itWord: c.LevelCachW[p] = s->GW(); break;
            default: break;
        }
    }
    TElMultiAdr::Tic7();
}

void TElOsc::TicDraw() {
    SetSimChanged(true);
    TElMultiAdr::TicDraw();
}

std::string TElOsc::CsvFileName(bool withDate) const {
    std::string name;
    // Characters not allowed in file names become underscores, so an element called "Osc:1" gives
    // "Osc_1.CSV".
    for (char c : GetElName()) {
        const bool bad = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                         c == '>' || c == '|' || static_cast<unsigned char>(c) < 32;
        name.push_back(bad ? '_' : c);
    }
    // No part of the name climbs out of the folder or hides the file.
    while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(name.begin());
    // A name made of dots and blanks alone is empty by now and gets a fixed replacement.
    if (name.empty()) name = "Oszillograph";
    if (withDate) name += "_" + TimeStampKey();
    return name + ".CSV";
}

namespace {

std::string DayFraction(double v, char sep) {
    char buf[64];
    // Fifteen significant digits, with the decimal point replaced by the chosen separator: noon is
    // 0.5 and comes out as "0,5" with a comma.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string t(buf, r.ptr);
    for (char& c : t)
        if (c == '.') c = sep;
    return t;
}

}  // namespace

std::string TElOsc::CsvText(int64_t timeOfDayMs) const {
    const int32_t n = static_cast<int32_t>(FVTs.size());
    // The shift from virtual time to time of day. Adding it to a sample's stamp gives the clock
    // time in milliseconds, and dividing by 86400000 turns that into a fraction of a day.
    const double offset = static_cast<double>(timeOfDayMs - SimGlobals().VirtualTime());
    std::vector<TAmorphType> formats;
    std::string out = "Time;";
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i) {
        const TIntfInfo* s = korvex::SignalAt(*this, i);
        formats.push_back(s ? s->AmorphType() : atNone);
        if (s) out += s->Syms().FSym.empty() ? s->Syms().FAbs : s->Syms().FSym;
        out += ";";
    }
    out += "\r\n";
    for (int32_t k = 1; k <= n; ++k) {
        // Starts right after the newest sample and so runs from the oldest to the newest: with 100
        // places and position 30, the rows come from places 31 to 99 and then 0 to 30.
        const auto p = static_cast<size_t>((CurCachePos + k) % n);
        out += DayFraction((FVTs[p] + offset) / 86400000.0, FTausendTrenn) + ";";
        for (size_t i = 0; i < formats.size() && i < FChannelDatas.size(); ++i) {
            const TChannelData& c = FChannelDatas[i];
            switch (formats[i]) {
                case atBit: out += c.LevelCache[p] ? "1" : "0"; break;
                case atUWord: out += std::to_string(c.LevelCachW[p]); break;
                // The cached word is reinterpreted as signed: 65535 is written as -1.
                case atSWord: out += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(c.LevelCachW[p]))); break;
                default: break;
            }
            // The separator is written for empty columns as well, which keeps the values under
            // their headings.
            out += ";";
        }
        out += "\r\n";
    }
    return korvex::platform::Utf8ToWin1252(out);
}

std::filesystem::path TElOsc::StoreData(bool withDate) {
    // TargetFolder and TimeOfDayMs are optional hooks. Without them the project folder and the
    // local clock serve, the latter in whole seconds: 12:00:30 gives 43230000.
    const std::string folder = TargetFolder ? TargetFolder() : ProjectFolder();
    const std::filesystem::path target = std::filesystem::path(folder) / CsvFileName(withDate);
    int64_t tod = 0;
    if (TimeOfDayMs) {
        tod = TimeOfDayMs();
    } else {
        const std::tm t = korvex::LocalTimeNow();
        tod = ((int64_t{t.tm_hour} * 60 + t.tm_min) * 60 + t.tm_sec) * 1000;
    }
    korvex::platform::SaveFileIfChanged(target, CsvText(tod));
    return target;
}

void TElOsc::PokeStoreData(uint32_t v) {
    const bool rising = v != 0 && !FFPeekStoreData;
    // The level is kept before storing, so a held value does not store again, even if StoreData
    // throws. Writing 0 arms the next edge.
    FFPeekStoreData = v != 0;
    if (rising) StoreData();
}

namespace {
const TAntrDeklaName OscNames[] = {{korvex::kw::StoreData, pnStoreData, ptBit, u_bool, rwRW}};
const TAntrDeklaName MeisterNames[] = {{korvex::kw::Position, pnStellung, ptInt, u_empty, rwRW}};
}  // namespace

bool TElOsc::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, OscNames, nameUpper, rec, list) ||
           TElMultiAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElOsc::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // The returned function captures this element and must not be called after it is gone. True is
    // reported as all bits set.
    if (num == pnStoreData) return [this](uint32_t& v) { v = FFPeekStoreData ? 0xFFFFFFFFu : 0u; };
    return TElMultiAdr::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElOsc::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnStoreData) return [this](uint32_t& v) { PokeStoreData(v); };
    return TElMultiAdr::EdiElemNumSetMethod(num, subNr);
}

// ---- master switch ---------------------------------------------------------------------------

TElMeister::TElMeister() {
    if (!GroupDummy) Tics.Include(Tn6);
}

const korvex::TFieldList<TElMeister>& TElMeister::Fields() {
    using F = korvex::TFieldList<TElMeister>;
    static const F list{
        // The count and the orientation keep their checking setters.
        F::Of(&TElMeister::FAnzahlStellungen),
        F::Of(&TElMeister::FStellung_1),
        F::Step([](TElMeister& m, TZStream& s) { s.WriteByte(m.FOrientation); },
                [](TElMeister& m, TZStream& s) { m.FOrientation = s.ReadByte() != 0 ? 1 : 0; }),
        // The contacts of each signal per position: a byte each, a double word before 83.
        F::Step(
            [](TElMeister& m, TZStream& s) {
                for (const auto& row : m.FSchaltData)
                    for (int32_t p = 1; p <= MaxStellungen; ++p) s.WriteByte(row[static_cast<size_t>(p)] ? 1 : 0);
            },
            [](TElMeister& m, TZStream& s) {
                // The width of a contact changed with version 83; the same grid of signals and
                // positions is read either way. Column 0 is skipped because positions count from
                // 1.
                const bool v83 = StreamFileVersion >= 83;
                for (auto& row : m.FSchaltData)
                    for (int32_t p = 1; p <= MaxStellungen; ++p)
                        row[static_cast<size_t>(p)] = v83 ? s.ReadByte() != 0 : s.ReadDWord() != 0;
            }),
        F::Reserve(&TElMeister::ElMeisterReserve1).Since(69),
        F::Reserve(&TElMeister::ElMeisterReserve2).Since(69),
        // Positions outside the table would index past it.
        F::AfterLoad([](TElMeister& m) {
            // The count is clamped first, since it is the upper limit for the position in the next
            // line.
            m.FAnzahlStellungen = std::clamp(m.FAnzahlStellungen, 1, MaxStellungen);
            m.FStellung_1 = std::clamp(m.FStellung_1, 1, m.FAnzahlStellungen);
            m.SetSimChanged(true);
        }),
        F::AfterDefaults([](TElMeister& m) {
            m.SetVisColorRun(0xFF000005);
            m.SetVisShow3dRun(false);
        }),
    };
    return list;
}

void TElMeister::EdiDoAfterFirstDrop(TBlickRichtung richtung) {
    TElMultiAdr::EdiDoAfterFirstDrop(richtung);
    // Long along the view's vertical axis for a vertical switch, else its horizontal one.
    const int32_t l = std::max({FSize.kx, FSize.ky, FSize.kz}), sh = std::min({FSize.kx, FSize.ky, FSize.kz});
    // The longest edge goes along the chosen axis and the shortest along both others. A box of
    // 300, 100 and 50 dropped vertically in the XY view becomes 50, 300, 50.
    const bool vertical = FOrientation != 0;
    TVect size;
    switch (richtung) {
        case brXY: size = vertical ? TVect{sh, l, sh} : TVect{l, sh, sh}; break;
        case brYZ: size = vertical ? TVect{sh, sh, l} : TVect{sh, l, sh}; break;
        case brXZ: size = vertical ? TVect{sh, sh, l} : TVect{l, sh, sh}; break;
        default: return;
    }
    SetSize(size);
}

void TElMeister::Stellung_1ToIntfs() {
    // The position indexes the contact table, so it is brought into 1 to MaxStellungen before use.
    if (FStellung_1 <= 0) FStellung_1 = 1;
    FStellung_1 = std::min(FStellung_1, MaxStellungen);
    const int32_t n = std::min(FIntfInfos.Count(), MaxSignals);
    for (int32_t r = 0; r < n; ++r)
        if (TIntfInfo* s = korvex::SignalAt(*this, r))
            s->SX(FSchaltData[static_cast<size_t>(r)][static_cast<size_t>(FStellung_1)]);
}

// Finds the position whose contacts equal the present signals, or -1. Positions are tried upwards,
// so of two with the same contacts the lower is returned. A missing signal matches any contact.
int32_t TElMeister::IntfsToStellung_1() const {
    const int32_t n = std::min(FIntfInfos.Count(), MaxSignals);
    for (int32_t p = 1; p <= std::min(FAnzahlStellungen, MaxStellungen); ++p) {
        bool all = true;
        for (int32_t r = 0; r < n && all; ++r) {
            const TIntfInfo* s = korvex::SignalAt(*this, r);
            all = !s || s->GX() == FSchaltData[static_cast<size_t>(r)][static_cast<size_t>(p)];
        }
        if (all) return p;
    }
    return -1;
}

void TElMeister::Tic6() {
    try {
        // The signals are read back first: a pattern belonging to no position is overwritten with
        // the current one, while that of another position is adopted. Requests follow, the
        // script's last, so it wins over the picture in the same tick.
        const int32_t p = IntfsToStellung_1();
        if (p < 0) {
            Stellung_1ToIntfs();
        } else if (p != FStellung_1) {
            FStellung_1 = p;
            Stellung_1ToIntfs();
        }
        if (FChanged_von_Image.exchange(false)) {
            FStellung_1 = FStellung_1_von_Image.load();
            Stellung_1ToIntfs();
        }
        if (FChanged_von_Script.exchange(false)) {
            FStellung_1 = FStellung_1_von_Script.load();
            Stellung_1ToIntfs();
        }
    } catch (const std::exception&) {
        // A signal that cannot be written keeps its value; the next scan tries again.
    }
}

void TElMeister::PokeStellung(int32_t v) {
    if (v == 0 || v > FAnzahlStellungen || v == FStellung_1) return;
    SetSimChanged(true);
    // The value is stored before the flag, and Tic6 clears the flag before it loads the value, so
    // a flag that is seen has its position ready.
    FStellung_1_von_Script.store(v);
    FChanged_von_Script.store(true);
}

void TElMeister::MeisterChange(int32_t trackPosition, int32_t trackMin, int32_t trackMax) {
    // A nonzero orientation mirrors the track: on a track from 1 to 5, position 2 becomes 4.
    const int32_t p = FOrientation == 0 ? trackPosition : trackMax + trackMin - trackPosition;
    FStellung_1_von_Image.store(std::clamp(p, 1, FAnzahlStellungen));
    FChanged_von_Image.store(true);
    SetSimChanged(true);
}

void TElMeister::SetAnzahlStellungen(int32_t v) {
    v = std::clamp(v, 1, MaxStellungen);
    SetWithUnDo(*this, FAnzahlStellungen, v, KORVEX_UNDO_SETTER(TElMeister, SetAnzahlStellungen));
}

void TElMeister::SetOrientation(uint8_t o) {
    if (o == FOrientation) return;
    SetWithUnDo(*this, FOrientation, o, KORVEX_UNDO_SETTER(TElMeister, SetOrientation));
    // In a 2D window the longer side follows the orientation: the two axes of the window's
    // plane change places when they stand the wrong way.
    if (GroupDummy || !TElRegler2::FirstViewDirection) return;
    const std::optional<TBlickRichtung> r = TElRegler2::FirstViewDirection();
    if (!r) return;
    TKoord h = TKoord::kx, v = TKoord::ky;
    if (*r == brYZ) {
        h = TKoord::ky;
        v = TKoord::kz;
    } else if (*r == brXZ) {
        v = TKoord::kz;
    } else if (*r != brXY) {
        return;
    }
    TVect size = GetSize();
    // Sizes are compared along the window's axes: 300 by 50 in the XY view, switched to vertical,
    // becomes 50 by 300. A square or an already matching shape is left alone.
    const TKoord along = o != 0 ? v : h, across = o != 0 ? h : v;
    if (size[along] >= size[across]) return;
    std::swap(size[along], size[across]);
    EdiResizeAbsolute(size);
}

bool TElMeister::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, MeisterNames, nameUpper, rec, list) ||
           TElMultiAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElMeister::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // Reports the position in force; a poked one appears here after Tic6 has taken it over.
    if (num == pnStellung) return [this](uint32_t& v) { v = static_cast<uint32_t>(FStellung_1); };
    return TElMultiAdr::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElMeister::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnStellung) return [this](uint32_t& v) { PokeStellung(static_cast<int16_t>(static_cast<uint16_t>(v))); };
    return TElMultiAdr::EdiElemNumSetMethod(num, subNr);
}

std::unique_ptr<TPokeList> TElMeister::PokeProcList() {
    std::unique_ptr<TPokeList> list = TElMultiAdr::PokeProcList();
    // The base may return no list, in which case one is created before the position is added.
    if (!list) list = std::make_unique<TPokeList>();
    list->Add("Stellung", EdiElemNumSetMethod(pnStellung, 0), pnStellung, ptInt);
    return list;
}
