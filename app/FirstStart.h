#pragma once

#include <QString>

// The first start of an installed copy for one user: the user's own folders, readable by the
// user alone, with a demo data source and database to log in to, and one message that says
// how to log in and where the files are.
class FirstStart
{
public:
    // Does nothing unless the program runs from the user's folders and they hold no INI file yet.
    static void Run();

    // The password of every demo user in the database made here.
    static QString DemoPassword() { return QStringLiteral("demo"); }

private:
    // Makes the folders and files; on failure sMsg says what went wrong.
    static bool SetUp(const QString& sConfig, const QString& sData, QString& sMsg);
    static void MakeDemoDatabase(const QString& sDsnFile, const QString& sDatabase);
    static QString Welcome(const QString& sConfig, const QString& sData);
};
