// The bound grid over a real data provider: designed columns across rebinding, display
// formats, row selection and the provider's moves in step, filter and sort, the events the
// windows use, and rows shown as a set still reading them gets them.
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <map>

// Checks a grid bound to a live data provider by acting on one side, the grid's view or the
// provider, and comparing the state of both. The seeded rows are created afresh before every test
// and data row, so expected row numbers and counts can be written as constants. A typical test
// designs columns, binds a provider, creates its signal spies and only then acts, so that moves
// made by binding are not counted. View rows count from 0 while the provider's positions count
// from 1, so row 2 in the view is position 3 in the set.
class tst_DataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void columnsSurviveRebinding_data();
    void columnsSurviveRebinding();
    void displayFormats_data();
    void displayFormats();
    void selectingRowMovesProvider();
    void rowsShowAsTheyArrive();
    void providerMovesView_data();
    void providerMovesView();
    void filterAndSortChangeRows_data();
    void filterAndSortChangeRows();
    void headerClickReportsColumnOnly();
    void columnsFitTheirContents_data();
    void columnsFitTheirContents();
    void sortedColumnShowsIndicator_data();
    void sortedColumnShowsIndicator();
    void keyDown_data();
    void keyDown();
    void mouseDown_data();
    void mouseDown();
    void doubleClickOnRowOnly();
    void gridKeys_data();
    void gridKeys();
    void caption();
    void emptySetShowsNoRows();
    void placementInTwips();

private:
    // Builds a provider for the given source and hands it to m_Grid. Without criteria it holds all
    // the seeded rows; the tests pass a project that does not exist to get an empty set.
    void Bind(long tdpRecSource = rsProjectTasks, const QString& sCriteria = QString());
    QTableView* View() const { return m_Grid->View(); }
    // Reads the model's display text, so a format has already been applied and a Null comes back
    // as an empty string.
    QString Text(int iRow, int iColumn) const { return View()->model()->index(iRow, iColumn).data().toString(); }
    // The descriptions from top to bottom as the view has them. They are read from column 2, so
    // the test must have designed the grid with kTaskColumns.
    QStringList Descriptions() const;
    // How wide a cell must be to show the text whole in the grid's font.
    int CellNeed(const QString& sText) const;
    // The middle of a row's first cell in viewport coordinates, so simulated clicks must go to
    // View()->viewport(), not to the view or the grid. Column 0 has to be visible, or its cell has
    // no rectangle to aim at.
    QPoint RowPoint(int iRow) const { return View()->visualRect(View()->model()->index(iRow, 0)).center(); }

    // Declared in the order they depend on each other: the service opens the database, the
    // provider reads through the service, and the grid shows the provider.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<clsDataProvider> m_DP;
    std::unique_ptr<DataGrid> m_Grid;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

namespace {

// Each entry gives caption, data field, display format and visibility. The tests address these
// columns by index: 0 Project, 1 Assigned, 2 Description, 3 Complete and 4 the hidden ID, so
// reordering them breaks expectations throughout. Columns 1 and 3 have captions that differ from
// their fields, which shows up any mix-up of the two.
const QList<GridColumn> kTaskColumns = {
    {QStringLiteral("Project"), QStringLiteral("Project"), QString(), true},
    {QStringLiteral("Assigned To"), QStringLiteral("Assigned"), QString(), true},
    {QStringLiteral("Description"), QStringLiteral("Description"), QString(), true},
    {QStringLiteral("Due"), QStringLiteral("Complete"), QStringLiteral("M/dd/yy"), true},
    {QStringLiteral("ID"), QStringLiteral("ID"), QString(), false},
};

}

// Qt Test runs this before every test function and again before each of its data rows. If the
// service fails to start, QVERIFY2 returns early and leaves the grid null.
void tst_DataGrid::init()
{
    m_Db = std::make_unique<TestDatabase>();
    const QString sInsert = QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Complete) "
                                           "VALUES (?, ?, ?, 'Active', ?)");
    // The insertion order gives the row numbers the tests expect: "first" is row 0, "second" row 1
    // and "third" row 2.
    m_Db->Exec(sInsert, {"Apollo", "Ana Lima", "first", QDate(2026, 3, 5)});
    m_Db->Exec(sInsert, {"Apollo", "Ben Ode", "second", QDate(2026, 12, 2)});
    // The Null date is needed by the display format test, which expects row 2 to show nothing.
    m_Db->Exec(sInsert, {"Borealis", "Cy Pratt", "third", NullValue()});
    // The only appointment, there to give the time format a value of 9:30.
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment) VALUES (?, ?, 'Standup')"),
               {QDate(2026, 3, 5), QTime(9, 30)});
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Grid = std::make_unique<DataGrid>();
    // At this height three rows leave empty space below them, which the double-click test needs.
    m_Grid->resize(640, 320);
}

