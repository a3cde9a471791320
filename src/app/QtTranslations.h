#pragma once
// Qt's own texts (standard buttons, file dialogs, message boxes) in the language of the
// program's texts, from the Qt base translations of the system.

#include <QTranslator>
#include <cstdint>

namespace korvex::app {

// The locale of a user-interface language (1 German, 2 English, 3 French, 4 Spanish; any
// other value German, the program's own).
QLocale LocaleOfUiLanguage(uint8_t language);

// Loads "qtbase" for the language from Qt's translations folder into `translator` and
// installs it in the application; false when the system has no such translation (Qt then
// speaks English) or the language is English.
bool InstallQtTranslations(QTranslator& translator, uint8_t language);

// The locale of dates and numbers (month names, decimal separators) in the windows: the
// user's own when it speaks the program's language (a de_AT or de_CH user keeps his), else
// the language's locale, so that a German program on a system without a locale set ("C")
// writes "30. Dezember 2026", not "December 30, 2026".
QLocale UiLocale(uint8_t language, const QLocale& system);

}  // namespace korvex::app
