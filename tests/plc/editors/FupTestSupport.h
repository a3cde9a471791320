#pragma once
// Networks of STL text for the FBD/LAD tests: OB 1 in a project folder of its own, its first
// network built from statement texts ("LBL: U E 1.0 //comment"), the control that converts
// it, and the network's lines as text again.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../compiler/CompileFixture.h"
#include "plc/editors/FupControlU.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/StlCommand.h"
#include "support/Messages.h"

namespace fuptest {

inline std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One STL line as the editor's STL view reads it.
inline std::unique_ptr<TS7Line> ParseLine(TS7Netz& netz, std::string text) {
    auto l = std::make_unique<TS7Line>();
    if (auto c = text.find("//"); c != std::string::npos) {
        l->K = text.substr(c + 2);
        text = text.substr(0, c);
    }
    if (auto colon = text.find(": "); colon != std::string::npos && colon <= 4) {
        l->Lbl = text.substr(0, colon);
        text = text.substr(colon + 2);
    }
    text = Trimmed(text);
    int32_t pos = 1;
    if (text.starts_with(":=")) {
        // A parameter line of a call: ":= operand".
        l->C = partok;
        pos = 3;
    } else {
        l->C = ScanStlCommand(text, pos);
    }
    const std::string operand = pos - 1 < static_cast<int32_t>(text.size()) ? Trimmed(text.substr(pos - 1)) : "";
    if (!operand.empty() && l->C >= spb__tok && l->C <= LOOP_tok) {
        // A jump's operand is its target label, as the STL view reads it.
        l->Arga.FSym = operand;
        l->O = LblOpt;
    } else if (!operand.empty()) {
        RCorrName corr;
        TParaTyp typ;
        ReadOperand(operand, *l, netz.FDeklaB, nullptr, corr, typ, SymbolsFirst);
    }
    return l;
}

// The lines as text, the network end left out.
inline std::vector<std::string> LinesText(const TS7Netz& netz) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < netz.Count(); ++i) {
        const TS7Line& l = *netz.an(i);
        if (l.C == ssstok) continue;
        std::string t = l.Lbl.empty() ? "" : l.Lbl + ": ";
        t += l.C == partok ? ":=" : Trimmed(ComToStr(l.C));
        const std::string& op = l.Arga.FSym.empty() ? l.Arga.FAbs : l.Arga.FSym;
        if (l.C != lertok && !op.empty()) t += " " + op;
        if (!l.K.empty()) t += " //" + l.K;
        out.push_back(t);
    }
    return out;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The lines with runs of blanks as one: operands come back in the reader's spacing.
inline std::string Spaced(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        for (char ch : l)
            if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
        out += '\n';
    }
    return out;
}

// The control's window: its size, the scroll bars and rows it was told of, and the texts the
// operand edit window answers (Cancel when none is left).
class TestView : public IFupView {
public:
    TPoint Client{800, 480};
    TPoint ClientSize() const override { return Client; }
    void SetScrollBar(bool vertical, bool visible, int32_t, int32_t) override { (vertical ? VShown : HShown) = visible; }
    void RowChanged(int32_t r) override { Changed.push_back(r); }
    bool EditOperand(TPoint pixel, std::string& text, bool) override {
        Asked.push_back(pixel);
        if (Answers.empty()) return false;
        text = Answers.front();
        Answers.erase(Answers.begin());
        return true;
    }
    bool VShown = true, HShown = true;
    std::vector<int32_t> Changed;
    std::vector<std::string> Answers;
    std::vector<TPoint> Asked;
};

// Records what the control asks of its block editor window.
class RecordingOwner : public IFupOwner {
public:
    std::vector<int32_t> Messages;
    void CMChangeToFup() override { Messages.push_back(3030); }
    void CMChangeToAwl() override { Messages.push_back(3031); }
    void CMChangeToKop() override { Messages.push_back(3032); }
    void OpenBlockFile(const std::string& file) override { Opened.push_back(file); }
    std::vector<std::string> Opened;
};

class FupTest : public cputest::CompileFixture {
protected:
    void SetUp() override {
        CompileFixture::SetUp();
        FBlock = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
        FBlock->FDeklaB->UpdateMainDekla();
        control = std::make_unique<TFupControl>(&owner);
        control->SetBau(FBlock);
    }
    void TearDown() override {
        control.reset();
        CompileFixture::TearDown();
    }

    TS7Netz& Netz() { return *FBlock->an(0); }
    // Replaces the network's lines; a loaded network ends with the network end line.
    void SetLines(const std::vector<std::string>& lines) {
        Netz().ClearLines();
        for (const auto& t : lines) Netz().Add(ParseLine(Netz(), t));
        Netz().AddSSS();
    }
    bool Convert(TDar dar, int32_t& err) {
        err = 0;
        return control->CheckZeigen(&Netz(), dar, err);
    }
    std::string Screen() {
        control->Redraw();
        return ScreenText(control->Screeen);
    }
    // The first node of the tree of that kind (nullptr when there is none).
    template <class T>
    T* Find(TCompTyp kind) {
        std::vector<TComp*> nodes;
        if (control->Root) control->Root->AddToList(nodes);
        for (TComp* n : nodes)
            if (n->typ == kind) return static_cast<T*>(n);
        return nullptr;
    }
    std::vector<std::string> WrittenBack() {
        control->GetFupData();
        return LinesText(Netz());
    }
    // Shown as FBD (and as LAD when `lad`), the network writes `expected` back (the lines it
    // was read from when empty), and those lines read and write back the same again.
    void ExpectRoundTrip(const std::vector<std::string>& stl, const std::vector<std::string>& expected, bool lad) {
        for (const TDar dar : {ndFUP, ndKOP}) {
            if (dar == ndKOP && !lad) continue;
            SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
            SetLines(stl);
            int32_t err = 0;
            ASSERT_TRUE(Convert(dar, err)) << "code " << err;
            // Showing a network does not change it.
            Screen();
            const auto first = WrittenBack();
            EXPECT_EQ(Joined(first), Joined(expected.empty() ? stl : expected));
            ASSERT_TRUE(Convert(dar, err)) << "code " << err << "\n" << Joined(first);
            Screen();
            EXPECT_EQ(Joined(WrittenBack()), Joined(first));
        }
    }

    RecordingOwner owner;
    std::unique_ptr<TFupControl> control;
};

// Each new empty leaf is "??" and its node number: the number is left out.
inline std::string Placeholders(std::string s) {
    for (std::size_t at = s.find("??"); at != std::string::npos; at = s.find("??", at + 2)) {
        std::size_t end = at + 2;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        s.erase(at + 2, end - at - 2);
    }
    return s;
}

// The control with its window and the message boxes it shows, for editing.
class FupViewTest : public FupTest {
protected:
    void SetUp() override {
        FupTest::SetUp();
        control->View = &view;
    }
    void Show(const std::vector<std::string>& lines, TDar dar) {
        SetLines(lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        control->Redraw();
    }
    TestView view;
    korvex::test::RecordingMessages boxes;
};

}  // namespace fuptest
