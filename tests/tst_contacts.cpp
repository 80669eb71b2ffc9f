// The contacts list: its grid's columns, the order by last name, re-sorting by a clicked
// heading, bringing an open window forward and reading afresh after close and reopen.
#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "app/mdiManager.h"
#include "contacts/clsContacts.h"
#include "contacts/frmContacts.h"
#include "data/DataGrid.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

// Each test gets its own database, data service and message box recorder from init. A test fills
// the table, opens the list with Open and reads the grid through View, Rows and Column. A test
// about the MDI frame calls OpenMainWindow before Open.
class tst_Contacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowLayout();
    void firstShowByLastName();
    void lastNamesInTheUsersCollation_data();
    void lastNamesInTheUsersCollation();
    void headingClickResorts_data();
    void headingClickResorts();
    void secondShowBringsForward();
    void reopenReadsAfresh();
    void ownWindow();
    void emptyTable();
    void failedQueryLeavesNoWindow();
    void controllerTakesWindowDown();

private:
    void AddContact(const QStringList& vValues);
    void FillContacts();
    frmContacts& Open();
    mdiManager& OpenMainWindow();
    // Goes through the controller and its window without a check, so View, Rows, Column and
    // ClickHeading may be used only between Open and the closing of the window. After a close,
    // Window() is null.
    QTableView* View() const { return m_Contacts->Window()->grdContacts()->View(); }
    int Rows() const { return View()->model()->rowCount(); }
    QStringList Column(int iColumn) const;
    void ClickHeading(int iColumn);

    // The service works on this database's data source, so the database is made first and released
    // last.
    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    // Made by Open on its first call. It stays through a close of the window, so reopening goes
    // through the same controller.
    std::unique_ptr<clsContacts> m_Contacts;
    // Stays empty in tests that want the list as a window of its own.
    std::unique_ptr<mdiManager> m_Main;
    // The ID given last. AddContact counts up before it uses the number, so the first contact of a
    // test is 1.
    int m_iNextId = 0;
};

namespace {

// Runs parallel to kFields: the same position in both lists describes one grid column. The first
// is the ID, which has no caption and is hidden; tests give columns by this position, such as 1
// for Last Name and 7 for City.
const QStringList kCaptions{"",        "Last Name", "First Name", "Phone 1", "Phone 2", "Phone 3",
                            "Address", "City",      "State",      "Email 1", "Email 2", "Notes"};
const QStringList kFields{"ID",      "LastName", "FirstName", "Phone1", "Phone2", "Phone3",
                          "Address", "City",     "State",     "Email1", "Email2", "Notes"};

}

// QtTest calls this before each test and before each data row, so contacts added by one row are
// not seen by the next.
void tst_Contacts::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    // In place before the test's own steps, so cleanup can tell whether one of them asked for a
    // message box.
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_iNextId = 0;
}