void tst_DataGrid::cleanup()
{
    // Users go before what they use: the grid before its provider, the provider before its
    // service, and the service before its database. Resetting a null pointer does nothing, so this
    // also works after an init that stopped early.
    m_Grid.reset();
    m_DP.reset();
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

void tst_DataGrid::Bind(long tdpRecSource, const QString& sCriteria)
{
    // Call this once per test: the assignment destroys an earlier provider while the grid is still
    // bound to it.
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, tdpRecSource, sCriteria);
    m_Grid->SetDataSource(m_DP.get(), m_DP->DataMemberName());
}

QStringList tst_DataGrid::Descriptions() const
{
    QStringList vTexts;
    for (int i = 0; i < View()->model()->rowCount(); ++i)
        vTexts << Text(i, 2);
    return vTexts;
}

// The row count tells whether the action took effect: a re-read finds the fourth task, and the
// filter on Apollo leaves two of three.
void tst_DataGrid::columnsSurviveRebinding_data()
{
    QTest::addColumn<QString>("sAction");
    QTest::addColumn<int>("cRows");
    QTest::newRow("rebind") << "rebind" << 3;
    QTest::newRow("bound again") << "bind" << 3;
    QTest::newRow("provider re-read") << "requery" << 4; // a row added meanwhile shows
    QTest::newRow("filter") << "filter" << 2;
    QTest::newRow("sort") << "sort" << 3;
}

void tst_DataGrid::columnsSurviveRebinding()
{
    QFETCH(QString, sAction);
    QFETCH(int, cRows);
    m_Grid->SetColumns(kTaskColumns);
    // Column 1 is visible by design and hidden here before any data is bound, so the hiding has to
    // outlast the first binding as well as the action that follows.
    m_Grid->SetColumnVisible(1, false);
    Bind();
    if (sAction == "rebind")
        m_Grid->Rebind();
    else if (sAction == "bind")
        m_Grid->SetDataSource(m_DP.get(), QStringLiteral("Primary"));
    else if (sAction == "requery") {
        // Written straight to the database behind the provider's back, so only the re-read can
        // bring it in.
        m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description) VALUES ('Apollo', 'Dee', 'fourth')"));
        m_DP->Requery();
    } else if (sAction == "filter")
        m_DP->Filter(QStringLiteral("Project = 'Apollo'"));
    else
        m_DP->Sort(QStringLiteral("Description DESC"));

    QCOMPARE(View()->model()->rowCount(), cRows);
    // Hidden columns count too, so five are expected although three are visible.
    QCOMPARE(m_Grid->ColumnCount(), 5);
    QStringList vCaptions, vFields, vHeadings;
    for (int i = 0; i < m_Grid->ColumnCount(); ++i) {
        vCaptions << m_Grid->ColumnCaption(i);
        vFields << m_Grid->ColumnDataField(i);
        // The header is read from the view's model as well, so the grid's own record of its
        // columns and what is drawn must agree.
        vHeadings << View()->model()->headerData(i, Qt::Horizontal).toString();
    }
    QCOMPARE(vCaptions, QStringList({"Project", "Assigned To", "Description", "Due", "ID"}));
    QCOMPARE(vFields, QStringList({"Project", "Assigned", "Description", "Complete", "ID"}));
    QCOMPARE(vHeadings, vCaptions);
    QVERIFY(View()->isColumnHidden(1)); // hidden after design
    QVERIFY(View()->isColumnHidden(4)); // hidden by design
    QVERIFY(!View()->isColumnHidden(0));
    // Showing the column again proves that it was only hidden, not dropped, by the rebinding.
    m_Grid->SetColumnVisible(1, true);
    QVERIFY(!View()->isColumnHidden(1));
}

// iRow is the view row, from 0, whose value is formatted. Row 0 is due on 5 March 2026, so
// "M/dd/yy" gives 3, 05 and 26, that is "3/05/26", while "MM" pads the month to "03".
void tst_DataGrid::displayFormats_data()
{
    QTest::addColumn<long>("tdpRecSource");
    QTest::addColumn<QString>("sField");
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<int>("iRow");
    QTest::addColumn<QString>("sShown");
    QTest::newRow("M/dd/yy") << long(rsProjectTasks) << "Complete" << "M/dd/yy" << 0 << "3/05/26";
    QTest::newRow("MM/dd/yy") << long(rsProjectTasks) << "Complete" << "MM/dd/yy" << 0 << "03/05/26";
    // Here the month is written with small letters, and "mmm" still has to give "Mar" rather than
    // minutes.
    QTest::newRow("ddd d mmm yy") << long(rsProjectTasks) << "Complete" << "ddd d mmm yy" << 0 << "Thu 5 Mar 26";
    QTest::newRow("Null date") << long(rsProjectTasks) << "Complete" << "M/dd/yy" << 2 << "";
    QTest::newRow("text as it is") << long(rsProjectTasks) << "Description" << "" << 1 << "second";
    // The hour is padded to two digits, so 9:30 becomes "09:30 AM".
    QTest::newRow("Medium Time") << long(rsAppointments) << "AptTime" << "Medium Time" << 0 << "09:30 AM";
}

