#include "ControlAboveEdit.h"
#include "MessageRecorder.h"

#include "dayglass/CalendarPlacement.h"
#include "dayglass/DayglassControl.h"
#include "dayglass/WidgetCalendarSite.h"
#include "dayglass/frmCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <stdexcept>

using Kind = CalendarSite::ContainerKind;
Q_DECLARE_METATYPE(CalendarSite::ContainerKind)

namespace {

// A site with set answers; it can fail to learn the origin, fail the release, or throw.
class FixedSite : public CalendarSite
{
public:
    CalendarSite::ContainerKind KindAnswer = CalendarSite::ContainerKind::Frame;
    QPointF Container{30, 0};
    QPointF Control{6900, 420};
    double Height = 285;
    bool OriginKnown = true;
    QPoint Origin{100, 200};
    bool Released = true;
    bool Throws = false;

    ContainerKind Kind() const override
    {
        if (Throws)
            throw std::runtime_error("no container");
        return KindAnswer;
    }
    QPointF ContainerPosition() const override { return Container; }
    QPointF ControlPosition() const override { return Control; }
    double ControlHeight() const override { return Height; }
    bool OuterSurfaceOrigin(QPoint& ptPixels) const override
    {
        if (OriginKnown)
            ptPixels = Origin;
        return OriginKnown;
    }
    bool ReleaseSurface(Surface) const override { return Released; }
};

QLineEdit* Entry(DayglassControl& ctrl)
{
    return ctrl.findChild<QLineEdit*>(QStringLiteral("mskDate"));
}

// Runs fnWhileOpen on the calendar once it is open, then makes sure it is closed.
void WhenCalendarOpens(std::function<void(frmCalendar&)> fnWhileOpen)
{
    QTimer::singleShot(0, [fnWhileOpen] {
        auto* pCalendar = qobject_cast<frmCalendar*>(QApplication::activePopupWidget());
        if (!pCalendar)
            return;
        fnWhileOpen(*pCalendar);
        if (pCalendar->isVisible())
            pCalendar->close();
    });
}

void PressEscape(frmCalendar& frm)
{
    QTest::keyClick(frm.findChild<QCalendarWidget*>(QStringLiteral("calCalendar")), Qt::Key_Escape);
}

void ClickDay(frmCalendar& frm, int iDay)
{
    auto* pView = frm.findChild<QTableView*>();
    const QAbstractItemModel* pModel = pView->model();
    // The header row aside, the 15th appears once: the first and last rows only hold
    // days of the neighbouring months below 15 or above 21.
    for (int iRow = 1; iRow < pModel->rowCount(); ++iRow)
        for (int iColumn = 0; iColumn < pModel->columnCount(); ++iColumn) {
            const QModelIndex idx = pModel->index(iRow, iColumn);
            if (idx.data().toString() == QString::number(iDay)) {
                QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualRect(idx).center());
                return;
            }
        }
}

// The offscreen platform activates a popup only after it has closed again; a desktop hands
// the activation straight back to the host window. Give it back as a desktop would.
bool Reactivate(QWidget& oWindow)
{
    oWindow.activateWindow();
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == &oWindow;
}

}

class tst_DayglassCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void calendarWindow();
    void openedWhere_data();
    void openedWhere();
    void widgetTreeSite_data();
    void widgetTreeSite();
    void initialDate_data();
    void initialDate();
    void escapeLeavesTheControl();
    void pickingADate_data();
    void pickingADate();
    void otherCloseLeavesTheControl();
    void calendarKeys_data();
    void calendarKeys();
};

