/*
 * Turns the program's language number into a Qt locale, which picks both the translation to
 * install and the date and number format.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace korvex::app {

QLocale LocaleOfUiLanguage(uint8_t language) {
    switch (language) {
        case 2: return QLocale(QLocale::English, QLocale::UnitedStates);
        case 3: return QLocale(QLocale::French, QLocale::France);
        case 4: return QLocale(QLocale::Spanish, QLocale::Spain);
        default: return QLocale(QLocale::German, QLocale::Germany);
    }
}

bool InstallQtTranslations(QTranslator& translator, uint8_t language) {
    const QLocale locale = LocaleOfUiLanguage(language);
    if (locale.language() == QLocale::English) return false;
    // For German the search also falls back to the shorter name qtbase_de.
    if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Qt keeps only the pointer, so the caller's translator must outlive its use.
    return QCoreApplication::installTranslator(&translator);
}

QLocale UiLocale(uint8_t language, const QLocale& system) {
    const QLocale own = LocaleOfUiLanguage(language);
    // Only the language counts: with 2, en_GB stays, but fr_FR gives en_US.
    return system.language() == own.language() ? system : own;
}

}  // namespace korvex::app
