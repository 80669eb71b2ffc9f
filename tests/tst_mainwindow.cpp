// The main window by itself: its panels and buttons, the events it raises, its popup menu,
// "Close Windows" and the client size it remembers for centring child windows.
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "app/mdiManager.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QSplitter>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

// Appends the texts in the given order and tags each entry with its 1-based place in vTexts. The
// tag is set before addItem, so an entry is complete when the list takes it over. In a list that
// sorts, the tag tells where an entry came from: "Apollo", passed second, lands on row 0 still
// carrying 2.
void Fill(QListWidget* pList, const QStringList& vTexts)
{
    for (int i = 0; i < vTexts.size(); ++i) {
        auto* pItem = new QListWidgetItem(vTexts[i]);
        pItem->setData(Qt::UserRole, i + 1);
        pList->addItem(pItem);
    }
}

// Reads the entries by row, so the result is in displayed order and not in the order Fill added
// them.
QStringList Texts(const QListWidget* pList)
{
    QStringList vTexts;
    for (int i = 0; i < pList->count(); ++i)
        vTexts << pList->item(i)->text();
    return vTexts;
}

// Wraps a plain widget in a frame that the area owns and returns the frame; the widget itself is
// reached through widget(). oSize is the size of the frame, title bar included, not of the form
// inside.
QMdiSubWindow* OpenChild(mdiManager& oMain, const QString& sTitle, const QSize& oSize = QSize(200, 120))
{
    auto* pForm = new QWidget;
    pForm->setWindowTitle(sTitle);
    QMdiSubWindow* pChild = oMain.MdiArea()->addSubWindow(pForm);
    pChild->resize(oSize);
    pChild->show();
    return pChild;
}

// Counts by visibility and not by the length of subWindowList(), because a closed frame can stay
// in that list, hidden, until its deferred deletion runs.
int VisibleChildren(const mdiManager& oMain)
{
    int c = 0;
    for (QMdiSubWindow* pChild : oMain.MdiArea()->subWindowList())
        c += pChild->isVisible() ? 1 : 0;
    return c;
}

}

// Drives a real mdiManager with simulated mouse and keyboard events and checks the signals, menu,
// geometry and list contents that result. Qt Test calls init() before and cleanup() after each
// test function, and again for each row that a matching _data function supplies, so no test
// depends on what another left behind. Spies are set up just before the action under test, so they
// count only what that action raises. The helpers above fill the lists and open child windows for
// the tests.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowSizeAndPanels();
    void panelsShowWholeNames_data();
    void panelsShowWholeNames();
    void buttons_data();
    void buttons();
    void accessKeysAreDistinct();
    void setActionEnabled();
    void listsKeepSorted();
    void projectClickSetsTooltip();
    void doubleClicks_data();
    void doubleClicks();
    void enterOpensListEntry_data();
    void enterOpensListEntry();
    void popup_data();
    void popup();
    void backgroundDoubleClick_data();
    void backgroundDoubleClick();
    void cascadeMenuItemRaisesCascadeWindows();
    void closeWindows_data();
    void closeWindows();
    void rememberedClientSize();
    void centerChildInClientArea();
    void close_data();
    void close();

private:
    // Made by init() and destroyed by cleanup(), so it is set throughout a test body, and tests
    // need not undo their changes to the window.
    std::unique_ptr<mdiManager> m_Main;
};

// Builds a new window for each data row too: the five rows of popup() get five windows.
void tst_MainWindow::init()
{
    m_Main = std::make_unique<mdiManager>();
    m_Main->show();
    // Let the layouts place the panels and lists before anything is clicked.
    QCoreApplication::sendPostedEvents();
}

