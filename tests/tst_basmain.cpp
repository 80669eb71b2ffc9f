/*
 * Checks basMain's combo selection, wait pointer and form centring by the Qt state they leave: a
 * combo's current index, the application's override cursors, a widget's place and size. The
 * override cursors form one stack for the whole application, so a pointer case counts on finding
 * it empty; cleanup(), which Qt Test runs after each case and data row, empties it again. The
 * combo case runs once for each row of its data table, with a new combo each time.
 */
#include "app/common/AppError.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class tst_basMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void selectComboItem_data();
    void selectComboItem();
    void selectComboItem_emptyOrMissingCombo();

    void hourglassOff_withoutOn_leavesDefaultPointer();
    void hourglass_balancedPair_leavesNoOverride();
    void hourglass_repeatedOn_oneOffRestoresDefault();
    void hourglassOff_leavesOtherOverridesAlone();
    void hourglassOn_runsPendingEvents();
    void hourglassGuard_offWhenWorkThrows();
    void hourglassGuard_keepOnLeavesPointerOn();
    void hourglassGuard_offEarlyOnlyOnce();

    void centerForm_onScreen();
    void centerForm_largerThanScreen();
};

void tst_basMain::cleanup()
{
    // Leave no override behind for the next case, whatever failed.
    basMain::HourglassOff();
    // HourglassOff() goes first, while its wait pointer may still be on the stack; the loop then
    // pops whatever other overrides a failed case left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void tst_basMain::selectComboItem_data()
{
    // Names and types must agree with the QFETCH lines of selectComboItem(), which look the
    // columns up by name.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");

    // The combo holds the four statuses (item data 0, 3, 3, 7) plus "3" with item data 9;
    // entry 2 is selected before each call.
    QTest::newRow("text selects its entry") << QVariant(QStringLiteral("Pending")) << 1;
    QTest::newRow("text of the current entry") << QVariant(QStringLiteral("Suspense")) << 2;
    QTest::newRow("text in other case selects nothing new") << QVariant(QStringLiteral("pending")) << 2;
    QTest::newRow("text with a blank selects nothing new") << QVariant(QStringLiteral("Pending ")) << 2;
    QTest::newRow("text matches text, not item data") << QVariant(QStringLiteral("3")) << 4;
    QTest::newRow("unknown text") << QVariant(QStringLiteral("Closed")) << 2;
    // Entries 1 and 2 both hold 3. The result is 1 although 2 is current, so the search starts at
    // the top.
    QTest::newRow("number selects first entry with that item data") << QVariant(3) << 1;
    QTest::newRow("64-bit number") << QVariant(qlonglong(3)) << 1;
    QTest::newRow("floating number") << QVariant(3.0) << 1;
    QTest::newRow("number matches item data, not text") << QVariant(9) << 4;
    // 0 is real item data, that of entry 0, and must not pass for "no value", which would leave 2
    // selected.
    QTest::newRow("number 0") << QVariant(0) << 0;
    QTest::newRow("unknown number") << QVariant(5) << 2;
    // This variant is valid but null, the next row's is not valid at all; both keep the selection.
    QTest::newRow("Null") << QVariant::fromValue(nullptr) << 2;
    QTest::newRow("nothing") << QVariant() << 2;
}

void tst_basMain::selectComboItem()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);

    QComboBox cboStatus;
    cboStatus.addItem(QStringLiteral("Active"), 0);
    cboStatus.addItem(QStringLiteral("Pending"), 3);
    cboStatus.addItem(QStringLiteral("Suspense"), 3);
    cboStatus.addItem(QStringLiteral("Terminated"), 7);
    cboStatus.addItem(QStringLiteral("3"), 9);
    // Starting at 2 tells the outcomes apart: wrongly picking the first entry would give 0,
    // clearing the combo -1.
    cboStatus.setCurrentIndex(2);

    basMain::SelectComboItem(&cboStatus, value);
    QCOMPARE(cboStatus.currentIndex(), expected);
}