// Takes things down from the outside in: the controller with its window, the main window, then
// windows still on screen, and the service and database at the end. Releasing the database earlier
// would pull it away under windows that may still hold its rows.
void tst_Contacts::cleanup()
{
    m_Contacts.reset();
    m_Main.reset();
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // Objects given to deleteLater wait for an event loop, which is not running here. This deletes
    // them now, while the service and the database still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A box nobody expected fails the test. A test that does expect one has to check it and call
    // Clear itself, as failedQueryLeavesNoWindow does.
    QVERIFY(m_Boxes->Requests().isEmpty());
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

// Last name, first name, phone 1-3, address, city, state, email 1-2, notes; "" stores Null.
void tst_Contacts::AddContact(const QStringList& vValues)
{
    // The ID comes first, then the caller's values. The statement has twelve placeholders, so a
    // caller must pass exactly eleven values, in the order of the column list.
    QVariantList vParams{++m_iNextId};
    // An invalid QVariant is bound as Null. An empty string would be stored as text and would not
    // test how the grid shows Null.
    for (const QString& s : vValues)
        vParams << (s.isEmpty() ? QVariant() : QVariant(s));
    m_Db->Exec(QStringLiteral("INSERT INTO Contacts (ID, LastName, FirstName, Phone1, Phone2, Phone3, Address, City,"
                              " State, Email1, Email2, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               vParams);
}

// The contacts go in as Patel, Harper, O'Neill, Dale, Kowalski, an order that matches none of the
// sorted lists expected in the tests. A list that is left in the order of storage therefore fails.
void tst_Contacts::FillContacts()
{
    AddContact({"Patel", "Anil", "(508) 555-0123", "(508) 555-0124", "", "402 Worcester Road", "Framingham", "MA",
                "anil.patel@patelinsure.example", "", "Insurance broker; the office policy renews in May."});
    AddContact({"Harper", "Daniel", "(617) 555-0142", "(617) 555-0143", "(617) 555-0199", "200 Federal Street",
                "Boston", "MA", "daniel.harper@harperco.example", "office@harperco.example",
                "Managing partner of Harper & Co. Prefers mornings."});
    AddContact({"O'Neill", "Fiona", "(617) 555-0127", "", "", "Riverside House, 1 Water Lane", "Cambridge", "MA",
                "fiona.oneill@riversideprop.example", "lettings@riversideprop.example",
                "Letting agent for Riverside House."});
    AddContact({"Dale", "Martin", "(781) 555-0117", "(781) 555-0118", "", "14 Canal Road", "Waltham", "MA",
                "martin@dalesons.example", "bookings@dalesons.example",
                "Dale & Sons Removals; booked for the office move."});
    AddContact({"Kowalski", "Anna", "(617) 555-0158", "", "", "5 Hospital Drive", "Acton", "MA",
                "akowalski@safetytraining.example", "", "Runs the first aid courses."});
}

// Makes the controller on the first call and then shows the list. The reference it returns is good
// until the window is closed and its deferred deletion has run; after that, call Open again.
frmContacts& tst_Contacts::Open()
{
    if (!m_Contacts) {
        m_Contacts = std::make_unique<clsContacts>();
        m_Contacts->Init(m_Service);
    }
    m_Contacts->Show();
    return *m_Contacts->Window();
}

// Has to come before Open: with a main window the list gets a frame in its MDI area, without one
// it has none.
mdiManager& tst_Contacts::OpenMainWindow()
{
    m_Main = std::make_unique<mdiManager>();
    m_Main->show();
    return *m_Main;
}

// Reads one column from top to bottom in the order shown. It asks the model and not the view, so
// it also works for columns scrolled out of sight. A Null comes back as an empty string.
QStringList tst_Contacts::Column(int iColumn) const
{
    const QAbstractItemModel* pModel = View()->model();
    QStringList vCells;
    for (int i = 0; i < pModel->rowCount(); ++i)
        vCells << pModel->data(pModel->index(i, iColumn)).toString();
    return vCells;
}

// Sorts as a user would, with a mouse click on the middle of a heading, so the header's own
// handling is tested too.
void tst_Contacts::ClickHeading(int iColumn)
{
    QTableView* pView = View();
    // Brings the column into view first, because the position taken below depends on how far the
    // grid is scrolled. In an empty grid the index is invalid and nothing scrolls, so the heading
    // must be visible already.
    pView->scrollTo(pView->model()->index(0, iColumn));
    QHeaderView* pHeader = pView->horizontalHeader();
    const QPoint ptHeading(pHeader->sectionViewportPosition(iColumn) + pHeader->sectionSize(iColumn) / 2,
                           pHeader->height() / 2);
    // A click beside the viewport would sort nothing. This check tells a heading out of reach from
    // a sort that does not work.
    QVERIFY(pHeader->viewport()->rect().contains(ptHeading));
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptHeading);
}

void tst_Contacts::windowLayout()
{
    FillContacts();
    mdiManager& oMain = OpenMainWindow();
    frmContacts& fContacts = Open();
    // The positions are compared only once the main window is on screen and its layout has
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    QMdiSubWindow* pFrame = fContacts.Frame();
    QVERIFY(pFrame);
    // Comparing the whole list also shows that opening made one frame and no second one.
    QCOMPARE(oMain.MdiArea()->subWindowList(), QList<QMdiSubWindow*>{pFrame});
    QCOMPARE(oMain.MdiArea()->activeSubWindow(), pFrame);
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Contacts"));
    QCOMPARE(fContacts.objectName(), QStringLiteral("frmContacts"));

    // A fixed border without minimise or maximise box, centred in the client area.
    QCOMPARE(pFrame->minimumSize(), pFrame->maximumSize());
    QVERIFY(!(pFrame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(pFrame->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(pFrame->windowFlags() & Qt::WindowCloseButtonHint);
    const QSize oClient = basMain::MainClientSize();
    // One pixel of play is needed because QRect::center rounds down from an inclusive right edge.
    // A frame 780 wide at 0 in a client area 780 wide has its centre at (0 + 779) / 2 = 389, while
    // half the client width is 390.
    QVERIFY(qAbs(pFrame->geometry().center().x() - oClient.width() / 2) <= 1);
    QVERIFY(qAbs(pFrame->geometry().center().y() - oClient.height() / 2) <= 1);

    DataGrid* pGrid = fContacts.grdContacts();
    QCOMPARE(pGrid->objectName(), QStringLiteral("grdContacts"));
    QVERIFY(!pGrid->accessibleName().isEmpty());
    // The grid fills the form to its edges. Its geometry is given in the form's coordinates, so it
    // can be compared with rect() directly.
    QCOMPARE(pGrid->geometry(), fContacts.rect());
    QCOMPARE(pGrid->ColumnCount(), kFields.size());
    for (int i = 0; i < kFields.size(); ++i) {
        QCOMPARE(pGrid->ColumnCaption(i), kCaptions.at(i));
        QCOMPARE(pGrid->ColumnDataField(i), kFields.at(i));
        // The ID is in the grid but out of sight; the other columns are shown.
        QCOMPARE(View()->isColumnHidden(i), i == 0);
        QCOMPARE(View()->model()->headerData(i, Qt::Horizontal).toString(), kCaptions.at(i));
    }
    // Shown as stored: no display format, Null as an empty cell.
    QCOMPARE(Column(3).first(), QStringLiteral("(781) 555-0117"));
    // The first row is Dale, who was added with an empty third phone number, and the last row,
    // checked next, is Patel.
    QCOMPARE(Column(5).first(), QString());
    QCOMPARE(Column(11).last(), QStringLiteral("Insurance broker; the office policy renews in May."));
    // Opening must leave no wait cursor behind.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_Contacts::firstShowByLastName()
{
    FillContacts();
    Open();
    QCOMPARE(Column(1), (QStringList{"Dale", "Harper", "Kowalski", "O'Neill", "Patel"}));
    // The first names have to move along with the last names. This fails if one column is sorted
    // apart from its row.
    QCOMPARE(Column(2), (QStringList{"Martin", "Daniel", "Anna", "Fiona", "Anil"}));
    // The provider stands on the first row.
    QCOMPARE(View()->currentIndex().row(), 0);
}

void tst_Contacts::lastNamesInTheUsersCollation_data()
{
    QTest::addColumn<QString>("sLocale");
    QTest::addColumn<QStringList>("vLastNames");
    // Compared by character code, Dale would come before alvarez, and Álvarez and Ørsted would
    // come after zulu. Here case is ignored, Á counts as A and Ø as O, so Ørsted stands between
    // O'Neill and Patel.
    const QStringList vEnglish{"alvarez", "Álvarez", "Dale", "de la Cruz", "Harper", "Kowalski",
                               "O'Neill", "Ørsted", "Patel", "Zoë", "zulu"};
    QTest::newRow("en_US") << "en_US" << vEnglish;
    QTest::newRow("C takes the root order") << "C" << vEnglish;
    // Unaccented before accented, case apart. Swedish puts Å, Ä and Ö after Z, and Ø with Ö.
    QTest::newRow("sv_SE") << "sv_SE" << QStringList{"alvarez", "Álvarez", "Dale", "de la Cruz", "Harper",
                                                     "Kowalski", "O'Neill", "Patel", "Zoë", "zulu", "Ørsted"};
}

void tst_Contacts::lastNamesInTheUsersCollation()
{
    QFETCH(QString, sLocale);
    QFETCH(QStringList, vLastNames);
    // A QLocale made without arguments is a copy of the current default, taken before it is
    // changed.
    const QLocale oSaved;
    // Set before the list is opened, because the rows are put in order when it opens.
    QLocale::setDefault(QLocale(sLocale));
    // The default locale belongs to the whole process. The guard puts it back even when a failed
    // comparison leaves the test early, or later tests would sort in this row's locale.
    const auto oRestore = qScopeGuard([&] { QLocale::setDefault(oSaved); });
    FillContacts();
    // Six names besides the five standard contacts give the eleven expected. Their other fields
    // are Null.
    for (const char* szName : {"zulu", "Zoë", "Ørsted", "de la Cruz", "alvarez", "Álvarez"})
        AddContact({QString::fromUtf8(szName), "", "", "", "", "", "", "", "", "", ""});
    frmContacts& fContacts = Open();
    QCOMPARE(Column(1), vLastNames);
    // A click on the heading sorts the same way.
    QVERIFY(QTest::qWaitForWindowExposed(&fContacts));
    // Sorting by City first breaks up the order by last name. Without it, a click on Last Name
    // that did nothing would still pass.
    ClickHeading(7);
    ClickHeading(1);
    QCOMPARE(Column(1), vLastNames);
}

void tst_Contacts::headingClickResorts_data()
{
    QTest::addColumn<int>("iColumn");
    QTest::addColumn<QStringList>("vLastNames");
    // By city the order is Acton, Boston, Cambridge, Framingham, Waltham; the list names the
    // contact in each.
    QTest::newRow("City") << 7 << QStringList{"Kowalski", "Harper", "O'Neill", "Patel", "Dale"};
    QTest::newRow("First Name") << 2 << QStringList{"Patel", "Kowalski", "Harper", "O'Neill", "Dale"};
    // The area codes decide first: 508, then 617, then 781. The three numbers in 617 follow by
    // their last digits, 0127, 0142 and 0158.
    QTest::newRow("Phone 1") << 3 << QStringList{"Patel", "O'Neill", "Harper", "Kowalski", "Dale"};
    // The list is already in this order when it opens. The click must keep it ascending and not
    // turn it round.
    QTest::newRow("Last Name") << 1 << QStringList{"Dale", "Harper", "Kowalski", "O'Neill", "Patel"};
}

void tst_Contacts::headingClickResorts()
{
    QFETCH(int, iColumn);
    QFETCH(QStringList, vLastNames);
    FillContacts();
    frmContacts& fContacts = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fContacts));
    ClickHeading(iColumn);
    // Whichever heading was clicked, the last names are read, as they show where whole rows went.
    QCOMPARE(Column(1), vLastNames);
    QCOMPARE(fContacts.windowTitle(), QStringLiteral("Contacts"));
    // The caption must stay bare, with no sign of the sort order added to its text.
    QCOMPARE(fContacts.grdContacts()->ColumnCaption(iColumn), kCaptions.at(iColumn));
}

void tst_Contacts::secondShowBringsForward()
{
    FillContacts();
    mdiManager& oMain = OpenMainWindow();
    frmContacts& fContacts = Open();
    // With another window active and the list minimised, Show has to do both: restore the frame
    // and make it the active one.
    QMdiSubWindow* pOther = oMain.MdiArea()->addSubWindow(new QWidget);
    pOther->show();
    oMain.MdiArea()->setActiveSubWindow(pOther);
    fContacts.Frame()->showMinimized();
    // Added while the list is open, to tell a window brought forward from one that has read the
    // table again.
    AddContact({"Adams", "Ruth", "(617) 555-0100", "", "", "1 Beacon Street", "Boston", "MA", "", "", ""});

    m_Contacts->Show();
    // The same form object, not a new one that looks alike.
    QCOMPARE(m_Contacts->Window(), &fContacts);
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 2);
    QCOMPARE(oMain.MdiArea()->activeSubWindow(), fContacts.Frame());
    QVERIFY(!fContacts.Frame()->isMinimized());
    // Not read again: the contact added meanwhile is not there.
    QCOMPARE(Rows(), 5);
    QCOMPARE(Column(1).first(), QStringLiteral("Dale"));
}

void tst_Contacts::reopenReadsAfresh()
{
    FillContacts();
    OpenMainWindow();
    // Becomes null by itself when the form is deleted, so it can still be asked after the
    // reference would be dangling.
    QPointer<frmContacts> pFirst = &Open();
    QVERIFY(QTest::qWaitForWindowExposed(pFirst));
    // Leaves the first window sorted by City. The second must come up by last name, so the order
    // must not outlive the window.
    ClickHeading(7);
    QCOMPARE(Column(1).first(), QStringLiteral("Kowalski"));
    AddContact({"Adams", "Ruth", "(617) 555-0100", "", "", "1 Beacon Street", "Boston", "MA", "", "", ""});

    QVERIFY(pFirst->Frame()->close());
    // The controller lets go of the window as soon as it closes, before the form itself is
    // deleted. Until then, a new Show must not find the closed one.
    QVERIFY(!m_Contacts->Window());
    // The closed form is deleted later, and no event loop runs here to do it, so the deletion is
    // carried out by hand before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pFirst.isNull());
    QVERIFY(m_Main->MdiArea()->subWindowList().isEmpty());

    frmContacts& fSecond = Open();
    QVERIFY(fSecond.isVisible());
    // Adams was added while the first window was open and appears now, which shows the table was
    // read again.
    QCOMPARE(Column(1), (QStringList{"Adams", "Dale", "Harper", "Kowalski", "O'Neill", "Patel"}));
    QCOMPARE(m_Main->MdiArea()->subWindowList().size(), 1);
}

// Without a main window the list is a window of its own.
void tst_Contacts::ownWindow()
{
    FillContacts();
    frmContacts& fContacts = Open();
    QVERIFY(!fContacts.Frame());
    QVERIFY(fContacts.isVisible());
    QCOMPARE(fContacts.windowTitle(), QStringLiteral("Contacts"));
    QCOMPARE(fContacts.minimumSize(), fContacts.maximumSize());
    QVERIFY(!(fContacts.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    // The size is given in twips, 1440 to the inch. At 96 dots per inch, 11700 by 5400 comes to
    // 780 by 360 pixels; horizontal and vertical resolution are taken separately.
    QCOMPARE(fContacts.size(), QSize(Twips::ToPixels(11700, fContacts.logicalDpiX()),
                                     Twips::ToPixels(5400, fContacts.logicalDpiY())));
    QCOMPARE(Rows(), 5);
    // Taken before the close, since the reference must not be used once the deletion below has
    // run.
    QPointer<frmContacts> pForm = &fContacts;
    QVERIFY(fContacts.close());
    QVERIFY(!m_Contacts->Window());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pForm.isNull());
}

void tst_Contacts::emptyTable()
{
    frmContacts& fContacts = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fContacts));
    QCOMPARE(Rows(), 0);
    // Sorting without rows must neither fail nor make a row appear.
    ClickHeading(7);
    QCOMPARE(Rows(), 0);
}

// The query fails: the error goes up to the caller and no window is left open.
void tst_Contacts::failedQueryLeavesNoWindow()
{
    // The table goes before the first Show, so the failure comes while the window is being opened
    // and not later.
    m_Db->Exec(QStringLiteral("DROP TABLE Contacts"));
    m_Contacts = std::make_unique<clsContacts>();
    m_Contacts->Init(m_Service);
    try {
        m_Contacts->Show();
        // Reached only if Show returns normally. QFAIL leaves the test, so the checks after the
        // try block run only after a caught error.
        QFAIL("Show did not fail");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), ErrorNumber::General);
        QCOMPARE(e.Source(), QStringLiteral("DataProvider"));
    }
    QVERIFY(!m_Contacts->Window());
    // A form that was made and then given up must not stay on screen, even if the controller no
    // longer knows it.
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        QVERIFY2(!pWindow->isVisible(), qPrintable(pWindow->objectName()));
    // The wait cursor has to be taken back on the way out through the exception as well.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The data service has said why, once.
    QCOMPARE(m_Boxes->Requests().size(), 1);
    // Empties the record of the expected box, or cleanup would fail the test for it.
    m_Boxes->Clear();
}

void tst_Contacts::controllerTakesWindowDown()
{
    FillContacts();
    QPointer<frmContacts> pForm = &Open();
    // No deferred deletions are run between this line and the check, so the controller must delete
    // its window at once and not through deleteLater.
    m_Contacts.reset();
    QVERIFY(pForm.isNull());
}

PLANWRIGHT_DB_TEST_MAIN(tst_Contacts)

#include "tst_contacts.moc"
