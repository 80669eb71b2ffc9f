// The task editor over a real database: how a window opens, the status rules, the checks,
// saving new and existing tasks, fields that cannot be stored, saves that fail, and the
// report buttons.
#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsTask.h"
#include "tasks/frmTask.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/SaveFault.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

// Today's date as the text the date fields give back. The tests compare Start with
// QVariant(Today()), so the check covers the month-first form with four-digit years as well as the
// day.
QString Today()
{
    return ProgramClock::Today().toString(QStringLiteral("MM/dd/yyyy"));
}

// "" stands for no date, "today" for today's date.
QVariant DateOf(const QString& sDate)
{
    // The data rows write "" for an empty date. It has to become the null value here, because an
    // empty date field gives back null rather than an empty string.
    if (sDate.isEmpty())
        return NullValue();
    return sDate == QLatin1String("today") ? Today() : sDate;
}

// Brings a null date and a date text to one comparable form: null becomes "", text stays as it is.
// Both sides of a comparison go through it. A value that came back as a QDate would turn into ISO
// text such as 2026-03-02 and fail against 03/02/2026.
QString ShownDate(const QVariant& vDate)
{
    return IsNull(vDate) ? QString() : vDate.toString();
}

// Reads a date column whichever way the database driver hands it over. A date value is taken
// directly. Anything else is read as ISO text cut to ten characters, so "2026-05-20 00:00:00"
// becomes 20 May 2026. Null or invalid gives a null QDate, which equals no real date.
QDate StoredDate(const QVariant& vValue)
{
    if (IsNull(vValue) || !vValue.isValid())
        return {};
    return vValue.typeId() == QMetaType::QDate ? vValue.toDate() : QDate::fromString(vValue.toString().left(10), Qt::ISODate);
}

}

// Qt Test calls init and cleanup around each test function and around each data row, so no test
// sees rows left by another. The tests drive a real form by clicks and keys. The form's Save
// signal leads through m_Task and m_Provider into the database, and the results are then read back
// with plain SQL through m_Db rather than through the provider.
class tst_TaskEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newTaskOpensReady();
    void storedTaskOpensByItsRules_data();
    void storedTaskOpensByItsRules();
    void unknownTextsKeepEarlierSelection();
    void layoutAndCaptions();
    void statusRules_data();
    void statusRules();
    void typedStartAfterPendingIsSaved();
    void checksInOrder_data();
    void checksInOrder();
    void saveAndCloseEndsTheModalCall();
    void enterInDescriptionSavesAndCloses();
    void closingSavesNothing_data();
    void closingSavesNothing();
    void saveTwiceOnNewTaskGivesOneTask();
    void handTypedScopeIsSavedAsTyped();
    void descriptionTakes255Characters();
    void notesFormattingSurvivesSaveAndReload();
    void valueThatDoesNotFitSkipsOnlyThatField();
    void savingTaskDeletedMeanwhileChangesNothing();
    void failedFirstSaveKeepsTheTaskNew();
    void failedSaveAndCloseKeepsTheWindow_data();
    void failedSaveAndCloseKeepsTheWindow();
    void reportButtonsSaveThenReport_data();
    void reportButtonsSaveThenReport();

private:
    std::unique_ptr<frmTask> NewForm();
    std::unique_ptr<frmTask> OpenNew();
    std::unique_ptr<frmTask> OpenStored(long lID);
    void WireSave(frmTask& fTask);
    // The creation date has a default that is far from the pinned day's role: tests that load a
    // stored task expect exactly 15 January 2026 back, which tells a kept date from a refilled
    // one.
    long AddTask(const QString& sDescription, const QString& sStatus, const QVariant& vStart, const QVariant& vComplete,
                 const QVariant& vCreated = QDate(2026, 1, 15));
    int TaskCount() const { return m_Db->Count(QStringLiteral("Tasks")); }
    QVariant Field(long lID, const QString& sField) const { return m_Db->TaskField(lID, sField); }

    // Belongs to the test object rather than to init, so the clock stays pinned through all the
    // tests and "today" cannot change between filling a form and checking it.
    PinnedClock m_Clock;
    // Held by pointers so that init can build a new set for each run and cleanup can take it down
    // in a chosen order.
    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    std::shared_ptr<clsPickList> m_Pick;
    std::unique_ptr<clsDataProvider> m_Provider;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    // One object serves all forms of all tests and is not rebuilt by init, so nothing may rely on
    // it being fresh.
    clsTask m_Task;
    // IDs of the two tasks that init stores. They are read back from the database, not assumed,
    // and are set anew for each run.
    long m_lManual = 0;
    long m_lPending = 0;
};

// The order matters: the rows go in first, then the service opens the database, and the pick list
// and provider are initialised from the service. Rows added later are not in the provider's list
// until it is requeried.
void tst_TaskEditor::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Ellen Marsh', 0), ('Bo Chan', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal'), (3, 'Low')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Email'), (2, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Zephyr')"));
    // Zephyr goes in before Apollo on purpose for the tests: a new task is expected to start on
    // Apollo, which holds only if the project list is not in order of insertion.
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    // The two tasks differ where the status rules look. This one is Active with both dates; the
    // next is Pending with a start and no completion date.
    m_lManual = AddTask(QStringLiteral("Write the manual"), QStringLiteral("Active"), QDate(2026, 3, 2), QDate(2026, 4, 30));
    m_lPending = AddTask(QStringLiteral("Plan the release"), QStringLiteral("Pending"), QDate(2026, 3, 9), NullValue());

    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    // A failed check returns from init at once, leaving the later pointers null. Resetting a null
    // pointer does nothing, so cleanup needs no test for that.
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Pick = std::make_shared<clsPickList>();
    m_Pick->Init(*m_Service);
    m_Provider = std::make_unique<clsDataProvider>();
    m_Provider->Init(*m_Service, rsProjectTasks, QString());
    m_Provider->MoveFirst();
    // Collects the message boxes so that a test can count them and read their text, icon and
    // buttons. A new recorder for each run means the counts start at zero.
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

