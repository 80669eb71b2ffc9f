#pragma once

#include <QApplication>

// The program's application object. An error that no routine handled reaches notify: it is
// shown with its number and description, and the program ends.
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
};
