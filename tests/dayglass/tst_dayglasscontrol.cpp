/*
 * Exercises the date control from outside: through its setters, its properties, and real key,
 * mouse and focus events. Simpler tests build a bare DayglassControl, while those about typing and
 * focus put it in a HostWindow among sibling widgets. Expected outcomes are read back from the
 * entry's text, the Value property, the Change and Click signals, the notices kept by
 * RecordingHost, the messages kept by MessageRecorder and the names kept by MemoryPropertyBag.
 * Signal spies are attached after the setup writes, so their counts cover just the action under
 * test.
 */
#include "MemoryPropertyBag.h"
#include "MessageRecorder.h"
#include "RecordingHost.h"

#include "dayglass/DayglassControl.h"
#include "dayglass/DayglassNull.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// One word for each of the forms Value can take, so table rows stay readable.
QString Describe(const QVariant& v)
{
    // Validity is tested before the rest, because an invalid QVariant and the control's null are
    // different answers and the tables expect "nothing" for one and "null" for the other.
    if (!v.isValid())
        return QStringLiteral("nothing");
    if (Dayglass::IsNull(v))
        return QStringLiteral("null");
    // The exact type is compared, not whether the value converts: a QDateTime or a date held as
    // text would otherwise pass for a QDate. An empty string still gives "text:", which keeps it
    // apart from "nothing".
    if (v.metaType() == QMetaType::fromType<QDate>())
        return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate);
    if (v.metaType() == QMetaType::fromType<QString>())
        return QStringLiteral("text:") + v.toString();
    return QStringLiteral("other:") + v.toString();
}

// Finds the inner line edit by object name, searching the control's children recursively. The
// result is null if that name changes, and the callers use it without checking, so the name is
// part of what these tests rely on.
QLineEdit* Entry(DayglassControl& ctrl)
{
    return ctrl.findChild<QLineEdit*>(QStringLiteral("mskDate"));
}

// A window with the control between two line edits and a button, active and shown.
struct HostWindow
{
    // Creation order matters here: Qt's default tab order follows it, so Tab goes from Before into
    // the control and from the control on to Next. The tests that press Tab or F3 depend on this.
    HostWindow()
    {
        auto* pLayout = new QVBoxLayout(&Window);
        Before = new QLineEdit(&Window);
        Before->setObjectName(QStringLiteral("before"));
        Control = new DayglassControl(&Window);
        Next = new QLineEdit(&Window);
        Next->setObjectName(QStringLiteral("next"));
        Save = new QPushButton(QStringLiteral("Save"), &Window);
        Save->setObjectName(QStringLiteral("save"));
        NoCheck = new QLineEdit(&Window);
        NoCheck->setObjectName(QStringLiteral("nocheck"));
        // Marks this edit as one that can take the focus without the date being validated; the
        // "focus nocheck" row of leavingTheEntry needs it.
        NoCheck->setProperty(DayglassControl::CausesValidationProperty, false);
        for (QWidget* pWidget : {static_cast<QWidget*>(Before), static_cast<QWidget*>(Control),
                                 static_cast<QWidget*>(Next), static_cast<QWidget*>(Save),
                                 static_cast<QWidget*>(NoCheck)})
            pLayout->addWidget(pWidget);
        // A new control gets its defaults through InitProperties, before the window is shown and
        // any test touches it.
        Control->InitProperties();
        Window.show();
    }

    // Held by value and parent of the widgets below, so it deletes them with itself. The pointers
    // must not be used after the HostWindow is gone.
    QWidget Window;
    QLineEdit* Before;
    DayglassControl* Control;
    QLineEdit* Next;
    QPushButton* Save;
    QLineEdit* NoCheck;
};

}

// Each private slot is one test. Qt Test pairs a slot with the one of the same name ending in
// _data, runs that first to fill the table, then runs the test once for each row.
class tst_DayglassControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setValue_data();
    void setValue();
    void setInvalidValueChangesNothing_data();
    void setInvalidValueChangesNothing();
    void nullDateFormat_data();
    void nullDateFormat();
    void yearLimits_data();
    void yearLimits();
    void typing_data();
    void typing();
    void clearingByHandThenReading_data();
    void clearingByHandThenReading();
    void leavingTheEntry_data();
    void leavingTheEntry();
    void bounds_data();
    void bounds();
    void f3StoresTodayAndMovesOn();
    void entryFocusRaisesClickAndSelects();
    void hostRefusesValueChange();
    void hostFailureLeavesTheGuardDown();
    void defaultsAreNotStored();
    void restoreThroughTheSetters();
    void colours_data();
    void colours();
    void enabledReachesEveryPart();
    void layout_data();
    void layout();
};