// Takes things down in the reverse of the order in init: the provider and pick list before the
// service they were initialised from, and the service before the database it opened. The forms are
// locals of the tests and are already gone.
void tst_TaskEditor::cleanup()
{
    m_Boxes.reset();
    m_Provider.reset();
    m_Pick.reset();
    m_Service.reset();
    m_Db.reset();
}

// Writes the row straight to the database, past the provider, which must be requeried before it
// can find the row. Project, assignee, scope, priority and source are fixed, and the tests on
// loading expect just those values.
long tst_TaskEditor::AddTask(const QString& sDescription, const QString& sStatus, const QVariant& vStart,
                             const QVariant& vComplete, const QVariant& vCreated)
{
    // The placeholders follow the column list, not the parameter list: status is the second
    // parameter but is bound fourth, after the two dates. A new column needs its value at the
    // matching place.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Scope, Start, Complete, Status, "
                              "Priority, Source, Created) VALUES ('Apollo', 'Bo Chan', ?, 'Alpha Test DB', ?, ?, ?, "
                              "'Normal', 'Meeting', ?)"),
               {sDescription, vStart, vComplete, sStatus, vCreated});
    // The highest ID is taken as the new row's. That holds because IDs rise and nothing else
    // inserts between the two statements.
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());
}

// The form gets its lists here, before any caller selects or loads a value. Choosing a project, or
// loading a stored text, needs the entries to be there already.
std::unique_ptr<frmTask> tst_TaskEditor::NewForm()
{
    auto pForm = std::make_unique<frmTask>();
    m_Task.InitTaskForm(*pForm, *m_Pick, *m_Service);
    return pForm;
}

// As the task lists open an editor for a new task.
std::unique_ptr<frmTask> tst_TaskEditor::OpenNew()
{
    auto pForm = NewForm();
    // The creation date is set as a QDate, unlike Start and Complete, which travel as text. The
    // check on a new task compares it with a QDate too.
    pForm->SetCreated(m_Clock.Today());
    ListControl(pForm->cboProject()).SetCurrentIndex(0);
    // Mode 0 marks a task that is not stored yet. It gives the title "New Task" and makes choosing
    // Active set the start to today; a successful save moves the form to mode 1.
    pForm->SetMode(0);
    WireSave(*pForm);
    return pForm;
}

// As the task lists open an editor on the provider's current row.
std::unique_ptr<frmTask> tst_TaskEditor::OpenStored(long lID)
{
    // Puts the provider on the wanted row, which LoadTaskForm then reads. The ID must be in the
    // rows the provider already holds, so a task added after init needs a Requery first.
    m_Provider->FindRecord(QStringLiteral("ID =%1").arg(lID));
    auto pForm = NewForm();
    m_Task.LoadTaskForm(*pForm, *m_Provider);
    // Mode 1 means a stored task. It is set after loading, and from then on choosing Active leaves
    // the start alone.
    pForm->SetMode(1);
    WireSave(*pForm);
    return pForm;
}

// Connects the form's Save signal to the code that stores it. The call is direct, so the row is
// written, or the failure reported, before the signal returns to the form. The form is also the
// context object, so the connection ends with it and the captured reference cannot outlive it.
// Slots a test adds later run after this one.
void tst_TaskEditor::WireSave(frmTask& fTask)
{
    connect(&fTask, &frmTask::Save, &fTask, [this, &fTask] { m_Task.SaveTask(*m_Provider, fTask, nullptr); });
}

// Checks the state a user meets before touching anything. Apart from the project and creation
// date, which OpenNew sets, the values come from the form and its lists.
void tst_TaskEditor::newTaskOpensReady()
{
    auto pForm = OpenNew();
    QCOMPARE(pForm->windowTitle(), QStringLiteral("New Task"));
    QCOMPARE(pForm->Status(), QStringLiteral("Active"));
    QCOMPARE(pForm->Start(), QVariant(Today()));
    QVERIFY(IsNull(pForm->Complete()));
    QCOMPARE(pForm->Created(), QVariant(m_Clock.Today()));
    QCOMPARE(pForm->Project(), QStringLiteral("Apollo"));
    // Nobody chose an assignee, priority or source: Ellen Marsh, High and Email are the first rows
    // init put into their tables.
    QCOMPARE(pForm->Assigned(), QStringLiteral("Ellen Marsh"));
    QCOMPARE(pForm->Priority(), QStringLiteral("High"));
    QCOMPARE(pForm->Source(), QStringLiteral("Email"));
    QCOMPARE(pForm->Scope(), QString());
    QCOMPARE(pForm->Description(), QString());
    // Zero stands for a task with no row yet. It has to stay zero until a save succeeds, as the
    // test of a failed first save also checks.
    QCOMPARE(pForm->ID(), 0L);
    QVERIFY(pForm->optExpType(1)->isChecked());
}