// Destroys the main window first, then closes other windows still showing, so that none takes the
// focus or stays visible in the next test. Deferred deletions have to be asked for by type here,
// since no event loop is left to run them.
void tst_MainWindow::cleanup()
{
    m_Main.reset();
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The expected geometry is given in twips, 1440 to the inch, and converted with the screen's own
// resolution. At 96 dpi a pixel is 15 twips, so 14445 by 11130 twips is 963 by 742 pixels. Widths
// and x positions use the horizontal resolution, heights the vertical one.
void tst_MainWindow::windowSizeAndPanels()
{
    const int iDpiX = m_Main->logicalDpiX();
    const int iDpiY = m_Main->logicalDpiY();
    QCOMPARE(m_Main->windowTitle(), QStringLiteral("Planwright"));
    QVERIFY(!m_Main->windowIcon().isNull());
    QCOMPARE(m_Main->size(), QSize(Twips::ToPixels(14445, iDpiX), Twips::ToPixels(11130, iDpiY)));
    QCOMPARE(m_Main->pos(), QPoint(Twips::ToPixels(400, iDpiX), 0));
    QCOMPARE(m_Main->windowState(), Qt::WindowNoState);

    // Names the Active group explicitly, so the expected colour does not change with whether the
    // window happens to be active.
    const QColor oTitleBar = m_Main->palette().color(QPalette::Active, QPalette::Highlight);
    for (QWidget* pPanel : {m_Main->picProjects(), m_Main->picSource()}) {
        QCOMPARE(pPanel->width(), Twips::ToPixels(1100, iDpiX));
        QCOMPARE(pPanel->height(), m_Main->MdiArea()->height());
        QCOMPARE(pPanel->palette().color(QPalette::Window), oTitleBar);
        QVERIFY(pPanel->autoFillBackground());
    }
    // Left panel at the left edge, right panel at the right edge, the child area between,
    // past the left panel's drag handle.
    QCOMPARE(m_Main->picProjects()->x(), 0);
    // QRect::right() is x + width - 1, so a panel flush with the edge ends one less than the full
    // width: in a 963-pixel widget its right() is 962.
    QCOMPARE(m_Main->picSource()->geometry().right(), m_Main->centralWidget()->width() - 1);
    QCOMPARE(m_Main->MdiArea()->x(), m_Main->picProjects()->width() + m_Main->splPanels()->handleWidth());

    // Each panel's list is its tallest control.
    QVERIFY(m_Main->lstProjects()->height() > m_Main->lstTask()->height());
    // Only direct children are compared. A recursive search would also return the inner widgets of
    // the controls, such as a list's viewport.
    for (QWidget* pControl : m_Main->picSource()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pControl != m_Main->lstSources())
            QVERIFY(m_Main->lstSources()->height() > pControl->height());
}

// The index is both the argument for cmdAction() and the value MenuClick must carry. Indexes 0 to
// 2 sit on the left panel and 3 to 7 on the right, so moving or reordering a button means changing
// its row here.
void tst_MainWindow::buttons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("leftPanel");

    QTest::newRow("0") << 0 << QStringLiteral("Today") << true;
    QTest::newRow("1") << 1 << QStringLiteral("Projects") << true;
    QTest::newRow("2") << 2 << QStringLiteral("Tasks") << true;
    QTest::newRow("3") << 3 << QStringLiteral("Archive") << false;
    QTest::newRow("4") << 4 << QStringLiteral("Agent") << false;
    QTest::newRow("5") << 5 << QStringLiteral("Calendar") << false;
    QTest::newRow("6") << 6 << QStringLiteral("Contacts") << false;
    QTest::newRow("7") << 7 << QStringLiteral("Sources") << false;
}

// Finds the button by index, checks its face and its panel, then clicks it once and expects
// exactly one MenuClick with that index.
void tst_MainWindow::buttons()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, leftPanel);

    QToolButton* pButton = m_Main->cmdAction(index);
    QVERIFY(pButton);
    // The button text holds an ampersand before its access key, which is taken out of a temporary
    // copy before comparing. The accessible name must be free of it from the start.
    QCOMPARE(pButton->text().remove(QLatin1Char('&')), caption);
    QCOMPARE(pButton->accessibleName(), caption);
    QVERIFY(!pButton->icon().isNull());
    QCOMPARE(pButton->parentWidget(), leftPanel ? m_Main->picProjects() : m_Main->picSource());

    QSignalSpy oMenu(m_Main.get(), &mdiManager::MenuClick);
    QTest::mouseClick(pButton, Qt::LeftButton);
    QCOMPARE(oMenu.count(), 1);
    // QCOMPARE needs the same type on both sides, so the index is cast to the short that is read
    // from the signal.
    QCOMPARE(oMenu.at(0).at(0).value<short>(), short(index));
}