void tst_DayglassControl::setValue_data()
{
    QTest::addColumn<bool>("bMask");
    QTest::addColumn<QVariant>("vSet");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<QString>("sRead");

    QTest::newRow("short text") << false << QVariant(QStringLiteral("3/5/2001")) << "03/05/2001" << "date:2001-03-05";
    QTest::newRow("short text, masked") << true << QVariant(QStringLiteral("3/5/2001")) << "03/05/2001" << "date:2001-03-05";
    QTest::newRow("a date") << false << QVariant(QDate(2001, 3, 5)) << "03/05/2001" << "date:2001-03-05";
    // The time of day is dropped: 17:30 on the fifth of March reads back as a plain date.
    QTest::newRow("a date and time") << false << QVariant(QDateTime(QDate(2001, 3, 5), QTime(17, 30))) << "03/05/2001" << "date:2001-03-05";
    // Two-digit years are split between centuries: 03 becomes 2003, while 30 in the next row
    // becomes 1930.
    QTest::newRow("two-digit year 03") << false << QVariant(QStringLiteral("1/2/03")) << "01/02/2003" << "date:2003-01-02";
    QTest::newRow("two-digit year 30") << false << QVariant(QStringLiteral("12/31/30")) << "12/31/1930" << "date:1930-12-31";
    // Both bounds are inclusive. One day further out, 01/02/2200 or 12/31/1753, is refused in
    // setInvalidValueChangesNothing.
    QTest::newRow("upper bound") << false << QVariant(QStringLiteral("01/01/2200")) << "01/01/2200" << "date:2200-01-01";
    QTest::newRow("lower bound") << false << QVariant(QStringLiteral("01/01/1754")) << "01/01/1754" << "date:1754-01-01";
    QTest::newRow("null") << false << Dayglass::MakeNull() << "" << "nothing";
    QTest::newRow("null, masked") << true << Dayglass::MakeNull() << "__/__/____" << "nothing";
    QTest::newRow("nothing") << false << QVariant() << "" << "nothing";
    QTest::newRow("empty text") << false << QVariant(QString()) << "" << "nothing";
    QTest::newRow("blanks") << false << QVariant(QStringLiteral("   ")) << "" << "nothing";
    // Text with just the separators and blanks counts as empty, not as an invalid date, so it
    // clears the control. The same holds for the underscores of an unfilled mask in the next row.
    QTest::newRow("unfilled reading") << false << QVariant(QStringLiteral("  /  /    ")) << "" << "nothing";
    QTest::newRow("unfilled mask") << true << QVariant(QStringLiteral("__/__/____")) << "__/__/____" << "nothing";
}

void tst_DayglassControl::setValue()
{
    QFETCH(bool, bMask);
    QFETCH(QVariant, vSet);
    QFETCH(QString, sShown);
    QFETCH(QString, sRead);

    DayglassControl ctrl;
    ctrl.InitProperties();
    ctrl.SetUseMask(bMask);
    // Starts from a date that appears in no row, so that setting null or blank is a real change as
    // well and the count of one holds for the whole table.
    ctrl.SetValue(QStringLiteral("07/04/1990"));
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    ctrl.SetValue(vSet);

    // displayText includes the mask's placeholders, as in "__/__/____", which text() would strip;
    // the masked rows need them.
    QCOMPARE(Entry(ctrl)->displayText(), sShown);
    QCOMPARE(oChanges.count(), 1);
    QCOMPARE(Describe(ctrl.Value()), sRead);
    // Reads a second time through the meta-object, the way a host without the class would. It must
    // agree with the getter even after that has already been called once.
    QCOMPARE(Describe(ctrl.property("Value")), sRead);
}