// The start and complete columns are what the database holds; shownStart and shownComplete are
// what the form must show after loading. "today" and "" are read by DateOf.
void tst_TaskEditor::storedTaskOpensByItsRules_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("complete");
    QTest::addColumn<QString>("shownStart");
    QTest::addColumn<QString>("shownComplete");
    const QVariant vNull = NullValue();
    QTest::newRow("active keeps its start") << "Active" << QVariant(QDate(2026, 3, 2)) << QVariant(QDate(2026, 4, 30))
                                            << "03/02/2026" << "04/30/2026";
    // Loading fills an empty start for an Active task, whereas choosing Active on a stored task
    // does not. The rows of statusRules_data hold the other half of that difference.
    QTest::newRow("active without start shows today") << "Active" << vNull << vNull << "today" << "";
    // Pending drops only the start: 03/02/2026 goes, 04/30/2026 stays. Suspense, in the next row,
    // drops both.
    QTest::newRow("pending opens without start") << "Pending" << QVariant(QDate(2026, 3, 2)) << QVariant(QDate(2026, 4, 30))
                                                 << "" << "04/30/2026";
    QTest::newRow("suspense opens without dates") << "Suspense" << QVariant(QDate(2026, 3, 2))
                                                  << QVariant(QDate(2026, 4, 30)) << "" << "";
    QTest::newRow("terminated keeps its complete") << "Terminated" << QVariant(QDate(2026, 3, 2))
                                                   << QVariant(QDate(2026, 4, 30)) << "03/02/2026" << "04/30/2026";
    QTest::newRow("terminated without complete shows today") << "Terminated" << QVariant(QDate(2026, 3, 2)) << vNull
                                                             << "03/02/2026" << "today";
}

void tst_TaskEditor::storedTaskOpensByItsRules()
{
    QFETCH(QString, status);
    QFETCH(QVariant, start);
    QFETCH(QVariant, complete);
    QFETCH(QString, shownStart);
    QFETCH(QString, shownComplete);
    const long lID = AddTask(QStringLiteral("Stored"), status, start, complete);
    // The provider took its rows in init, before this task was added. Without the requery
    // FindRecord would have no such row to stop at.
    m_Provider->Requery();
    auto pForm = OpenStored(lID);
    QCOMPARE(pForm->windowTitle(), QStringLiteral("Edit Task"));
    QCOMPARE(pForm->ID(), lID);
    QCOMPARE(pForm->Status(), status);
    // Both sides are brought to text. For "today" DateOf gives the pinned date and for "" null,
    // which ShownDate turns back into "".
    QCOMPARE(ShownDate(pForm->Start()), ShownDate(DateOf(shownStart)));
    QCOMPARE(ShownDate(pForm->Complete()), ShownDate(DateOf(shownComplete)));
    QCOMPARE(pForm->Created(), QVariant(QDate(2026, 1, 15)));
    QCOMPARE(pForm->Assigned(), QStringLiteral("Bo Chan"));
    QCOMPARE(pForm->Priority(), QStringLiteral("Normal"));
    QCOMPARE(pForm->Source(), QStringLiteral("Meeting"));
    QCOMPARE(pForm->Scope(), QStringLiteral("Alpha Test DB"));
}

// The row is changed by SQL so that it holds texts the lists do not offer, and nulls. Project
// behaves differently from the rest: it ends with no selection, while the assignee and priority
// stay on their first entries.
void tst_TaskEditor::unknownTextsKeepEarlierSelection()
{
    // Texts that are not among the entries keep the earlier selection; no project at all.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Project = 'Gone', Assigned = 'Nobody', Priority = NULL, Created = NULL, "
                              "Scope = NULL WHERE ID = ?"),
               {qlonglong(m_lManual)});
    // Makes the provider read the changed row; it would otherwise still hold the values from init.
    m_Provider->Requery();
    auto pForm = OpenStored(m_lManual);
    QCOMPARE(pForm->Project(), QString());
    // An index of -1 is a combo box with nothing selected, which is the state the check for a
    // project refuses.
    QCOMPARE(pForm->cboProject()->currentIndex(), -1);
    QCOMPARE(pForm->Assigned(), QStringLiteral("Ellen Marsh"));
    QCOMPARE(pForm->Priority(), QStringLiteral("High"));
    // A null creation date shows as the pinned day instead of staying empty.
    QCOMPARE(pForm->Created(), QVariant(m_Clock.Today()));
    QCOMPARE(pForm->Scope(), QString());
}

