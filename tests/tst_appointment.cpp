// The appointment editor on its own: captions, the conversions of its properties, the
// 50-character limit, the notes as RTF, and what each button raises and when it closes.
#include "data/NullValue.h"
#include "today/frmAppointment.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>

namespace {

// The categories as the pick list fills them: name, item data CatType.
void FillCategories(frmAppointment& fAppt)
{
    // Item data runs from 1 to 5 while rows run from 0 to 4, so "Personal" sits in row 2 but
    // carries 3. Tests that mix up row and item data therefore fail.
    const char* const vNames[] = {"Conf Calls", "Meetings", "Personal", "Holidays", "Misc"};
    for (int i = 0; i < 5; ++i)
        fAppt.cboCategory()->addItem(QLatin1String(vNames[i]), i + 1);
    fAppt.cboCategory()->setCurrentIndex(0);
}

}

// Each test builds its own frmAppointment on the stack, so nothing carries over from one test or
// data row to the next. A slot named with _data fills the table for the test of the same name,
// which then runs once per row.
class tst_Appointment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionFollowsMode_data();
    void captionFollowsMode();
    void controlsAndNames();
    void timeReadsAsMediumTime_data();
    void timeReadsAsMediumTime();
    void timeWrittenAsMediumTime_data();
    void timeWrittenAsMediumTime();
    void dateConversions();
    void textAndCategory();
    void appointmentTakes50Characters();
    void notesRoundTripAsRtf();
    void buttons_data();
    void buttons();
    void keyboardDefaultAndCancel_data();
    void keyboardDefaultAndCancel();
};

void tst_Appointment::captionFollowsMode_data()
{
    // The column types must match both the streamed values and the QFETCH types, hence the L
    // suffix on the mode numbers below.
    QTest::addColumn<long>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("report");
    QTest::newRow("new") << 0L << "New Appointment" << false;
    QTest::newRow("edit") << 1L << "Edit Appointment" << true;
    // Mode 7 has to come back from Mode() as 7, so the form may not reduce other values to 1.
    QTest::newRow("any other value edits") << 7L << "Edit Appointment" << true;
}

void tst_Appointment::captionFollowsMode()
{
    QFETCH(long, mode);
    QFETCH(QString, caption);
    QFETCH(bool, report);
    frmAppointment fAppt;
    // Until SetMode is called the form carries this caption; the mode captions appear with the
    // first call.
    QCOMPARE(fAppt.windowTitle(), QStringLiteral("Notes"));
    fAppt.SetMode(mode);
    QCOMPARE(fAppt.Mode(), mode);
    QCOMPARE(fAppt.windowTitle(), caption);
    QCOMPARE(fAppt.accessibleName(), caption);
    QCOMPARE(fAppt.cmdAction(2)->isEnabled(), report);
    // Back to a new appointment: "Report" goes off again.
    fAppt.SetMode(0);
    QVERIFY(!fAppt.cmdAction(2)->isEnabled());
}

void tst_Appointment::controlsAndNames()
{
    frmAppointment fAppt;
    const QStringList vLabels{"Date", "Appointment", "Time", "Notes", "Category"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fAppt.lblStatic(i)->text(), vLabels.at(i));
    QCOMPARE(fAppt.lblStatic(0)->buddy(), fAppt.datApt());
    QCOMPARE(fAppt.lblStatic(2)->buddy(), fAppt.txtTime());
    QCOMPARE(fAppt.lblStatic(4)->buddy(), fAppt.cboCategory());
    QCOMPARE(fAppt.lblStatic(1)->buddy(), fAppt.txtAppointment());
    QCOMPARE(fAppt.lblStatic(3)->buddy(), fAppt.txtNotes());
    QCOMPARE(fAppt.datApt()->objectName(), QStringLiteral("datApt"));
    // The date box must be a real date control under its name, not a bare QWidget. Comparing with
    // a QByteArray compares the characters instead of two pointers.
    QVERIFY(fAppt.datApt()->metaObject()->className() != QByteArray("QWidget"));
    QVERIFY(!fAppt.cboCategory()->isEditable());

    // Qt reads a single ampersand in a button text as a shortcut mark, so the visible "&" is
    // written twice. The accessible name checked below is not drawn that way and has it once.
    const QStringList vButtons{"Save && Close", "Close", "Report", "Save"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fAppt.cmdAction(i)->text(), vButtons.at(i));
        QCOMPARE(fAppt.cmdAction(i)->objectName(), QStringLiteral("cmdAction(%1)").arg(i));
    }
    QVERIFY(fAppt.cmdAction(0)->isDefault());
    QCOMPARE(fAppt.cmdAction(0)->accessibleName(), QStringLiteral("Save & Close"));
    // No control box, no minimise or maximise box.
    QVERIFY(!(fAppt.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(fAppt.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(fAppt.windowFlags() & Qt::WindowMaximizeButtonHint));
    // findChildren goes through nested widgets too, including the inner parts Qt makes for its own
    // controls. Those have no name or one starting with "qt_" and are skipped; a named control
    // without an accessible name fails with its object name as the message.
    for (QWidget* pControl : fAppt.findChildren<QWidget*>()) {
        if (!pControl->objectName().isEmpty() && !pControl->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(pControl->objectName()));
    }
}

void tst_Appointment::timeReadsAsMediumTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");
    QTest::newRow("morning") << "9:30" << "09:30 AM";
    QTest::newRow("24-hour afternoon") << "14:05" << "02:05 PM";
    QTest::newRow("with designator") << "9:30 pm" << "09:30 PM";
    // Seconds are cut off, not rounded: 08:15:40 reads as 08:15, not 08:16.
    QTest::newRow("seconds dropped") << "08:15:40" << "08:15 AM";
    QTest::newRow("noon") << "12:00" << "12:00 PM";
    QTest::newRow("empty stays empty") << "" << "";
    // Text that is not a time comes back unchanged, so the user's input is not lost. 25:00 has the
    // shape of a time but no such hour exists, and it is treated the same way.
    QTest::newRow("no time, as typed") << "half past" << "half past";
    QTest::newRow("out of range, as typed") << "25:00" << "25:00";
}