void tst_DayglassControl::setInvalidValueChangesNothing_data()
{
    QTest::addColumn<QVariant>("vSet");

    QTest::newRow("impossible date") << QVariant(QStringLiteral("13/45/2001"));
    QTest::newRow("not a date") << QVariant(QStringLiteral("soon"));
    QTest::newRow("after the upper bound") << QVariant(QStringLiteral("01/02/2200"));
    QTest::newRow("before the lower bound") << QVariant(QStringLiteral("12/31/1753"));
    // Years have two or four digits; 003 is not read as 3 or as 2003.
    QTest::newRow("three-digit year") << QVariant(QStringLiteral("1/2/003"));
    QTest::newRow("a number") << QVariant(37000);
}

void tst_DayglassControl::setInvalidValueChangesNothing()
{
    QFETCH(QVariant, vSet);
    // Created before the control so that it is in place for the whole life of the control and is
    // destroyed after it.
    MessageRecorder oMessages;
    DayglassControl ctrl;
    ctrl.InitProperties();
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    ctrl.SetValue(vSet);

    QCOMPARE(Entry(ctrl)->text(), QStringLiteral("03/05/2001"));
    QCOMPARE(Describe(ctrl.Value()), QStringLiteral("date:2001-03-05"));
    QCOMPARE(oChanges.count(), 0);
    // A bad value set from code is dropped silently. The error messages belong to a user leaving
    // the entry, as leavingTheEntry and bounds show.
    QVERIFY(oMessages.Requests.isEmpty());
}

void tst_DayglassControl::nullDateFormat_data()
{
    QTest::addColumn<int>("iFormat");
    QTest::addColumn<QString>("sDataField");
    QTest::addColumn<QString>("sRead");

    // With autodetect the data field decides: no field name gives nothing, a field name such as
    // "Start" gives null. The explicit formats below ignore the field, as the "empty variant" row
    // shows by reading "nothing" in spite of "Start".
    QTest::newRow("autodetect, no data field") << int(DayglassControl::NORVELDATE_NULL_AUTODETECT) << "" << "nothing";
    QTest::newRow("autodetect, data field") << int(DayglassControl::NORVELDATE_NULL_AUTODETECT) << "Start" << "null";
    QTest::newRow("empty string") << int(DayglassControl::NORVELDATE_NULL_EMPTYSTRING) << "" << "text:";
    QTest::newRow("null variant") << int(DayglassControl::NORVELDATE_NULL_NULLVARIANT) << "" << "null";
    // Day zero of Automation dates is 30 December 1899. It lies below the 1754 to 2200 range's
    // lower end in no way, but it is a real date, so a caller can't tell it from an entered one.
    QTest::newRow("zero date") << int(DayglassControl::NORVELDATE_NULL_ZERODATE) << "" << "date:1899-12-30";
    QTest::newRow("empty variant") << int(DayglassControl::NORVELDATE_NULL_EMPTYVARIANT) << "Start" << "nothing";
    // Numbers outside the enumeration read like the empty-string format, yet the property hands
    // them back unchanged instead of correcting them.
    QTest::newRow("out of range above") << 7 << "Start" << "text:";
    QTest::newRow("out of range below") << -1 << "" << "text:";
}

void tst_DayglassControl::nullDateFormat()
{
    QFETCH(int, iFormat);
    QFETCH(QString, sDataField);
    QFETCH(QString, sRead);

    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();
    ctrl.SetDataField(sDataField);
    ctrl.SetNullDateFormat(static_cast<DayglassControl::NORVELDATE_NULL_FORMAT>(iFormat));

    // No date has been set, so Value has to fall back on the chosen null form.
    QCOMPARE(Describe(ctrl.Value()), sRead);
    QCOMPARE(int(ctrl.NullDateFormat()), iFormat);
}