// The form is built without InitTaskForm, so what is checked here is what the form sets up by
// itself, including its two scope entries.
void tst_TaskEditor::layoutAndCaptions()
{
    frmTask fTask;
    QCOMPARE(fTask.windowTitle(), QStringLiteral("Task"));
    QVERIFY(fTask.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(!fTask.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!fTask.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The order is the index order of cmdAction that the other tests click by: 0 saves, 1 saves
    // and closes, 2 closes, 3 exports, 4 prints. The doubled ampersand is how Qt writes a plain
    // one in a button text, and text() returns it doubled.
    const QStringList vButtons{"Save", "Save && Close", "Close", "Export", "Print"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fTask.cmdAction(i)->text(), vButtons.at(i));
    // The default button of a dialog is the one Return presses when the focused control does not
    // use the key itself.
    QVERIFY(fTask.cmdAction(1)->isDefault());
    QCOMPARE(fTask.cmdAction(3)->parentWidget(), fTask.fraReport());
    QCOMPARE(fTask.fraReport()->title(), QStringLiteral("Report"));
    QCOMPARE(fTask.optExpType(0)->text(), QStringLiteral("Word"));
    QCOMPARE(fTask.optExpType(2)->text(), QStringLiteral("PDF"));
    QCOMPARE(fTask.cboScope()->itemText(0), QStringLiteral("Alpha Test DB"));
    QCOMPARE(fTask.cboScope()->itemText(1), QStringLiteral("Beta Test DB"));
    QVERIFY(fTask.cboScope()->isEditable());
    QVERIFY(!fTask.cboProject()->isEditable());
    QCOMPARE(fTask.datStart()->accessibleName(), QStringLiteral("Start"));
    QCOMPARE(fTask.cboResource()->accessibleName(), QStringLiteral("Assigned"));
    QCOMPARE(fTask.cboScope()->accessibleName(), QStringLiteral("Scope Reference"));
    QCOMPARE(fTask.txtNotes()->accessibleName(), QStringLiteral("Details"));
    for (QWidget* pControl : fTask.findChildren<QWidget*>()) {
        // Looks just at direct children of the window and of the report frame. findChildren also
        // returns the inner parts of compound controls, such as the entry inside a date field,
        // which need no name of their own here.
        if (pControl->parentWidget() == &fTask || pControl->parentWidget() == fTask.fraReport())
            QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(pControl->objectName()));
    }
    const QStringList vLabels{"Description", "Created on:", "Project", "Assigned", "Source", "Status",
                              "Start", "Complete", "Priority", "Scope Reference", "Details"};
    QStringList vShown;
    // The creation date is left out because its text is a value, not a caption. The check that
    // follows asks that each expected caption is present and does not mind further labels.
    for (QLabel* pLabel : fTask.findChildren<QLabel*>())
        if (pLabel != fTask.lblCreated())
            vShown << pLabel->text();
    for (const QString& sLabel : vLabels)
        QVERIFY2(vShown.contains(sLabel), qPrintable(sLabel));
    // The creation date sits at the top right, over the description.
    fTask.show();
    // The positions are read after show(), since the layout has not placed the controls before
    // that.
    QVERIFY(fTask.lblCreated()->geometry().bottom() < fTask.txtDescription()->geometry().top());
    // Right edges may differ by two pixels, which leaves room for frame and margin differences
    // between a label and a text box.
    QVERIFY(fTask.lblCreated()->geometry().right() >= fTask.txtDescription()->geometry().right() - 2);
    // Two rows of four fields, the notes below them.
    QCOMPARE(fTask.cboProject()->y(), fTask.cboStatus()->y());
    QCOMPARE(fTask.cboPriority()->y(), fTask.cboScope()->y());
    QVERIFY(fTask.datStart()->y() > fTask.cboProject()->y());
    QVERIFY(fTask.txtNotes()->y() > fTask.datStart()->y());
    QVERIFY(fTask.fraReport()->x() > fTask.txtNotes()->geometry().right());
}

// Each row gives the dates before a status is chosen and the dates after it. The mode counts: the
// same start of 03/02/2026 becomes today in mode 0 and stays in mode 1 when Active is chosen.
void tst_TaskEditor::statusRules_data()
{
    QTest::addColumn<long>("mode");
    QTest::addColumn<QString>("startBefore");
    QTest::addColumn<QString>("completeBefore");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("startAfter");
    QTest::addColumn<QString>("completeAfter");
    QTest::newRow("active on a new task starts today") << 0L << "03/02/2026" << "" << "Active" << "today" << "";
    QTest::newRow("active on a stored task keeps start") << 1L << "03/02/2026" << "" << "Active" << "03/02/2026" << "";
    // An empty start on a stored task stays empty when Active is chosen, so the rule for new tasks
    // must not be widened to "fill if empty".
    QTest::newRow("active on a stored task without start") << 1L << "" << "" << "Active" << "" << "";
    QTest::newRow("pending empties start") << 1L << "03/02/2026" << "04/30/2026" << "Pending" << "" << "04/30/2026";
    QTest::newRow("suspense empties both") << 0L << "03/02/2026" << "04/30/2026" << "Suspense" << "" << "";
    QTest::newRow("terminated keeps complete")
        << 1L << "03/02/2026" << "04/30/2026" << "Terminated" << "03/02/2026" << "04/30/2026";
    // Terminated fills in today only when the completion date is empty; the row before it shows
    // that a date already there is kept.
    QTest::newRow("terminated fills empty complete") << 1L << "03/02/2026" << "" << "Terminated" << "03/02/2026"
                                                     << "today";
}

void tst_TaskEditor::statusRules()
{
    QFETCH(long, mode);
    QFETCH(QString, startBefore);
    QFETCH(QString, completeBefore);
    QFETCH(QString, status);
    QFETCH(QString, startAfter);
    QFETCH(QString, completeAfter);
    auto pForm = OpenNew();
    // OpenNew leaves the form in mode 0; the row's mode replaces it before any status is chosen,
    // because the rule for Active depends on it.
    pForm->SetMode(mode);
    // From a status other than the one chosen, with the dates of the row.
    pForm->SetStatus(status == QLatin1String("Suspense") ? QStringLiteral("Pending") : QStringLiteral("Suspense"));
    // The dates go in after the first status. The other way round, Suspense or Pending would empty
    // them before the status under test was chosen.
    pForm->SetStart(startBefore);
    pForm->SetComplete(completeBefore);
    // Proves the starting dates are really in the form. Otherwise an empty start after Pending
    // could mean that it had never been set.
    QCOMPARE(ShownDate(pForm->Start()), startBefore);
    QCOMPARE(ShownDate(pForm->Complete()), completeBefore);
    pForm->SetStatus(status);
    QCOMPARE(pForm->Status(), status);
    QCOMPARE(ShownDate(pForm->Start()), ShownDate(DateOf(startAfter)));
    QCOMPARE(ShownDate(pForm->Complete()), ShownDate(DateOf(completeAfter)));
}

// Pending empties the start at the moment it is chosen, but does not forbid one. A date typed
// afterwards must reach the database, so saving may not apply the rule again.
void tst_TaskEditor::typedStartAfterPendingIsSaved()
{
    auto pForm = OpenStored(m_lManual);
    pForm->SetStatus(QStringLiteral("Pending"));
    QVERIFY(IsNull(pForm->Start()));
    // The date field is a compound control, and keys have to go to the line edit inside it. That
    // edit is found by its object name, so renaming it breaks this test.
    auto* pEntry = pForm->datStart()->findChild<QLineEdit*>(QStringLiteral("mskDate"));
    QVERIFY(pEntry);
    QTest::keyClicks(pEntry, QStringLiteral("05/20/2026"));
    QCOMPARE(pForm->Start(), QVariant(QStringLiteral("05/20/2026")));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(Field(m_lManual, QStringLiteral("Status")).toString(), QStringLiteral("Pending"));
    QCOMPARE(StoredDate(Field(m_lManual, QStringLiteral("Start"))), QDate(2026, 5, 20));
    // Pending leaves the completion date alone, so the 30 April from init is still stored.
    QCOMPARE(StoredDate(Field(m_lManual, QStringLiteral("Complete"))), QDate(2026, 4, 30));
}

// An empty message means the checks pass and the task is saved. The first row fails both checks
// and settles their order: the project is asked for first, and just one box appears.
void tst_TaskEditor::checksInOrder_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::newRow("neither: project wins") << false << "" << "You must select a project.";
    QTest::newRow("no project") << false << "Something" << "You must select a project.";
    QTest::newRow("no description") << true << "" << "You must create a task description.";
    QTest::newRow("both") << true << "Something" << "";
}