// Turns each caption into its Alt shortcut and collects them in a set, which drops duplicates. If
// two of the buttons shared a key, the set would end up one short of ActionCount.
void tst_MainWindow::accessKeysAreDistinct()
{
    std::set<int> vKeys;
    for (int i = 0; i < mdiManager::ActionCount; ++i) {
        const QKeySequence oKey = QKeySequence::mnemonic(m_Main->cmdAction(i)->text());
        // A caption without an ampersand gives an empty sequence. This check must come before
        // oKey[0] is read, and it names the caption at fault.
        QVERIFY2(!oKey.isEmpty(), qPrintable(m_Main->cmdAction(i)->text()));
        // Packs key and modifiers into one int, which std::set can order.
        vKeys.insert(oKey[0].toCombined());
    }
    QCOMPARE(int(vKeys.size()), mdiManager::ActionCount);
}

// Clicks a disabled button and expects silence, then enables it again. The spy covers the whole
// exchange, so switching the state must not raise MenuClick either.
void tst_MainWindow::setActionEnabled()
{
    QSignalSpy oMenu(m_Main.get(), &mdiManager::MenuClick);
    m_Main->SetActionEnabled(4, false);
    QVERIFY(!m_Main->cmdAction(4)->isEnabled());
    QTest::mouseClick(m_Main->cmdAction(4), Qt::LeftButton);
    QCOMPARE(oMenu.count(), 0);
    m_Main->SetActionEnabled(4, true);
    QVERIFY(m_Main->cmdAction(4)->isEnabled());
    // Indexes outside the row are ignored.
    m_Main->SetActionEnabled(8, false);
    m_Main->SetActionEnabled(-1, false);
}

// Entries go in one by one and unsorted, so each list has to place them as they arrive. "Zephyr"
// is added first with tag 1 and ends on row 2; "Apollo" is added second with tag 2 and ends on row
// 0.
void tst_MainWindow::listsKeepSorted()
{
    for (QListWidget* pList : {m_Main->lstProjects(), m_Main->lstTask(), m_Main->lstSources()}) {
        Fill(pList, {QStringLiteral("Zephyr"), QStringLiteral("Apollo"), QStringLiteral("Mercury")});
        QCOMPARE(Texts(pList), (QStringList{QStringLiteral("Apollo"), QStringLiteral("Mercury"),
                                            QStringLiteral("Zephyr")}));
        // Each entry keeps its own data wherever it landed.
        QCOMPARE(pList->item(0)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(pList->item(2)->data(Qt::UserRole).toInt(), 1);
    }
}

// Clicks go to the viewport because that is where an item view receives the mouse and what
// visualItemRect() measures from. The long name sorts after "Apollo" and is therefore row 1. The
// second click shows that the tooltip follows the latest entry and does not stay at the first.
void tst_MainWindow::projectClickSetsTooltip()
{
    const QString sLong = QStringLiteral("Refurbishment of the north wing, second floor");
    Fill(m_Main->lstProjects(), {QStringLiteral("Apollo"), sLong});
    QListWidget* pList = m_Main->lstProjects();
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(1)).center());
    QCOMPARE(pList->toolTip(), sLong);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(0)).center());
    QCOMPARE(pList->toolTip(), QStringLiteral("Apollo"));
}