void tst_basMain::selectComboItem_emptyOrMissingCombo()
{
    QComboBox cboEmpty;
    basMain::SelectComboItem(&cboEmpty, QStringLiteral("Pending"));
    basMain::SelectComboItem(&cboEmpty, 3);
    QCOMPARE(cboEmpty.currentIndex(), -1);

    // Entries without item data never match a number.
    QComboBox cboNoData;
    cboNoData.addItems({QStringLiteral("Active"), QStringLiteral("Pending")});
    basMain::SelectComboItem(&cboNoData, 0);
    QCOMPARE(cboNoData.currentIndex(), 0);

    basMain::SelectComboItem(nullptr, QStringLiteral("Pending"));
}

void tst_basMain::hourglassOff_withoutOn_leavesDefaultPointer()
{
    basMain::HourglassOff();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglass_balancedPair_leavesNoOverride()
{
    basMain::HourglassOn();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    basMain::HourglassOff();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglass_repeatedOn_oneOffRestoresDefault()
{
    basMain::HourglassOn();
    basMain::HourglassOn();
    // One Off undoes both Ons, so the calls are not counted: the second On must not stack another
    // wait pointer.
    basMain::HourglassOff();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    basMain::HourglassOff();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglassOff_leavesOtherOverridesAlone()
{
    // Stands for an override set elsewhere: an Off without its own On must not pop it, and a later
    // On and Off pair must uncover it again.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    basMain::HourglassOff();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    basMain::HourglassOn();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    basMain::HourglassOff();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglassOn_runsPendingEvents()
{
    bool bRan = false;
    // A queued call waits for event processing, so bRan being true once HourglassOn() returns
    // shows that it ran the pending events.
    QMetaObject::invokeMethod(this, [&bRan] { bRan = true; }, Qt::QueuedConnection);
    QVERIFY(!bRan);
    basMain::HourglassOn();
    QVERIFY(bRan);
    basMain::HourglassOff();
}

void tst_basMain::hourglassGuard_offWhenWorkThrows()
{
    try {
        // Unwinding destroys oBusy before the handler is entered, so the pointer is already off at
        // the check below.
        basMain::Hourglass oBusy;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw AppError(ErrorNumber::General, QStringLiteral("test"), QStringLiteral("failed"));
    } catch (const AppError&) {
        // Thrown on purpose: the pointer is what counts.
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglassGuard_keepOnLeavesPointerOn()
{
    {
        basMain::Hourglass oBusy;
        oBusy.KeepOn();
    }
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    basMain::HourglassOff();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_basMain::hourglassGuard_offEarlyOnlyOnce()
{
    // With another override underneath, a second removal at the guard's end would show: it would
    // pop the cross pointer.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    {
        basMain::Hourglass oBusy;
        oBusy.Off();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    }
    // The guard's end takes nothing more off: the other override is still there.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

void tst_basMain::centerForm_onScreen()
{
    QWidget oForm;
    const QRect oScreen = oForm.screen()->geometry();
    const int iDpiX = oForm.logicalDpiX();
    const int iDpiY = oForm.logicalDpiY();
    // 600 twips narrower and 400 twips lower than the screen.
    const QSize oSize = oScreen.size() - QSize(Twips::ToPixels(600, iDpiX), Twips::ToPixels(400, iDpiY));
    oForm.resize(oSize);
    basMain::CenterForm(&oForm);
    QCOMPARE(oForm.size(), oSize);
    // Centring halves the 600 twips: at 96 dpi, a form 40 pixels narrower gets a left margin of
    // 20. One pixel of slack covers rounding.
    QVERIFY(qAbs(oForm.x() - oScreen.x() - Twips::ToPixels(300, iDpiX)) <= 1);
    QVERIFY(qAbs(oForm.y() - oScreen.y() - Twips::ToPixels(200, iDpiY)) <= 1);
}

void tst_basMain::centerForm_largerThanScreen()
{
    // A form taller than the screen stays with its top edge, and its title bar, on screen.
    QWidget oForm;
    const QRect oScreen = oForm.screen()->geometry();
    // Centring 200 extra pixels of height would put the top 100 pixels above the screen, so y is
    // held at the screen's top. Across, half the width leaves a quarter on each side.
    oForm.resize(oScreen.width() / 2, oScreen.height() + 200);
    basMain::CenterForm(&oForm);
    QCOMPARE(oForm.y(), oScreen.y());
    QVERIFY(qAbs(oForm.x() - (oScreen.x() + oScreen.width() / 4)) <= 1);
}

QTEST_MAIN(tst_basMain)
#include "tst_basmain.moc"
