#include "app/PlanwrightApplication.h"

#include "app/common/AccessibleApplication.h"
#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "data/DatabaseFault.h"

namespace {

bool gbEndedByError = false;

}

PlanwrightApplication::PlanwrightApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    AccessibleApplication::Install();
}

bool PlanwrightApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    const quint64 cFaultsBefore = DatabaseFault::Count();
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("Error %1 from %2 reached the top: %3").arg(e.Number()).arg(e.Source(), e.Description()));
        if (!GoesOnAfterFault(e, DatabaseFault::Count() - cFaultsBefore))
            ReportUnhandled(e.Number(), e.Description());
    } catch (const std::exception& e) {
        basMain::Trace(QStringLiteral("Error reached the top: ") + QString::fromLocal8Bit(e.what()));
        if (DatabaseFault::Count() == cFaultsBefore)
            ReportUnhandled(ErrorNumber::General, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool PlanwrightApplication::GoesOnAfterFault(const AppError& e, quint64 cFaults)
{
    // An error that follows from a fault of the database met while handling this event (a
    // lookup that failed on a lost connection, say) is no reason to end either. The first
    // fault of the event was told where it was met, unless it is the very error that got
    // here.
    if (cFaults == 0)
        return false;
    if (cFaults == 1 && DatabaseFault::Is(e.Number()))
        MsgBox::Show(e.Description(), MsgBox::Icon::Error);
    return true;
}

void PlanwrightApplication::ReportUnhandled(long lNumber, const QString& sDescription)
{
    MsgBox::Show(tr("Error %1: %2").arg(lNumber).arg(sDescription), MsgBox::Icon::Error);
    // Every running loop ends, the login's or a dialog's too, and with them the program.
    gbEndedByError = true;
    QCoreApplication::exit(UnhandledErrorExit);
}

bool PlanwrightApplication::EndedByError()
{
    return gbEndedByError;
}