void tst_MainWindow::doubleClicks_data()
{
    QTest::addColumn<QString>("list");
    // SIGNAL() yields the signature string that QSignalSpy's text constructor expects, which lets
    // the signal be a data column. The list column is an object name for findChild(), so renaming
    // a list object breaks its row.
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("project") << QStringLiteral("lstProjects") << QByteArray(SIGNAL(LoadProject(QString)));
    QTest::newRow("resource") << QStringLiteral("lstTask") << QByteArray(SIGNAL(LoadTasks(QString)));
    QTest::newRow("source") << QStringLiteral("lstSources") << QByteArray(SIGNAL(LoadSource(QString)));
}

// "Ana Lima" sorts first, so the entry on row 1 is "Sean O'Brien". The signal must carry that text
// unaltered, apostrophe included.
void tst_MainWindow::doubleClicks()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, signal);

    auto* pList = m_Main->findChild<QListWidget*>(list);
    QVERIFY(pList);
    Fill(pList, {QStringLiteral("Sean O'Brien"), QStringLiteral("Ana Lima")});
    // Listening starts before the single click, so a list that opened its entry on the first click
    // as well would be counted twice and fail.
    QSignalSpy oSpy(m_Main.get(), signal.constData());
    const QPoint oAt = pList->visualItemRect(pList->item(1)).center();
    // A real double-click: a click, then the second press arriving as a double-click.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, oAt);
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, oAt);
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(oSpy.at(0).at(0).toString(), QStringLiteral("Sean O'Brien"));
}

// cOpened is the number of signals expected, 1 or 0. The key travels as an int and is cast back to
// Qt::Key in the test.
void tst_MainWindow::enterOpensListEntry_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("iKey");
    QTest::addColumn<Qt::KeyboardModifiers>("eModifiers");
    QTest::addColumn<int>("cOpened");

    const QByteArray sProject(SIGNAL(LoadProject(QString)));
    QTest::newRow("project, Return") << QStringLiteral("lstProjects") << sProject << int(Qt::Key_Return)
                                     << Qt::KeyboardModifiers() << 1;
    // The keypad's Enter arrives with KeypadModifier set, so code that accepts the key only
    // without modifiers would miss it, while Ctrl+Return in the next row must still be refused.
    QTest::newRow("project, keypad Enter") << QStringLiteral("lstProjects") << sProject << int(Qt::Key_Enter)
                                           << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("project, Ctrl+Return") << QStringLiteral("lstProjects") << sProject << int(Qt::Key_Return)
                                          << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("project, Space") << QStringLiteral("lstProjects") << sProject << int(Qt::Key_Space)
                                    << Qt::KeyboardModifiers() << 0;
    QTest::newRow("resource, Return") << QStringLiteral("lstTask") << QByteArray(SIGNAL(LoadTasks(QString)))
                                      << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("source, Return") << QStringLiteral("lstSources") << QByteArray(SIGNAL(LoadSource(QString)))
                                    << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
}

void tst_MainWindow::enterOpensListEntry()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, signal);
    QFETCH(int, iKey);
    QFETCH(Qt::KeyboardModifiers, eModifiers);
    QFETCH(int, cOpened);

    auto* pList = m_Main->findChild<QListWidget*>(list);
    QVERIFY(pList);
    Fill(pList, {QStringLiteral("Sean O'Brien"), QStringLiteral("Ana Lima")});
    m_Main->show();
    // setFocus() gives a widget the keyboard focus only once its window is active, so the test
    // waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(m_Main.get()));
    pList->setFocus();
    // Down from the first entry, as a keyboard reaches the second.
    pList->setCurrentRow(0);
    // Sorting puts "Sean O'Brien" on row 1, one step down from the row set above. The spy is
    // created after this key, so only the key under test is counted.
    QTest::keyClick(pList, Qt::Key_Down);
    QSignalSpy oSpy(m_Main.get(), signal.constData());
    QTest::keyClick(pList, Qt::Key(iKey), eModifiers);
    QCOMPARE(oSpy.count(), cOpened);
    // An empty spy has no element 0, so the argument is read only when a signal was expected and
    // the count has matched.
    if (cOpened)
        QCOMPARE(oSpy.at(0).at(0).toString(), QStringLiteral("Sean O'Brien"));
}

