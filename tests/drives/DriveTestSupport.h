#pragma once
// Helpers of the drive-type tests: a drive of a registered class as an element's first
// drive, PLC values of the process image, and a stream round trip of one drive.

#include "DrivesFixture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/ZStreamErrors.h"
#include "drives/AntrBase.h"
#include "drives/AntriebClassList.h"
#include "plant/PlantLists.h"
#include "support/Signals.h"

namespace drives_test {

// A ramp in the layout of file version 'R' (kind and use flag in 32 bits each).
inline void WriteRampeR(TZStream& out, double a) {
    out.WriteReal(a);
    out.WriteDWord(rwBesch);
    out.WriteDWord(1);
    out.WriteReal(8273.0);
    out.WriteByte(0);
}

class DriveTypeTest : public DriveTest {
protected:
    // A new drive of the class, made the element's first drive (the element owns it); with
    // `replace` it takes over the values of the first drive as a type change does.
    template <class T>
    T* Drive(TElGetrieben* el, const char* cls, bool replace = false) {
        TAntr* old = replace ? dynamic_cast<TAntr*>(el->GetRunAntrieb1()) : nullptr;
        std::unique_ptr<TAntr> made = korvex::CreateAntrieb(cls, el, old);
        T* d = dynamic_cast<T*>(made.get());
        EXPECT_NE(d, nullptr) << cls;
        el->SetRunAntrieb1(std::unique_ptr<TModul>(made.release()));
        return d;
    }
    template <class T>
    T* Drive(const char* cls, const std::string& elName = "Band") {
        return Drive<T>(MakeGetrieben(elName), cls);
    }

    // Writes and reads the drive in one stream; the copy belongs to the same element. The
    // stream resolves references when it closes.
    template <class T>
    std::unique_ptr<T> Reloaded(T& d) {
        TZStream out;
        out.WriteOpenMemory();
        for (TModul* extra : Around) out.Put(*extra);
        out.Put(d);
        out.Close();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        for (std::size_t i = 0; i < Around.size(); ++i) {
            std::unique_ptr<TQuark> other = in.Get();
            if (auto* el = dynamic_cast<TEl*>(other.get())) {
                other.release();
                korvex::AdoptElement(std::unique_ptr<TEl>(el));
            }
        }
        TEl* owner = dynamic_cast<TEl*>(static_cast<TAntrBase&>(d).OwnerEl);
        std::unique_ptr<TQuark> q =
            in.GetWith([owner](TQuark& x) { dynamic_cast<TModul&>(x).SetOwnerElement(owner); }, "%s %s");
        in.Close();
        auto* t = dynamic_cast<T*>(q.get());
        EXPECT_NE(t, nullptr);
        q.release();
        return std::unique_ptr<T>(t);
    }
    // Objects written ahead of the drive in Reloaded (an element its references name).
    std::vector<TModul*> Around;

    // A drive read from a record of file version 'R': the common part of that layout
    // (maximum speed 0.4 m/s, ramps with 32-bit kind and use fields, no slow speed, no
    // signals), then the type's own part.
    template <class T>
    std::unique_ptr<T> LoadedFromR(TElGetrieben* el, const std::function<void(TZStream&)>& own) {
        auto d = std::make_unique<T>();
        d->AfterConstruct();
        d->SetOwnerElement(el);
        TZStream out;
        out.WriteOpenMemory();
        d->TModul::Store(out);
        TPosition{}.StorePosition(out);
        TSpeed speed;
        speed.FMax_SI_s = 0.4;
        speed.StoreSpeed(out);
        WriteRampeR(out, 1.0);
        WriteRampeR(out, 1.0);
        TLimit{}.StoreLimit(out);
        TLimit{}.StoreLimit(out);
        out.WriteInteger(0);
        own(out);
        out.Close();
        StreamFileVersion = 'R';
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        d->Load(in);
        EXPECT_TRUE(in.EOS()) << "the whole record is read";
        in.Close();
        StreamFileVersion = 'S';
        d->AfterCreateOrLoad();
        return d;
    }
};

}  // namespace drives_test
