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

}  // namespace korvex::app
