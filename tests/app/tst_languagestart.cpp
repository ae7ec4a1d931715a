/*
 * Starts the whole application and checks that the expected language shows in the preferences, in
 * Qt's locale and on the sign-in button. Both test functions go through verifyStartedIn(), which
 * calls start() itself, so whatever the start depends on, such as a stored language, must be set
 * before it. The application is created in main() and reaches the tests by reference.
 */
#include "app/application.h"
#include "base/appinfo.h"
#include "base/language.h"

#include <QLocale>
#include <QQuickItem>
#include <QTest>
#include <QWindow>

using zuv::application;

// The program's start under the system locale the run sets (LC_ALL): the
// interface comes up in the language the program ships for it.
class tst_languagestart : public QObject
{
    Q_OBJECT

public:
    explicit tst_languagestart(application& app) : m_app(app) {}

private Q_SLOTS:
    void systemLocaleChoosesTheLanguage();
    void storedChoiceWins();

private:
    // The selected language, Qt's locale and the sign-in button's text.
    void verifyStartedIn(const QString& languageName, const QString& locale, const QString& login);

    application& m_app;
};

void tst_languagestart::verifyStartedIn(const QString& languageName, const QString& locale, const QString& login)
{
    m_app.start();
    const zuv::preferencesFeature* preferences = m_app.modules()->preferences();
    QVERIFY(preferences->selectedLanguage());
    QCOMPARE(qobject_cast<zuv::language*>(preferences->selectedLanguage())->name(), languageName);
    // Five is the number of different languages in the table below; fr_FR adds none, as it falls
    // back to English.
    QCOMPARE(m_app.modules()->preferences()->languages()->count(), 5);
    QCOMPARE(QLocale().name(), locale);
    QVERIFY(m_app.rootWindow());
    QObject* button = nullptr;
    // Keeps processing events until the button exists or the time runs out.
    QTRY_VERIFY((button = m_app.rootWindow()->findChild<QObject*>("loginButton")));
    QCOMPARE(button->property("text").toString(), login);
}

void tst_languagestart::systemLocaleChoosesTheLanguage()
{
    struct expected
    {
        const char* language;
        const char* locale;
        const char* login;
    };
    const QHash<QString, expected> bySystemLocale{
        {"sv_SE", {"Swedish", "sv_SE", "Logga in"}}, {"nb_NO", {"Norwegian", "nb_NO", "Logg inn"}},
        {"de_DE", {"German", "de_DE", "Anmelden"}},  {"pl_PL", {"Polish", "pl_PL", "Zaloguj"}},
        {"en_US", {"English", "en_US", "Login"}},    {"fr_FR", {"English", "en_US", "Login"}},
    };
    const QString system = QLocale::system().name();
    // Looking up a missing key would give an empty row instead of an error, so an unknown locale
    // has to stop here.
    if (!bySystemLocale.contains(system))
        QFAIL(qPrintable("no expectation for the system locale " + system + " (run through ctest)"));
    const expected& row = bySystemLocale[system];
    verifyStartedIn(row.language, row.locale, row.login);
}

void tst_languagestart::storedChoiceWins()
{
    // With a Swedish system locale, German can only come from the stored choice.
    QCOMPARE(QLocale::system().name(), QString("sv_SE"));
    m_app.settings()->setLastSelectedLanguage("German");
    verifyStartedIn("German", "de_DE", "Anmelden");
}

int main(int argc, char** argv)
{
    // Declared before the test, which keeps a reference to it.
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_languagestart test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languagestart.moc"
