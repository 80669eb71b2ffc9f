// Every entry box of the editors takes as many characters as its column holds and no more,
// so nothing typed can be refused by the database after the rest of the row was saved.
#include "projects/frmProject.h"
#include "tasks/frmTask.h"
#include "tests/support/TestDatabase.h"
#include "today/frmAppointment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Types one character more than a database column holds into an editor's box and expects exactly
// the column's width to remain. Each data row names an editor, a box in it, and the table and
// column the box is saved to. The width is asked of the test database, the box is found by its
// object name in a new editor, and the keys go in and the text comes out through the helpers for
// the kinds of box. An editor name other than task or appointment gives the project editor.
std::unique_ptr<QWidget> NewEditor(const QString& sEditor)
{
    if (sEditor == QLatin1String("task"))
        return std::make_unique<frmTask>();
    if (sEditor == QLatin1String("appointment"))
        return std::make_unique<frmAppointment>();
    return std::make_unique<frmProject>();
}

// Where typing goes: a combo box's own line.
QWidget* TypedInto(QWidget* pBox)
{
    // A combo box has such a line only while it is editable; otherwise this gives null.
    auto* pCombo = qobject_cast<QComboBox*>(pBox);
    return pCombo ? pCombo->lineEdit() : pBox;
}

QString TextIn(QWidget* pBox)
{
    if (auto* pText = qobject_cast<QTextEdit*>(pBox))
        return pText->toPlainText();
    if (auto* pCombo = qobject_cast<QComboBox*>(pBox))
        return pCombo->currentText();
    // What is neither a text edit nor a combo box must be a line edit, as the cast is used
    // unchecked. A box of another kind needs a branch of its own above.
    return qobject_cast<QLineEdit*>(pBox)->text();
}

}

class tst_EntryLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void boxTakesWhatItsColumnHolds_data();
    void boxTakesWhatItsColumnHolds();

private:
    // One database serves all the data rows, since the test only reads column widths from it.
    std::unique_ptr<TestDatabase> m_Db;
};

void tst_EntryLimits::initTestCase()
{
    m_Db = std::make_unique<TestDatabase>();
}

void tst_EntryLimits::cleanupTestCase()
{
    m_Db.reset();
}

void tst_EntryLimits::boxTakesWhatItsColumnHolds_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("task description") << "task" << "txtDescription" << "Tasks" << "Description";
    QTest::newRow("task scope") << "task" << "cboScope" << "Tasks" << "Scope";
    // The same box is held to the archive's column too. The text must match the width exactly, so
    // both rows pass only while the two columns are equally wide.
    QTest::newRow("archived task description") << "task" << "txtDescription" << "Tasks_Archive" << "Description";
    QTest::newRow("archived task scope") << "task" << "cboScope" << "Tasks_Archive" << "Scope";
    QTest::newRow("appointment") << "appointment" << "txtAppointment" << "Appointments" << "Appointment";
    QTest::newRow("project name") << "project" << "txtName" << "Projects" << "Name";
    // A project's name is also stored in its tasks, so widening one of these columns alone fails
    // one of the two rows.
    QTest::newRow("project name, as its tasks name it") << "project" << "txtName" << "Tasks" << "Project";
    QTest::newRow("project description") << "project" << "txtDescription" << "Projects" << "Description";
}

void tst_EntryLimits::boxTakesWhatItsColumnHolds()
{
    QFETCH(QString, editor);
    QFETCH(QString, box);
    QFETCH(QString, table);
    QFETCH(QString, column);
    const int cWidth = m_Db->ColumnWidth(table, column);
    QVERIFY2(cWidth > 0, "the column is of limited width");
    std::unique_ptr<QWidget> pEditor = NewEditor(editor);
    auto* pBox = pEditor->findChild<QWidget*>(box);
    QVERIFY(pBox);
    QString sFull;
    // The letters run through the alphabet and start again: a width of 28 gives a to z, then a and
    // b. A lost or doubled character therefore shows, and the extra "!" cannot be mistaken for one
    // of them.
    for (int i = 0; i < cWidth; ++i)
        sFull += QLatin1Char(char('a' + i % 26));
    // One character too many: the box refuses it, so it never reaches the save.
    QTest::keyClicks(TypedInto(pBox), sFull + QLatin1Char('!'));
    QCOMPARE(TextIn(pBox), sFull);
}

PLANWRIGHT_DB_TEST_MAIN(tst_EntryLimits)

#include "tst_entrylimits.moc"