void tst_DayglassCalendar::placement_data()
{
    QTest::addColumn<bool>("bOffsetCal");
    QTest::addColumn<Kind>("eKind");
    QTest::addColumn<QPointF>("ptContainer");
    QTest::addColumn<QPointF>("ptControl");
    QTest::addColumn<double>("dHeight");
    QTest::addColumn<bool>("bOrigin");
    QTest::addColumn<bool>("bMoved");
    QTest::addColumn<QPointF>("ptExpected");

    const QPointF ptOnForm(4725, 2580);
    QTest::newRow("on a form") << true << Kind::Form << ptOnForm << QPointF(90, 270) << 315.0 << true << true << QPointF(4865, 3530);
    QTest::newRow("on a form, no offset") << false << Kind::Form << ptOnForm << QPointF(90, 270) << 315.0 << true << true << QPointF(4865, 3530);
    QTest::newRow("in a frame, no offset") << false << Kind::Frame << ptOnForm << QPointF(90, 270) << 315.0 << false << true << QPointF(4865, 3530);
    QTest::newRow("in a frame") << true << Kind::Frame << QPointF(30, 990) << QPointF(6900, 420) << 285.0 << true << true << QPointF(8430, 3776.25);
    QTest::newRow("in a picture box") << true << Kind::PictureBox << QPointF(30, 600) << QPointF(6900, 420) << 285.0 << true << true << QPointF(8430, 4305);
    // 800 x 800 pixels of screen, 2640 x 2340 twips of window.
    QTest::newRow("frame origin unknown") << true << Kind::Frame << QPointF(30, 990) << QPointF(6900, 420) << 285.0 << false << true << QPointF(4680, 4830);
    QTest::newRow("picture origin unknown") << true << Kind::PictureBox << QPointF(30, 600) << QPointF(6900, 420) << 285.0 << false << true << QPointF(4680, 4830);
    QTest::newRow("other container") << true << Kind::Other << QPointF(30, 600) << QPointF(6900, 420) << 285.0 << true << false << QPointF();
}

void tst_DayglassCalendar::placement()
{
    QFETCH(bool, bOffsetCal);
    QFETCH(Kind, eKind);
    QFETCH(QPointF, ptContainer);
    QFETCH(QPointF, ptControl);
    QFETCH(double, dHeight);
    QFETCH(bool, bOrigin);
    QFETCH(bool, bMoved);
    QFETCH(QPointF, ptExpected);

    CalendarPlacement::Facts oFacts;
    oFacts.OffsetCal = bOffsetCal;
    oFacts.Kind = eKind;
    oFacts.Container = ptContainer;
    oFacts.Control = ptControl;
    oFacts.ControlHeight = dHeight;
    if (bOrigin)
        oFacts.OriginPixels = QPointF(100, 200);
    oFacts.TwipsPerPixelX = 15;
    oFacts.TwipsPerPixelY = 15;
    oFacts.Screen = QRectF(0, 0, 12000, 12000);
    oFacts.Window = QSizeF(2640, 2340);

    const std::optional<QPointF> ptPlace = CalendarPlacement::Place(oFacts);

    QCOMPARE(ptPlace.has_value(), bMoved);
    if (bMoved) {
        QCOMPARE(ptPlace->x(), ptExpected.x());
        QCOMPARE(ptPlace->y(), ptExpected.y());
    }
}

void tst_DayglassCalendar::calendarWindow()
{
    frmCalendar frm;

    QVERIFY(frm.windowFlags().testFlag(Qt::Popup));
    QCOMPARE(frm.windowTitle(), QStringLiteral("Ain't no caption"));
    QCOMPARE(frm.size(), QSize(176, 156));
    QCOMPARE(frm.findChild<QCalendarWidget*>(QStringLiteral("calCalendar"))->geometry(),
             QRect(-2, -2, 180, 158));
    QVERIFY(!frm.UserDate().isValid());
}

void tst_DayglassCalendar::openedWhere_data()
{
    QTest::addColumn<bool>("bOriginKnown");
    QTest::addColumn<bool>("bReleased");
    QTest::addColumn<bool>("bThrows");
    QTest::addColumn<QPoint>("ptExpected");

    // 8430 / 15 and 3776.25 / 15, rounded.
    QTest::newRow("frame") << true << true << false << QPoint(562, 252);
    // (800 - 176) / 2 and (800 - 156) / 2.
    QTest::newRow("origin unknown") << false << true << false << QPoint(312, 322);
    QTest::newRow("not released") << true << false << false << QPoint(312, 322);
    QTest::newRow("site fails") << true << true << true << QPoint(312, 322);
}