void tst_Appointment::timeReadsAsMediumTime()
{
    QFETCH(QString, typed);
    QFETCH(QString, read);
    frmAppointment fAppt;
    // Key clicks pass through the box as a user's typing does, unlike setText, which skips input
    // checks. The conversion is then seen on reading the property.
    QTest::keyClicks(fAppt.txtTime(), typed);
    QCOMPARE(fAppt.AptTime(), QVariant(read));
}

void tst_Appointment::timeWrittenAsMediumTime_data()
{
    // The column holds variants because the property accepts a time, a text or Null.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("time") << QVariant(QTime(9, 30)) << "09:30 AM";
    QTest::newRow("evening") << QVariant(QTime(18, 45, 10)) << "06:45 PM";
    QTest::newRow("time text") << QVariant(QStringLiteral("16:45")) << "04:45 PM";
    QTest::newRow("Null") << NullValue() << "";
}

void tst_Appointment::timeWrittenAsMediumTime()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    frmAppointment fAppt;
    // With text already in the box, the Null row shows that Null clears it. An empty box would
    // pass that row even if SetAptTime ignored Null, as SetAptDate does.
    fAppt.txtTime()->setText(QStringLiteral("left over"));
    fAppt.SetAptTime(value);
    QCOMPARE(fAppt.txtTime()->text(), shown);
}

void tst_Appointment::dateConversions()
{
    frmAppointment fAppt;
    // A form whose date was never set reads as Null, not as today or the zero date.
    QVERIFY(IsNull(fAppt.AptDate()));
    fAppt.SetAptDate(QDate(2001, 1, 22));
    // The date reads back as text, with month and day padded to two digits and the year in four.
    QCOMPARE(fAppt.AptDate(), QVariant(QStringLiteral("01/22/2001")));
    // Null leaves the box as it is.
    fAppt.SetAptDate(NullValue());
    QCOMPARE(fAppt.AptDate(), QVariant(QStringLiteral("01/22/2001")));
    // The year keeps its century, so a date after 2029 is stored as itself.
    fAppt.SetAptDate(QDate(2031, 3, 4));
    QCOMPARE(fAppt.AptDate(), QVariant(QStringLiteral("03/04/2031")));
    // The zero date, the date of a new appointment when none was double-clicked.
    fAppt.SetAptDate(QDate(1899, 12, 30));
    QCOMPARE(fAppt.AptDate(), QVariant(QStringLiteral("12/30/1899")));
}

void tst_Appointment::textAndCategory()
{
    frmAppointment fAppt;
    FillCategories(fAppt);
    fAppt.SetApt(QStringLiteral("Dentist"));
    QCOMPARE(fAppt.Apt(), QVariant(QStringLiteral("Dentist")));
    fAppt.SetApt(NullValue());
    // Null empties the text here, whereas for the date and the notes it changes nothing. QString
    // counts a null and an empty string as equal.
    QCOMPARE(fAppt.Apt(), QVariant(QString()));

    QCOMPARE(fAppt.Category(), short(1));
    // The number is matched against item data. Taken as a row, 3 would select "Holidays" instead
    // of "Personal".
    fAppt.SetCategory(3);
    QCOMPARE(fAppt.cboCategory()->currentText(), QStringLiteral("Personal"));
    QCOMPARE(fAppt.Category(), short(3));
    // No entry carries 9: the selection stays.
    fAppt.SetCategory(9);
    QCOMPARE(fAppt.Category(), short(3));
}

void tst_Appointment::appointmentTakes50Characters()
{
    frmAppointment fAppt;
    const QString sLong = QString(60, QLatin1Char('x'));
    // The limit is checked on both ways in: typing stops after 50 of the 60 characters, and SetApt
    // below keeps the first 50.
    QTest::keyClicks(fAppt.txtAppointment(), sLong);
    QCOMPARE(fAppt.Apt().toString().size(), 50);
    fAppt.SetApt(sLong);
    QCOMPARE(fAppt.Apt().toString(), sLong.left(50));
}

