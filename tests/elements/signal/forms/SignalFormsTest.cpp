// The signal elements' forms headless: every class opens its own sound declaration; the
// lamp's colour, copy mode and size rules; the button's rest value before a type change; the
// slider's range and step; the speed trigger's mixed factors; the counter's live value; the
// typed numbers of the sound, the barrier and the antenna; the bar-code writer's use button;
// the poke's value list; the dyn peek's captions; and the form's one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/IntfPanel.h"
#include "support/TempFolder.h"
#include "core/Bitmap.h"
#include "core/platform/Event.h"
#include "core/platform/FileDialogs.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElSound.h"
#include "elements/signal/ElSpeedTrig.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "elements/signal/forms/SignalForms.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "SignalFormsFixture.h"
#include "support/Messages.h"
#include "support/SelectionForm.h"
#include "support/SensorState.h"
#include "support/Signals.h"

using namespace korvex::forms;
using namespace korvex::controls;

namespace {


TEST_F(SignalFormsTest, EveryClassOpensItsOwnSoundForm) {
    struct Case {
        const char* stream;
        const char* formClass;
    };
    // Several classes may share a form: the LED and the blinker open TLEDForm, and the three
    // simple buttons open TTasterForm. The test compares the form class that the registry finds
    // for a live element, not for a name.
    const Case cases[] = {
        {"TElLED", "TLEDForm"},
        {"TElBlinker", "TLEDForm"},
        {"TElSchliesser", "TTasterForm"},
        {"TElOeffner", "TTasterForm"},
        {"TElSchalter", "TTasterForm"},
        {"TElStufenSchalter", "TStufenSchalterForm"},
        {"TElRegler2", "TRegler2Form"},
        {"TElCounter", "TCounterForm"},
        {"TElSpeedTrigger", "TSpeedTriggerForm"},
        {"TElSound", "TSoundForm"},
        {"TElLichtS", "TLichtSForm"},
        {"TElLichtT", "TLichtTForm"},
        {"TElLichtGitter", "TLichtGitterForm"},
        {"TElBarCode", "TBarCodeForm"},
        {"TElBewegungsmelder", "TBewegungsMelderForm"},
        {"TElMarkerDetect", "TMarkerDetectForm"},
        {"TElLaufrad", "TLaufradForm"},
        {"TElDataChip", "TDataChipForm"},
        {"TElAntenne", "TAntenneForm"},
        {"TElPoke2", "TPoke2Form"},
        {"TElDynPeek", "TDynPeekForm"},
        {"TElDynPoke", "TDynPokeForm"},
        {"TElDigiAnz", "TDigiAnzForm"},
        {"TElString", "TStringForm"},
        {"TElSchrift", "TSchriftForm"},
        {"TElSystemMonitor", "TSystemMonitorForm"},
        {"TElText", "TTextForm"},
        {"TElOsc", "TOscForm"},
        {"TElMeister", "TMeisterForm"},
        {"TElSpion", "TSpionForm"},
        {"TElFreePoint", "TFreePointForm"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Stored only: not offered as element types.
    all.push_back({"TElPeek", "TPeekForm"});
    all.push_back({"TElImageClassTest", "TImageClassTestForm"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.stream);
        // Hanging the element under the origin is preparation and should leave nothing in the undo
        // list.
        TUnDoBlockScope quiet;
        const std::string stream = c.stream;
        // The two classes added last are created by their type, the others by their stream name. A
        // name that yields no TEl gives null here, and the ASSERT below then ends the whole test,
        // so later rows are not checked.
        auto* el = stream == "TElPeek"             ? korvex::CreateElement<TElPeek>()
                   : stream == "TElImageClassTest" ? korvex::CreateElement<TElImageClassTest>()
                                                   : dynamic_cast<TEl*>(korvex::CreateElementByName(c.stream));
        ASSERT_NE(el, nullptr);
        if (auto* st = dynamic_cast<TElStatik*>(el)) st->EdiChangeVater(Origin);
        const TFormDecl& d = TFormRegistry::Instance().FormFor(*el);
        EXPECT_EQ(d.FormClass, c.formClass);
        // ValidateDecl returns one text per problem, and each becomes a failure of its own.
        // ADD_FAILURE does not end the test, so one run reports the problems of all rows.
        for (const std::string& p : ValidateDecl(d, *el)) ADD_FAILURE() << p;
        TModul& m = Open({el});
        for (const std::string& u : Form(m).Unbound()) ADD_FAILURE() << u;
        m.EdiModulCancel();
    }
}

// The image-class test element's class buttons swap its image-type object, each once; "Apply
// immediately " takes a typed name without closing the form.
TEST_F(SignalFormsTest, TheImageClassTestSwapsItsImageTypeObjectFromItsButtons) {
    auto* el = korvex::CreateElement<TElImageClassTest>();
    el->EdiChangeVater(Origin);
    UnDoList().Clear();
    TModul& m = Open({el});
    TFormModel& f = Form(m);
    EXPECT_EQ(el->Itc(), TElImageClassTest::TItc::ImageTypeClass);
    f.Click(*f.IndexOf("BItcOktaeder"));
    EXPECT_EQ(el->Itc(), TElImageClassTest::TItc::Oktaeder);
    // ChangeItc reports whether it swapped the object, so asking for the class already in place
    // gives false.
    EXPECT_FALSE(el->ChangeItc(TElImageClassTest::TItc::Oktaeder)) << "already of that class";
    f.Click(*f.IndexOf("BImageTypeClass"));
    EXPECT_EQ(el->Itc(), TElImageClassTest::TItc::ImageTypeClass);
    f.Control<korvex::controls::StringPanelModel>("ComboElName").SetStrData("Probe");
    f.Click(*f.IndexOf("BApplyImmediately"));
    // The name is already in the element here, before the form is closed, and the Cancel below
    // comes after the check.
    EXPECT_EQ(el->GetElName(), "Probe");
    EXPECT_NE(m.ModulEditMask, nullptr) << "the form stays open";
    m.EdiModulCancel();
}

// ---- lamp ----------------------------------------------------------------------------------------

class TChooser : public korvex::platform::IFileDialogService {
public:
    // Stands in for the file dialog: it records the request and answers with Chosen at once.
    // Chosen starts empty, so a test that sets nothing plays a cancelled dialog.
    std::vector<std::string> Execute(korvex::platform::TFileDialogId, const korvex::platform::TFileDialogRequest& r,
                                     const korvex::platform::TFileDialogOptions& o) override {
        Asked = r;
        Options = o;
        return Chosen;
    }
    std::optional<std::string> ChooseFolder(const korvex::platform::TFolderRequest&) override { return std::nullopt; }
    std::vector<std::string> Chosen;
    korvex::platform::TFileDialogRequest Asked;
    korvex::platform::TFileDialogOptions Options;
};

// The lamp's own pictures: the bitmap dialog starts in the project folder, the chosen file is
// copied there and kept by its bare name; clearing takes both pictures; a multi-selection
// chooses none.
TEST_F(SignalFormsTest, TheLampsBitmapPageChoosesItsOwnPictures) {
    korvex::test::TempFolder tmp;
    std::filesystem::create_directories(tmp.Path() / "Projekt");
    const std::string project = (tmp.Path() / "Projekt").string();
    // The picture lies beside the project folder, not in it, so finding an.bmp in Projekt later
    // proves that it was copied. Its width of 12 identifies it again in the preview.
    korvex::SaveBmpFile(tmp.Path() / "an.bmp", korvex::TBitmap(12, 10, 0xFF00FF00u));
    TChooser chooser;
    // The service is global and gets the address of a local object, so it has to be set back to
    // null before the test ends.
    korvex::platform::SetFileDialogService(&chooser);
    auto* led = Make<TElLED>("L");
    ASSERT_NE(led->Pic2(), nullptr);
    led->Pic2()->ProjectFolder = [project] { return project; };
    TModul& m = Open({led});
    TFormModel& f = Form(m);
    auto& pics = f.Control<PictureZweiModel>("PictureZwei");
    EXPECT_EQ(pics.Caption(0), "Picture for LED on ");
    EXPECT_EQ(pics.Caption(1), "Picture for LED off");
    chooser.Chosen = {(tmp.Path() / "an.bmp").string()};
    // Index 0 is the picture for LED on, index 1 the one for LED off. Only the first is chosen, so
    // the file list gets a single entry.
    pics.ChangeClick(0);
    EXPECT_EQ(chooser.Asked.InitialDir, project);
    EXPECT_EQ(chooser.Asked.Filter, "Bitmaps (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(chooser.Asked.DefaultExt, "bmp");
    EXPECT_TRUE(chooser.Options.NoChangeDir);
    EXPECT_EQ(pics.Text(0), "an.bmp");
    ASSERT_NE(pics.Preview(0), nullptr);
    EXPECT_EQ(pics.Preview(0)->Width(), 12);
    Close(m);
    EXPECT_EQ(led->FBitmapFiles, (std::vector<std::string>{"an.bmp"}));
    EXPECT_TRUE(std::filesystem::exists(tmp.Path() / "Projekt" / "an.bmp"));
    ASSERT_NE(led->Pic2()->GrayedOwnBitMap(), nullptr) << "the veil stands for the missing off picture";

    // With two lamps selected, the control has no pictures to edit. Closing with OK must then
    // leave the first lamp's file list as it was.
    auto* other = Make<TElLED>("M");
    TModul& both = Open({led, other});
    EXPECT_EQ(Form(both).Control<PictureZweiModel>("PictureZwei").Pictures(), nullptr);
    Close(both);
    EXPECT_EQ(led->FBitmapFiles.size(), 1u);

    TModul& again = Open({led});
    // Clearing the picture for LED on leaves no file name at all and also drops the loaded bitmap
    // once the form is confirmed.
    Form(again).Control<PictureZweiModel>("PictureZwei").ClearClick(0);
    Close(again);
    EXPECT_TRUE(led->FBitmapFiles.empty());
    EXPECT_EQ(led->Pic2()->OwnBitMap(), nullptr);
    korvex::platform::SetFileDialogService(nullptr);
}

TEST_F(SignalFormsTest, TheLampShowsPureColoursAndTakesOneAsAnUndoStep) {
    auto* led = Make<TElLED>("L");
    // A grey that matches none of the offered colours makes the group show position 0. Item 7 then
    // stands for 0xFF00FF, and a single undo brings the grey back.
    led->SetVisColorRun(0x808080);
    TModul& m = Open({led});
    TFormModel& f = Form(m);
    EXPECT_EQ(f.Control<ComRadioGroupModel>("EditPureColor").OrdVonWert(), 0) << "grey is no pure colour";
    Pick(f, "EditPureColor", 7);
    Close(m);
    EXPECT_EQ(led->FVisColor, 0xFF00FFu);
    UnDoList().UnDo();
    EXPECT_EQ(led->FVisColor, 0x808080u);
}

TEST_F(SignalFormsTest, LampsOfDifferentCopyModesKeepThemWhenLeftMixed) {
    auto* a = Make<TElLED>("A");
    auto* b = Make<TElLED>("B");
    a->FVisLedCopyMode = lcmSrcAnd;
    b->FVisLedCopyMode = lcmSrcInvert;
    TModul& m = Open({a, b});
    // Index -1 means that the lamps differ. OK must treat it as untouched and not write one mode
    // to both.
    EXPECT_EQ(Form(m).Control<ComRadioGroupModel>("RgCopyMode").ItemIndex(), -1);
    Close(m);
    EXPECT_EQ(a->FVisLedCopyMode, lcmSrcAnd);
    EXPECT_EQ(b->FVisLedCopyMode, lcmSrcInvert);
}

TEST_F(SignalFormsTest, ASmallLampHasNoSizeUntilTheMouseMaySizeIt) {
    auto* led = Make<TElLED>("L");
    led->SetVisIsOrgGrRun(false);
    // All three axes start as sizeable, so the three false values after OK can only come from
    // ticking the small lamp.
    led->EdiSizeable = {true, true, true};
    TModul& m = Open({led});
    TFormModel& f = Form(m);
    Tick(f, "CbKlein", true);
    EXPECT_FALSE(Enabled(f, "VpSize"));
    Close(m);
    EXPECT_TRUE(led->FVisSmallLed);
    EXPECT_EQ(led->EdiSizeable, (std::array<bool, 3>{false, false, false}));

    TModul& again = Open({led});
    TFormModel& g = Form(again);
    // The button works on the element at once: the axes are sizeable while the form is still open.
    // It also unticks CbKlein, since a small lamp and sizing by mouse exclude each other.
    g.Click(*g.IndexOf("BMausGroessenAenderung"));
    EXPECT_EQ(led->EdiSizeable, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(g.Control<ChickBoxModel>("CbKlein").State(), TCheckState::Unchecked);
    again.EdiModulCancel();
}

// ---- buttons -------------------------------------------------------------------------------------

TEST_F(SignalFormsTest, AButtonReturnsToItsOldRestValueBeforeTheTypeChanges) {
    auto* t = Make<TElOeffner>("T");
    korvex::test::Bind(t->IntfBit(), "E 0.0");
    // For this normally closed button FALSE is the pressed state. The form must release it by the
    // rules of the old type, which gives TRUE, and only then change the type. For the new type
    // that TRUE means on, which is why StoredIsAn is true at the end.
    t->IntfBit()->SX(false);  // pressed
    TModul& m = Open({t});
    TFormModel& f = Form(m);
    EXPECT_EQ(f.FormCaption(), "Taster");
    f.Control<TypComboBoxModel>("TcbTyp").UserSelect(0);  // "Schließer"
    Close(m);
    EXPECT_EQ(t->FTyp, stSchliesser);
    EXPECT_TRUE(t->IntfBit()->GX()) << "a normally closed button rests TRUE";
    EXPECT_TRUE(t->StoredIsAn());
}

TEST_F(SignalFormsTest, TheStepSwitchHoldsItsBitAsTheRestValueLeftIt) {
    auto* s = Make<TElStufenSchalter>("S");
    s->FTyp = stOeffner;
    korvex::test::Bind(s->IntfBit(), "E 0.1");
    // The type is stOeffner, so FALSE is the active state and releasing it gives TRUE. Changing
    // the switching behaviour releases the bit first and sets both tic flags, so the element still
    // has work in the next two tics.
    s->IntfBit()->SX(false);  // active
    TModul& m = Open({s});
    Pick(Form(m), "RGSchaltverhalten", svDurchNull);
    Close(m);
    EXPECT_EQ(s->FSchaltverhalten, svDurchNull);
    EXPECT_TRUE(s->IntfBit()->GX()) << "released first";
    EXPECT_TRUE(s->NextTic6);
    EXPECT_TRUE(s->OverNextTic6);
}

// ---- slider --------------------------------------------------------------------------------------

TEST_F(SignalFormsTest, TheSliderSwapsItsRangeAndFitsItToTheType) {
    auto* r = Make<TElRegler2>("R");
    TModul& m = Open({r});
    TFormModel& f = Form(m);
    // The numbers are typed the wrong way round. OK exchanges 20 and 10 without a message, because
    // the user's range is kept in full.
    TypeNum(f, "NpMin", 20);
    TypeNum(f, "NpMax", 10);
    Close(m);
    EXPECT_EQ(r->FReglerMin, 10);
    EXPECT_EQ(r->FReglerMax, 20);
    EXPECT_TRUE(messages.Texts.empty());

    TModul& again = Open({r});
    // The slider's type is INT here, so 40000 is cut to 32767, the largest value of 16 signed
    // bits. This changes what the user typed and therefore brings exactly one message.
    TypeNum(Form(again), "NpMax", 40000);
    Close(again);
    EXPECT_EQ(r->FReglerMax, 32767);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("#110714_1610"), std::string::npos);
}

TEST_F(SignalFormsTest, TheSliderTakesItsOrientation) {
    auto* r = Make<TElRegler2>("R");
    TModul& m = Open({r});
    Pick(Form(m), "EditOrientation", trVertical);
    Close(m);
    EXPECT_EQ(r->FOrientation, trVertical);
}

TEST_F(SignalFormsTest, AFloatSliderShowsItsStepAndProposesAHundredthOfTheRange) {
    auto* r = Make<TElRegler2>("R");
    r->FReglerMin = 0;
    r->FReglerMax = 1;
    TModul& m = Open({r});
    TFormModel& f = Form(m);
    EXPECT_FALSE(Shown(f, "NpStep")) << "INT has no step";
    // Choosing REAL brings up the step field with a hundredth of the range: (1 - 0) / 100 = 0.01.
    // The element keeps the reciprocal, so FRealFaktor becomes 1 / 0.01 = 100.
    Pick(f, "EditType", 9);  // REAL
    EXPECT_TRUE(Shown(f, "NpStep"));
    EXPECT_DOUBLE_EQ(f.Control<NumPanelModel>("NpStep").GetWert_SI(), 0.01);
    Close(m);
    EXPECT_EQ(r->IntfRegler()->AmorphType(), atSingle);
    EXPECT_EQ(r->FRealFaktor, 100);
}

// The page "Spezial" of lamps, buttons and sliders takes a signal of the father as the
// element's own; the slider's "Wert" follows the type the father's signal brought.
TEST_F(SignalFormsTest, TheSpezialPageTakesTheFathersSignalWithItsType) {
    auto* vater = Make<TElRegler2>("Vater");
    // The type is set before binding, so the father carries a REAL on the double word MD 10. The
    // slider's own signal starts as another type, which makes the later change visible.
    vater->IntfRegler()->SetAmorphType(atSingle);
    korvex::test::Bind(vater->IntfRegler(), "MD 10");
    auto* r = Make<TElRegler2>("R");
    auto* led = Make<TElLED>("L");
    auto* schalter = Make<TElSchalter>("S");
    {
        TUnDoBlockScope quiet;
        // The list names its element type because the three pointers have different classes, from
        // which none could be deduced.
        for (TElStatik* e : std::initializer_list<TElStatik*>{r, led, schalter}) e->EdiChangeVater(vater);
    }
    for (TEl* e : std::initializer_list<TEl*>{led, schalter}) {
        TModul& m = Open({e});
        const auto& pages = Form(m).Decl().Pages;
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const TPageDecl& p) {
            return p.Name == "TbSpezial" && p.Caption == "Spezial";
        })) << e->GetElName();
        // A REAL is no bit: the lamp and the switch are offered nothing.
        EXPECT_EQ(Form(m).Control<ComboIntfInfosModel>("ComboVaterIntfs").GetSelected(), nullptr);
        // Cancelled, so that the lamp and the switch keep their own signals and only the slider
        // takes the father's.
        m.EdiModulCancel();
    }
    TModul& m = Open({r});
    TFormModel& f = Form(m);
    EXPECT_FALSE(Shown(f, "NpStep"));
    ASSERT_EQ(f.Control<ComboIntfInfosModel>("ComboVaterIntfs").GetSelected(), vater->IntfRegler());
    // The click copies the father's operand together with its type into the form. The type group
    // moves to REAL, and the step field appears as if REAL had been chosen by hand.
    f.Click(*f.IndexOf("BVaterInterfaceUebernehmen"));
    EXPECT_EQ(f.Control<ComRadioGroupModel>("EditType").OrdVonWert(), 9) << "REAL";
    EXPECT_TRUE(Shown(f, "NpStep"));
    Close(m);
    EXPECT_EQ(r->IntfRegler()->AmorphType(), atSingle);
    EXPECT_EQ(r->IntfRegler()->ArguText(), vater->IntfRegler()->ArguText());
}

// ---- counter and speed trigger -------------------------------------------------------------------

TEST_F(SignalFormsTest, SpeedTriggersOfDifferentFactorsShowTheMixedPositionAndKeepThem) {
    auto* a = Make<TElSpeedTrigger>("A");
    auto* b = Make<TElSpeedTrigger>("B");
    a->FSpeedFakt = 1;
    b->FSpeedFakt = 25;
    TModul& m = Open({a, b});
    // Position 3 stands for factors that differ, here 1 and 25. Left there, OK writes no factor;
    // position 6, picked below, gives both triggers 25.
    EXPECT_EQ(Form(m).Control<ComRadioGroupModel>("TBSpeed").OrdVonWert(), 3);
    Close(m);
    EXPECT_EQ(a->FSpeedFakt, 1);
    EXPECT_EQ(b->FSpeedFakt, 25);

    TModul& again = Open({a, b});
    Pick(Form(again), "TBSpeed", 6);
    Close(again);
    EXPECT_EQ(a->FSpeedFakt, 25);
    EXPECT_EQ(b->FSpeedFakt, 25);
}

TEST_F(SignalFormsTest, WhileThePlantRunsOnlyContinueStaysUsable) {
    auto* t = Make<TElSpeedTrigger>("ST");
    TModul& m = Open({t});
    TFormModel& f = Form(m);
    // FollowRun(true) tells the form that the plant runs and locks its settings. BContinue has to
    // stay usable, because it releases a simulation that the trigger holds. FollowRun(false)
    // unlocks the settings again.
    f.FollowRun(true);
    EXPECT_TRUE(Enabled(f, "BContinue"));
    EXPECT_FALSE(Enabled(f, "TBSpeed"));
    EXPECT_FALSE(Enabled(f, "RGTriggerType"));
    f.FollowRun(false);
    EXPECT_TRUE(Enabled(f, "TBSpeed"));
    m.EdiModulCancel();
}

TEST_F(SignalFormsTest, TheCounterShowsItsCountLive) {
    auto* c = Make<TElCounter>("Z");
    korvex::test::Bind(c->IntfTriggerValue(), "A 0.0");
    TModul& m = Open({c});
    auto& live = Form(m).Control<LabelPanelModel>("LpCurrentValue");
    // The form stays open while the element counts. The edges are at the second and the fifth
    // value, which makes 2, but the label gets the number only through RefreshMonitorVals.
    for (bool b : {false, true, true, false, true}) {
        korvex::test::SetImageBit(AAdr, 0, 0, b);
        c->Tic6();
    }
    live.RefreshMonitorVals();
    EXPECT_EQ(live.GetWert_SI(), 2);
    m.EdiModulCancel();
}

TEST_F(SignalFormsTest, TheCounterPanelTakesTheChosenSourceFormat) {
    auto* c = Make<TElCounter>("Z");
    TModul& m = Open({c});
    // Item 2 of the group stands for the signed double word, and the choice reaches the element's
    // signal with OK.
    Pick(Form(m), "CrgAmorphType", 2);
    Close(m);
    EXPECT_EQ(c->IntfTriggerValue()->AmorphType(), atSDWord);
}

// ---- typed numbers -------------------------------------------------------------------------------

TEST_F(SignalFormsTest, TypedNumbersFallBackOrAreClamped) {
    struct Case {
        const char* text;
        int32_t sensitive;
    };
    // 25 lies above the range and is cut to 19. Text that is no number and 0 both end at 1, and
    // blanks around a number do not matter, so " 7 " gives 7.
    for (const Case c : {Case{"25", 19}, Case{"x", 1}, Case{"0", 1}, Case{" 7 ", 7}}) {
        SCOPED_TRACE(c.text);
        auto* l = Make<TElLichtS>("LS");
        TModul& m = Open({l});
        Type(Form(m), "EditSensitive", c.text);
        Close(m);
        EXPECT_EQ(l->FSensitive, c.sensitive);
    }
    auto* s = Make<TElSound>("K");
    TModul& m = Open({s});
    // A duration that cannot be read falls back to 1000 and not to the 0 a new sound starts with.
    Type(Form(m), "EdMaxDauer", "abc");
    Close(m);
    EXPECT_EQ(s->FDuration, 1000);
}

TEST_F(SignalFormsTest, TheAntennaKeepsItsBlockWithinTenThousandBytes) {
    auto* a = Make<TElAntenne>("A");
    TModul& m = Open({a});
    // The limit applies to the block size when the form is confirmed: 20000 becomes 10000.
    TypeNum(Form(m), "NpGroesse", 20000);
    Close(m);
    EXPECT_EQ(a->FGroesse, 10000);
}

// The read view shows the block in address order and nothing for a block beyond byte 65535.
TEST_F(SignalFormsTest, TheAntennaShowsItsBlockLiveUpToTheImagesLastByte) {
    auto* a = Make<TElAntenne>("A");
    a->FGroesse = 4;
    korvex::test::Bind(a->IntfAdrLesen(), "EB 20");
    // Fills the input bytes 20 to 23 with A0 to A3. The view numbers its lines from the start of
    // the block, so the line begins with 0000 and not with 20.
    for (uint32_t k = 0; k < 4; ++k) *ImageByte(EAdr, 20 + k) = static_cast<uint8_t>(0xA0 + k);
    TModul& m = Open({a});
    auto& view = Form(m).Control<HexViewModel>("HexMemoLesen");
    ASSERT_EQ(view.Lines().size(), 1u);
    // The first 17 characters are the four digits of the offset, two blanks and four bytes with a
    // blank between them. What follows them in the line is not compared.
    EXPECT_EQ(view.Lines()[0].substr(0, 17), "0000  A0 A1 A2 A3");
    *ImageByte(EAdr, 21) = 0x5A;
    // The view keeps its lines until it is told to read the image again, so the changed byte
    // appears only after this call.
    view.RefreshMonitorVals();
    EXPECT_EQ(view.Lines()[0].substr(0, 17), "0000  A0 5A A2 A3") << "live";
    m.EdiModulCancel();

    korvex::test::Bind(a->IntfAdrLesen(), "EB 65533");  // 65533 + 4 - 1 lies beyond byte 65535
    TModul& beyond = Open({a});
    EXPECT_TRUE(Form(beyond).Control<HexViewModel>("HexMemoLesen").Lines().empty());
    beyond.EdiModulCancel();
    // The block now covers 65532 to 65532 + 4 - 1 = 65535 and just fits, so its one line is shown
    // again.
    korvex::test::Bind(a->IntfAdrLesen(), "EB 65532");
    TModul& last = Open({a});
    EXPECT_EQ(Form(last).Control<HexViewModel>("HexMemoLesen").Lines().size(), 1u);
    last.EdiModulCancel();
}

// The user's choice in the file dialog (empty: cancelled), and what the form asked for.

TEST_F(SignalFormsTest, TheSoundsDialogStartsInTheLibraryAndFillsTheFileName) {
    TChooser chooser;
    korvex::platform::SetFileDialogService(&chooser);
    // The library folder and the dialog service are global settings. Both are given back at the
    // end, the service because it points to the local chooser.
    SetElementLibraryFolder([] { return std::string("/bib"); });
    auto* s = Make<TElSound>("K");
    s->FFileName = "alt.wav";
    TModul& m = Open({s});
    TFormModel& f = Form(m);
    // Chosen is still empty, so the file name must stay, yet the request is recorded and can be
    // checked.
    f.Click(*f.IndexOf("BFileSelect"));  // cancelled
    EXPECT_EQ(f.Control<StringPanelModel>("EdFileName").Text(), "alt.wav");
    EXPECT_EQ(chooser.Asked.InitialDir, "/bib");
    EXPECT_EQ(chooser.Asked.FileName, "alt.wav");
    EXPECT_EQ(chooser.Asked.Filter, "Klang-Dateien (*.WAV)|*.wav|Alle Dateien (*.*)|*.*");
    EXPECT_TRUE(chooser.Options.NoChangeDir);
    chooser.Chosen = {"/bib/hupe.wav"};
    f.Click(*f.IndexOf("BFileSelect"));
    Close(m);
    EXPECT_EQ(s->FFileName, "/bib/hupe.wav");
    SetElementLibraryFolder({});
    korvex::platform::SetFileDialogService(nullptr);
}

TEST_F(SignalFormsTest, ContinueReleasesAHeldSimulation) {
    auto* t = Make<TElSpeedTrigger>("ST");
    TModul& m = Open({t});
    // The event may still be set from earlier, so it is reset first. The wait of 0 ms below then
    // succeeds only if the click itself has set it.
    SimGlobals().ContinueEvent->Reset();
    Form(m).Click(*Form(m).IndexOf("BContinue"));
    EXPECT_TRUE(SimGlobals().ContinueEvent->WaitFor(std::chrono::milliseconds(0)));
    m.EdiModulCancel();
}

TEST_F(SignalFormsTest, TheSoundsFileAndDurationAreOneUndoStep) {
    auto* s = Make<TElSound>("K");
    TModul& m = Open({s});
    TFormModel& f = Form(m);
    Type(f, "EdFileName", "warn.wav");
    Type(f, "EdMaxDauer", "2500");
    Close(m);
    EXPECT_EQ(s->FFileName, "warn.wav");
    EXPECT_EQ(s->FDuration, 2500);
    // One undo has to take back both fields. The empty name and the duration 0 are what a new
    // sound starts with.
    UnDoList().UnDo();
    EXPECT_EQ(s->FFileName, "");
    EXPECT_EQ(s->FDuration, 0);
}

// ---- sensors -------------------------------------------------------------------------------------

TEST_F(SignalFormsTest, ABarCodeWriterOffersTheUseButton) {
    auto* b = Make<TElBarCode>("B");
    TModul& m = Open({b});
    TFormModel& f = Form(m);
    // The caption and the use button follow the type as soon as it is picked, before OK. Picking
    // btRead hides the button again, and btRead is what the element gets.
    Pick(f, "crgBarCodeTyp", btWriteColor);
    EXPECT_EQ(f.FormCaption(), "Edit Farb-Schreiber");
    EXPECT_TRUE(f.Control<IntfPanelModel>("ValPCode").BUseVisible);
    Pick(f, "crgBarCodeTyp", btRead);
    EXPECT_FALSE(f.Control<IntfPanelModel>("ValPCode").BUseVisible);
    Close(m);
    EXPECT_EQ(b->FBarCodeTyp, btRead);
}

TEST_F(SignalFormsTest, TheBarrierTakesButterflyAndSensorClasses) {
    auto* l = Make<TElLichtS>("LS");
    TModul& m = Open({l});
    TFormModel& f = Form(m);
    Tick(f, "cbButterfly", true);
    // Makes sure that the class is set before it is unticked; otherwise the FALSE after OK would
    // prove nothing. FSensNormDyn is not touched and must stay set.
    ASSERT_TRUE(l->FSensClassRec.FSensMark);
    Tick(f, "nsgMark", false);
    Close(m);
    EXPECT_TRUE(l->FButterflyOn);
    EXPECT_FALSE(l->FSensClassRec.FSensMark);
    EXPECT_TRUE(l->FSensClassRec.FSensNormDyn);
    // Butterfly and sensor class were changed in one form, so a single undo restores both.
    UnDoList().UnDo();
    EXPECT_FALSE(l->FButterflyOn);
    EXPECT_TRUE(l->FSensClassRec.FSensMark);
}

TEST_F(SignalFormsTest, TheWheelOffersNoImpulseFormatAndTakesItsMeasuringPoint) {
    auto* w = Make<TElLaufrad>("W");
    TModul& m = Open({w});
    TFormModel& f = Form(m);
    Pick(f, "RgFormat", 1);  // DINT
    // The click on item 4 is refused and the group stays at DINT, the last valid choice.
    Pick(f, "RgFormat", 4);  // "Imp" cannot be chosen
    EXPECT_EQ(f.Control<ComRadioGroupModel>("RgFormat").OrdVonWert(), 1);
    Pick(f, "krbMesspunkt", 4);  // Z+
    // The kept impulse settings, never shown: the zero impulse proposes its count and uses
    // its signal.
    for (const char* n : {"IpASig", "IpBSig", "CbZImpuls", "EditImpProU", "IpZImp"}) EXPECT_FALSE(Shown(f, n)) << n;
    EXPECT_FALSE(Enabled(f, "EditImpProU"));
    // The first tick finds the count 0 in the field and leaves it. Unticking empties the field,
    // and only a tick on an empty field proposes 1000.
    Tick(f, "CbZImpuls", true);
    EXPECT_EQ(f.Control<StringPanelModel>("EditImpProU").Text(), "0") << "a count is kept";
    Tick(f, "CbZImpuls", false);
    EXPECT_EQ(f.Control<StringPanelModel>("EditImpProU").Text(), "");
    Tick(f, "CbZImpuls", true);
    EXPECT_TRUE(Enabled(f, "EditImpProU"));
    EXPECT_EQ(f.Control<StringPanelModel>("EditImpProU").Text(), "1000");
    Close(m);
    EXPECT_EQ(w->FFormat, lfDInt);
    EXPECT_EQ(w->IntfWert()->AmorphType(), atSDWord);
    EXPECT_EQ(w->FMesspunkt, ZPlus);
    EXPECT_TRUE(w->FZImpuls);
    EXPECT_EQ(w->FImpProU, 1000);
    // Signal 3 belongs to the zero impulse: OK marks it as used together with FZImpuls and, in the
    // second form below, as unused again.
    EXPECT_TRUE(korvex::SignalAt(*w, 3)->Used());

    TModul& again = Open({w});
    // Unticking empties the count field. OK does not read the empty text as 0, so the element
    // still has 1000 for the next time.
    Tick(Form(again), "CbZImpuls", false);
    EXPECT_EQ(Form(again).Control<StringPanelModel>("EditImpProU").Text(), "");
    Close(again);
    EXPECT_FALSE(w->FZImpuls);
    EXPECT_EQ(w->FImpProU, 1000) << "an empty count keeps the old one";
    EXPECT_FALSE(korvex::SignalAt(*w, 3)->Used());
}

// ---- PLC access ----------------------------------------------------------------------------------

TEST_F(SignalFormsTest, APokeUnderTheRootHasNoFatherToOfferValues) {
    auto* p = Make<TElPoke2>("P");
    TModul& m = Open({p});
    TFormModel& f = Form(m);
    auto& combo = f.Control<ElemChoiceModel>("CBWert");
    // Even without a father to offer values the list is not empty: one entry tells the user why
    // there is nothing to choose.
    ASSERT_EQ(combo.Items().size(), 1u);
    EXPECT_EQ(combo.Items()[0].Text, "(Noch kein Vater gewählt)");
    // Picking a format fills the list anew. Its single entry now reads as empty and is selected,
    // and after OK the poke still has no partner, so Poke2 gives null.
    Pick(f, "RGFormat", 1);
    EXPECT_EQ(combo.Items()[0].Text, "(Leer)");
    EXPECT_EQ(combo.ItemIndex(), 0);
    Close(m);
    EXPECT_EQ(p->IntfPoke()->AmorphType(), atUByte);
    EXPECT_EQ(p->Poke2(), nullptr);
}

TEST_F(SignalFormsTest, TheDynPeekNamesItsUnitByKindAndFormat) {
    auto* p = Make<TElDynPeek>("D");
    TModul& m = Open({p});
    TFormModel& f = Form(m);
    // The unit in the caption depends on both choices: volume as the kind and DINT as the format
    // give cubic centimetres. The caption is read before OK, so it follows the controls and not
    // the element.
    Pick(f, "ComboIp0", dpaVolume);
    Pick(f, "FrgSpsFormat0", 1);  // DINT
    const std::string caption = f.Control<IntfPanelModel>("Ip0").IntfName();
    EXPECT_TRUE(caption.ends_with("[cm³]")) << caption;
    Close(m);
    EXPECT_EQ(p->Intf(0)->AmorphType(), atSDWord);
}

}  // namespace