void tst_DayglassControl::yearLimits_data()
{
    QTest::addColumn<QByteArray>("sProperty");
    QTest::addColumn<QVariant>("vSet");
    QTest::addColumn<int>("iStored");

    // Each limit is held on one side: MaxYear is cut to 2200 from above and MinYear raised to 1754
    // from below. Nothing holds MinYear from above, so 2300 is stored as given.
    QTest::newRow("max above 2200") << QByteArray("MaxYear") << QVariant(2500) << 2200;
    QTest::newRow("max below 2200") << QByteArray("MaxYear") << QVariant(2100) << 2100;
    // A value that isn't a number falls back to the default limit, 2200 here and 1754 for MinYear.
    QTest::newRow("max not a number") << QByteArray("MaxYear") << QVariant(QStringLiteral("soon")) << 2200;
    QTest::newRow("min below 1754") << QByteArray("MinYear") << QVariant(1700) << 1754;
    QTest::newRow("min above 2200") << QByteArray("MinYear") << QVariant(2300) << 2300;
    QTest::newRow("min not a number") << QByteArray("MinYear") << QVariant(QStringLiteral("x")) << 1754;
}

void tst_DayglassControl::yearLimits()
{
    QFETCH(QByteArray, sProperty);
    QFETCH(QVariant, vSet);
    QFETCH(int, iStored);
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();

    if (sProperty == "MaxYear")
        ctrl.SetMaxYear(vSet);
    else
        ctrl.SetMinYear(vSet);

    QCOMPARE(ctrl.property(sProperty.constData()).toInt(), iStored);
    // The list must hold exactly one name, so InitProperties sends no notice, and a setter sends
    // its notice even when the corrected value equals the default.
    QCOMPARE(oHost.Notices, QStringList{QString::fromLatin1(sProperty)});
}

void tst_DayglassControl::typing_data()
{
    QTest::addColumn<bool>("bMask");
    QTest::addColumn<QString>("sKeys");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<QString>("sRead");
    QTest::addColumn<int>("cChanges");

    // The entry is evaluated on each keystroke and Change is raised whenever the text has become a
    // date. Here that happens once, at "1/2/03"; the text stays as typed and is not padded to
    // "01/02/2003".
    QTest::newRow("short date") << false << "1/2/03" << "1/2/03" << "date:2003-01-02" << 1;
    // "1/2/20" is already a date (2020) on the way to "1/2/2003".
    QTest::newRow("long year") << false << "1/2/2003" << "1/2/2003" << "date:2003-01-02" << 2;
    QTest::newRow("letters and dashes refused") << false << "a1-/2b/0-3" << "1/2/03" << "date:2003-01-02" << 1;
    // "1/2/03" is a date, "1/2/033" is not, and the backspace makes it one again. Change therefore
    // comes twice, though both times the date is the same.
    QTest::newRow("backspace accepted") << false << "1/2/033\b" << "1/2/03" << "date:2003-01-02" << 2;
    QTest::newRow("half a date") << false << "1/2/" << "1/2/" << "nothing" << 0;
    // The mask supplies the slashes. After six digits the entry holds 03/05/20, already a date,
    // and after eight it holds 03/05/2001, which makes two changes.
    QTest::newRow("masked") << true << "03052001" << "03/05/2001" << "date:2001-03-05" << 2;
    // The letters are dropped without using up a position, so 0 and 3 fill the month.
    QTest::newRow("masked, letters refused") << true << "a0b3" << "03/__/____" << "nothing" << 0;
}

void tst_DayglassControl::typing()
{
    QFETCH(bool, bMask);
    QFETCH(QString, sKeys);
    QFETCH(QString, sShown);
    QFETCH(QString, sRead);
    QFETCH(int, cChanges);
    HostWindow oHost;
    // Keys and focus changes act on the active window, so the test waits for activation before it
    // sends any.
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    oHost.Control->SetUseMask(bMask);
    Entry(*oHost.Control)->setFocus();
    QSignalSpy oChanges(oHost.Control, &DayglassControl::Change);

    QTest::keyClicks(Entry(*oHost.Control), sKeys);

    QCOMPARE(Entry(*oHost.Control)->displayText(), sShown);
    QCOMPARE(oChanges.count(), cChanges);
    QCOMPARE(Describe(oHost.Control->Value()), sRead);
}

void tst_DayglassControl::clearingByHandThenReading_data()
{
    QTest::addColumn<bool>("bMask");
    QTest::newRow("plain") << false;
    QTest::newRow("masked") << true;
}

