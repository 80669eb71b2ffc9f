// The program's texts in the user's language: a translation in the program folder is found by
// the locale's language, and without one the English source texts stay.
#include "app/ProgramTranslation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Installs translations for several locales and checks both the result of Install() and the text
// that comes out. One temporary program folder with a single German file serves all rows;
// initTestCase() fills it and cleanup() removes the translators after each row.
class tst_ProgramTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void textsOfTheLocale_data();
    void textsOfTheLocale();

private:
    QTemporaryDir m_Home;
};

void tst_ProgramTranslation::initTestCase()
{
    QVERIFY(m_Home.isValid());
    QVERIFY(QDir(m_Home.path()).mkpath(QStringLiteral("translations")));
    const QString sQm = QStringLiteral("planwright_de.qm");
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(m_Home.path()));
    // The target comes from ProgramTranslation::Folder(), so PLANWRIGHT_HOME must already be set
    // and the "translations" folder made.
    QVERIFY(QFile::copy(QDir(QStringLiteral(PLANWRIGHT_TRANSLATION_FIXTURES)).filePath(sQm),
                        QDir(ProgramTranslation::Folder()).filePath(sQm)));
}

void tst_ProgramTranslation::cleanup()
{
    // A translator removes itself from the application when it goes.
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

void tst_ProgramTranslation::cleanupTestCase()
{
    qunsetenv("PLANWRIGHT_HOME");
}

void tst_ProgramTranslation::textsOfTheLocale_data()
{
    QTest::addColumn<QString>("sLocale");
    QTest::addColumn<bool>("bFound");
    QTest::addColumn<QString>("sText");
    QTest::newRow("its language") << "de_DE" << true << "Datentabelle";
    // There is no file for Austria: planwright_de.qm is found by the language alone.
    QTest::newRow("another country") << "de_AT" << true << "Datentabelle";
    QTest::newRow("no file for it") << "fr_FR" << false << "Data grid";
    QTest::newRow("C") << "C" << false << "Data grid";
}

void tst_ProgramTranslation::textsOfTheLocale()
{
    QFETCH(QString, sLocale);
    QFETCH(bool, bFound);
    QFETCH(QString, sText);
    QCOMPARE(ProgramTranslation::Folder(), QDir(m_Home.path()).filePath(QStringLiteral("translations")));
    QCOMPARE(ProgramTranslation::Install(*qApp, QLocale(sLocale)), bFound);
    QCOMPARE(QCoreApplication::translate("DataGrid", "Data grid"), sText);
}

QTEST_MAIN(tst_ProgramTranslation)
#include "tst_programtranslation.moc"