void tst_DataGrid::displayFormats()
{
    QFETCH(long, tdpRecSource);
    QFETCH(QString, sField);
    QFETCH(QString, sFormat);
    QFETCH(int, iRow);
    QFETCH(QString, sShown);
    // The field under test is the only column, which is why the text is read from column 0
    // whatever the source.
    m_Grid->SetColumns({{QStringLiteral("Column"), sField, sFormat, true}});
    Bind(tdpRecSource);
    QCOMPARE(Text(iRow, 0), sShown);
    QCOMPARE(m_DP->AbsolutePosition(), 1L); // reading rows does not move the set
}

void tst_DataGrid::selectingRowMovesProvider()
{
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    m_Grid->show();
    // Rows have reliable rectangles only once the window is laid out and shown, and RowPoint
    // depends on them.
    QVERIFY(QTest::qWaitForWindowExposed(m_Grid.get()));
    // Created after Bind so that only the moves caused by the clicks and keys below are counted.
    QSignalSpy oMoves(m_DP.get(), &clsDataProvider::MoveComplete);

    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(2));
    // Exactly one move: the grid must not answer the provider's notice with a second one. The
    // signal's first argument is the new position, 3 for view row 2.
    QCOMPARE(oMoves.size(), 1);
    QCOMPARE(oMoves.last().at(0).toInt(), 3);
    QCOMPARE(m_DP->AbsolutePosition(), 3L);

    // From row 2 the key goes to row 1, so the second move reports position 2.
    QTest::keyClick(View(), Qt::Key_Up);
    QCOMPARE(oMoves.size(), 2);
    QCOMPARE(oMoves.last().at(0).toInt(), 2);
    QCOMPARE(View()->currentIndex().row(), 1);
}

void tst_DataGrid::rowsShowAsTheyArrive()
{
    // Seven more rows on top of the three seeded ones make ten, more than one slice of three can
    // deliver.
    for (int i = 0; i < 7; ++i)
        m_Db->AddTask({{QStringLiteral("Project"), QStringLiteral("Zeta")},
                       {QStringLiteral("Assigned"), QStringLiteral("Zoe %1").arg(i)},
                       {QStringLiteral("Description"), QStringLiteral("later %1").arg(i)}});
    // Has to exist before Bind, since binding already reads the first slice.
    const RowsPerSlice oSlices(3);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    RecordSet& oRS = *m_DP->PrimaryRecordSet();
    // Binding, showing and moving take the rows there are, and leave the rest to come.
    QVERIFY(oRS.IsLoading());
    QCOMPARE(View()->model()->rowCount(), 3);
    m_Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Grid.get()));
    // Row 1 is chosen before the test waits for loading to end, so that the checks at the end can
    // show that later rows disturb neither the selection nor the provider's position.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(1));
    QCOMPARE(m_DP->AbsolutePosition(), 2L);
    // Keeps the event loop running until the condition holds or the time runs out; the remaining
    // rows arrive meanwhile.
    QTRY_VERIFY(!oRS.IsLoading());
    QCOMPARE(View()->model()->rowCount(), 10);
    // Skips the three seeded rows, so the added ones must follow them in order, none missing or
    // repeated.
    QCOMPARE(Descriptions().mid(3), (QStringList{"later 0", "later 1", "later 2", "later 3", "later 4", "later 5",
                                                 "later 6"}));
    QCOMPARE(View()->currentIndex().row(), 1);
    QCOMPARE(m_DP->AbsolutePosition(), 2L);
}

// iRow is the view's expected current row, with -1 for none. cMoves counts the provider's move
// signals after binding, and bAtOnce tells whether the view has followed before any events run.
void tst_DataGrid::providerMovesView_data()
{
    QTest::addColumn<QString>("sAction");
    QTest::addColumn<int>("iRow");
    QTest::addColumn<int>("cMoves");
    QTest::addColumn<bool>("bAtOnce");
    QTest::newRow("find") << "find" << 1 << 2 << true; // the first row, then the match
    // A failed search leaves no current row, and still reports one move.
    QTest::newRow("find nothing") << "find nothing" << -1 << 1 << true;
    QTest::newRow("sort") << "sort" << 0 << 1 << true;
    // Steps are followed once pending events run, so loops over the rows draw nothing.
    QTest::newRow("move last") << "last" << 2 << 1 << false;
    // Each step is reported, so two moves are counted, although the view has not followed either
    // of them until events run.
    QTest::newRow("move next twice") << "next" << 2 << 2 << false;
}