// The target is a label that popup() turns into a widget and a point. A label other than the four
// it tests for ends in its last branch, which opens a child window.
void tst_MainWindow::popup_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("shown");

    QTest::newRow("child area background") << QStringLiteral("area") << true;
    QTest::newRow("left panel background") << QStringLiteral("left panel") << true;
    QTest::newRow("right panel background") << QStringLiteral("right panel") << false;
    QTest::newRow("button on the left panel") << QStringLiteral("left button") << false;
    QTest::newRow("child window") << QStringLiteral("child") << false;
}

// Presses the right button on one target and checks whether the menu came up. The negative rows
// matter because a widget that ignores a press lets Qt hand it on to its parent, and the parents
// here do open the menu from their own background.
void tst_MainWindow::popup()
{
    QFETCH(QString, target);
    QFETCH(bool, shown);

    QWidget* pTarget = nullptr;
    QPoint oAt(1, 1); // inside the panels' margins, off every control
    if (target == QLatin1String("area")) {
        // The area is a scroll area, so the mouse reaches its viewport and not the area widget.
        pTarget = m_Main->MdiArea()->viewport();
        oAt = QPoint(5, 5);
    } else if (target == QLatin1String("left panel")) {
        pTarget = m_Main->picProjects();
    } else if (target == QLatin1String("right panel")) {
        pTarget = m_Main->picSource();
    } else if (target == QLatin1String("left button")) {
        // This button's parent is the left panel, where a background press opens the menu. A right
        // press that the button passes on must not count as one.
        pTarget = m_Main->cmdAction(0);
        oAt = pTarget->rect().center();
    } else {
        pTarget = OpenChild(*m_Main, QStringLiteral("Child"))->widget();
        oAt = pTarget->rect().center();
    }
    // Confirms that (1, 1) is bare background on both panels. Should a layout change put a control
    // there, the test stops here and does not go on to press the wrong spot.
    QVERIFY(!m_Main->picProjects()->childAt(1, 1));
    QVERIFY(!m_Main->picSource()->childAt(1, 1));

    // Only the press is sent, so the menu has to open on the press and not on the release. It must
    // also open without blocking, or the lines below would not run until it was closed.
    QTest::mousePress(pTarget, Qt::RightButton, {}, oAt);
    QCOMPARE(m_Main->mnuPop()->isVisible(), shown);
    if (shown) {
        QCOMPARE(m_Main->mnuPop()->actions().size(), 2);
        QCOMPARE(m_Main->mnuPopUp(0)->text(), QStringLiteral("Cascade Windows"));
        QCOMPARE(m_Main->mnuPopUp(1)->text(), QStringLiteral("Close Windows"));
        // Opened where the mouse is.
        QCOMPARE(m_Main->mnuPop()->pos(), pTarget->mapToGlobal(oAt));
    }
    // Runs for every row; closing a menu that is not open has no effect.
    m_Main->mnuPop()->close();
}

void tst_MainWindow::backgroundDoubleClick_data()
{
    QTest::addColumn<bool>("leftPanel");
    QTest::addColumn<int>("cascades");

    QTest::newRow("left panel") << true << 1;
    QTest::newRow("right panel") << false << 0;
}