void tst_DayglassCalendar::openedWhere()
{
    QFETCH(bool, bOriginKnown);
    QFETCH(bool, bReleased);
    QFETCH(bool, bThrows);
    QFETCH(QPoint, ptExpected);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 800));
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    auto pSite = std::make_unique<FixedSite>();
    pSite->OriginKnown = bOriginKnown;
    pSite->Released = bReleased;
    pSite->Throws = bThrows;
    oHost.Control->SetCalendarSite(std::move(pSite));
    Entry(*oHost.Control)->setFocus();

    QPoint ptOpened;
    WhenCalendarOpens([&ptOpened](frmCalendar& frm) {
        ptOpened = frm.pos();
        PressEscape(frm);
    });
    QTest::keyClick(Entry(*oHost.Control), Qt::Key_F4);

    QCOMPARE(ptOpened, ptExpected);
}

void tst_DayglassCalendar::widgetTreeSite_data()
{
    QTest::addColumn<QString>("sContainer");
    QTest::addColumn<Kind>("eKind");

    QTest::newRow("window") << "window" << Kind::Form;
    QTest::newRow("group box") << "group box" << Kind::Frame;
    QTest::newRow("plain frame") << "frame" << Kind::PictureBox;
    QTest::newRow("label") << "label" << Kind::PictureBox;
    QTest::newRow("plain widget") << "widget" << Kind::Other;
}

void tst_DayglassCalendar::widgetTreeSite()
{
    QFETCH(QString, sContainer);
    QFETCH(Kind, eKind);
    QWidget oWindow;
    oWindow.move(300, 150);
    QWidget* pContainer = &oWindow;
    if (sContainer == "group box")
        pContainer = new QGroupBox(QStringLiteral("Dates"), &oWindow);
    else if (sContainer == "frame")
        pContainer = new QFrame(&oWindow);
    else if (sContainer == "label")
        pContainer = new QLabel(&oWindow);
    else if (sContainer == "widget")
        pContainer = new QWidget(&oWindow);
    if (pContainer != &oWindow)
        pContainer->setGeometry(20, 40, 300, 100);
    auto* pControl = new DayglassControl(pContainer);
    pControl->move(6, 18);
    oWindow.resize(400, 300);
    oWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oWindow));

    const WidgetCalendarSite oSite(pControl);

    QCOMPARE(oSite.Kind(), eKind);
    QCOMPARE(oSite.ControlPosition(), QPointF(90, 270));
    QCOMPARE(oSite.ControlHeight(), 300.0);
    QCOMPARE(oSite.ContainerPosition(), QPointF(pContainer->pos()) * 15);
    QPoint ptOrigin;
    QCOMPARE(oSite.OuterSurfaceOrigin(ptOrigin), pContainer != &oWindow);
    if (pContainer != &oWindow) {
        QCOMPARE(ptOrigin, oWindow.mapToGlobal(QPoint(0, 0)));
        QVERIFY(oSite.ReleaseSurface(CalendarSite::Surface::OuterContainer));
        pContainer->hide();
        QVERIFY(!oSite.ReleaseSurface(CalendarSite::Surface::Container));
    }
}

void tst_DayglassCalendar::initialDate_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<bool>("bClearedByHand");
    QTest::addColumn<QDate>("dSelected");

    QTest::newRow("no date") << "" << false << QDate::currentDate();
    QTest::newRow("a stored date") << "03/05/2001" << false << QDate(2001, 3, 5);
    QTest::newRow("entry emptied by hand") << "03/05/2001" << true << QDate::currentDate();
}

