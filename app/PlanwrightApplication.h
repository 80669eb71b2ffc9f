#pragma once

#include <QApplication>

class AppError;

// The program's application object. An error that no routine handled reaches notify: it is
// shown with its number and description, and the program ends; but a fault of the database
// itself (DatabaseFault: a lost connection, a timeout, a locked or unwritable file) ends
// nothing.
class PlanwrightApplication : public QApplication
{
    Q_OBJECT

public:
    // Exit code of a program ended by an unhandled error.
    static constexpr int UnhandledErrorExit = 1;

    PlanwrightApplication(int& argc, char** argv);

    bool notify(QObject* pReceiver, QEvent* pEvent) override;

    // Shows the error and ends the event loops.
    static void ReportUnhandled(long lNumber, const QString& sDescription);

    // Whether an unhandled error ended the event loops (a later quit must not hide that).
    static bool EndedByError();

private:
    // True when e follows from cFaults faults of the database met in handling the event;
    // the user is then told, once, and the program goes on.
    static bool GoesOnAfterFault(const AppError& e, quint64 cFaults);
};