void tst_TaskEditor::checksInOrder()
{
    QFETCH(bool, project);
    QFETCH(QString, description);
    QFETCH(QString, message);
    auto pForm = OpenNew();
    // OpenNew has already chosen the first project, so a row without one has to take the selection
    // away again.
    if (!project)
        ListControl(pForm->cboProject()).SetCurrentIndex(-1);
    pForm->SetDescription(description);
    QSignalSpy oSaves(pForm.get(), &frmTask::Save);
    // The window must be on screen, since its visibility is how the test tells a closed form from
    // one that stayed open.
    pForm->show();
    QTest::mouseClick(pForm->cmdAction(1), Qt::LeftButton);
    if (message.isEmpty()) {
        QCOMPARE(m_Boxes->Requests().size(), 0);
        QCOMPARE(oSaves.count(), 1);
        QVERIFY(!pForm->isVisible());
        // Two tasks from init and the new one make three. A refused save leaves two.
        QCOMPARE(TaskCount(), 3);
        return;
    }
    QCOMPARE(m_Boxes->Texts(), QStringList{message});
    QCOMPARE(m_Boxes->Requests().front().IconKind, MsgBox::Icon::Error);
    QCOMPARE(m_Boxes->Requests().front().Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The checks come before the signal: a refused task never emits Save, so whoever is connected
    // to it can rely on a project and a description being there.
    QCOMPARE(oSaves.count(), 0);
    QVERIFY(pForm->isVisible());
    QCOMPARE(TaskCount(), 2);
}

void tst_TaskEditor::saveAndCloseEndsTheModalCall()
{
    auto pForm = OpenStored(m_lPending);
    // exec() blocks in its own event loop, so the clicks are queued beforehand. A timer of 0 ms
    // fires once that loop runs. The lambda may capture locals by reference because this function
    // does not return before exec() does.
    QTimer::singleShot(0, pForm.get(), [&] {
        pForm->SetStatus(QStringLiteral("Terminated"));
        QTest::mouseClick(pForm->cmdAction(1), Qt::LeftButton);
    });
    QCOMPARE(pForm->exec(), int(QDialog::Accepted));
    QCOMPARE(Field(m_lPending, QStringLiteral("Status")).toString(), QStringLiteral("Terminated"));
    // This task was stored without a completion date, so choosing Terminated filled in the pinned
    // day, and the save wrote it.
    QCOMPARE(StoredDate(Field(m_lPending, QStringLiteral("Complete"))), m_Clock.Today());
    QCOMPARE(TaskCount(), 2);
}

void tst_TaskEditor::enterInDescriptionSavesAndCloses()
{
    auto pForm = OpenStored(m_lManual);
    QTimer::singleShot(0, pForm.get(), [&] {
        // The typed text has to follow what is there. From the start of the text it would land
        // before "Write the manual".
        pForm->txtDescription()->moveCursor(QTextCursor::End);
        // Return with Ctrl breaks the line; Return alone saves and closes. The stored text shows
        // both: the break is in it, and the last key added nothing.
        QTest::keyClick(pForm->txtDescription(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(pForm->txtDescription(), QStringLiteral("second line"));
        QTest::keyClick(pForm->txtDescription(), Qt::Key_Return);
    });
    QCOMPARE(pForm->exec(), int(QDialog::Accepted));
    QCOMPARE(Field(m_lManual, QStringLiteral("Description")).toString(), QStringLiteral("Write the manual\nsecond line"));
}

void tst_TaskEditor::closingSavesNothing_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Close") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
}

// However the window is left, exec() must return Rejected, with no Save signal and no question.
// The text is changed first, so that a save by mistake would show in the database.
void tst_TaskEditor::closingSavesNothing()
{
    QFETCH(int, way);
    auto pForm = OpenStored(m_lManual);
    QSignalSpy oSaves(pForm.get(), &frmTask::Save);
    QTimer::singleShot(0, pForm.get(), [&] {
        pForm->SetDescription(QStringLiteral("Changed but not saved"));
        if (way == 0)
            QTest::mouseClick(pForm->cmdAction(2), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(pForm->cboStatus(), Qt::Key_Escape);
        else
            pForm->close();
    });
    QCOMPARE(pForm->exec(), int(QDialog::Rejected));
    QCOMPARE(oSaves.count(), 0);
    QCOMPARE(m_Boxes->Requests().size(), 0);
    QCOMPARE(Field(m_lManual, QStringLiteral("Description")).toString(), QStringLiteral("Write the manual"));
}

// The first save inserts and the second must update. What decides it is the form's own state:
// after the first save it carries the new ID and mode 1. Without that the second click would add a
// fourth task.
void tst_TaskEditor::saveTwiceOnNewTaskGivesOneTask()
{
    auto pForm = OpenNew();
    // Counts how often the provider tells its listeners about a change. Two saves must give two
    // signals, one for the insert and one for the update.
    QSignalSpy oUpdates(m_Provider.get(), &clsDataProvider::DataUpdated);
    pForm->SetDescription(QStringLiteral("Draft the plan"));
    pForm->SetAssigned(QStringLiteral("Bo Chan"));
    pForm->SetComplete(QStringLiteral("06/30/2026"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(TaskCount(), 3);
    const long lNew = long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());
    QCOMPARE(pForm->ID(), lNew);
    // Mode, title and ID change together after the insert, while the window stays open, so the
    // next click treats the task as a stored one.
    QCOMPARE(pForm->Mode(), 1L);
    QCOMPARE(pForm->windowTitle(), QStringLiteral("Edit Task"));
    QCOMPARE(Field(lNew, QStringLiteral("Description")).toString(), QStringLiteral("Draft the plan"));
    QCOMPARE(Field(lNew, QStringLiteral("Project")).toString(), QStringLiteral("Apollo"));
    QCOMPARE(Field(lNew, QStringLiteral("Assigned")).toString(), QStringLiteral("Bo Chan"));
    QCOMPARE(Field(lNew, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(Field(lNew, QStringLiteral("Priority")).toString(), QStringLiteral("High"));
    QCOMPARE(Field(lNew, QStringLiteral("Source")).toString(), QStringLiteral("Email"));
    QCOMPARE(StoredDate(Field(lNew, QStringLiteral("Start"))), m_Clock.Today());
    QCOMPARE(StoredDate(Field(lNew, QStringLiteral("Complete"))), QDate(2026, 6, 30));
    QCOMPARE(StoredDate(Field(lNew, QStringLiteral("Created"))), m_Clock.Today());

    pForm->SetDescription(QStringLiteral("Draft the plan, then review it"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(TaskCount(), 3);
    QCOMPARE(pForm->ID(), lNew);
    QCOMPARE(Field(lNew, QStringLiteral("Description")).toString(), QStringLiteral("Draft the plan, then review it"));
    QCOMPARE(oUpdates.count(), 2);
}

void tst_TaskEditor::handTypedScopeIsSavedAsTyped()
{
    auto pForm = OpenStored(m_lManual);
    // The box shows the stored scope. Without clearing it the typed characters would be added to
    // "Alpha Test DB".
    pForm->cboScope()->lineEdit()->clear();
    QTest::keyClicks(pForm->cboScope()->lineEdit(), QStringLiteral("Gamma rollout, phase 2"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(Field(m_lManual, QStringLiteral("Scope")).toString(), QStringLiteral("Gamma rollout, phase 2"));
    // Still two entries: a typed scope is stored with the task but does not join the list.
    QCOMPARE(pForm->cboScope()->count(), 2);
}

void tst_TaskEditor::descriptionTakes255Characters()
{
    auto pForm = OpenStored(m_lManual);
    // 250 letters and "12345" make 255. The distinct ending makes it visible if a later insertion
    // pushed characters out at the end.
    const QString s255 = QString(250, QLatin1Char('d')) + QStringLiteral("12345");
    pForm->txtDescription()->clear();
    QTest::keyClicks(pForm->txtDescription(), s255);
    QCOMPARE(pForm->Description(), s255);
    QTest::keyClicks(pForm->txtDescription(), QStringLiteral("xyz"));
    QCOMPARE(pForm->Description(), s255);
    // Pasting in the middle loses only what does not fit.
    QTextCursor oCursor = pForm->txtDescription()->textCursor();
    // With 255 characters in the box there is no room for any of "PASTE". The insertion is dropped
    // and the text after position 3 stays whole.
    oCursor.setPosition(3);
    pForm->txtDescription()->setTextCursor(oCursor);
    pForm->txtDescription()->insertPlainText(QStringLiteral("PASTE"));
    QCOMPARE(pForm->Description(), s255);
    // Setting the text from code meets the same limit: 256 characters come in, the last one is
    // cut.
    pForm->SetDescription(s255 + QStringLiteral("6"));
    QCOMPARE(pForm->Description(), s255);
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(Field(m_lManual, QStringLiteral("Description")).toString(), s255);
}

// The first form is destroyed at the end of its block, and a new provider reads the row again. The
// formatting can therefore come only from what was stored, not from a document or row kept in
// memory.
void tst_TaskEditor::notesFormattingSurvivesSaveAndReload()
{
    {
        auto pForm = OpenStored(m_lManual);
        QTextCursor oCursor(pForm->txtNotes()->document());
        oCursor.insertText(QStringLiteral("Call "));
        QTextCharFormat oBold;
        oBold.setFontWeight(QFont::Bold);
        oCursor.insertText(QStringLiteral("before noon"), oBold);
        // An explicit plain format is given, as text inserted without one would take over the bold
        // of the text before it.
        oCursor.insertText(QStringLiteral(" on Monday"), QTextCharFormat());
        QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
        QCOMPARE(m_Boxes->Texts(), QStringList());
    }
    const QString sStored = Field(m_lManual, QStringLiteral("Notes")).toString();
    // The notes are stored as RTF text, not as plain text or HTML. On failure the first 40
    // characters are shown.
    QVERIFY2(sStored.startsWith(QStringLiteral("{\\rtf")), qPrintable(sStored.left(40)));

    clsDataProvider oFresh;
    oFresh.Init(*m_Service, rsProjectTasks, QString());
    oFresh.FindRecord(QStringLiteral("ID =%1").arg(m_lManual));
    frmTask fTask;
    m_Task.InitTaskForm(fTask, *m_Pick, *m_Service);
    m_Task.LoadTaskForm(fTask, oFresh);
    QTextDocument* pDoc = fTask.txtNotes()->document();
    QCOMPARE(pDoc->toPlainText(), QStringLiteral("Call before noon on Monday"));
    QStringList vBold;
    // Walks the pieces of the first paragraph, each with one format; the text has no line break,
    // so that is all of it. Exactly one bold piece must remain, with neither of its neighbours
    // drawn in.
    for (auto it = pDoc->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
            vBold << it.fragment().text();
    QCOMPARE(vBold, QStringList{QStringLiteral("before noon")});
}

// One field holds a value that cannot be stored while two others are changed. The save must go
// through without a message, write the two and leave the old creation date in the row.
void tst_TaskEditor::valueThatDoesNotFitSkipsOnlyThatField()
{
    auto pForm = OpenStored(m_lManual);
    pForm->SetDescription(QStringLiteral("Write the manual, second edition"));
    // No entry box takes more than its column holds; a creation date that reads as no date
    // is a value its field cannot store.
    pForm->lblCreated()->setText(QStringLiteral("someday"));
    pForm->SetPriority(QStringLiteral("Low"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(Field(m_lManual, QStringLiteral("Description")).toString(), QStringLiteral("Write the manual, second edition"));
    QCOMPARE(Field(m_lManual, QStringLiteral("Priority")).toString(), QStringLiteral("Low"));
    QCOMPARE(StoredDate(Field(m_lManual, QStringLiteral("Created"))), QDate(2026, 1, 15));
}

// The form still shows a task that has left the table. Saving must end in one message, and must
// neither insert the task again nor write its text to a neighbouring row.
void tst_TaskEditor::savingTaskDeletedMeanwhileChangesNothing()
{
    auto pForm = OpenStored(m_lPending);
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks WHERE ID = ?"), {qlonglong(m_lPending)});
    // The provider drops the row from its list too, so the save will not find the ID it looks for.
    m_Provider->Requery();
    // Taken after the deletion, so it holds the tasks that remain. Comparing the list afterwards
    // shows an overwritten row as well as an added one.
    const QVariantList vBefore = m_Db->Values(QStringLiteral("SELECT Description FROM Tasks ORDER BY ID"));
    QSignalSpy oUpdates(m_Provider.get(), &clsDataProvider::DataUpdated);
    pForm->SetDescription(QStringLiteral("Edited after it was deleted"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().front().contains(QStringLiteral("EOF")), qPrintable(m_Boxes->Texts().front()));
    QCOMPARE(m_Boxes->Requests().front().Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(oUpdates.count(), 0);
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT Description FROM Tasks ORDER BY ID")), vBefore);
    // The provider must not be left in the middle of an edit. The last lines then move it to
    // another task and read from it.
    QVERIFY(!m_Provider->EditingRecord());
    // The form keeps its mode and ID, so it does not turn into a new task that the next save would
    // insert.
    QCOMPARE(pForm->Mode(), 1L);
    QCOMPARE(pForm->ID(), m_lPending);
    // The rest of the list stays editable.
    m_Provider->FindRecord(QStringLiteral("ID =%1").arg(m_lManual));
    QCOMPARE(m_Provider->PrimaryRecordSet()->Value(QStringLiteral("Description")).toString(),
             QStringLiteral("Write the manual"));
}

void tst_TaskEditor::failedFirstSaveKeepsTheTaskNew()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        QSKIP("the refusing trigger is written for SQLite");
    // Makes the database refuse each insert into Tasks while updates and reads still work. The
    // failure thus comes from the insert itself, after the form's checks have passed.
    m_Db->Exec(QStringLiteral("CREATE TRIGGER Tasks_Refuse BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto pForm = OpenNew();
    pForm->SetDescription(QStringLiteral("Not yet"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().front().contains(QStringLiteral("during save")), qPrintable(m_Boxes->Texts().front()));
    // Not another task's number: a later save must not change some other row.
    QCOMPARE(pForm->ID(), 0L);
    QCOMPARE(pForm->Mode(), 0L);
    QCOMPARE(pForm->windowTitle(), QStringLiteral("New Task"));
    QVERIFY(!m_Provider->EditingRecord());

    // With the trigger gone the same form is saved again, without being reopened. This works only
    // if the failed attempt left both form and provider as they were before it.
    m_Db->Exec(QStringLiteral("DROP TRIGGER Tasks_Refuse"));
    QTest::mouseClick(pForm->cmdAction(0), Qt::LeftButton);
    // Still the one box from the first attempt, so the second save was silent.
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QCOMPARE(TaskCount(), 3);
    // The form now holds the ID of the inserted row. The two checks after this one show that the
    // tasks from init were not touched.
    QCOMPARE(Field(pForm->ID(), QStringLiteral("Description")).toString(), QStringLiteral("Not yet"));
    QCOMPARE(Field(m_lManual, QStringLiteral("Description")).toString(), QStringLiteral("Write the manual"));
    QCOMPARE(Field(m_lPending, QStringLiteral("Description")).toString(), QStringLiteral("Plan the release"));
}

void tst_TaskEditor::failedSaveAndCloseKeepsTheWindow_data()
{
    SaveFault::AddRows();
}

// Runs the same path for a new and a stored task under each fault: save and fail, keep the window
// and the typed text, remove the fault, then press the same button again. What the user typed must
// survive the failure.
void tst_TaskEditor::failedSaveAndCloseKeepsTheWindow()
{
    QFETCH(bool, newRow);
    QFETCH(int, fault);
    auto pForm = newRow ? OpenNew() : OpenStored(m_lManual);
    // A new task has no row the fault could aim at, so 0 is passed for its ID.
    SaveFault oFault(*m_Db, QStringLiteral("Tasks"), QStringLiteral("Description"), newRow ? 0 : m_lManual);
    if (!oFault.Cause(SaveFault::Kind(fault)))
        QSKIP("only SQLite has a database file to lose");
    const QString sTyped = QStringLiteral("Typed at this desk");
    const QString sScope = QStringLiteral("Gamma rollout");
    pForm->show();
    pForm->txtDescription()->clear();
    QTest::keyClicks(pForm->txtDescription(), sTyped);
    pForm->cboScope()->lineEdit()->clear();
    QTest::keyClicks(pForm->cboScope()->lineEdit(), sScope);
    // Searches the whole table for the typed text rather than one ID. It would thus also find text
    // written to a wrong row, or a row inserted twice.
    const auto fnStoredAnywhere = [&] {
        return m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Description = ?"), {sTyped}).toInt();
    };

    QTest::mouseClick(pForm->cmdAction(1), Qt::LeftButton);
    QVERIFY(pForm->isVisible());
    QCOMPARE(pForm->Description(), sTyped);
    QCOMPARE(pForm->Scope(), sScope);
    QCOMPARE(m_Boxes->Requests().size(), 1);
    // A failed save must give up the provider's edit, or the second attempt would start with the
    // first still open.
    QVERIFY(!m_Provider->EditingRecord());
    QCOMPARE(fnStoredAnywhere(), 0);

    // Empties the record of boxes, so that the counts below concern the second attempt alone.
    m_Boxes->Clear();
    // False means that the cause cannot be undone, as for a task that is gone. The second click
    // must then fail just like the first.
    const bool bRemoved = oFault.Remove();
    QTest::mouseClick(pForm->cmdAction(1), Qt::LeftButton);
    if (!bRemoved) {
        // The task is gone for good: the text stays on screen for as long as it is wanted.
        QVERIFY(pForm->isVisible());
        QCOMPARE(pForm->Description(), sTyped);
        QCOMPARE(m_Boxes->Requests().size(), 1);
        QCOMPARE(fnStoredAnywhere(), 0);
        return;
    }
    QVERIFY(!pForm->isVisible());
    QCOMPARE(pForm->result(), int(QDialog::Accepted));
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(Field(pForm->ID(), QStringLiteral("Description")).toString(), sTyped);
    QCOMPARE(Field(pForm->ID(), QStringLiteral("Scope")).toString(), sScope);
    QCOMPARE(fnStoredAnywhere(), 1);
    // A new task makes three. A stored one leaves two, so the retry updated the row instead of
    // adding one.
    QCOMPARE(TaskCount(), newRow ? 3 : 2);
}

// The button is an index of cmdAction and the option an index of optExpType. Mode and type are the
// numbers the Report signal must carry: mode 1 for export and 2 for print.
void tst_TaskEditor::reportButtonsSaveThenReport_data()
{
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("option");
    QTest::addColumn<long>("mode");
    QTest::addColumn<long>("type");
    QTest::newRow("export Word") << false << 3 << 0 << 1L << 0L;
    QTest::newRow("export RTF") << false << 3 << 1 << 1L << 1L;
    QTest::newRow("export PDF") << false << 3 << 2 << 1L << 2L;
    // Option 0 is chosen, yet type 2 is expected: printing does not look at the option, while the
    // three export rows pass it on unchanged.
    QTest::newRow("print ignores the option") << false << 4 << 0 << 2L << 2L;
    QTest::newRow("export of a new task names it") << true << 3 << 1 << 1L << 1L;
}

// A report is made from the stored task, so the order of the signals matters: Save first, then
// Report with the ID of the row. For a new task that ID exists only once the save is done.
void tst_TaskEditor::reportButtonsSaveThenReport()
{
    QFETCH(bool, newTask);
    QFETCH(int, button);
    QFETCH(int, option);
    QFETCH(long, mode);
    QFETCH(long, type);
    auto pForm = newTask ? OpenNew() : OpenStored(m_lManual);
    if (newTask)
        pForm->SetDescription(QStringLiteral("Reported at once"));
    pForm->optExpType(option)->setChecked(true);
    QStringList vEvents;
    // Connected after the handler from WireSave, so the task has already been stored when this
    // notes the event.
    connect(pForm.get(), &frmTask::Save, pForm.get(), [&] { vEvents << QStringLiteral("Save"); });
    connect(pForm.get(), &frmTask::Report, pForm.get(), [&](long lRecID, tRptMode eRptMode, tExpType eExpType) {
        vEvents << QStringLiteral("Report(%1,%2,%3)").arg(lRecID).arg(long(eRptMode)).arg(long(eExpType));
    });
    pForm->show();
    QTest::mouseClick(pForm->cmdAction(button), Qt::LeftButton);
    // Read after the click, since a new task has no row before it. The comparison then requires
    // that very ID in the signal, not the 0 the form opened with.
    const long lID = newTask ? long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong()) : m_lManual;
    QCOMPARE(vEvents, (QStringList{"Save", QStringLiteral("Report(%1,%2,%3)").arg(lID).arg(mode).arg(type)}));
    QCOMPARE(TaskCount(), newTask ? 3 : 2);
    QVERIFY(pForm->isVisible());

    // Refused checks: no save and no report.
    vEvents.clear();
    // An empty description fails the check, and that must stop both signals. The task is already
    // stored by now, so this also shows that the checks apply to later saves.
    pForm->SetDescription(QString());
    QTest::mouseClick(pForm->cmdAction(button), Qt::LeftButton);
    QCOMPARE(vEvents, QStringList());
    QCOMPARE(m_Boxes->Texts().last(), QStringLiteral("You must create a task description."));
}

PLANWRIGHT_DB_TEST_MAIN(tst_TaskEditor)

#include "tst_taskeditor.moc"
