// The keys of the editors' notes boxes: Tab and Shift+Tab move the focus on as in every
// other control, and Ctrl+Tab types a tab character where the cursor is.
#include "tasks/frmTask.h"
#include "today/frmAppointment.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

// Opens a task or appointment editor, puts the cursor inside the text of its notes box and sends
// one key. Each row states whether the focus must leave and what text must remain. Where it
// leaves, the opposite key is sent to check the way back.
class tst_NotesBoxKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
};

void tst_NotesBoxKeys::keys_data()
{
    QTest::addColumn<QString>("sEditor");
    QTest::addColumn<int>("iKey");
    QTest::addColumn<Qt::KeyboardModifiers>("eModifiers");
    QTest::addColumn<bool>("bFocusLeaves");
    QTest::addColumn<QString>("sText");

    for (const char* szEditor : {"task Details", "appointment Notes"}) {
        const QString sEditor = QString::fromLatin1(szEditor);
        QTest::addRow("%s, Tab", szEditor) << sEditor << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << true
                                           << QStringLiteral("Call back");
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the row sends that
        // pair.
        QTest::addRow("%s, Shift+Tab", szEditor) << sEditor << int(Qt::Key_Backtab)
                                                 << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                                                 << QStringLiteral("Call back");
        QTest::addRow("%s, Ctrl+Tab", szEditor) << sEditor << int(Qt::Key_Tab)
                                                << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                                << QStringLiteral("Call\t back");
    }
}

void tst_NotesBoxKeys::keys()
{
    QFETCH(QString, sEditor);
    QFETCH(int, iKey);
    QFETCH(Qt::KeyboardModifiers, eModifiers);
    QFETCH(bool, bFocusLeaves);
    QFETCH(QString, sText);
    // Owns whichever editor is made; pBox belongs to that editor and is valid only as long as it
    // lives.
    std::unique_ptr<QWidget> pEditor;
    QTextEdit* pBox = nullptr;
    if (sEditor.startsWith(QLatin1String("task"))) {
        auto* pTask = new frmTask;
        pBox = pTask->txtNotes();
        pEditor.reset(pTask);
    } else {
        auto* pAppointment = new frmAppointment;
        pBox = pAppointment->txtNotes();
        pEditor.reset(pAppointment);
    }
    pEditor->show();
    // Focus can only be set and read reliably in an active window.
    QVERIFY(QTest::qWaitForWindowActive(pEditor.get()));
    pBox->setPlainText(QStringLiteral("Call back"));
    QTextCursor oCursor = pBox->textCursor();
    // Position 4 lies between "Call" and the space, so a typed tab gives "Call\t back". A tab
    // added at the end or replacing the text would not match.
    oCursor.setPosition(4);
    pBox->setTextCursor(oCursor);
    pBox->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(iKey), eModifiers);

    QCOMPARE(pBox->toPlainText(), sText);
    QCOMPARE(QApplication::focusWidget() != pBox, bFocusLeaves);
    if (bFocusLeaves) {
        // The way back leads into the box again, its text untouched.
        const bool bForward = iKey == Qt::Key_Tab;
        // Sent to the widget that now has the focus, not to the box, so the real tab order is
        // followed in both directions.
        QTest::keyClick(QApplication::focusWidget(), bForward ? Qt::Key_Backtab : Qt::Key_Tab,
                        bForward ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), pBox);
        QCOMPARE(pBox->toPlainText(), sText);
    }
}

QTEST_MAIN(tst_NotesBoxKeys)
#include "tst_notesboxkeys.moc"