void tst_DayglassCalendar::initialDate()
{
    QFETCH(QString, sStored);
    QFETCH(bool, bClearedByHand);
    QFETCH(QDate, dSelected);
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(sStored);
    if (bClearedByHand)
        Entry(ctrl)->clear();
    Entry(ctrl)->setFocus();

    QDate dShownSelected;
    int iShownMonth = 0;
    int iShownYear = 0;
    WhenCalendarOpens([&](frmCalendar& frm) {
        auto* pMonthView = frm.findChild<QCalendarWidget*>(QStringLiteral("calCalendar"));
        dShownSelected = pMonthView->selectedDate();
        iShownMonth = pMonthView->monthShown();
        iShownYear = pMonthView->yearShown();
        PressEscape(frm);
    });
    QTest::keyClick(Entry(ctrl), Qt::Key_F4);

    QCOMPARE(dShownSelected, dSelected);
    QCOMPARE(iShownMonth, dSelected.month());
    QCOMPARE(iShownYear, dSelected.year());
}

void tst_DayglassCalendar::escapeLeavesTheControl()
{
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    Entry(ctrl)->setFocus();
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);
    QSignalSpy oClicks(&ctrl, &DayglassControl::Click);

    QVariant vUserDate;
    WhenCalendarOpens([&vUserDate](frmCalendar& frm) {
        PressEscape(frm);
        vUserDate = frm.UserDate();
    });
    QTest::keyClick(Entry(ctrl), Qt::Key_F4);
    QVERIFY(Reactivate(oHost.Window));

    QCOMPARE(vUserDate.metaType(), QMetaType::fromType<QString>());
    QCOMPARE(vUserDate.toString(), QString());
    QCOMPARE(Entry(ctrl)->text(), QStringLiteral("03/05/2001"));
    QCOMPARE(oChanges.count(), 0);
    QCOMPARE(oClicks.count(), 0);
    QCOMPARE(QApplication::focusWidget(), Entry(ctrl));
}

void tst_DayglassCalendar::pickingADate_data()
{
    QTest::addColumn<bool>("bByButton");
    QTest::newRow("F4") << false;
    QTest::newRow("drop-down button") << true;
}

void tst_DayglassCalendar::pickingADate()
{
    QFETCH(bool, bByButton);
    MessageRecorder oMessages;
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    Entry(ctrl)->setFocus();
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    QVariant vUserDate;
    WhenCalendarOpens([&vUserDate](frmCalendar& frm) {
        ClickDay(frm, 15);
        vUserDate = frm.UserDate();
    });
    if (bByButton)
        QTest::mouseClick(ctrl.findChild<QWidget*>(QStringLiteral("cmdDate")), Qt::LeftButton);
    else
        QTest::keyClick(Entry(ctrl), Qt::Key_F4);
    QVERIFY(Reactivate(oHost.Window));

    QCOMPARE(vUserDate.toString(), QStringLiteral("03/15/2001"));
    QCOMPARE(Entry(ctrl)->text(), QStringLiteral("03/15/2001"));
    QCOMPARE(ctrl.Value().toDate(), QDate(2001, 3, 15));
    QCOMPARE(oChanges.count(), 1);
    QCOMPARE(QApplication::focusWidget(), oHost.Next);
    QVERIFY(oMessages.Requests.isEmpty());
}

void tst_DayglassCalendar::otherCloseLeavesTheControl()
{
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    Entry(ctrl)->setFocus();
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    QVariant vUserDate = QStringLiteral("unset");
    WhenCalendarOpens([&vUserDate](frmCalendar& frm) {
        frm.close();
        vUserDate = frm.UserDate();
    });
    QTest::keyClick(Entry(ctrl), Qt::Key_F4);

    QVERIFY(!vUserDate.isValid());
    QCOMPARE(Entry(ctrl)->text(), QStringLiteral("03/05/2001"));
    QCOMPARE(oChanges.count(), 0);
}

