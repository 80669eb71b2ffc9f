#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class OdbcConnection;

// The demo office: a manager and her staff, the pick lists, projects with their tasks, a few
// archived tasks, appointments and contacts. Everything is dated around one day (today when
// the demo is made), so the agenda always has work overdue, due this week and booked today.
class DemoData
{
public:
    struct Person
    {
        QString Name;
        int Authority;
    };

    // The demo users, the manager first; her name is the one the demo Planwright.ini gives.
    static const QList<Person>& People();

    // Called now and then while generated tasks go in, with how many are in so far.
    using Progress = std::function<void(int cDone, int cTotal)>;

    DemoData(OdbcConnection& oConnection, QDate dToday);

    // Whether any table of the office's own data holds a row (the calendar links only point
    // into them).
    static bool HoldsData(OdbcConnection& oConnection);

    // Fills the tables in one transaction. vPasswordHashes holds one stored password per
    // entry of People(). Without cGeneratedTasks the projects get their hand-written tasks;
    // with it, that many generated ones instead. Throws AppError and leaves nothing behind.
    void Fill(const QStringList& vPasswordHashes, std::optional<int> cGeneratedTasks = {},
              const Progress& fProgress = {});

    // Creates the tables when there are none, then fills them as Fill does; every demo user
    // has sPassword. Returns whether the tables were created. Throws AppError.
    bool Build(const QString& sPassword, std::optional<int> cGeneratedTasks = {}, const Progress& fProgress = {});

    // A small RTF document holding sText as one paragraph, as the rich-text editors save it.
    static QString Rtf(const QString& sText);

private:
    void AddResources(const QStringList& vPasswordHashes);
    void AddPickLists();
    void AddProjects();
    void AddTasks();
    void AddGeneratedTasks(int cTasks, const Progress& fProgress);
    void AddArchive();
    void AddAppointments();
    void AddContacts();

    QVariant Day(int iOffset) const;

    OdbcConnection& m_Connection;
    QDate m_Today;
};