// A double-click on the left panel's background raises CascadeWindows once, on the right panel not
// at all, and in neither case may it bring up the popup menu.
void tst_MainWindow::backgroundDoubleClick()
{
    QFETCH(bool, leftPanel);
    QFETCH(int, cascades);

    QSignalSpy oCascade(m_Main.get(), &mdiManager::CascadeWindows);
    QWidget* pPanel = leftPanel ? m_Main->picProjects() : m_Main->picSource();
    QTest::mouseDClick(pPanel, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(oCascade.count(), cascades);
    QVERIFY(!m_Main->mnuPop()->isVisible());
}

// trigger() fires the action directly, so the menu need not be open.
void tst_MainWindow::cascadeMenuItemRaisesCascadeWindows()
{
    QSignalSpy oCascade(m_Main.get(), &mdiManager::CascadeWindows);
    m_Main->mnuPopUp(0)->trigger();
    QCOMPARE(oCascade.count(), 1);
}

void tst_MainWindow::closeWindows_data()
{
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("otherWindow");

    QTest::newRow("none open") << 0 << false;
    QTest::newRow("several children") << 3 << false;
    QTest::newRow("children and a window of its own") << 2 << true;
}

// Runs the "Close Windows" action and checks both sides of it: child windows and an unrelated
// top-level window go, while the main window stays, raises no Unloaded and keeps its list entries.
void tst_MainWindow::closeWindows()
{
    QFETCH(int, children);
    QFETCH(bool, otherWindow);

    Fill(m_Main->lstProjects(), {QStringLiteral("Apollo"), QStringLiteral("Zephyr")});
    Fill(m_Main->lstTask(), {QStringLiteral("Tom Baker")});
    Fill(m_Main->lstSources(), {QStringLiteral("Phone")});
    for (int i = 0; i < children; ++i)
        OpenChild(*m_Main, QStringLiteral("Child %1").arg(i));
    // Lives on the stack, which works because closing a widget only hides it unless it is set to
    // delete itself. It can therefore still be asked for its visibility afterwards.
    QWidget oOwnWindow;
    if (otherWindow)
        oOwnWindow.show();
    QSignalSpy oUnloaded(m_Main.get(), &mdiManager::Unloaded);

    m_Main->mnuPopUp(1)->trigger();
    // Carries out the deletions that closing has queued, so the checks see the state after the
    // children are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(VisibleChildren(*m_Main), 0);
    QVERIFY(!oOwnWindow.isVisible());
    QVERIFY(m_Main->isVisible());
    QCOMPARE(oUnloaded.count(), 0);
    QCOMPARE(Texts(m_Main->lstProjects()), (QStringList{QStringLiteral("Apollo"), QStringLiteral("Zephyr")}));
    QCOMPARE(Texts(m_Main->lstTask()), QStringList{QStringLiteral("Tom Baker")});
    QCOMPARE(Texts(m_Main->lstSources()), QStringList{QStringLiteral("Phone")});
}

void tst_MainWindow::panelsShowWholeNames_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<bool>("bOneLine");
    QTest::newRow("a name wider than the designed panel") << "Harper & Co Onboarding" << true;
    QTest::newRow("a name wider than a fifth of the window") << "Harper & Co Onboarding and the second quarterly review" << false;
}

// Adds names too wide for the designed panel and checks that it grows, but to no more than a fifth
// of the window. At 96 dpi the 963-pixel window allows 192 pixels, against about 73 for the
// designed 1100 twips.
void tst_MainWindow::panelsShowWholeNames()
{
    QFETCH(QString, sName);
    QFETCH(bool, bOneLine);
    QListWidget* lst = m_Main->lstProjects();
    lst->addItem(QStringLiteral("Apollo"));
    lst->addItem(sName);
    m_Main->lstSources()->addItem(QStringLiteral("Client Visit"));
    QCoreApplication::processEvents();
    // A second pass picks up events that handling the first has left posted, so the widths are
    // settled before they are measured.
    QCoreApplication::processEvents();

    // The font's line height tells one line from several: with a height of 16, an item under 32
    // pixels counts as one line.
    const QFontMetrics oMetrics(lst->font());
    const QRect oItem = lst->visualItemRect(lst->findItems(sName, Qt::MatchExactly).first());
    QVERIFY(m_Main->picProjects()->width() <= m_Main->width() / 5);
    QVERIFY(m_Main->picProjects()->width() > Twips::ToPixels(1100, m_Main->logicalDpiX()));
    // On one line when it fits a fifth of the window, else over more lines; never cut.
    QCOMPARE(oItem.height() < 2 * oMetrics.height(), bOneLine);
    if (bOneLine)
        QVERIFY(oItem.width() >= oMetrics.horizontalAdvance(sName));
    const QListWidget* lstSources = m_Main->lstSources();
    // The right panel grows too: its viewport must hold the text and twice the frame width.
    QVERIFY(lstSources->viewport()->width()
            >= oMetrics.horizontalAdvance(QStringLiteral("Client Visit")) + 2 * lstSources->frameWidth());

    // A width the user chose stays, whatever names come.
    m_Main->SetPanelWidth(mdiManager::LeftPanel, 1500);
    // A still longer name gives automatic sizing a reason to widen the panel, yet the chosen 1500
    // must read back unchanged.
    lst->addItem(sName + QStringLiteral(" and more"));
    QCoreApplication::processEvents();
    QCOMPARE(m_Main->PanelWidth(mdiManager::LeftPanel), 1500);
}

