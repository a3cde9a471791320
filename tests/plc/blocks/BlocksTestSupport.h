#pragma once
// Shared pieces of the declaration tests: every box recorded instead of shown, and small
// builders of declarations.

#include <gtest/gtest.h>

#include "core/MessageBoxes.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/PlcMessages.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvex::test {

class RecordedBoxes : public IMessageService {
public:
    RecordedBoxes() {
        SetMessageService(this);
        SetPlcErrorBoxHook([this](const std::string& t) { Texts.push_back(t); });
    }
    ~RecordedBoxes() override {
        SetPlcErrorBoxHook({});
        SetMessageService(nullptr);
    }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Texts.push_back(pack.RMessage);
        return mrOk;
    }
    std::optional<TScreenRect> MainFormRect() override { return std::nullopt; }
    TScreenPoint CursorPos() override { return {}; }
    bool Saw(const std::string& part) const {
        for (const auto& t : Texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Texts;
};

// One line "name : type" in a section, appended to the list.
inline TS7DL* AddDecl(TS7List& list, const std::string& name, TDeklaTyp section, const std::string& type) {
    return list.AddNewLine(name, section, type);
}

// A member appended to a STRUCT line, before its END_STRUCT.
inline TS7DL* AddMember(TS7DL& structLine, const std::string& name, const std::string& type) {
    auto m = std::make_unique<TS7DL>();
    m->FDeklaName = name;
    m->FDeklaTyp = structLine.FDeklaTyp;
    m->FOwnerDeklaB = structLine.StruDekluB.get();
    m->StrToPara(type, true);
    TS7DL* raw = m.get();
    structLine.StruDekluB->AddS7DlBeforeEndStruct(std::move(m));
    return raw;
}

// A fresh empty folder for the running test; its name carries the process and the test.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (prefix + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string Pos(const TS7DL& l) { return std::to_string(l.ByteNr) + "." + std::to_string(l.BitNr); }

}  // namespace korvex::test
