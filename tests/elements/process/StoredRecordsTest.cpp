// The records that saved plant files hold: every registered element and drive type, made
// with its defaults, and a few of the common ones with set fields and reserves, write the
// bytes of tests/elements/process/data/StoredRecords.txt (taken from the hand-written
// Store functions the field lists replaced), and a plant stored and read again writes each
// record again as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/ZStream.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKlammer.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSaege.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElStacker.h"
#include "elements/material/ElStauTunnel.h"
#include "elements/material/ElSticker.h"
#include "elements/material/ElTelePort.h"
#include "elements/material/ElUmlenk.h"
#include "elements/process/ElDiode.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElFluidor.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElThermik.h"
#include "elements/process/ElTopf.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElSound.h"
#include "elements/signal/ElSpeedTrig.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElGetrieben.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "support/PlantState.h"
#include "support/PlantStream.h"

namespace {

// A type made with its defaults, or with `set` applied after.
struct TRecordCase {
    // Looked up in the map that Known() returns. A name without a line there is skipped by the
    // byte test, so a new case needs its line in the table before it checks anything.
    std::string Name;  // the table's key: the stream name, with " set" for a set case
    // Handed to the factory in Make, and for an element compared with ZStreamName() in Reread. A
    // default case and a set case of one type share it, which is why it can't serve as the key.
    std::string StreamName;
    // Decides how Make hangs the object into the plant and how Reread finds it again: a drive has
    // no place of its own there and is reached through its owner.
    bool IsDrive = false;
    // Empty for a case with defaults. Make tests it first, since calling an empty std::function
    // throws std::bad_function_call.
    std::function<void(TModul&)> Set;
};

// Turns a function for one concrete class into one that takes the common base, so that cases of
// different classes fit into one vector. T is named at the call because it can't be deduced from a
// lambda.
template <class T>
std::function<void(TModul&)> Setting(std::function<void(T&)> f) {
    // The cast is to a reference, so an object that isn't a T throws std::bad_cast and the test
    // fails, instead of fields being written into the wrong class. f is moved into the closure,
    // which outlives this call.
    return [f = std::move(f)](TModul& m) { f(dynamic_cast<T&>(m)); };
}

// Set fields of common classes and two drives: flags, directions, reserves, times, texts
// and counts in their slots.
std::vector<TRecordCase> SetCases() {
    // The functions run only when Make calls them, on an object already made with its defaults, so
    // fields not named here keep those defaults in the record. A changed value or an added
    // assignment changes the expected bytes, and the table's line of that name has to match again.
    return {
        {"TElFBand set", "TElFBand", false, Setting<TElFBand>([](TElFBand& b) {
             b.FFFlug = true;
             b.FFStark = true;
             b.FFallAusrichten = true;
             b.FEckRVect = {0, -1, 0};
             b.ElFBandReserveW1 = 0x1234;
             b.ElFBandReserve2 = 0xA5A5A5A5;
         })},
        {"TElSchieber set", "TElSchieber", false, Setting<TElSchieber>([](TElSchieber& s) {
             s.FNurAmRand = true;
             s.FStark = true;
             // Differs from the flags set before and after it, so a mix-up with either of them
             // changes the bytes.
             s.FStarkX = false;
             s.FNurYRand = true;
         })},
        {"TElPresse set", "TElPresse", false, Setting<TElPresse>([](TElPresse& p) {
             p.ElPresseVectRes1 = {1, 2, 3};
             // Mixed signs, and no two components of the two vectors are alike: an exchange of
             // axes or of the vectors shows, and so does a lost sign.
             p.ElPresseVectRes2 = {-4, 5, -6};
             p.ElPresseReserve1 = 7;
             p.ElPresseReserve2 = 0xFFFFFFFF;
         })},
        {"TElEndS set", "TElEndS", false, Setting<TElEndS>([](TElEndS& e) {
             e.FlipFlop = true;
             e.FNaseWieIch = true;
             e.FReserveVect = {9, 8, 7};
             // Four different bytes, so that a changed byte order or a slot shifted by one byte
             // shows in the hex text. A value such as 0xFFFFFFFF would hide the order, but shows a
             // slot that is cut short.
             e.ElEndSReserve2 = 0x01020304;
         })},
        {"TElGenerator set", "TElGenerator", false, Setting<TElGenerator>([](TElGenerator& g) {
             g.FDelay_SI = 2.5;
             g.FFDynSize = {120000, 80000, 60000};
             g.FSizeChange = {1, 2, 3};
             g.FEqualDynSize = false;
             g.FGenBaseData.DynNormalColor = 0x123456;
             // One slot inside the array; the others keep their defaults, so a wrong start or a
             // wrong element size moves the 99 to another place.
             g.ElGeneratorReserve[5] = 99;
         })},
        {"TElKasten set", "TElKasten", false, Setting<TElKasten>([](TElKasten& k) {
             k.KastReserveD2 = 5;
             k.KastReserveD3 = 0xFFFF0000;
         })},
        {"TElKeil set", "TElKeil", false, Setting<TElKeil>([](TElKeil& k) {
             k.FKeilRichtung = krYpXm;
             k.ElKeilReserveW1 = 3;
             k.ElKeilReserve2 = 4;
         })},
        {"TElSticker set", "TElSticker", false, Setting<TElSticker>([](TElSticker& k) {
             // 5 is binary 101: bits 0 and 2 are set and bit 1 between them is not.
             k.StickSet.Bits = 5;
             k.FJumpBack = true;
             k.StickPos = {1, -2, 3};
             k.ElStickerReserve1 = 6;
             k.ElStickerReserve5 = -7;
         })},
        {"TElCounter set", "TElCounter", false, Setting<TElCounter>([](TElCounter& c) { c.FRegName = "Zaehler7"; })},
        {"TElSpeedTrigger set", "TElSpeedTrigger", false, Setting<TElSpeedTrigger>([](TElSpeedTrigger& t) {
             t.FSpeedFakt = -0.5;
             t.FTriggerType = ttSteady0;
             t.ElSpeedTriggerReserve[7] = 0x77;
         })},
        {"TElSchalter set", "TElSchalter", false, Setting<TElSchalter>([](TElSchalter& b) {
             b.ElTasterReserve2 = 8;
             b.FBitmapFiles = {"an.bmp", "aus.bmp"};
         })},
        {"TElDigiAnz set", "TElDigiAnz", false, Setting<TElDigiAnz>([](TElDigiAnz& d) {
             d.FDigits = 9;
             d.FNachKomma = 2;
             d.FFontSize = 14;
             d.ElDigiAnzReserve1b = 0xBEEF;
             d.ElDigiAnzReserve2 = 0x55;
         })},
        {"TElVentil set", "TElVentil", false, Setting<TElVentil>([](TElVentil& v) {
             v.FDruckAbhaengig = true;
             v.ElVentilRealRes2 = 1.5;
             v.ElVentilReserve2 = 9;
         })},
        {"TElNiveau set", "TElNiveau", false, Setting<TElNiveau>([](TElNiveau& n) {
             // Inverted rather than set to a fixed value, so the case differs from the default
             // whichever way the default stands.
             n.FTarget.FWarnen = !n.FTarget.FWarnen;
         })},
        {"TElAntenne set", "TElAntenne", false, Setting<TElAntenne>([](TElAntenne& a) {
             // 256 is 0x0100 and needs more than one byte; stored in a single byte it would come
             // out as 0.
             a.FGroesse = 256;
             a.FSiehtDyns = true;
             a.ReserveB = 3;
             a.Reserve3 = -1;
         })},
        {"TElDataChip set", "TElDataChip", false, Setting<TElDataChip>([](TElDataChip& c) {
             c.Daten[0] = 0xAB;
             // With index 0 above, this marks both ends of the array: a record that drops the
             // first or the last byte differs from the table. The index follows ChipDatenSize, so
             // it stays the last one if the size changes.
             c.Daten[ChipDatenSize - 1] = 0xCD;
             c.FGroesse = 42;
             c.Reserve2 = 5;
         })},
        {"TElSound set", "TElSound", false, Setting<TElSound>([](TElSound& e) {
             e.FFileName = "klang.wav";
             e.FDuration = 1500;
             e.FStartOpt = soPFlanke;
         })},
        {"TElStufenSchalter set", "TElStufenSchalter", false, Setting<TElStufenSchalter>([](TElStufenSchalter& e) {
             e.FSchaltverhalten = svDurchNull;
             e.ElStufenSchalterReserve2 = 3;
         })},
        {"TElSystemMonitor set", "TElSystemMonitor", false, Setting<TElSystemMonitor>([](TElSystemMonitor& m) {
             m.Name2 = "x";
             m.Real1 = 2.5;
             m.Integer3 = -4;
             m.DWord0 = 7;
             m.ResStrings = {"a", "b"};
         })},
        {"TElMeister set", "TElMeister", false, Setting<TElMeister>([](TElMeister& m) {
             m.FAnzahlStellungen = 7;
             m.FStellung_1 = 4;
             m.FOrientation = 0;
             // The two indices differ, so exchanged rows and columns would put the mark at [5][2]
             // and show in the bytes.
             m.FSchaltData[2][5] = true;
             m.FSchaltData[15][16] = true;
             m.ElMeisterReserve2 = 0x10;
         })},
        {"TElKennLinie set", "TElKennLinie", false, Setting<TElKennLinie>([](TElKennLinie& k) {
             k.XName = "Temperatur";
             k.YUnit = "[1]";
             k.XMin = -5;
             k.XMax = 50;
             // The count comes before the values, and the list assigned next has exactly that
             // many. Keep the two in step when the case is changed.
             k.SetPunktAnzahl(3);
             // Each value is a sum of powers of two, so it is held exactly as a 32-bit float and
             // the bytes don't hang on rounding.
             k.Werte = {1.0f, 0.5f, -0.25f};
             k.FAdrsAktiv = true;
             k.ElKennReserve[0] = 1;
             k.ElKennReserve[7] = 0xFFFFFFFF;
         })},
        {"TElThermMasse set", "TElThermMasse", false, Setting<TElThermMasse>([](TElThermMasse& m) {
             m.FTetaUmgebung_K = 300.5;
             // Three different factors, so exchanged axes show. They give 2 x 3 x 5 = 30 cells,
             // far below the limit of 1,000,000 that the thermal tests check.
             m.SetTeilung(2, 3, 5);
             m.FCapa = 1.5;
             m.FLeitInnen = 0.25;
             m.FLeitAussen = 2.0;
             m.FZeitKonst = 250;
             m.ElThermMasseRealRes[3] = 2.25;
             m.ElThermMasseReserve[7] = 9;
         })},
        {"TElThermometer set", "TElThermometer", false, Setting<TElThermometer>([](TElThermometer& t) {
             t.FGradEinheit = geFahrenheit;
             t.FTarget.FWarnen = !t.FTarget.FWarnen;
             t.FThermoResW1 = 2;
             t.FThermoResD1 = 3;
             t.FThermoResD2 = 0x80000004;
             t.FThermoResR1 = 0.5;
         })},
        {"TElThermostat set", "TElThermostat", false, Setting<TElThermostat>([](TElThermostat& t) {
             // Written straight into the fields and not through SetSchaltPunkt_K, the setter that
             // also moves the lower switching point.
             t.FSchaltPunkt_K = 350.5;
             t.FHysterese_K = 2.5;
             t.FOptions = 5;
             t.FThermoStatRes = 6;
         })},
        {"TElHeizung set", "TElHeizung", false, Setting<TElHeizung>([](TElHeizung& h) {
             h.FWirkungsGrad = 0.75f;
             h.ElHeizungReserve1 = 1;
             h.ElHeizungReserve2 = 0xFEDCBA98;
         })},
        {"TElKuehlSternWender set", "TElKuehlSternWender", false, Setting<TElKuehlSternWender>([](TElKuehlSternWender& k) {
             k.FRichtung = fdLeft;
             k.AnzahlArme = 120;
             k.OutIdxOff = 60;
             k.FKernDurchM_SI = 4.25;
             k.Aufloesung = 7;
             k.Modulo = 3;
             k.FahnenGroesse = 1.5;
             k.HaltOffset = -0.5;
             k.ResetPos = true;
             k.LetztFachOff = 9;
         })},
        {"TElUmlenk set", "TElUmlenk", false, Setting<TElUmlenk>([](TElUmlenk& u) {
             u.InRichtung = YMinus;
             // Another axis and another sign than InRichtung, so the two directions can't stand in
             // for each other unseen.
             u.OutRichtung = XPlus;
             u.FUmlenkResD[0] = 1;
             u.FUmlenkResD[4] = 0xFFFFFFFF;
         })},
        {"TElStauTunnel set", "TElStauTunnel", false, Setting<TElStauTunnel>([](TElStauTunnel& t) {
             t.FRichtung = YPlus;
             t.FUseDynLaengePanel = true;
             t.StauTunnelResW00 = 0x1234;
             t.StauTunnelResD[0] = 5;
             t.StauTunnelResD[18] = 0x80000000;
         })},
        {"TElMarker set", "TElMarker", false, Setting<TElMarker>([](TElMarker& m) {
             m.FCorrDistance = true;
             m.FGenVaterStartet = true;
             m.FMarkerShiftDir = msdY;
             m.ElMarkerReserve = 0xAB;
             m.ElMarkerReserve2[2] = 7;
         })},
        {"TElSchlaufe set", "TElSchlaufe", false, Setting<TElSchlaufe>([](TElSchlaufe& l) {
             l.KontRichtung = YPlus;
             l.FNachOben = true;
             l.ElSchlaufeReserve[0] = -1;
             // Eight different bytes for a 64-bit slot; a slot written with 32 bits would lose
             // half of them and move what follows.
             l.ElSchlaufeReserve[8] = 0x0102030405060708;
         })},
        {"TElString set", "TElString", false, Setting<TElString>([](TElString& e) {
             e.FFontSize = 12;
             e.FDigits = 30;
             e.FStringReserveB = 1;
             e.FStringReserveW = 0x0203;
             e.FStringReserve2 = 4;
             e.FStringReserve3 = 5;
             e.FStringReserve4 = 0xFFFFFFFF;
         })},
        {"TElSchrift set", "TElSchrift", false, Setting<TElSchrift>([](TElSchrift& e) {
             e.Font.Name = "Courier";
             e.Font.Size = 14;
             e.Font.Style = 3;
             e.Font.Color = 0x00FF00;
         })},
        {"TElTelePort set", "TElTelePort", false, Setting<TElTelePort>([](TElTelePort& t) {
             t.FTelePortRicht = tpaEinAusgang;
             t.FConnectionName = "Tuer2";
             t.FServerAddr = "10.0.0.2";
             t.FAutoConnect = true;
             t.FStartServer = true;
             t.FTuerActive = false;
             t.TelePortRes[16] = 0x11223344;
         })},
        {"TElDynConvert2 set", "TElDynConvert2", false, Setting<TElDynConvert2>([](TElDynConvert2& c) {
             c.FConvertTyp = ctAusrichten;
             c.CosMaxWinkel = 0.875;
             c.FConvDynWenn0 = true;
             c.FReserve2 = 2;
             c.FReserve3 = 0xC0000003;
         })},
        {"TElTeiler set", "TElTeiler", false, Setting<TElTeiler>([](TElTeiler& t) {
             // The factors 3, 4 and 5 differ by axis, so an exchange of two axes changes the
             // bytes.
             t.FDivX = 3;
             t.FDivY = 4;
             t.FDivZ = 5;
             t.FExplosion = true;
             t.ElTeilerReserveB = 6;
             t.ElTeilerReserveW = 0x0708;
             t.ElTeilerReserve2 = 9;
             t.ElTeilerReserve4 = 0xFFFFFFFF;
         })},
        {"TElTransformer set", "TElTransformer", false, Setting<TElTransformer>([](TElTransformer& t) {
             t.ElTransformReserve1 = 3;
             t.ElTransformReserve2 = 1.25;
             t.ElTransformReserve4 = -2.5;
         })},
        {"TElSleeper set", "TElSleeper", false, Setting<TElSleeper>([](TElSleeper& e) {
             e.ElSleeperReserve1 = 1;
             e.ElSleeperReserve2 = 0x89ABCDEF;
         })},
        {"TElReaktor set", "TElReaktor", false, Setting<TElReaktor>([](TElReaktor& r) {
             r.FSpeed_SI = 0.125;
             r.FNeuVolumen = 1.5;
             r.FKonzentration = true;
             r.FWennFeucht = true;
             r.FTarget.FWarnen = !r.FTarget.FWarnen;
             r.FInMedienZuordnung[1] = 3;
             r.FOutMedienZuordnung[0] = -1;
         })},
        {"TElTopf set", "TElTopf", false, Setting<TElTopf>([](TElTopf& t) {
             t.ElTopfReserveByte = 1;
             t.ElTopfReserveWord = 0x0203;
             t.ElTopfReserveD = 4;
             t.FIsQuelle = true;
             t.FIsSenke = true;
             t.MedienZuordnung[2] = 5;
             t.ElTopfReserve = 0.5;
             t.FFaktor_pa_digit = 250.0;
             t.FFestWert_SI = 3.0e5;
             t.ElTopfReserve1 = 6;
             t.ElTopfReserve2 = 0xFFFFFFFF;
         })},
        {"TElKlammer set", "TElKlammer", false, Setting<TElKlammer>([](TElKlammer& k) {
             k.ShiftVect = {1, -2, 3};
             // Real0 and Real3, like the other numbered fields below, get values of their own, so
             // that a field list naming two of them in the wrong order shows.
             k.Real0 = 0.5;
             k.Real3 = -1.5;
             k.Integer1 = 7;
             k.Integer3 = -8;
             k.Word0 = 0x0910;
             k.DWord1 = 11;
             k.DWord3 = 0xFFFFFFFF;
             k.Vect0 = {4, 5, 6};
             k.Vect1 = {-7, -8, -9};
             k.Matrix0.E[0] = 2.0;
             k.Matrix0.Vref = {10, 11, 12};
             k.ResStrings = {"eins", "zwei"};
         })},
        {"TElHaken set", "TElHaken", false, Setting<TElHaken>([](TElHaken& h) {
             h.FDrehDyn = true;
             h.FFlaecheZPlus = true;
             h.FIgnoreX = true;
             h.FIgnoreZ = true;
             h.FMaxWinkel_SI = 0.5;
             h.ElHakenReserve2 = 0xA0B0C0D0;
         })},
        {"TElAHaken set", "TElAHaken", false, Setting<TElAHaken>([](TElAHaken& h) {
             h.ElAHakenReserve[0] = 1;
             h.ElAHakenReserve[1] = 0x80000002;
         })},
        {"TElSaege set", "TElSaege", false, Setting<TElSaege>([](TElSaege& e) {
             e.FStaebeSaegen = true;
             e.ElSaegeReserve[0] = 1;
             e.ElSaegeReserve[18] = 0xFFFFFFFF;
         })},
        {"TElAbschneider set", "TElAbschneider", false, Setting<TElAbschneider>([](TElAbschneider& e) {
             e.FSchnittkante = skZUnten;
             e.FAbschneiderReserve[0] = -1;
             e.FAbschneiderReserve[3] = 4;
             e.FAbschneiderReserve[4] = 5;
         })},
        {"TElStacker set", "TElStacker", false, Setting<TElStacker>([](TElStacker& e) {
             e.FSchnittkante = skZUnten;
             e.FUseDickePanel = true;
             e.FMinDistanz_my = 250000;
             e.FStackerResBool1 = true;
             e.FStackerResVect0 = {1, 2, 3};
             e.FStackerResVect1 = {-4, -5, -6};
             e.FStackerReserve[0] = 7;
             e.FStackerReserve[3] = -8;
             e.FStackerReserve[4] = 9;
         })},
        {"TElMelter set", "TElMelter", false, Setting<TElMelter>([](TElMelter& e) {
             e.FKontDynDynamik = true;
             // The byte 2, the word 0x0304 and the entry 5 below hold different bytes, so the
             // places of these differently sized fields can be told apart in the hex text.
             e.ElMelterReserve1B = 2;
             e.ElMelterOpts = 0x0304;
             e.ElMelterReserve[2] = 5;
             e.ElMelterResVect1 = {6, 7, 8};
             e.ElMelterResVect2 = {-9, 0, 1};
         })},
        {"TElFBandSens set", "TElFBandSens", false, Setting<TElFBandSens>([](TElFBandSens& e) {
             e.ElFBandSensReserve1 = 3;
             e.ElFBandSensReserve2 = 0x40000004;
         })},
        {"TElFluidor set", "TElFluidor", false, Setting<TElFluidor>([](TElFluidor& f) {
             f.FMedNr1 = 2;
             f.FMedV1 = 0.5;
             f.FPa21 = 1.25;
             f.FRes1 = -1;
             f.FMedNr2 = 3;
             f.FPa12 = 2.5;
             f.FRes2 = 4;
             f.FFluidorOpts = 0x55;
             f.FTarget.FWarnen = !f.FTarget.FWarnen;
         })},
        {"TElFlansch set", "TElFlansch", false, Setting<TElFlansch>([](TElFlansch& f) {
             f.FFlanschVolumen_SI = 2.5e-3;
             f.ElFlanschReserve1 = 0x0102;
             f.ElFlanschReserve2 = 3;
             f.ElFlanschReserve4 = 0xFFFFFFFF;
         })},
        {"TElDiode set", "TElDiode", false, Setting<TElDiode>([](TElDiode& d) {
             d.FMaxDurchFluss_SI = 0.25;
             d.ElDiodeReserve1 = 1;
             d.ElDiodeReserve2 = 0x80000002;
         })},
        {"TElBypass set", "TElBypass", false, Setting<TElBypass>([](TElBypass& b) {
             b.FMaxDruck_SI = 2.5e5;
             // 0.004 has no exact binary form. The record holds the nearest value the field's type
             // can represent, so a change of that type changes the bytes as well.
             b.FBemessungsFluss_SI_s = 0.004;
             b.FExp = 7;
             b.FDiode = true;
             b.ElBypassReservW1 = 0x0809;
             b.ElBypassReserve2 = 10;
         })},
        {"TElDynPeek set", "TElDynPeek", false, Setting<TElDynPeek>([](TElDynPeek& p) {
             // The arrays below are marked at different indices, so that one array written in the
             // place of another, or entries grouped by index instead of by array, show in the
             // bytes.
             p.FResetWennNixDa[2] = false;
             p.FDynPeekArt[1] = dpaVolume;
             p.FDynFaktor[3] = -2.5;
             p.FDynPeekBoolOpt[6] = true;
             p.FDynPeekDWordOpt[0] = 7;
             p.FDynPeekDWordOpt[7] = 0xFFFFFFFF;
         })},
        {"TElDynPoke set", "TElDynPoke", false, Setting<TElDynPoke>([](TElDynPoke& p) {
             p.FDynPokeNum = dpnDiaZ;
             p.FImmer1 = false;
             p.FReset = true;
             p.FDynBoolRes = true;
             p.FResetVal = 1.5;
             p.FFaktor = -3;
             p.DynPokeReserve[0] = 1;
             p.DynPokeReserve[63] = 0xFE;
         })},
        {"TElPoke2 set", "TElPoke2", false, Setting<TElPoke2>([](TElPoke2& p) {
             // The cast is needed because an int doesn't convert to an enumeration by itself. The
             // case uses the 5 only as a stored number.
             p.FPoke2Num = static_cast<TPokeNum>(5);
             p.FReset = true;
             p.FResetVal = -7;
             p.ElPoke2Reserve[3] = 0x01020304;
         })},
        {"TElAttraktor set", "TElAttraktor", false, Setting<TElAttraktor>([](TElAttraktor& a) {
             a.ElAttraktorReserve1 = 1;
             a.ElAttraktorReserve2 = 0xF0000002;
         })},
        {"TElKreuz set", "TElKreuz", false, Setting<TElKreuz>([](TElKreuz& k) {
             k.FAsOrigin = true;
             k.FFolge3DMitte = true;
             k.FKreuzOptionsByte = 3;
             k.FKreuzOptionsWord = 0x0405;
             k.FKreuzOptions2 = 6;
             k.ElKreuzReserve1 = {7, 8, 9};
             k.ElKreuzReserve2 = {-1, -2, -3};
         })},
        {"TElStange set", "TElStange", false, Setting<TElStange>([](TElStange& e) {
             e.FVisMitte = false;
             e.ElStangeReserve1B = 1;
             e.ElStangeReserve1W = 0x0203;
             e.ElStangeReserve2 = 0xFFFFFFFF;
         })},
        {"TElPumpe set", "TElPumpe", false, Setting<TElPumpe>([](TElPumpe& p) {
             p.FMaxDruck_SI = 3.5e5;
             p.ElPumpeReserve1 = 1;
             p.ElPumpeReserve2 = 0x90000009;
         })},
        {"TElKlinke set", "TElKlinke", false, Setting<TElKlinke>([](TElKlinke& k) {
             k.FKlinkeSchieber = true;
             k.FKlinkeSticker = true;
             k.ElKlinkeReserve2 = 0x11;
         })},
        {"TElKastTransp set", "TElKastTransp", false, Setting<TElKastTransp>([](TElKastTransp& k) {
             k.FIstPult = true;
             k.FIstUnklar = true;
             k.FIstSpielStein = true;
             k.KastTranspReserveW1 = 0x0203;
             k.KastTranspReserveD2 = 4;
             k.KastTranspReserveD3 = 0xFFFFFFFF;
         })},
        {"TAntrSpeedBit set", "TAntrSpeedBit", true, Setting<TAntrSpeedBit>([](TAntrSpeedBit& a) {
             // Bit 31 is set together with bits 0 and 2, so a value narrowed to 16 bits loses its
             // upper half and the bytes differ. For the drive cases from here on, the flag before
             // the function is true, and Make hangs them under an owner.
             a.FAntrSpeedBitOpts = 0x80000005;
             a.AntrSpeedBitReserve2 = 11;
             a.AntrSpeedBitReserve4 = -12;
         })},
        {"TAntrWordD set", "TAntrWordD", true, Setting<TAntrWordD>([](TAntrWordD& a) {
             a.FMaxBei = 1000;
             a.FAntrWordDOpts = 3;
             a.FRampUpTime = 2.5;
             a.FRampDnTime = 0.75;
             a.AntrWordDReserve1 = 7;
             a.AntrWordDReserve2 = 0xDEADBEEF;
         })},
    };
}

// Joins the defaults of every registered type with the set cases. The registry is read at the time
// of the call, so this has to run after SetUp has registered the classes; a type registered later
// on joins by itself, without a change here.
std::vector<TRecordCase> AllCases() {
    std::vector<TRecordCase> cases;
    const auto& reg = TModulTypeRegistry::Instance();
    // The stream name doubles as the table's key here, and the function stays empty, so the object
    // keeps its defaults.
    for (const TModulTypeInfo& t : reg.ElementTypes()) cases.push_back({t.StreamName, t.StreamName, false, {}});
    for (const TModulTypeInfo& t : reg.DriveTypes()) cases.push_back({t.StreamName, t.StreamName, true, {}});
    // The loop keeps the returned vector alive until it ends, so its entries can be moved out
    // instead of copied.
    for (TRecordCase& c : SetCases()) cases.push_back(std::move(c));
    return cases;
}

// Gives two lower-case digits per byte, without separators. The texts are compared as they are, so
// the table has to be written in the same form; upper-case digits there would count as a
// difference.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // The upper half byte comes first: 0xA5 gives 0xA5 >> 4 = 10, the digit 'a', then 0xA5 &
        // 15 = 5, the digit '5', together "a5".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The record (head and body) of one object.
std::vector<uint8_t> RecordOf(TModul& m) {
    TZStream s;
    s.WriteOpenMemory("record");
    s.Put(m);
    // The stream is closed before its bytes are taken, so that what leaves here is the finished
    // record.
    s.Close();
    return s.TakeBytes();
}

// Holds what the tests share: a clean plant with registered classes, the id manager behind the
// current case, and the way from a case to its object and back through a stored plant.
class StoredRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test of the same process may have left in the plant. The classes
        // are registered after that, because AllCases and the factories in Make find types only in
        // the registry.
        korvex::test::PlantReset::Reset();
        korvex::RegisterMaterialClasses();
        korvex::RegisterProcessElements();
        korvex::RegisterSignalElements();
        // The version lives outside the fixture, so it is set for each test; the bytes are then
        // not left to a value that an earlier test put there.
        StreamFileVersion = korvex::kStreamFileVersionCurrent;
    }
    void TearDown() override {
        // The plant goes first and the id manager after it, so that no object of the plant
        // outlives the manager its id came from.
        korvex::test::PlantReset::Reset();
        FIds.reset();
    }

    // Owned here, while TAllAtomIds gets a plain pointer to it. It must therefore live as long as
    // the plant that Make builds on it.
    std::unique_ptr<TIDManager> FIds;

    // A fresh plant with the case's object in it: an element below the origin, a drive as
    // the first drive of a driven element. Returns the object. Ids count from 1 for each
    // case, as in a new plant, so that no case's bytes depend on those made before it.
    TModul* Make(const TRecordCase& c) {
        // Has to come before the next line: the assignment there destroys the former id manager,
        // and the former plant's objects should be gone by then.
        korvex::test::PlantReset::Reset();
        FIds = std::make_unique<TIDManager>();
        TAllAtomIds::SetIdManager(FIds.get());
        // Made after the new manager is in place, so that the origin takes its id from it, and
        // before the other objects, which hang below the origin. Changing the order would change
        // ids, and with them the bytes of a record that holds ids.
        NewElUrsprung();
        TModul* m = nullptr;
        if (c.IsDrive) {
            auto* owner = korvex::CreateElement<TElGetrieben>();
            // The name by which Reread finds this owner in the plant after reading. Both places
            // have to use the same text.
            owner->SetElName("Traeger");
            std::unique_ptr<TModul> drive = korvex::CreateDriveByName(c.StreamName, owner);
            // Taken before the move below: afterwards drive is empty and get() would return null.
            // The object itself stays where it is and belongs to the owner from then on.
            m = drive.get();
            owner->SetRunAntrieb1(std::move(drive));
        } else if (c.StreamName == Ursprung()->ZStreamName()) {
            // The origin already exists, so its own case uses that one; making another by name
            // would put a second origin into the plant.
            m = Ursprung();
        } else {
            m = korvex::CreateElementByName(c.StreamName);
        }
        // Runs last, when the object already has its place in the plant, so that nothing done
        // while making it can overwrite the set fields.
        if (c.Set) c.Set(*m);
        return m;
    }
    // The case's object after the plant was stored and read back.
    static TModul* Reread(const TRecordCase& c) {
        // Objects from before this call belong to the plant that was cleared. Callers must not use
        // their old pointers afterwards; the test keeps the records as text for that reason.
        korvex::test::StoreClearRead();
        for (TEl* el : PlantLists().AlleElemente) {
            if (c.IsDrive) {
                // Gives null for an element that isn't a driven one; the next line tests that
                // before it asks for the name.
                auto* g = dynamic_cast<TElGetrieben*>(el);
                if (g && g->GetElName() == "Traeger") return g->GetRunAntrieb1();
            } else if (el->ZStreamName() == c.StreamName) {
                // The first element of that type is taken. Make puts only the origin beside the
                // case's element, so the origin's own case finds the origin.
                return el;
            }
        }
        // Reached when the object got lost on the way through the file. The test reports the null
        // and goes on with the next case.
        return nullptr;
    }

    static std::map<std::string, std::string> Known() {
        std::map<std::string, std::string> known;
        // KORVEX_SOURCE_DIR is a string literal joined with the path at compile time, so the file
        // is found from whatever directory the test runs in. If it can't be opened, the loop ends
        // at once and the map stays empty.
        std::ifstream in(KORVEX_SOURCE_DIR "/tests/elements/process/data/StoredRecords.txt");
        std::string line;
        while (std::getline(in, line)) {
            // Blank lines and lines that begin with '#' carry no record. A '#' further on in a
            // line has no such meaning.
            if (line.empty() || line[0] == '#') continue;
            const std::size_t tab = line.find('\t');
            // Split at the first tab: "TElKeil set", a tab and "0a1b" give the key "TElKeil set"
            // and the text "0a1b". All that follows the tab counts, trailing blanks included. A
            // line without a tab is passed over, and of two lines with the same key the later one
            // wins.
            if (tab != std::string::npos) known[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return known;
    }
};

// Checks each case in three steps: the new object's record against the table, the size after the
// first reading, and the full bytes after a second one. The expectations don't end the test, so
// one run reports all types that differ.
TEST_F(StoredRecords, EveryTypeWritesTheBytesOfSavedFilesAndReadsBackToThem) {
    const std::map<std::string, std::string> known = Known();
    // An assertion, because with an empty table each case below would be skipped as unknown and
    // the test would pass without having compared anything.
    ASSERT_GT(known.size(), 100u) << "the table of known records is missing";
    for (const TRecordCase& c : AllCases()) {
        // Adds the case's name to the failures reported in this round; the messages below don't
        // name the type themselves.
        SCOPED_TRACE(c.Name);
        const auto k = known.find(c.Name);
        // A type added after the table was taken has no saved files yet.
        if (k == known.end()) continue;
        // Make starts from an empty plant, so the objects of the round before are gone and only
        // their texts were of use.
        TModul* made = Make(c);
        // Turned into text now, because made is no longer valid once Reread has cleared the plant.
        const std::string written = Hex(RecordOf(*made));
        EXPECT_EQ(written, k->second) << "the record differs from what saved files hold";
        // Products are not part of the stored tree.
        if (!c.IsDrive && static_cast<TEl*>(made)->IsDynamik()) continue;
        // A signal without an operand writes its area only until the plant is read (the area
        // comes back with the signal's binding): the first record read back may differ there,
        // in size it may not, and from then on it keeps its bytes.
        TModul* back = Reread(c);
        EXPECT_NE(back, nullptr);
        // EXPECT_NE only reports, so without this line the null would be dereferenced below.
        if (!back) continue;
        const std::string first = Hex(RecordOf(*back));
        // Compares lengths only, two digits per byte, for the reason given above. A field that is
        // written but not read, or the other way round, shows here when it shifts the length.
        EXPECT_EQ(first.size(), written.size()) << "reading the record back reads more or less than was written";
        // Stores the plant that was just read, so this compares one read object with another. back
        // is invalid from here on; its record is kept in first.
        TModul* again = Reread(c);
        EXPECT_NE(again, nullptr);
        if (again) {
            EXPECT_EQ(Hex(RecordOf(*again)), first) << "reading the record back loses or changes a field";
        }
    }
}

// Closes a gap of the test above, which silently skips a type without a line in the table: a
// listed type whose line is missing fails here.
TEST_F(StoredRecords, TheTableHoldsEveryListedType) {
    // Each class whose record comes from a field list is in the table with its defaults (the
    // abstract bases of the bows and of the linear drives through their classes).
    const std::map<std::string, std::string> known = Known();
    // The keys are those of the default cases, without " set". The list is kept by hand, so a
    // class that gets a field list has to be added here and to the table.
    for (const char* name : {"TAntrGelenk", "TAntrHeizB1W1", "TAntrHeizBit1", "TAntrHeizLinear", "TAntrPumpBit1",
                             "TAntrPumpLinear", "TAntrPumpWord", "TAntrRealLinear", "TAntrServo", "TAntrServoLin",
                             "TAntrSimpleFRQ", "TAntrSpeedB4", "TAntrSpeedBit", "TAntrSpeedBit2", "TAntrSpeedBit42",
                             "TAntrSpeedDriveRoll", "TAntrSpeedWord", "TAntrSynchron", "TAntrTurnBit", "TAntrWordD",
                             "TAntriebSewIPos", "TElAHaken", "TElAbschneider", "TElAttraktor", "TElBarCode",
                             "TElBewegungsmelder", "TElBlinker", "TElBypass", "TElDiode", "TElDrehTisch",
                             "TElDynConvert2", "TElDynPeek", "TElDynPoke", "TElEndS", "TElFBand", "TElFBandArc",
                             "TElFBandDreh", "TElFBandSens", "TElFBogen", "TElFBogen45", "TElFlansch", "TElFluidor",
                             "TElHaken", "TElHeizung", "TElKastTransp", "TElKennLinie", "TElKlammer", "TElKlinke",
                             "TElKreuz", "TElKuehlSternWender", "TElLED", "TElLaufrad", "TElLichtGitter", "TElLichtS",
                             "TElLichtT", "TElMangelTemp", "TElMarker", "TElMarkerDetect", "TElMelter", "TElNase2",
                             "TElPoke2", "TElPresse", "TElPumpe", "TElReaktor", "TElRegler2", "TElSaege", "TElSchieber",
                             "TElSchlaufe", "TElSchrift", "TElSleeper", "TElStacker", "TElStange", "TElStauTunnel",
                             "TElString", "TElTeiler", "TElTelePort", "TElTerminator", "TElThermMasse",
                             "TElThermometer", "TElThermostat", "TElTopf", "TElTransformer", "TElUmlenk"})
        EXPECT_TRUE(known.contains(name)) << name;
}

}  // namespace