void tst_DataGrid::providerMovesView()
{
    QFETCH(QString, sAction);
    QFETCH(int, iRow);
    QFETCH(int, cMoves);
    QFETCH(bool, bAtOnce);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    // Binding makes the first row current, the starting point for all the cases.
    QCOMPARE(View()->currentIndex().row(), 0);
    QSignalSpy oMoves(m_DP.get(), &clsDataProvider::MoveComplete);
    if (sAction == "find")
        m_DP->FindRecord(QStringLiteral("Description = 'second'"));
    else if (sAction == "find nothing")
        m_DP->FindRecord(QStringLiteral("Description = 'none'"));
    else if (sAction == "sort")
        m_DP->Sort(QStringLiteral("Description DESC"));
    else if (sAction == "last")
        m_DP->MoveLast();
    else {
        m_DP->MoveNext();
        m_DP->MoveNext();
    }
    if (!bAtOnce) {
        // First proves that the view has stayed behind, then lets the pending update run. Without
        // this check a view that followed every step at once would pass too.
        QCOMPARE(View()->currentIndex().row(), 0);
        QCoreApplication::processEvents();
    }
    QCOMPARE(View()->currentIndex().row(), iRow);
    // The selection has to match the current row, and a search without a match must leave nothing
    // selected.
    QCOMPARE(View()->selectionModel()->selectedRows().size(), iRow < 0 ? 0 : 1);
    QCOMPARE(oMoves.size(), cMoves); // following the set moves it no further
}

void tst_DataGrid::filterAndSortChangeRows_data()
{
    QTest::addColumn<QString>("sFilter");
    QTest::addColumn<QString>("sSort");
    QTest::addColumn<QStringList>("vShown");
    QTest::newRow("filter") << "Project = 'Apollo'" << "" << QStringList{"first", "second"};
    QTest::newRow("sort") << "" << "Description DESC" << QStringList{"third", "second", "first"};
    // Ben Ode sorts before Ana Lima in descending order, so "second" comes first. This differs
    // from the insertion order, and so shows the sort working on the filtered rows.
    QTest::newRow("both") << "Project = 'Apollo'" << "Assigned DESC" << QStringList{"second", "first"};
    QTest::newRow("no match") << "Project = 'None'" << "" << QStringList{};
}

void tst_DataGrid::filterAndSortChangeRows()
{
    QFETCH(QString, sFilter);
    QFETCH(QString, sSort);
    QFETCH(QStringList, vShown);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    if (!sFilter.isEmpty())
        m_DP->Filter(sFilter);
    if (!sSort.isEmpty())
        m_DP->Sort(sSort);
    QCOMPARE(Descriptions(), vShown);
    // After a change of rows the first one is current, or none when the filter matches nothing.
    QCOMPARE(View()->currentIndex().row(), vShown.isEmpty() ? -1 : 0);
    // An empty filter lifts the earlier one, so all three rows return even after a filter that
    // matched none.
    m_DP->Filter(QString());
    QCOMPARE(View()->model()->rowCount(), 3);
}

void tst_DataGrid::headerClickReportsColumnOnly()
{
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    m_Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Grid.get()));
    QSignalSpy oClicks(m_Grid.get(), &DataGrid::HeadClick);
    QHeaderView* pHeader = View()->horizontalHeader();
    // The centre of the Description header. Section positions are relative to the header's
    // viewport, so the click below goes there.
    const QPoint ptDescription(pHeader->sectionViewportPosition(2) + pHeader->sectionSize(2) / 2, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptDescription);
    QCOMPARE(oClicks.size(), 1);
    // The signal carries the column's index as a short, 2 for Description.
    QCOMPARE(oClicks.first().at(0).value<short>(), short(2));
    QCOMPARE(Descriptions(), QStringList({"first", "second", "third"})); // the window sorts, not the grid
    // The set's sort text must still be empty, which rules out a sort that happened to leave the
    // rows in the same order.
    QCOMPARE(m_DP->PrimaryRecordSet()->Sort(), QString());
}

int tst_DataGrid::CellNeed(const QString& sText) const
{
    // Qt's item views pad text on both sides by the style's focus margin plus one pixel. With a
    // margin of 2, a text 50 pixels wide needs 50 + 2 * 3 = 56.
    const int iMargin = View()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View()) + 1;
    return View()->fontMetrics().horizontalAdvance(sText) + 2 * iMargin;
}

