#include "app/PlanwrightApplication.h"

#include "app/AppError.h"
#include "app/MsgBox.h"

namespace {

bool gbEndedByError = false;

}

PlanwrightApplication::PlanwrightApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool PlanwrightApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (const AppError& e) {
        ReportUnhandled(e.Number(), e.Description());
    } catch (const std::exception& e) {
        ReportUnhandled(ErrorNumber::General, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void PlanwrightApplication::ReportUnhandled(long lNumber, const QString& sDescription)
{
    MsgBox::Show(QStringLiteral("Error %1: %2").arg(lNumber).arg(sDescription), MsgBox::Icon::Error);
    // Every running loop ends, the login's or a dialog's too, and with them the program.
    gbEndedByError = true;
    QCoreApplication::exit(UnhandledErrorExit);
}

bool PlanwrightApplication::EndedByError()
{
    return gbEndedByError;
}
