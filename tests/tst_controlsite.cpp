// Hosting a control by programmatic identifier: the registry loads the control libraries of
// the program folder; a site keeps the instance's stored properties and answers its host calls.
#include "app/common/AppError.h"
#include "app/common/ControlRegistry.h"
#include "app/common/ControlSite.h"

#include <QApplication>
#include <QDate>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

const QString kProgId = QStringLiteral("Dayglass.DayglassControl");

// Runs a step and gives the number of the AppError it throws, or 0 if it throws nothing. The
// description is written only on failure, so the caller's string stays as it was after a success.
// Other exceptions pass through.
long ErrorOf(const std::function<void()>& fnStep, QString* pDescription = nullptr)
{
    try {
        fnStep();
    } catch (const AppError& e) {
        if (pDescription)
            *pDescription = e.Description();
        return e.Number();
    }
    return 0;
}

}

// The tests build a ControlSite on the window with a real control from the program folder, so the
// control libraries must be there when they run.
class tst_ControlSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unknownIdentifierNamesIdAndFolder_data();
    void unknownIdentifierNamesIdAndFolder();
    void createsByIdentifierIgnoringCase();
    void valueGoesThroughTheBoundProperty();
    void defaultInstanceStoresOnlyItsSize();
    void storedPropertiesComeBackThroughTheSetters();
    void lockedHostRefusesValueChanges();
    void hostHearsValueChanges();
    void dataFieldLivesWithTheHost();

private:
    // Declared before the window on purpose of order: members are destroyed in reverse, so the
    // window and any controls still on it go while the registry exists.
    ControlRegistry m_Registry;
    QWidget m_Window;
};

void tst_ControlSite::unknownIdentifierNamesIdAndFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("progId");
    QTest::newRow("unknown identifier") << ControlRegistry::DefaultFolder() << "Nowhere.NoControl";
    // A known identifier fails too when the folder holds nothing to load, and the message then has
    // to name that folder.
    QTest::newRow("folder without libraries") << QDir::tempPath() + "/no-such-plugin-folder" << kProgId;
}

void tst_ControlSite::unknownIdentifierNamesIdAndFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, progId);
    // A registry of its own, because the folder changes from row to row and the shared one looks
    // in the default folder.
    ControlRegistry oRegistry(folder);
    QString sDescription;
    // Both causes give the same number, so the description has to carry what tells them apart: the
    // identifier and the folder.
    QCOMPARE(ErrorOf([&] { oRegistry.CreateControl(progId, &m_Window); }, &sDescription), 429L);
    QVERIFY2(sDescription.contains(progId), qPrintable(sDescription));
    QVERIFY2(sDescription.contains(folder), qPrintable(sDescription));
}

void tst_ControlSite::createsByIdentifierIgnoringCase()
{
    ControlSite oSite(m_Registry, QStringLiteral("dayglass.DAYGLASSCONTROL"), &m_Window);
    QVERIFY(oSite.Control());
    QCOMPARE(oSite.Control()->parentWidget(), &m_Window);
    QVERIFY(!oSite.Control()->accessibleName().isEmpty());
}

void tst_ControlSite::valueGoesThroughTheBoundProperty()
{
    ControlSite oSite(m_Registry, kProgId, &m_Window);
    // Set as text and read back as a date, month first: 3/5/2001 is 5 March.
    oSite.SetValue(QStringLiteral("3/5/2001"));
    QCOMPARE(oSite.Value().toDate(), QDate(2001, 3, 5));
}

void tst_ControlSite::defaultInstanceStoresOnlyItsSize()
{
    ControlSite oSite(m_Registry, kProgId, &m_Window);
    oSite.SetValue(QStringLiteral("12/22/2026")); // the value is never stored
    const ControlSite::StoredProperties vStored = oSite.Save();
    // Only the size is stored. Properties at their defaults are left out, and so is the value set
    // above.
    QCOMPARE(vStored.size(), 2);
    QCOMPARE(vStored.at(0).first, QStringLiteral("_ExtentX"));
    QCOMPARE(vStored.at(1).first, QStringLiteral("_ExtentY"));
    QVERIFY(vStored.at(0).second.toInt() > 0);

    // The saved list goes straight into a new site. Saving that one must give the same list, so a
    // round trip through storage changes nothing.
    ControlSite oRestored(m_Registry, kProgId, &m_Window, vStored);
    QCOMPARE(oRestored.Control()->size(), oSite.Control()->size());
    QCOMPARE(oRestored.Save(), vStored);
    // No value may show up as an invalid variant or as an empty one; both count.
    QVERIFY(!oRestored.Value().isValid() || oRestored.Value().toString().isEmpty());
}

void tst_ControlSite::storedPropertiesComeBackThroughTheSetters()
{
    const ControlSite::StoredProperties vStored{{"_ExtentX", 1400}, {"_ExtentY", 300}, {"UseMask", true},
                                                {"MaxYear", 2500}, {"MinYear", 1700}};
    // Stored values pass through the control's setters, which limit them: a MaxYear of 2500
    // becomes 2200 and a MinYear of 1700 becomes 1754, as checked below.
    ControlSite oSite(m_Registry, kProgId, &m_Window, vStored);
    QCOMPARE(oSite.Control()->property("UseMask").toBool(), true);
    QCOMPARE(oSite.Control()->property("MaxYear").toInt(), 2200);
    QCOMPARE(oSite.Control()->property("MinYear").toInt(), 1754);
    const ControlSite::StoredProperties vAgain = oSite.Save();
    QCOMPARE(vAgain.size(), 3); // the size and UseMask; the limited years are at their defaults
    QCOMPARE(vAgain.at(2).first, QStringLiteral("UseMask"));
}

void tst_ControlSite::lockedHostRefusesValueChanges()
{
    ControlSite oSite(m_Registry, kProgId, &m_Window);
    oSite.SetValue(QStringLiteral("01/02/2003"));
    // Locked only after the first value is in. The second is then dropped without an error and the
    // first one stays.
    oSite.SetLocked(true);
    oSite.SetValue(QStringLiteral("04/05/2006"));
    QCOMPARE(oSite.Value().toDate(), QDate(2003, 1, 2));
}

void tst_ControlSite::hostHearsValueChanges()
{
    ControlSite oSite(m_Registry, kProgId, &m_Window);
    // Connected before the value is set, as a spy records only what is emitted after it was made.
    QSignalSpy oNotices(&oSite, &ControlSite::ControlPropertyChanged);
    oSite.SetValue(QStringLiteral("01/02/2003"));
    // One change may bring several notices. It is enough that one of them, found by its first
    // argument, names Value.
    QVERIFY(oNotices.count() >= 1);
    QVERIFY(std::any_of(oNotices.begin(), oNotices.end(),
                        [](const QList<QVariant>& v) { return v.at(0).toString() == QLatin1String("Value"); }));
}

void tst_ControlSite::dataFieldLivesWithTheHost()
{
    ControlSite oSite(m_Registry, kProgId, &m_Window);
    // Tried in both directions: set on the control and read from the site, then the other way
    // round. A copy kept on one side alone would fail one of them.
    oSite.Control()->setProperty("DataField", QStringLiteral("Start"));
    QCOMPARE(oSite.DataField(), QStringLiteral("Start"));
    oSite.SetDataField(QStringLiteral("Complete"));
    QCOMPARE(oSite.Control()->property("DataField").toString(), QStringLiteral("Complete"));
}

// The controls are widgets, so a full QApplication is needed.
QTEST_MAIN(tst_ControlSite)
#include "tst_controlsite.moc"