// Only the name of the case varies: all the cases share one set of rows and columns, and the name
// picks the column to measure.
void tst_DataGrid::columnsFitTheirContents_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::newRow("a five-digit ID in a narrow designed column") << "id";
    QTest::newRow("every date of the format, not only those shown") << "date";
    QTest::newRow("a long text no wider than designed") << "capped";
    QTest::newRow("columns without a design as their contents") << "contents";
}

void tst_DataGrid::columnsFitTheirContents()
{
    QFETCH(QString, sCase);
    // Wide enough to exceed the 120 pixels designed for the Description column.
    const QString sLong(120, QLatin1Char('w'));
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (ID, Project, Assigned, Description, Status) "
                              "VALUES (40000, 'Apollo', 'Ana Lima', ?, 'Active')"),
               {sLong});
    const int iDesigned = 600; // twips: 40 pixels, as the task lists design their ID columns
    // The fifth value is the designed width in twips. The last two columns leave it out and so
    // take their width from their contents.
    m_Grid->SetColumns({{QStringLiteral("ID"), QStringLiteral("ID"), QString(), true, iDesigned},
                        {QStringLiteral("Due"), QStringLiteral("Complete"), QStringLiteral("ddd d mmm yy"), true, iDesigned},
                        {QStringLiteral("Description"), QStringLiteral("Description"), QString(), true, 1800},
                        {QStringLiteral("Project"), QStringLiteral("Project"), QString(), true},
                        {QStringLiteral("Assigned"), QStringLiteral("Assigned"), QString(), true}});
    Bind();
    const QHeaderView* pHeader = View()->horizontalHeader();
    if (sCase == "id") {
        // Makes sure the five-digit ID is among the rows before its width is judged, whichever row
        // it landed in.
        QVERIFY(QStringList({Text(0, 0), Text(1, 0), Text(2, 0), Text(3, 0)}).contains(QStringLiteral("40000")));
        QVERIFY2(pHeader->sectionSize(0) >= CellNeed(QStringLiteral("40000")), qPrintable(QString::number(pHeader->sectionSize(0))));
    } else if (sCase == "date") {
        // No row holds this day; it is still one of the widest the format shows.
        QVERIFY(pHeader->sectionSize(1) >= CellNeed(QStringLiteral("Thu 24 Dec 26")));
    } else if (sCase == "capped") {
        // 1800 twips at 15 to a pixel are 120 pixels, and the long text must not widen the column
        // beyond that.
        QCOMPARE(pHeader->sectionSize(2), 120);
    } else {
        // "Borealis" and "Cy Pratt" are the longest of theirs, each whole.
        QVERIFY(pHeader->sectionSize(3) >= CellNeed(QStringLiteral("Borealis")));
        // An upper bound as well, since a column that was merely very wide would pass the check
        // above.
        QVERIFY(pHeader->sectionSize(3) < CellNeed(QStringLiteral("Borealis")) + 40);
        QVERIFY(pHeader->sectionSize(4) >= CellNeed(QStringLiteral("Cy Pratt")));
        QVERIFY(pHeader->sectionSize(3) != pHeader->sectionSize(2));
    }
}

// iSection is the column expected to carry the indicator, with -1 for none; the order is not
// compared in that case.
void tst_DataGrid::sortedColumnShowsIndicator_data()
{
    QTest::addColumn<QString>("sSort");
    QTest::addColumn<int>("iSection");
    QTest::addColumn<Qt::SortOrder>("eOrder");
    QTest::newRow("one field") << "Assigned" << 1 << Qt::AscendingOrder;
    // Only the first field of the list counts. Complete is column 3, although its caption is Due.
    QTest::newRow("first of two, descending") << "Complete DESC, Project" << 3 << Qt::DescendingOrder;
    QTest::newRow("bracketed") << "[Description] ASC" << 2 << Qt::AscendingOrder;
    QTest::newRow("a hidden column") << "ID" << -1 << Qt::AscendingOrder;
    QTest::newRow("none") << "" << -1 << Qt::AscendingOrder;
}

void tst_DataGrid::sortedColumnShowsIndicator()
{
    QFETCH(QString, sSort);
    QFETCH(int, iSection);
    QFETCH(Qt::SortOrder, eOrder);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    // Puts the indicator on column 0 first. No case expects 0 afterwards, so an indicator left
    // over from this sort would fail.
    m_DP->Sort(QStringLiteral("Project"));
    QCOMPARE(View()->horizontalHeader()->sortIndicatorSection(), 0);
    m_DP->Sort(sSort);
    const QHeaderView* pHeader = View()->horizontalHeader();
    // The indicator stays enabled even when no column carries it; section -1 is what hides the
    // arrow.
    QVERIFY(pHeader->isSortIndicatorShown());
    QCOMPARE(pHeader->sortIndicatorSection(), iSection);
    if (iSection >= 0)
        QCOMPARE(pHeader->sortIndicatorOrder(), eOrder);
}