void tst_DayglassControl::clearingByHandThenReading()
{
    QFETCH(bool, bMask);
    HostWindow oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetUseMask(bMask);
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    Entry(ctrl)->selectAll();
    QTest::keyClick(Entry(ctrl), Qt::Key_Backspace);
    // Emptying the entry by hand raises nothing yet; the old date is given up later, when the
    // value is read.
    QCOMPARE(oChanges.count(), 0);

    // Reading has a side effect here: it finds the entry empty, stores null and raises the one
    // Change checked below.
    QCOMPARE(Describe(ctrl.Value()), QStringLiteral("nothing"));
    QCOMPARE(oChanges.count(), 1);
    // Null is stored now: a second read changes nothing.
    ctrl.SetNullDateFormat(DayglassControl::NORVELDATE_NULL_NULLVARIANT);
    QCOMPARE(Describe(ctrl.Value()), QStringLiteral("null"));
    QCOMPARE(oChanges.count(), 1);
}

void tst_DayglassControl::leavingTheEntry_data()
{
    QTest::addColumn<QString>("sHow");
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QString>("sMessage");
    QTest::addColumn<QString>("sFocus");
    QTest::addColumn<QString>("sShown");

    const QString sInvalid = QStringLiteral("You have entered an invalid date. Please correct the entry.");
    // A refused date keeps the focus and the typed text in the entry, so the user can correct it.
    QTest::newRow("tab, invalid") << "tab" << "13/45/2001" << sInvalid << "mskDate" << "13/45/2001";
    QTest::newRow("click a button, invalid") << "click save" << "13/45/2001" << sInvalid << "mskDate" << "13/45/2001";
    QTest::newRow("tab, valid") << "tab" << "4/5/06" << "" << "next" << "4/5/06";
    QTest::newRow("tab, empty") << "tab" << "" << "" << "next" << "";
    // Opening the calendar and moving to a non-validating control both skip the check. The bad
    // text is discarded without a message and the entry shows the last stored date, 03/05/2001.
    QTest::newRow("drop-down button, invalid") << "click drop-down" << "13/45/2001" << "" << "cmdDate" << "03/05/2001";
    QTest::newRow("non-validating control, invalid") << "focus nocheck" << "13/45/2001" << "" << "nocheck" << "03/05/2001";
}

void tst_DayglassControl::leavingTheEntry()
{
    QFETCH(QString, sHow);
    QFETCH(QString, sTyped);
    QFETCH(QString, sMessage);
    QFETCH(QString, sFocus);
    QFETCH(QString, sShown);
    MessageRecorder oMessages;
    HostWindow oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    Entry(ctrl)->setFocus();
    // Emptied first so that the typed keys are the entire text. "13/45/2001" is not a date at any
    // point while being typed, so 03/05/2001 remains the stored value.
    Entry(ctrl)->clear();
    QTest::keyClicks(Entry(ctrl), sTyped);
    QSignalSpy oSaves(oHost.Save, &QPushButton::clicked);
    // Attached after the entry has received the focus, since that arrival raises a Click of its
    // own.
    QSignalSpy oClicks(&ctrl, &DayglassControl::Click);

    if (sHow == "tab") {
        QTest::keyClick(Entry(ctrl), Qt::Key_Tab);
    } else if (sHow == "click save") {
        QTest::mouseClick(oHost.Save, Qt::LeftButton);
    } else if (sHow == "focus nocheck") {
        oHost.NoCheck->setFocus(Qt::MouseFocusReason);
    } else {
        // The drop-down opens its calendar on the press; close it straight away.
        QTimer::singleShot(0, [] {
            // Null when no popup is open, in which case there is nothing to close.
            if (QWidget* pPopup = QApplication::activePopupWidget())
                pPopup->close();
        });
        QTest::mouseClick(ctrl.findChild<QWidget*>(QStringLiteral("cmdDate")), Qt::LeftButton);
        // Offscreen activates the popup after it closed; a desktop gives the window back.
        oHost.Window.activateWindow();
    }
    // Runs whatever has been queued, so focus and messages have settled before they are checked.
    QCoreApplication::processEvents();

    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), sFocus);
    QCOMPARE(Entry(ctrl)->text(), sShown);
    if (sMessage.isEmpty()) {
        QVERIFY(oMessages.Requests.isEmpty());
    } else {
        // Exactly one message: bringing the focus back to the entry must not start a second
        // validation.
        QCOMPARE(oMessages.Requests.size(), 1);
        QCOMPARE(oMessages.Requests.first().Text, sMessage);
        QVERIFY(oMessages.Requests.first().IconKind == DayglassMessages::Icon::Error);
        QCOMPARE(oMessages.Requests.first().Title, QStringLiteral("Norvel Date Control"));
        // The cancelled move is no new arrival, and the click did not reach the button.
        QCOMPARE(oClicks.count(), 0);
        QCOMPARE(oSaves.count(), 0);
    }
}

