// Ini files: loaded and saved, then loaded and saved again. The second save must give the
// first save's bytes (the file does not change or grow with every save), and every value
// must read the same from both.

#include "FuzzSupport.h"

#include "core/platform/IniFile.h"
#include "core/platform/PlatformError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    using korvex::platform::IniFile;
    return Run([&] {
        IniFile first;
        try {
            first.LoadFromString(Text(data, size));
        } catch (const korvex::platform::PlatformError&) {
            return;
        }
        const std::string once = first.SaveToString();
        IniFile second;
        second.LoadFromString(once);
        SameBytes(once, second.SaveToString(), "an ini file changes with every save");
        if (second.ReadSections() != first.ReadSections()) Finding("the sections of an ini file change with a save");
        for (const std::string& section : first.ReadSections()) {
            if (second.ReadSection(section) != first.ReadSection(section))
                Finding("the keys of section [" + section + "] change with a save");
            for (const std::string& key : first.ReadSection(section))
                if (second.ReadString(section, key, "\x01") != first.ReadString(section, key, "\x01"))
                    Finding("the value of " + section + "/" + key + " changes with a save");
        }
    });
}