// iShift adds up the modifiers: 1 for Shift, 2 for Ctrl and 4 for Alt. Letters and digits report
// the code of their character, so C is 67 and 7 is 55.
void tst_DataGrid::keyDown_data()
{
    QTest::addColumn<int>("iKey");
    QTest::addColumn<Qt::KeyboardModifiers>("eModifiers");
    QTest::addColumn<short>("iKeyCode");
    QTest::addColumn<short>("iShift");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << short(46) << short(0);
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << short(46)
                                  << short(1);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << short(67) << short(2);
    QTest::newRow("Alt+7") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::AltModifier) << short(55) << short(4);
    QTest::newRow("F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers() << short(113) << short(0);
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << short(13) << short(0);
    // A key the grid has no code for is still reported, with code 0, rather than swallowed.
    QTest::newRow("a key without a code") << int(Qt::Key_VolumeUp) << Qt::KeyboardModifiers() << short(0) << short(0);
}

void tst_DataGrid::keyDown()
{
    QFETCH(int, iKey);
    QFETCH(Qt::KeyboardModifiers, eModifiers);
    QFETCH(short, iKeyCode);
    QFETCH(short, iShift);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    QSignalSpy oKeys(m_Grid.get(), &DataGrid::KeyDown);
    // The key goes to the inner view, which is where the focus is in use, while the signal is
    // expected from the grid around it.
    QTest::keyClick(View(), Qt::Key(iKey), eModifiers);
    QVERIFY(!oKeys.isEmpty()); // a modifier pressed with the key comes first, under its own code
    QCOMPARE(oKeys.last().at(0).value<short>(), iKeyCode);
    QCOMPARE(oKeys.last().at(1).value<short>(), iShift);
}

// The buttons are reported as 1 for left, 2 for right and 4 for middle, with the same modifier
// values as for keys.
void tst_DataGrid::mouseDown_data()
{
    QTest::addColumn<Qt::MouseButton>("eButton");
    QTest::addColumn<Qt::KeyboardModifiers>("eModifiers");
    QTest::addColumn<short>("iButton");
    QTest::addColumn<short>("iShift");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << short(1) << short(0);
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << short(2) << short(0);
    QTest::newRow("Ctrl+right") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << short(2)
                                << short(2);
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << short(4) << short(1);
}

void tst_DataGrid::mouseDown()
{
    QFETCH(Qt::MouseButton, eButton);
    QFETCH(Qt::KeyboardModifiers, eModifiers);
    QFETCH(short, iButton);
    QFETCH(short, iShift);
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    m_Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Grid.get()));
    QSignalSpy oPresses(m_Grid.get(), &DataGrid::MouseDown);
    long lPositionAtPress = 0;
    // Records the position while the signal is being handled. Reading it after the release would
    // also pass if the provider moved too late for a handler of the press.
    connect(m_Grid.get(), &DataGrid::MouseDown, this, [&] { lPositionAtPress = m_DP->AbsolutePosition(); });
    const QPoint ptRow = RowPoint(1);
    QTest::mousePress(View()->viewport(), eButton, eModifiers, ptRow);
    QTest::mouseRelease(View()->viewport(), eButton, eModifiers, ptRow);
    QCOMPARE(oPresses.size(), 1);
    QCOMPARE(oPresses.first().at(0).value<short>(), iButton);
    QCOMPARE(oPresses.first().at(1).value<short>(), iShift);
    // The point is reported in the grid's coordinates, so the viewport's offset within the grid
    // has to be added to the point clicked.
    QCOMPARE(oPresses.first().at(2).toPoint(), View()->viewport()->mapTo(m_Grid.get(), ptRow));
    if (eButton != Qt::MiddleButton)
        QCOMPARE(lPositionAtPress, 2L); // a popup menu opened here acts on the row pressed
}

void tst_DataGrid::doubleClickOnRowOnly()
{
    m_Grid->SetColumns(kTaskColumns);
    Bind();
    m_Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Grid.get()));
    QSignalSpy oDouble(m_Grid.get(), &DataGrid::DblClick);
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(1));
    QCOMPARE(oDouble.size(), 1);
    // The double click also moves the provider to its row, so a handler can open the current
    // record.
    QCOMPARE(m_DP->AbsolutePosition(), 2L);
    // Five pixels above the bottom edge lies below the last row, so the count must stay at one.
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, QPoint(10, View()->viewport()->height() - 5));
    QCOMPARE(oDouble.size(), 1);
}