void tst_DayglassControl::bounds_data()
{
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<int>("iMaxYear");
    QTest::addColumn<int>("iMinYear");
    QTest::addColumn<QString>("sMessage");

    const QString sGreater = QStringLiteral(
        "The date you have entered is greater than the maximum allowable date (01/01/2200).  Please correct the entry.");
    const QString sLess = QStringLiteral(
        "The date you have entered is less than the minimum allowable date (01/01/1754).  Please correct the entry.");
    QTest::newRow("upper bound") << "01/01/2200" << 2200 << 1754 << "";
    QTest::newRow("lower bound") << "01/01/1754" << 2200 << 1754 << "";
    QTest::newRow("after the upper bound") << "01/02/2200" << 2200 << 1754 << sGreater;
    QTest::newRow("before the lower bound") << "12/31/1753" << 2200 << 1754 << sLess;
    // MaxYear and MinYear take no part in validation. With limits of 1800 and 2100 the message
    // still names 01/01/2200, and 12/31/2150 is accepted in the last row.
    QTest::newRow("year limits do not validate, above") << "01/02/2200" << 2100 << 1800 << sGreater;
    QTest::newRow("year limits do not validate, below") << "12/31/1753" << 2100 << 1800 << sLess;
    QTest::newRow("year limits do not validate, inside") << "12/31/2150" << 2100 << 1800 << "";
}

void tst_DayglassControl::bounds()
{
    QFETCH(QString, sTyped);
    QFETCH(int, iMaxYear);
    QFETCH(int, iMinYear);
    QFETCH(QString, sMessage);
    MessageRecorder oMessages;
    HostWindow oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetMaxYear(iMaxYear);
    ctrl.SetMinYear(iMinYear);
    Entry(ctrl)->setFocus();

    QTest::keyClicks(Entry(ctrl), sTyped);
    QTest::keyClick(Entry(ctrl), Qt::Key_Tab);
    QCoreApplication::processEvents();

    if (sMessage.isEmpty()) {
        QVERIFY(oMessages.Requests.isEmpty());
        // The rows are typed as MM/dd/yyyy with four-digit years, so the expected date can be
        // parsed directly from the typed text.
        QCOMPARE(ctrl.Value().toDate(), QDate::fromString(sTyped, QStringLiteral("MM/dd/yyyy")));
    } else {
        QCOMPARE(oMessages.Requests.size(), 1);
        QCOMPARE(oMessages.Requests.first().Text, sMessage);
        QCOMPARE(QApplication::focusWidget(), Entry(ctrl));
    }
}

void tst_DayglassControl::f3StoresTodayAndMovesOn()
{
    HostWindow oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    Entry(ctrl)->setFocus();
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    QTest::keyClick(Entry(ctrl), Qt::Key_F3);

    const QDate dToday = QDate::currentDate();
    QCOMPARE(Entry(ctrl)->text(), dToday.toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(ctrl.Value().toDate(), dToday);
    QCOMPARE(oChanges.count(), 1);
    // F3 passes over the control's own drop-down button and goes to the next widget in the window.
    QCOMPARE(QApplication::focusWidget(), oHost.Next);
}

void tst_DayglassControl::entryFocusRaisesClickAndSelects()
{
    HostWindow oHost;
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    DayglassControl& ctrl = *oHost.Control;
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    oHost.Before->setFocus();
    QSignalSpy oClicks(&ctrl, &DayglassControl::Click);

    QTest::keyClick(oHost.Before, Qt::Key_Tab);

    QCOMPARE(QApplication::focusWidget(), Entry(ctrl));
    QCOMPARE(oClicks.count(), 1);
    // The whole text is selected on arrival by keyboard, so the next key typed replaces the old
    // date.
    QCOMPARE(Entry(ctrl)->selectedText(), QStringLiteral("03/05/2001"));
}

void tst_DayglassControl::hostRefusesValueChange()
{
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    QCOMPARE(oHost.Notices, QStringList{QStringLiteral("Value")});
    // Refusal starts after one accepted write, which leaves a known date and a single notice to
    // compare against.
    oHost.RefuseValue = true;
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);

    ctrl.SetValue(QStringLiteral("04/06/2002"));
    QTest::keyClicks(Entry(ctrl), QStringLiteral("x"));
    // Changes the text from code rather than by key, with a valid date, so the host's refusal is
    // the reason it isn't stored.
    Entry(ctrl)->setText(QStringLiteral("07/08/2009"));

    QCOMPARE(oHost.Asked.last(), QStringLiteral("Value"));
    QCOMPARE(oChanges.count(), 0);
    QCOMPARE(oHost.Notices, QStringList{QStringLiteral("Value")});
    // Value gives the last date the host accepted, not the text last put into the entry.
    QCOMPARE(Describe(ctrl.Value()), QStringLiteral("date:2001-03-05"));
}

