/*
 * Checks the plugin through Qt's plugin loader, first by its embedded metadata and then by
 * creating a control from its identifier. The second test goes from the loader to the factory,
 * from the factory to a widget, and from there uses the control through HostedControl and its Qt
 * properties.
 */
#include "dayglass/ControlFactory.h"
#include "dayglass/HostedControl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QWidget>
#include <QtTest>

// The library as a host meets it: found on disk, loaded at run time, never linked.
class tst_DayglassPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metadataNamesTheIdentifier();
    void createsTheControlByIdentifier_data();
    void createsTheControlByIdentifier();
};

void tst_DayglassPlugin::metadataNamesTheIdentifier()
{
    // metaData reads what is embedded in the file without loading the library, so a host can learn
    // the identifiers before running any of its code.
    QPluginLoader oLoader(QStringLiteral(DAYGLASS_PLUGIN_FILE));
    const QJsonObject oMeta = oLoader.metaData();

    QCOMPARE(oMeta.value(QStringLiteral("IID")).toString(), QStringLiteral(ControlFactory_iid));
    QCOMPARE(oMeta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("ProgIds")).toArray(),
             QJsonArray{QStringLiteral("Dayglass.DayglassControl")});
}

void tst_DayglassPlugin::createsTheControlByIdentifier_data()
{
    QTest::addColumn<QString>("sProgId");
    QTest::addColumn<bool>("bCreated");

    QTest::newRow("its identifier") << "Dayglass.DayglassControl" << true;
    QTest::newRow("another letter case") << "dayglass.dayglasscontrol" << true;
    // An identifier the factory doesn't know gives a null pointer; letter case, as in the row
    // above, makes no difference.
    QTest::newRow("unknown") << "Dayglass.Calendar" << false;
}

void tst_DayglassPlugin::createsTheControlByIdentifier()
{
    QFETCH(QString, sProgId);
    QFETCH(bool, bCreated);
    QPluginLoader oLoader(QStringLiteral(DAYGLASS_PLUGIN_FILE));
    auto* pFactory = qobject_cast<ControlFactory*>(oLoader.instance());
    // Null if the library failed to load or its root object doesn't offer the factory interface;
    // for a failed load, errorString gives the reason.
    QVERIFY2(pFactory, qPrintable(oLoader.errorString()));
    QCOMPARE(pFactory->ProgIds(), QStringList{QStringLiteral("Dayglass.DayglassControl")});
    // Declared after the loader and parent of the new control, so the control is deleted before
    // the loader goes out of scope.
    QWidget oParent;

    QWidget* pControl = pFactory->CreateControl(sProgId, &oParent);

    QCOMPARE(pControl != nullptr, bCreated);
    if (!pControl)
        return;
    QCOMPARE(pControl->parentWidget(), &oParent);
    QVERIFY(qobject_cast<HostedControl*>(pControl));
    // The user property is the one Qt's data mapping and item delegates use by default, so it has
    // to be Value.
    const QMetaProperty oUser = pControl->metaObject()->userProperty();
    QCOMPARE(QString::fromLatin1(oUser.name()), QStringLiteral("Value"));
    qobject_cast<HostedControl*>(pControl)->InitProperties();
    // setProperty returns true just for a declared property that takes the value; a misspelt name
    // would create a dynamic property and return false.
    QVERIFY(pControl->setProperty("Value", QStringLiteral("3/5/2001")));
    QCOMPARE(pControl->property("Value").toDate(), QDate(2001, 3, 5));
}

QTEST_MAIN(tst_DayglassPlugin)
#include "tst_dayglassplugin.moc"