namespace {

// A window around a grid, with a control before and after it, that notes the keys the grid
// let through to it (a window's default button hears those).
class KeyHost : public QWidget
{
public:
    // The children are created in the order before, grid, after, and Qt's default tab order
    // follows creation. That is why Tab is expected to reach After and Shift+Tab to reach Before.
    KeyHost()
    {
        auto* pLayout = new QVBoxLayout(this);
        Before = new QPushButton(QStringLiteral("Before"), this);
        Grid = new DataGrid(this);
        After = new QPushButton(QStringLiteral("After"), this);
        pLayout->addWidget(Before);
        pLayout->addWidget(Grid);
        pLayout->addWidget(After);
        resize(640, 320);
    }

    // These are children of the window, which deletes them.
    QPushButton* Before;
    DataGrid* Grid;
    QPushButton* After;
    QList<int> vKeysReached;

protected:
    // Qt passes a key event on to the parent only when the child has ignored it, so a key noted
    // here is one the grid did not use.
    void keyPressEvent(QKeyEvent* pEvent) override { vKeysReached << pEvent->key(); }
};

}

void tst_DataGrid::gridKeys_data()
{
    QTest::addColumn<int>("iKey");
    QTest::addColumn<Qt::KeyboardModifiers>("eModifiers");
    QTest::addColumn<bool>("bRows");
    QTest::addColumn<int>("cOpened");    // DblClick
    QTest::addColumn<int>("cMenus");     // MouseDown with the right button
    QTest::addColumn<QString>("sFocus"); // who has the focus afterwards
    QTest::addColumn<bool>("bReachesWindow");
    QTest::addColumn<long>("lPosition"); // the provider's row afterwards, from the third

    const Qt::KeyboardModifiers eNone;
    const QString sGrid = QStringLiteral("grid");
    QTest::newRow("Return opens") << int(Qt::Key_Return) << eNone << true << 1 << 0 << sGrid << false << 3L;
    // The Enter key of the number pad arrives with the keypad modifier set, which must not count
    // as a modifier that prevents opening.
    QTest::newRow("Enter opens") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 1 << 0
                                 << sGrid << false << 3L;
    QTest::newRow("Ctrl+Return does not open") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                               << true << 0 << 0 << sGrid << true << 3L;
    // Without a row there is nothing to open, so the key goes on to the window. Position 0 here
    // means only that the provider is not asked.
    QTest::newRow("Return without rows: the window's") << int(Qt::Key_Return) << eNone << false << 0 << 0 << sGrid
                                                       << true << 0L;
    QTest::newRow("Menu key: the popup menu") << int(Qt::Key_Menu) << eNone << true << 0 << 1 << sGrid << false << 3L;
    QTest::newRow("Shift+F10: the popup menu") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                                               << 0 << 1 << sGrid << false << 3L;
    // The menu is requested even when there are no rows, so it stays within reach in an empty
    // grid.
    QTest::newRow("Menu key without rows") << int(Qt::Key_Menu) << eNone << false << 0 << 1 << sGrid << false << 0L;
    QTest::newRow("Tab leaves") << int(Qt::Key_Tab) << eNone << true << 0 << 0 << QStringLiteral("after") << false << 3L;
    QTest::newRow("Shift+Tab leaves") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0
                                      << 0 << QStringLiteral("before") << false << 3L;
    // Starting from the third row, one step up gives position 2.
    QTest::newRow("Up moves a row") << int(Qt::Key_Up) << eNone << true << 0 << 0 << sGrid << false << 2L;
    QTest::newRow("Delete opens nothing") << int(Qt::Key_Delete) << eNone << true << 0 << 0 << sGrid << true << 3L;
    QTest::newRow("F2 opens nothing") << int(Qt::Key_F2) << eNone << true << 0 << 0 << sGrid << true << 3L;
}