void tst_DayglassControl::hostFailureLeavesTheGuardDown()
{
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();
    QSignalSpy oChanges(&ctrl, &DayglassControl::Change);
    oHost.FailNoticeOf = QStringLiteral("Value");

    ctrl.SetValue(QStringLiteral("03/05/2001"));
    // Change depends on the host's notice: when that fails, the signal is not raised.
    QCOMPARE(oChanges.count(), 0);

    // Typing is heard again: the failed write did not leave the entry ignored.
    Entry(ctrl)->clear();
    QTest::keyClicks(Entry(ctrl), QStringLiteral("4/5/06"));
    QCOMPARE(oChanges.count(), 1);
    QCOMPARE(Describe(ctrl.Value()), QStringLiteral("date:2006-04-05"));
}

void tst_DayglassControl::defaultsAreNotStored()
{
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();
    ctrl.SetValue(QStringLiteral("03/05/2001"));
    MemoryPropertyBag oBag;
    ctrl.WriteProperties(oBag);
    // Value was set, yet nothing is written: the other properties still have their defaults and
    // the date is not among those saved.
    QVERIFY(oBag.Written.isEmpty());

    DayglassControl restored;
    restored.SetControlHost(&oHost);
    // ReadProperties takes the place of InitProperties for a restored control; with an empty bag
    // each property gets its default.
    restored.ReadProperties(oBag);
    MemoryPropertyBag oAgain;
    restored.WriteProperties(oAgain);
    QVERIFY(oAgain.Written.isEmpty());
    // The date itself is not stored; a restored instance starts empty.
    QCOMPARE(Entry(restored)->text(), QString());
}

void tst_DayglassControl::restoreThroughTheSetters()
{
    MemoryPropertyBag oBag;
    // Some values are out of range or given as text on purpose, to show that restoring applies the
    // same corrections and conversions as the setters.
    oBag.Values = {{QStringLiteral("UseMask"), true},
                   {QStringLiteral("DataField"), QStringLiteral("Start")},
                   {QStringLiteral("Enabled"), false},
                   {QStringLiteral("OffsetCal"), false},
                   {QStringLiteral("MaxYear"), 2500},
                   {QStringLiteral("MinYear"), QStringLiteral("1700")},
                   {QStringLiteral("BackColor"), 0x00FFFF},
                   {QStringLiteral("ForeColor"), QStringLiteral("-2147483640")},
                   {QStringLiteral("NullDateFormat"), 3}};
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);

    ctrl.ReadProperties(oBag);

    // Notices arrive in this fixed order. NullDateFormat is restored too but sends no notice, so
    // it is absent from the list.
    const QStringList sOrder{"UseMask", "DataField", "Enabled", "OffsetCal", "MaxYear", "MinYear",
                             "BackColor", "ForeColor"};
    QCOMPARE(oHost.Notices, sOrder);
    QCOMPARE(Entry(ctrl)->displayText(), QStringLiteral("__/__/____"));
    QCOMPARE(oHost.Field, QStringLiteral("Start"));
    QVERIFY(!ctrl.isEnabled());
    QCOMPARE(ctrl.MaxYear(), 2200);
    QCOMPARE(ctrl.MinYear(), 1754);
    QCOMPARE(ctrl.ForeColor(), DayglassControl::SystemWindowTextColour);
    QCOMPARE(ctrl.NullDateFormat(), DayglassControl::NORVELDATE_NULL_ZERODATE);

    MemoryPropertyBag oWritten;
    ctrl.WriteProperties(oWritten);
    // Three of the nine are left out because they ended at their defaults: MaxYear was cut from
    // 2500 to 2200, MinYear raised from 1700 to 1754, and ForeColor is the system window text
    // colour.
    const QStringList sWritten{"UseMask", "DataField", "Enabled", "OffsetCal", "BackColor",
                               "NullDateFormat"};
    QCOMPARE(oWritten.Written, sWritten);
}