void tst_Appointment::notesRoundTripAsRtf()
{
    frmAppointment fAppt;
    QTextCursor oCursor(fAppt.txtNotes()->document());
    oCursor.insertText(QStringLiteral("Bring the "));
    QTextCharFormat oBold;
    oBold.setFontWeight(QFont::Bold);
    // The format applies to this insertion alone, so the document holds a plain run followed by a
    // bold one.
    oCursor.insertText(QStringLiteral("retainer terms"), oBold);
    const QString sRtf = fAppt.Notes().toString();
    QVERIFY2(sRtf.startsWith(QLatin1String("{\\rtf1")), qPrintable(sRtf));

    // A second form makes sure that text and formatting come from the RTF and not from the
    // document that produced it.
    frmAppointment fAgain;
    fAgain.SetNotes(sRtf);
    QCOMPARE(fAgain.txtNotes()->toPlainText(), QStringLiteral("Bring the retainer terms"));
    QTextCursor oRead(fAgain.txtNotes()->document());
    // charFormat describes the character before the cursor. "Bring the " takes positions 0 to 9,
    // so position 13 looks at character 12, inside the bold run, while position 3 looks at
    // character 2, in the plain run.
    oRead.setPosition(13);
    QCOMPARE(oRead.charFormat().fontWeight(), int(QFont::Bold));
    oRead.setPosition(3);
    QVERIFY(oRead.charFormat().fontWeight() != int(QFont::Bold));
    // Null leaves the notes as they are.
    fAgain.SetNotes(NullValue());
    QCOMPARE(fAgain.txtNotes()->toPlainText(), QStringLiteral("Bring the retainer terms"));
}

void tst_Appointment::buttons_data()
{
    QTest::addColumn<int>("button");
    // Whether the controller answers Save with SaveSucceeded.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("open");
    // A result of -1 means that finished was never raised, which goes with the rows where the form
    // stays open.
    QTest::addColumn<int>("result");
    QTest::newRow("Save && Close") << 0 << true << QStringList{"Save"} << false << int(QDialog::Accepted);
    // The form closes on SaveSucceeded, not on the click: without that answer it stays open and
    // the entry can be saved again.
    QTest::newRow("Save && Close, save failed") << 0 << false << QStringList{"Save"} << true << -1;
    QTest::newRow("Close") << 1 << true << QStringList{} << false << int(QDialog::Rejected);
    // Report raises Save first and Report second, and leaves the form open.
    QTest::newRow("Report") << 2 << true << QStringList{"Save", "Report"} << true << -1;
    QTest::newRow("Save") << 3 << true << QStringList{"Save"} << true << -1;
    QTest::newRow("Save, save failed") << 3 << false << QStringList{"Save"} << true << -1;
}

void tst_Appointment::buttons()
{
    QFETCH(int, button);
    QFETCH(bool, stored);
    QFETCH(QStringList, events);
    QFETCH(bool, open);
    QFETCH(int, result);
    frmAppointment fAppt;
    // In mode 0 the Report button is disabled and its row would raise nothing.
    fAppt.SetMode(1);
    QStringList vEvents;
    // This lambda plays the controller. It runs inside the emission of Save, so SaveSucceeded has
    // already arrived when the button's handler goes on.
    connect(&fAppt, &frmAppointment::Save, this, [&] {
        vEvents << QStringLiteral("Save");
        if (stored)
            fAppt.SaveSucceeded();
    });
    connect(&fAppt, &frmAppointment::Report, this, [&] { vEvents << QStringLiteral("Report"); });
    int iResult = -1;
    connect(&fAppt, &QDialog::finished, this, [&](int r) { iResult = r; });
    fAppt.show();
    QTest::mouseClick(fAppt.cmdAction(button), Qt::LeftButton);
    QCOMPARE(vEvents, events);
    QCOMPARE(fAppt.isVisible(), open);
    QCOMPARE(iResult, result);
}

void tst_Appointment::keyboardDefaultAndCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter saves and closes") << int(Qt::Key_Return) << 1 << int(QDialog::Accepted);
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << 0 << int(QDialog::Rejected);
}

void tst_Appointment::keyboardDefaultAndCancel()
{
    QFETCH(int, key);
    QFETCH(int, saves);
    QFETCH(int, result);
    frmAppointment fAppt;
    QSignalSpy oSaves(&fAppt, &frmAppointment::Save);
    // Without this answer the Enter row would save but stay open, and the result would remain -1.
    connect(&fAppt, &frmAppointment::Save, &fAppt, &frmAppointment::SaveSucceeded);
    int iResult = -1;
    connect(&fAppt, &QDialog::finished, this, [&](int r) { iResult = r; });
    fAppt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fAppt));
    fAppt.txtAppointment()->setFocus();
    // The key goes to the text box, where a user would press it. The line edit leaves Enter and
    // Escape to the dialog, which clicks its default button or rejects.
    QTest::keyClick(fAppt.txtAppointment(), Qt::Key(key));
    QCOMPARE(oSaves.count(), saves);
    QCOMPARE(iResult, result);
}

// The macro creates the QApplication that the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Appointment)

#include "tst_appointment.moc"
