// A view window inside the main window and its frame: whichever goes first takes the other
// along, and neither is touched once it is on its way out.
#include "app/mdiManager.h"
#include "today/frmCalendar.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <memory>

// Destroys a calendar window, its frame or the main window in turn and checks through QPointer,
// which turns null when its object dies, that the others go too. Deferred deletions run only when
// a test sends them, so each step can be looked at separately.
class tst_MdiChild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void releasedWindowTakesItsFrame();
    void destroyedFrameTakesItsWindow();
    void destroyedMainWindowTakesEveryWindow();

private:
    QPointer<frmCalendar> OpenChild();

    std::unique_ptr<mdiManager> m_Main;
};

void tst_MdiChild::init()
{
    m_Main = std::make_unique<mdiManager>();
    m_Main->show();
}

void tst_MdiChild::cleanup()
{
    m_Main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The form is handed to no owner here; BringForward() puts it in a frame, which the tests then
// fetch with Frame().
QPointer<frmCalendar> tst_MdiChild::OpenChild()
{
    auto* pForm = new frmCalendar(QDate(2001, 1, 15));
    pForm->BringForward();
    return pForm;
}

void tst_MdiChild::releasedWindowTakesItsFrame()
{
    QPointer<frmCalendar> pForm = OpenChild();
    QPointer<QMdiSubWindow> pFrame = pForm->Frame();
    QVERIFY(pFrame);
    delete pForm;
    // The frame must outlive the delete itself and go only with the deferred deletion sent next.
    QVERIFY(pFrame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pFrame.isNull());
    QVERIFY(m_Main->MdiArea()->subWindowList().isEmpty());
}

void tst_MdiChild::destroyedFrameTakesItsWindow()
{
    QPointer<frmCalendar> pForm = OpenChild();
    // In this direction the form dies at once, without waiting for posted events.
    delete pForm->Frame();
    QVERIFY(pForm.isNull());
    QVERIFY(m_Main->MdiArea()->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_MdiChild::destroyedMainWindowTakesEveryWindow()
{
    const QList<QPointer<frmCalendar>> vForms{OpenChild(), OpenChild()};
    m_Main.reset();
    for (const QPointer<frmCalendar>& pForm : vForms)
        QVERIFY(pForm.isNull());
    // Runs deletions still queued after both forms are gone; they must do no harm.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_MdiChild)

#include "tst_mdichild.moc"