void tst_DayglassControl::colours_data()
{
    QTest::addColumn<quint32>("clrCode");
    QTest::addColumn<QColor>("clrBase");

    // The expected colour is taken from the application's palette for line edits, so the row holds
    // under whatever style is in use.
    QTest::newRow("system window colour") << DayglassControl::SystemWindowColour
                                          << QApplication::palette("QLineEdit").color(QPalette::Base);
    // Colour codes carry red in the lowest byte and blue in the third, the reverse of the usual
    // RGB notation: 0x0000FF is red and 0xFF0000 is blue.
    QTest::newRow("red") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
}

void tst_DayglassControl::colours()
{
    QFETCH(quint32, clrCode);
    QFETCH(QColor, clrBase);
    DayglassControl ctrl;
    ctrl.InitProperties();

    ctrl.SetBackColor(clrCode);

    QCOMPARE(ctrl.BackColor(), clrCode);
    QCOMPARE(Entry(ctrl)->palette().color(QPalette::Active, QPalette::Base), clrBase);
}

void tst_DayglassControl::enabledReachesEveryPart()
{
    RecordingHost oHost;
    DayglassControl ctrl;
    ctrl.SetControlHost(&oHost);
    ctrl.InitProperties();

    ctrl.SetEnabled(false);
    // The parts are looked up by object name, and the name doubles as the failure message to show
    // which one was missed.
    for (const char* sPart : {"mskDate", "txtDummy", "cmdDate"})
        QVERIFY2(!ctrl.findChild<QWidget*>(QLatin1String(sPart))->isEnabled(), sPart);
    ctrl.SetEnabled(true);
    for (const char* sPart : {"mskDate", "txtDummy", "cmdDate"})
        QVERIFY2(ctrl.findChild<QWidget*>(QLatin1String(sPart))->isEnabled(), sPart);
    // One notice per call, not one per part.
    QCOMPARE(oHost.Notices, (QStringList{"Enabled", "Enabled"}));
}

void tst_DayglassControl::layout_data()
{
    QTest::addColumn<QSize>("szControl");
    QTest::addColumn<QRect>("rcEntry");
    QTest::addColumn<QRect>("rcButton");

    // 1400 x 300 twips at 15 twips to the pixel; the button keeps its 285 twips.
    QTest::newRow("default") << QSize() << QRect(0, 0, 74, 20) << QRect(74, 0, 19, 20);
    // Extra width goes to the entry, 200 - 19 = 181, while both parts take the full height.
    QTest::newRow("resized") << QSize(200, 30) << QRect(0, 0, 181, 30) << QRect(181, 0, 19, 30);
}

void tst_DayglassControl::layout()
{
    QFETCH(QSize, szControl);
    QFETCH(QRect, rcEntry);
    QFETCH(QRect, rcButton);
    DayglassControl ctrl;
    QCOMPARE(ctrl.sizeHint(), QSize(93, 20));

    if (szControl.isValid())
        ctrl.resize(szControl);
    // Qt holds back the resize event of a hidden widget until it is shown, so the parts' geometry
    // is read after this.
    ctrl.show();

    QCOMPARE(Entry(ctrl)->geometry(), rcEntry);
    QCOMPARE(ctrl.findChild<QWidget*>(QStringLiteral("cmdDate"))->geometry(), rcButton);
}

// Creates the QApplication that widgets need and runs the slots. The .moc include must follow
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_DayglassControl)
#include "tst_dayglasscontrol.moc"
