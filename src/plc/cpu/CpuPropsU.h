#pragma once
// CPU properties of a project and the file "Props.Cpu" (83 bytes, little-endian, no
// header): clock memory, retentive ranges, display formats, editor options, watchdog,
// OB35 interval.

#include <cstdint>
#include <string>
#include <vector>

// Representation of new networks (ordinals as stored).
enum : uint8_t { kDarAWL = 0, kDarFUP = 1, kDarKOP = 2 };
// Answer of the rewiring question (ordinals as stored).
enum : uint8_t { kJnqQuest = 0, kJnqJa = 1, kJnqNein = 2 };

// What the properties dialog edits (the model half of its OK button).
struct TCpuPropsDialogValues {
    bool TaktAktiv = false;
    std::string TaktMerker;  // number fields as typed
    std::string RemMerker, RemZeiten, RemZaehler;
    std::string OB35Zeit;
    bool WatchDog = false;
};

class TCpuProps {
public:
    static constexpr int32_t kFileSize = 83;

    TCpuProps() { ClearUpCpuProps(); }

    void ClearUpCpuProps();
    // A missing file keeps the fields (the per-user defaults are read); a file that cannot be
    // read (not a regular file, too large, no permission) or is short or damaged raises and
    // changes nothing.
    void LoadFromFile(const std::string& aFileName);
    // The atomic save: an unchanged save leaves the file alone; a failure keeps the old file
    // and is shown with its reason.
    void SaveToFile(const std::string& aFileName);
    void SetTaktPointer();

    // The file image of the current fields (PropsVersion written as 40).
    std::vector<uint8_t> FileBytes() const;
    // Reads a file image into the fields; raises on a short image.
    void ReadBytes(const std::vector<uint8_t>& bytes);

    // The dialog's range test: "#110716_0840" with the field name and bounds.
    void CheckRanges() const;
    // The dialog's OB35 field: not a number or 0 gives 100, above 60000 gives 60000.
    static uint16_t OB35FromText(const std::string& text);

    // The dialog's current values, and its OK: takes the values, binds the clock memory,
    // checks the ranges (raising "#110716_0840 ..." with the values taken so far kept) and,
    // when the watchdog changed, warns that a restart is needed and saves at once. Any
    // exception disables the clock memory and is passed on.
    TCpuPropsDialogValues DialogValues() const;
    void ApplyDialog(const TCpuPropsDialogValues& v);

    static uint8_t DarFromText(const std::string& text);
    static const char* DarText(uint8_t dar);

    std::string FFileName;
    int32_t PropsVersion = 50;
    int32_t Dummy2 = 0, Dummy3 = 0, Dummy4 = 0;
    int32_t TaktMerker = 1;
    int32_t RemMerker = 0;
    int32_t RemZeiten = 0;
    int32_t RemZaehler = 0;
    uint8_t AccuDar = 0;      // TAccuDar ordinal, LastA = none
    uint8_t DefaultDar = kDarFUP;
    bool AWLPermanent = false;
    bool AutoSave = true;
    bool AutoCompile = true;
    bool Progress = true;
    bool WatchDog = false;
    uint8_t Umverdrahten = kJnqQuest;
    bool SymZeilenOhneFrageLoeschen = false;
    int32_t CPUfaktor = 1;
    uint16_t OB35Zeit_ms = 100;
    int16_t OB35Phase_ms = 0;
    int32_t Dummy13_20[8] = {};

private:
    void ReadRegistryDefaults();
};

// Program-wide values stored with the properties.
extern bool TaktMerkerAktiv;  // clock memory enabled
extern bool IecFlag;          // international operand letters
extern bool IecFlagInverse;
// Sets the flag, its inverse and the letter set that operand texts, keywords and register
// names are written and read in; the flag and the letter set never differ.
void SetIecFlag(bool iec);