void tst_DataGrid::gridKeys()
{
    QFETCH(int, iKey);
    QFETCH(Qt::KeyboardModifiers, eModifiers);
    QFETCH(bool, bRows);
    QFETCH(int, cOpened);
    QFETCH(int, cMenus);
    QFETCH(QString, sFocus);
    QFETCH(bool, bReachesWindow);
    QFETCH(long, lPosition);
    // Uses a grid of its own and leaves m_Grid unbound. As a local it is destroyed on return,
    // before cleanup releases the provider it is bound to.
    KeyHost oHost;
    DataGrid& oGrid = *oHost.Grid;
    oGrid.SetColumns(kTaskColumns);
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, rsProjectTasks, bRows ? QString() : QStringLiteral("No such project"));
    oGrid.SetDataSource(m_DP.get(), m_DP->DataMemberName());
    oHost.show();
    // Waits for the window to be active, not just exposed, because only an active window can give
    // its children the focus.
    QVERIFY(QTest::qWaitForWindowActive(&oHost));
    oGrid.setFocus();
    if (bRows) {
        m_DP->MoveLast();
        // The view follows the provider's step only when events run, and the key must find the
        // third row current.
        QCoreApplication::processEvents();
    }
    QSignalSpy oOpened(&oGrid, &DataGrid::DblClick);
    QList<QPoint> vMenusAt;
    connect(&oGrid, &DataGrid::MouseDown, this, [&vMenusAt](short iButton, short, const QPoint& ptAt) {
        // Keeps only presses reported with the right button, which is how a request for the popup
        // menu from the keyboard shows up.
        if (iButton == 2)
            vMenusAt << ptAt;
    });

    // Sent to the widget that really has the focus, so the test also depends on the grid passing
    // its focus on to the inner view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(iKey), eModifiers);

    QCOMPARE(oOpened.size(), cOpened);
    QCOMPARE(vMenusAt.size(), cMenus);
    // The reported point is in the grid's coordinates and is mapped back to the viewport before
    // the row is looked up; row 2 is the third one, made current above.
    if (cMenus > 0 && bRows) // the menu opens over the current row
        QCOMPARE(oGrid.View()->rowAt(oGrid.View()->viewport()->mapFrom(&oGrid, vMenusAt.first()).y()), 2);
    const std::map<QString, QWidget*> mFocus = {{"grid", oGrid.View()}, {"before", oHost.Before}, {"after", oHost.After}};
    // A misspelt name in the data makes at() throw instead of comparing against a null widget.
    QCOMPARE(QApplication::focusWidget(), mFocus.at(sFocus));
    QCOMPARE(oHost.vKeysReached.contains(iKey), bReachesWindow);
    QCOMPARE(bRows ? m_DP->AbsolutePosition() : 0L, lPosition);
}

void tst_DataGrid::caption()
{
    // The caption bar is found as a label inside the grid, since the test reaches it through no
    // method of the grid.
    auto* pBar = m_Grid->findChild<QLabel*>();
    QVERIFY(pBar);
    // A widget counts as visible only when its parents are shown, so without this the bar would
    // seem hidden whatever the caption.
    m_Grid->show();
    QVERIFY(!pBar->isVisible());
    m_Grid->SetCaption(QStringLiteral("Master Task List"));
    QCOMPARE(m_Grid->Caption(), QStringLiteral("Master Task List"));
    QCOMPARE(pBar->text(), QStringLiteral("Master Task List"));
    QVERIFY(pBar->isVisible());
    QCOMPARE(m_Grid->accessibleName(), QStringLiteral("Master Task List"));
    // The inner view gets the name too, since it is the widget that takes the focus and that
    // assistive tools then announce.
    QCOMPARE(View()->accessibleName(), QStringLiteral("Master Task List"));
    m_Grid->SetCaption(QString());
    QVERIFY(!pBar->isVisible());
}

void tst_DataGrid::emptySetShowsNoRows()
{
    m_Grid->SetColumns(kTaskColumns);
    Bind(rsProjectTasks, QStringLiteral("No such project"));
    QCOMPARE(View()->model()->rowCount(), 0);
    // The designed columns remain although there are no rows to fill them.
    QCOMPARE(View()->model()->columnCount(), 5);
    QVERIFY(!View()->currentIndex().isValid());
    m_Grid->Rebind();
    QCOMPARE(View()->model()->rowCount(), 0);
}

void tst_DataGrid::placementInTwips()
{
    const int iDpiX = m_Grid->logicalDpiX();
    const int iDpiY = m_Grid->logicalDpiY();
    // The arguments are left, top, width and height. An inch has 1440 twips, so they are 1, 2, 3
    // and 1 inches; at 96 dots per inch that makes 96, 192, 288 and 96 pixels. Taking the
    // resolution from the grid keeps the test valid on other screens.
    m_Grid->MoveTwips(1440, 2880, 4320, 1440);
    QCOMPARE(m_Grid->geometry(), QRect(iDpiX, 2 * iDpiY, 3 * iDpiX, iDpiY));
    // Converting back from pixels must return the exact twips that were set.
    QCOMPARE(m_Grid->TopTwips(), 2880);
}

PLANWRIGHT_DB_TEST_MAIN(tst_DataGrid)
#include "tst_datagrid.moc"