void tst_DayglassCalendar::calendarKeys_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QList<int>>("vKeys");
    QTest::addColumn<QDate>("dSelected"); // after the keys, while the calendar may still be open
    QTest::addColumn<QString>("sEntry");  // the control's text once the calendar is closed
    QTest::addColumn<bool>("bFocusMovedOn");

    const QString sMarch5 = QStringLiteral("03/05/2001");
    const auto Keys = [](std::initializer_list<int> v) { return QList<int>(v); };
    // Keys that only move the day leave the calendar open; Esc then closes it unchanged.
    QTest::newRow("Right, a day on") << sMarch5 << Keys({Qt::Key_Right}) << QDate(2001, 3, 6) << sMarch5 << false;
    QTest::newRow("Left, a day back") << sMarch5 << Keys({Qt::Key_Left}) << QDate(2001, 3, 4) << sMarch5 << false;
    QTest::newRow("Down, a week on") << sMarch5 << Keys({Qt::Key_Down}) << QDate(2001, 3, 12) << sMarch5 << false;
    QTest::newRow("Up, a week back") << sMarch5 << Keys({Qt::Key_Up}) << QDate(2001, 2, 26) << sMarch5 << false;
    QTest::newRow("Page Down, a month on") << sMarch5 << Keys({Qt::Key_PageDown}) << QDate(2001, 4, 5) << sMarch5
                                           << false;
    QTest::newRow("Page Up, a month back") << sMarch5 << Keys({Qt::Key_PageUp}) << QDate(2001, 2, 5) << sMarch5
                                           << false;
    QTest::newRow("Left across the month") << "03/01/2001" << Keys({Qt::Key_Left}) << QDate(2001, 2, 28)
                                           << "03/01/2001" << false;
    QTest::newRow("Page Up to a shorter month") << "03/31/2001" << Keys({Qt::Key_PageUp}) << QDate(2001, 2, 28)
                                                << "03/31/2001" << false;
    QTest::newRow("Down across the year") << "12/28/2001" << Keys({Qt::Key_Down}) << QDate(2002, 1, 4)
                                          << "12/28/2001" << false;
    // Enter picks the selected day as a click does.
    QTest::newRow("Return picks") << sMarch5 << Keys({Qt::Key_Return}) << QDate(2001, 3, 5) << sMarch5 << true;
    QTest::newRow("Down, Right, Enter picks") << sMarch5 << Keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Enter})
                                              << QDate(2001, 3, 13) << "03/13/2001" << true;
    QTest::newRow("Page Down, Return picks") << sMarch5 << Keys({Qt::Key_PageDown, Qt::Key_Return})
                                             << QDate(2001, 4, 5) << "04/05/2001" << true;
    QTest::newRow("Esc after moving keeps the date") << sMarch5 << Keys({Qt::Key_Right, Qt::Key_Escape})
                                                     << QDate(2001, 3, 6) << sMarch5 << false;
}

void tst_DayglassCalendar::calendarKeys()
{
    QFETCH(QString, sStored);
    QFETCH(QList<int>, vKeys);
    QFETCH(QDate, dSelected);
    QFETCH(QString, sEntry);
    QFETCH(bool, bFocusMovedOn);
    MessageRecorder oMessages;
    ControlAboveEdit oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(sStored);
    Entry(ctrl)->setFocus();

    QDate dShownSelected;
    bool bOpened = false;
    WhenCalendarOpens([&](frmCalendar& frm) {
        bOpened = true;
        // Each key goes where a keyboard sends it: to the widget that has the focus.
        for (int iKey : std::as_const(vKeys))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(iKey),
                            iKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        dShownSelected = frm.SelectedDate();
        if (frm.isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(Entry(ctrl), Qt::Key_F4);
    QVERIFY(Reactivate(oHost.Window));

    QVERIFY(bOpened);
    QCOMPARE(dShownSelected, dSelected);
    QCOMPARE(Entry(ctrl)->text(), sEntry);
    QCOMPARE(QApplication::focusWidget(), bFocusMovedOn ? static_cast<QWidget*>(oHost.Next) : Entry(ctrl));
    QVERIFY(oMessages.Requests.isEmpty());
}

QTEST_MAIN(tst_DayglassCalendar)
#include "tst_dayglasscalendar.moc"
