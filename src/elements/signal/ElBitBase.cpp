/*
 * Gives bit elements their contact kind, colours and picture files on top of TElBit. The value
 * itself lives in signal 0: WriteContact turns an actuation into a write to that signal according
 * to FTyp. Store writes one layout, while Load also reads several older ones and passes the signal
 * data they hold on to the signal.
 */
#include "elements/signal/ElBitBase.h"

#include <algorithm>


#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulDescriptor.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

void TElBitBase::InitDefaults() {
    TElBit::InitDefaults();
    SetVisColorRun(0x0000FF);
    FChangeColor = 0x808080;
}

// The result can be null; the methods here test it before use.
TIntfInfo* TElBitBase::IntfBit() const { return korvex::SignalAt(*this, 0); }

void TElBitBase::Store(TZStream& s) {
    TElBit::Store(s);
    s.WriteOrdinalOf(FTyp);
    s.WriteColor(static_cast<int32_t>(FChangeColor));
    // The options are cleared in the element too, not just in the stream. The three values are
    // still written because Load reads them.
    ElBitOpts = 0;
    ElBitReserve = 0;
    ElBitReserve2 = 0;
    s.WriteWord(ElBitOpts);
    s.WriteWord(ElBitReserve);
    s.WriteDWord(ElBitReserve2);
}

void TElBitBase::Load(TZStream& s) {
    // A field must be read even where its value is dropped, or the ones after it shift. Version
    // 65, for example, takes the parts for 24 and 61 and skips those for 69 and 70.
    const int32_t v = StreamFileVersion;
    if (v >= 82)
        TElBit::Load(s);
    else
        TElStatik::Load(s);  // these files hold no signal list for bit elements
    auto readOpts = [&] {
        ElBitOpts = s.ReadWord();
        ElBitReserve = s.ReadWord();
        ElBitReserve2 = s.ReadDWord();
    };
    if (v >= 83) {
        FTyp = s.ReadOrdinalAs(stKeiner);
        FChangeColor = static_cast<uint32_t>(s.ReadColor());
        readOpts();
        return;
    }
    if (v == 82) {
        FTyp = s.ReadOrdinalAs(stKeiner);
        (void)s.ReadBoolean();
        FActiveBitColor = static_cast<uint32_t>(s.ReadColor());
        FChangeColor = static_cast<uint32_t>(s.ReadColor());
        readOpts();
        return;
    }
    TIntfInfo* bit = IntfBit();
    if (v >= 24) {
        if (bit)
            bit->ReadA(s);
        else
            (void)s.ReadA();
        FTyp = s.ReadBoolean() ? stSchliesser : stOeffner;
        FActiveBitColor = static_cast<uint32_t>(s.ReadColor());
        FChangeColor = static_cast<uint32_t>(s.ReadColor());
    }
    if (v >= 61) {
        if (bit) {
            bit->ReadV32Immer1(s);
            bit->ReadV32Immer0(s);
        } else {
            (void)s.ReadBoolean();
            (void)s.ReadBoolean();
        }
    }
    if (v >= 69) {
        readOpts();
        if (bit) bit->SetV32Invertiert((ElBitOpts & 1) != 0);
    }
    if (v >= 70) (void)s.ReadA();
    // Reached only for versions below 82: the grey gives way to the colour that InitDefaults sets.
    if (FVisColor == 0x808080) SetVisColorRun(0x0000FF);
}

int32_t TElBitBase::EdiElemTreeImageIndex() const {
    if (this == ActiveOrigin()) return 11;
    // A kind with a picture of its own; the others show what they are by category and signal.
    if (korvex::DescriptorOf(*this).TreeImageIndex != kTreeImageByClass) return TElBit::EdiElemTreeImageIndex();
    switch (EdiElemCategory()) {
        case ecSensor: return 2;
        case ecControl: {
            const TIntfInfo* bit = IntfBit();
            return bit && bit->DefaultMemBereich() == mbAusg ? 4 : 9;
        }
        default: return 0;
    }
}

void TElBitBase::SetTyp(TSchalterTypV33 t) {
    SetWithUnDo(*this, FTyp, t, KORVEX_UNDO_SETTER(TElBitBase, SetTyp));
}

void TElBitBase::EdiDragDropDL(const std::string& vollQualSym) {
    if (TIntfInfo* bit = IntfBit()) bit->SetArgu(vollQualSym);
    EdiModulStart(nullptr);
}

void korvex::WriteContact(TIntfInfo* bit, TSchalterTypV33 typ, bool actuated, bool fresh) {
    if (!bit) return;
    switch (typ) {
        case stSchliesser: bit->SXX(actuated); break;
        case stOeffner: bit->SXX(!actuated); break;
        case stSchalter:
            // fresh limits the switch to one change per actuation: held over three calls with
            // fresh true in the first only, an off signal goes on and stays on. Releasing writes
            // nothing.
            if (actuated && fresh) bit->SXX(!bit->GXX());
            break;
        case stKeiner: break;
    }
}

void TElBitBase::WriteContact(bool actuated, bool fresh) { korvex::WriteContact(IntfBit(), FTyp, actuated, fresh); }

void TElBitBase::MakePic2() {
    // The object is made once; later calls only load the bitmaps again.
    if (!FPic2) FPic2 = std::make_unique<korvex::TPictureZwei>(FBitmapFiles);
    FPic2->LoadBitMaps();
}

void TElBitBase::StoreBitmapFiles(TZStream& s) const {
    // Names beyond the limit are dropped, because LoadBitmapFiles reports a larger count as
    // corrupt.
    const std::size_t n = std::min(FBitmapFiles.size(), korvex::MaxPictureNames);
    s.WriteByte(static_cast<uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) s.WriteString(FBitmapFiles[i]);
}

void TElBitBase::LoadBitmapFiles(TZStream& s) {
    const std::size_t at = s.FilePos();
    const uint8_t n = s.ReadByte();
    if (n > korvex::MaxPictureNames)
        s.Corrupt(std::to_string(n) + " Bilddateien von '" + GetElName() + "' (höchstens " +
                      std::to_string(korvex::MaxPictureNames) + ")",
                  at);
    FBitmapFiles.clear();
    for (uint8_t i = 0; i < n; ++i) FBitmapFiles.push_back(s.ReadString());
    MakePic2();
}