// The remembered size must match the area's viewport both at the start and after a resize. The
// posted events are sent in between so that the layout has passed the new size on.
void tst_MainWindow::rememberedClientSize()
{
    QCOMPARE(basMain::MainClientSize(), m_Main->MdiArea()->viewport()->size());
    m_Main->resize(m_Main->width() - 100, m_Main->height() - 50);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(basMain::MainClientSize(), m_Main->MdiArea()->viewport()->size());
}

// Makes the child 600 by 400 twips smaller than the area, so centring leaves half of that on each
// side: 300 at the left and 200 at the top, or 20 and about 13 pixels at 96 dpi. One pixel of
// tolerance absorbs rounding.
void tst_MainWindow::centerChildInClientArea()
{
    const int iDpiX = m_Main->logicalDpiX();
    const int iDpiY = m_Main->logicalDpiY();
    const QSize oArea = basMain::MainClientSize();
    QVERIFY(!oArea.isEmpty());
    QMdiSubWindow* pChild = OpenChild(*m_Main, QStringLiteral("Child"),
                                      oArea - QSize(Twips::ToPixels(600, iDpiX), Twips::ToPixels(400, iDpiY)));
    const QSize oSize = pChild->size();
    // Takes the form inside the frame, but it is the frame that must move, and without changing
    // size.
    basMain::CenterForm(pChild->widget());
    QCOMPARE(pChild->size(), oSize);
    QVERIFY(qAbs(pChild->x() - Twips::ToPixels(300, iDpiX)) <= 1);
    QVERIFY(qAbs(pChild->y() - Twips::ToPixels(200, iDpiY)) <= 1);
}

void tst_MainWindow::close_data()
{
    QTest::addColumn<bool>("cancel");

    QTest::newRow("goes ahead") << false;
    QTest::newRow("cancelled by a handler") << true;
}

// Installs a handler that records how it was called and can refuse, then closes the window from
// code. In both rows the children are gone by the time the handler runs, so refusing keeps the
// main window open but does not bring them back.
void tst_MainWindow::close()
{
    QFETCH(bool, cancel);

    OpenChild(*m_Main, QStringLiteral("One"));
    OpenChild(*m_Main, QStringLiteral("Two"));
    // Starts at -1 so that a handler that never ran cannot be mistaken for one that saw no
    // children.
    int cChildrenAtUnload = -1;
    QList<short> vModes;
    // Returning true cancels the close. The list of modes also proves that the handler is asked
    // exactly once.
    m_Main->SetQueryUnload([&](mdiManager::UnloadMode eUnloadMode) {
        cChildrenAtUnload = VisibleChildren(*m_Main);
        vModes << eUnloadMode;
        return cancel;
    });
    QCOMPARE(m_Main->close(), !cancel);
    // The child windows closed first.
    QCOMPARE(cChildrenAtUnload, 0);
    QCOMPARE(vModes, QList<short>{mdiManager::UnloadFromCode});
    QCOMPARE(m_Main->isVisible(), cancel);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
