// The program's dialogs on an office screen of 1366x768: the editors, the progress box and
// the message boxes open over the main window, and a message box is wide enough for its title.
#include "app/common/ControlRegistry.h"
#include "app/common/MsgBox.h"
#include "app/mdiManager.h"
#include "reports/frmRptProgress.h"
#include "tasks/frmTask.h"
#include "today/frmAppointment.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A dialog opened over the main window: what keeps it, and the window that shows.
using Opened = std::pair<std::shared_ptr<void>, QWidget*>;
using NewDialog = std::function<Opened(QWidget* pMain)>;

template <typename Dialog>
Opened Editor(QWidget* pMain)
{
    auto pDialog = std::make_shared<Dialog>(pMain);
    return {pDialog, pDialog.get()};
}

// The progress box owns its dialog; it is the one top-level window of its name.
QWidget* ProgressDialog()
{
    for (QWidget* p : QApplication::topLevelWidgets())
        if (p->objectName() == QLatin1String("frmRptProgress"))
            return p;
    return nullptr;
}

}

Q_DECLARE_METATYPE(NewDialog)

class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void centredOnMainWindow_data();
    void centredOnMainWindow();
    void messageBoxFitsItsTitle_data();
    void messageBoxFitsItsTitle();
};

void tst_Dialogs::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    // The editors' date boxes come from the program folder's control libraries.
    ControlRegistry::Program();
}

void tst_Dialogs::centredOnMainWindow_data()
{
    QTest::addColumn<NewDialog>("newDialog");
    QTest::newRow("task editor") << NewDialog(Editor<frmTask>);
    QTest::newRow("appointment editor") << NewDialog(Editor<frmAppointment>);
    QTest::newRow("report progress") << NewDialog([](QWidget*) -> Opened {
        auto pProgress = std::make_shared<frmRptProgress>(QStringLiteral("TaskMaster"));
        return {pProgress, ProgressDialog()};
    });
    QTest::newRow("message box") << NewDialog([](QWidget* pMain) -> Opened {
        std::shared_ptr<QMessageBox> pBox =
            MsgBox::NewBox({QStringLiteral("Please confirm the deletion of \"Order parts\"."), MsgBox::Icon::Question,
                            QMessageBox::Yes | QMessageBox::No, MsgBox::ProgramTitle()},
                           pMain);
        return {pBox, pBox.get()};
    });
}

void tst_Dialogs::centredOnMainWindow()
{
    QFETCH(NewDialog, newDialog);
    mdiManager oMain;
    oMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    // Where the main window stands at start-up, off the screen's middle.
    QVERIFY(oMain.frameGeometry().center() != QGuiApplication::primaryScreen()->geometry().center());
    const auto [pKeeper, pDialog] = newDialog(&oMain);
    QVERIFY(pDialog);
    pDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    const QPoint ptOff = pDialog->frameGeometry().center() - oMain.frameGeometry().center();
    // Halves of odd sizes round either way.
    QVERIFY2(qAbs(ptOff.x()) <= 1 && qAbs(ptOff.y()) <= 2, qPrintable(QStringLiteral("%1,%2").arg(ptOff.x()).arg(ptOff.y())));
}

void tst_Dialogs::messageBoxFitsItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("program's title, short text") << MsgBox::ProgramTitle() << "Saved." << int(MsgBox::Icon::None);
    QTest::newRow("program's title, icon") << MsgBox::ProgramTitle() << "Done" << int(MsgBox::Icon::Information);
    QTest::newRow("control's title") << "DayglassControl" << "Invalid date" << int(MsgBox::Icon::Error);
}

void tst_Dialogs::messageBoxFitsItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    const auto pBox = MsgBox::NewBox({text, MsgBox::Icon(icon), QMessageBox::Ok, title});
    pBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(pBox.get()));
    // The title as a desktop draws it, bold in its title font, beside the window icon and three
    // frame buttons, each as wide as a title bar is high (two lines).
    QFont oFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    oFont.setBold(true);
    const QFontMetrics oMetrics(oFont);
    const int iNeeded = oMetrics.horizontalAdvance(title) + 4 * 2 * oMetrics.height();
    QVERIFY2(pBox->width() >= iNeeded, qPrintable(QStringLiteral("%1 < %2").arg(pBox->width()).arg(iNeeded)));
    QCOMPARE(pBox->windowTitle(), title);
    QCOMPARE(pBox->accessibleName(), title);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
