// The task editor's creation date under a US locale, whose short date has two-digit years:
// it shows in that form and goes back to the database as the date it was, on every save.
#include "data/RecSource.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsTask.h"
#include "tasks/frmTask.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <clocale>

class tst_TaskCreated : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usLocaleIsInForce();
    void createdSurvivesSaves_data();
    void createdSurvivesSaves();

private:
    PinnedClock m_Clock{QDateTime(QDate(2030, 1, 20), QTime(9, 0))};
};

void tst_TaskCreated::usLocaleIsInForce()
{
    // Without it the two-digit years below would prove nothing.
    QCOMPARE(QLocale::system().toString(QDate(2030, 1, 15), QLocale::ShortFormat), QStringLiteral("1/15/30"));
}

void tst_TaskCreated::createdSurvivesSaves_data()
{
    QTest::addColumn<QDate>("created");
    QTest::addColumn<QString>("shown");
    QTest::newRow("15 Jan 2030") << QDate(2030, 1, 15) << "1/15/30";
    QTest::newRow("31 Dec 2099") << QDate(2099, 12, 31) << "12/31/99";
    QTest::newRow("31 Dec 1999") << QDate(1999, 12, 31) << "12/31/99";
    QTest::newRow("1 Jun 1929") << QDate(1929, 6, 1) << "6/1/29";
}

void tst_TaskCreated::createdSurvivesSaves()
{
    QFETCH(QDate, created);
    QFETCH(QString, shown);
    TestDatabase oDb;
    oDb.Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Bo Chan', 1)"));
    oDb.Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Created) "
                            "VALUES ('Apollo', 'Bo Chan', 'Write the manual', 'Pending', ?)"),
             {created});
    const long lID = long(oDb.Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());

    auto pService = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(pService->Init(oDb.DsnPath(), sMsg), qPrintable(sMsg));
    clsPickList oPick;
    oPick.Init(*pService);
    clsDataProvider oProvider;
    oProvider.Init(*pService, rsProjectTasks, QString());
    MsgBoxRecorder oBoxes;
    clsTask oTask;
    for (int iSave = 1; iSave <= 2; ++iSave) {
        oProvider.FindRecord(QStringLiteral("ID =%1").arg(lID));
        frmTask fTask;
        oTask.InitTaskForm(fTask, oPick, *pService);
        oTask.LoadTaskForm(fTask, oProvider);
        fTask.SetMode(1);
        QCOMPARE(fTask.lblCreated()->text(), shown);
        QCOMPARE(fTask.Created(), QVariant(created));
        fTask.SetDescription(QStringLiteral("Write the manual, save %1").arg(iSave));
        oTask.SaveTask(oProvider, fTask, nullptr);
        QCOMPARE(oBoxes.Texts(), QStringList());
        QCOMPARE(oDb.TaskField(lID, QStringLiteral("Description")).toString(),
                 QStringLiteral("Write the manual, save %1").arg(iSave));
        QCOMPARE(oDb.TaskField(lID, QStringLiteral("Created")).toDate(), created);
    }
}

int main(int argc, char** argv)
{
    // A month-first locale with two-digit years in its short date.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    QApplication app(argc, argv);
    // The C library may lack the US locale; Qt takes its locale from the environment.
    std::setlocale(LC_ALL, "C.UTF-8");
    if (const int iSkip = TestDatabase::CheckEngine())
        return iSkip;
    tst_TaskCreated tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_taskcreated.moc"
