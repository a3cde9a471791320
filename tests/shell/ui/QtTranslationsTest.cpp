// Qt's own texts in the program's language: the standard buttons and the file dialog speak
// German after the start has loaded Qt's base translation, and English without one.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "app/QtTranslations.h"
#include "support/QtApp.h"

namespace {

TEST(QtTranslations, StandardButtonsSpeakTheProgramsLanguage) {
    korvex::test::TestApplication();
    struct Case {
        uint8_t language;
        bool loaded;
        const char* cancel;  // the standard Cancel button
    };
    const Case cases[] = {{1, true, "Abbrechen"}, {3, true, "Annuler"}, {4, true, "Cancelar"}, {2, false, "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        EXPECT_EQ(korvex::app::InstallQtTranslations(translator, c.language), c.loaded)
            << "Qt's translations (package qt6-translations-l10n) are missing";
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
    }
    // Gone with the translator: Qt's English again.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");
}

TEST(QtTranslations, TheFileDialogIsGerman) {
    korvex::test::TestApplication();
    QTranslator translator;
    ASSERT_TRUE(korvex::app::InstallQtTranslations(translator, 1));
    QFileDialog dlg(nullptr, QStringLiteral("Projekt laden"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    QStringList buttons;
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")) && buttons.contains(QString::fromUtf8("&Auswählen"))) << buttons.join(", ").toStdString();
}

// Dates in the windows speak the program's language: a system without a locale ("C") gets
// the language's, a user whose locale speaks it keeps his own region.
TEST(QtTranslations, DatesAndNumbersFollowTheProgramsLanguage) {
    const QDate day(2026, 12, 30);
    struct Case {
        uint8_t Language;
        QLocale System;
        const char* Date;  // the long date
        QChar Decimal;
    };
    const Case cases[] = {
        {1, QLocale::c(), "Mittwoch, 30. Dezember 2026", QLatin1Char(',')},
        {1, QLocale(QLocale::German, QLocale::Switzerland), "Mittwoch, 30. Dezember 2026", QLatin1Char('.')},
        {2, QLocale::c(), "Wednesday, December 30, 2026", QLatin1Char('.')},
        {1, QLocale(QLocale::English, QLocale::UnitedKingdom), "Mittwoch, 30. Dezember 2026", QLatin1Char(',')},
    };
    for (const Case& c : cases) {
        const QLocale l = korvex::app::UiLocale(c.Language, c.System);
        EXPECT_EQ(l.toString(day, QLocale::LongFormat).toStdString(), c.Date) << c.System.name().toStdString();
        EXPECT_EQ(l.decimalPoint(), QString(c.Decimal)) << c.System.name().toStdString();
    }
}

}  // namespace
