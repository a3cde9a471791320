#pragma once
// The letter set of operands and STL keywords: German (E, A, Z, SPA ...) by default,
// international (I, Q, C, JU ...) when the user's "Options"/"IEC" setting is true.
// Text functions read it at each call; scanners accept both sets.

namespace korvex {

bool IecLetters() noexcept;
void SetIecLetters(bool iec) noexcept;

// The user's "Options"/"IEC" setting: read into the flag at start, written when the user
// changes it.
void LoadIecLetters();
void StoreIecLetters(bool iec);

// Sets the letter set for a scope and restores the old one (tests, exporters).
class TLetterSetScope {
public:
    explicit TLetterSetScope(bool iec) noexcept : FOld(IecLetters()) { SetIecLetters(iec); }
    ~TLetterSetScope() { SetIecLetters(FOld); }
    TLetterSetScope(const TLetterSetScope&) = delete;
    TLetterSetScope& operator=(const TLetterSetScope&) = delete;

private:
    bool FOld;
};

}  // namespace korvex
