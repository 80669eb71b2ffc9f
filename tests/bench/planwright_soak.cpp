// planwright-soak: several desks, each a process of its own, on one database doing what the
// task views do (edit and save, terminate, delete, archive terminated, unarchive), killed at
// random if asked, and then a check that no task was lost or duplicated and no accepted save
// was lost. Each desk logs its saves (JSON lines) so the parent can judge them against the
// final rows. A report, not a test: it always exits 0.
#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "data/DatabaseSchema.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/SqlDialect.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/bench/SqliteDsn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Every seeded task belongs to this resource and project; the desks touch no other rows.
const QString kResource = QStringLiteral("Soak");

struct Options
{
    QString sDsnPath;
    QString sDbPath;
    QString sOutDir;
    QString sToken; // the run's prefix of every seeded task's Scope
    int cDesks = 4;
    int cRounds = 1000;
    int cKills = 0;
    int cTasks = 40;
    quint32 iSeed = 0;
    int iDesk = -1; // set in a desk process only
};

void Say(const QString& sText)
{
    std::fprintf(stdout, "%s\n", qPrintable(sText));
    std::fflush(stdout);
}

qint64 NowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<Options> ParseOptions(const QStringList& vArgs)
{
    Options oOptions;
    oOptions.iSeed = QRandomGenerator::system()->generate();
    for (qsizetype i = 0; i < vArgs.size(); ++i) {
        const QString& sArg = vArgs.at(i);
        if (i + 1 >= vArgs.size())
            return std::nullopt;
        const QString sValue = vArgs.at(++i);
        const auto Count = [&](int& iTarget, int iLeast) {
            iTarget = sValue.toInt();
            return iTarget >= iLeast;
        };
        bool bOk = true;
        if (sArg == QLatin1String("--dsn"))
            oOptions.sDsnPath = QFileInfo(sValue).absoluteFilePath();
        else if (sArg == QLatin1String("--db"))
            oOptions.sDbPath = QFileInfo(sValue).absoluteFilePath();
        else if (sArg == QLatin1String("--out"))
            oOptions.sOutDir = QFileInfo(sValue).absoluteFilePath();
        else if (sArg == QLatin1String("--token"))
            oOptions.sToken = sValue;
        else if (sArg == QLatin1String("--seed"))
            oOptions.iSeed = sValue.toUInt(&bOk);
        else if (sArg == QLatin1String("--desks"))
            bOk = Count(oOptions.cDesks, 1);
        else if (sArg == QLatin1String("--rounds"))
            bOk = Count(oOptions.cRounds, 1);
        else if (sArg == QLatin1String("--kills"))
            bOk = Count(oOptions.cKills, 0);
        else if (sArg == QLatin1String("--tasks"))
            bOk = Count(oOptions.cTasks, 1);
        else if (sArg == QLatin1String("--desk"))
            bOk = Count(oOptions.iDesk, 0);
        else
            bOk = false;
        if (!bOk)
            return std::nullopt;
    }
    if (oOptions.sDsnPath.isEmpty() == oOptions.sDbPath.isEmpty())
        return std::nullopt;
    return oOptions;
}

QString DeskLogPath(const QString& sOutDir, int iDesk)
{
    return QDir(sOutDir).filePath(QStringLiteral("desk%1.jsonl").arg(iDesk));
}

QList<QJsonObject> ReadLog(const QString& sPath)
{
    QList<QJsonObject> vLines;
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return vLines;
    while (!oFile.atEnd()) {
        // A line cut short by a kill is no record.
        const QJsonDocument oLine = QJsonDocument::fromJson(oFile.readLine());
        if (oLine.isObject())
            vLines << oLine.object();
    }
    return vLines;
}

// --- a desk ---------------------------------------------------------------------------------

// One desk: a task list of the soak resource and the archive, read through the catalogue
// and written through the data service, exactly as the views do.
class Desk
{
public:
    explicit Desk(const Options& oOptions)
        : m_Options(oOptions), m_Log(DeskLogPath(oOptions.sOutDir, oOptions.iDesk))
    {
    }

    int Run()
    {
        // A restarted desk goes on after the last round it began.
        int iFirst = 1;
        int cLives = 0;
        for (const QJsonObject& oLine : ReadLog(m_Log.fileName())) {
            if (oLine.value(QLatin1String("k")).toString() == QLatin1String("begin"))
                iFirst = oLine.value(QLatin1String("round")).toInt() + 1;
            cLives += oLine.value(QLatin1String("k")).toString() == QLatin1String("start");
        }
        if (!m_Log.open(QIODevice::Append | QIODevice::Text))
            return 3;
        m_Random.seed(m_Options.iSeed + quint32(m_Options.iDesk) * 7919u + quint32(cLives) * 104729u);
        Write({{"k", "start"}, {"round", iFirst}});
        MsgBox::SetResponder([this](const MsgBox::Request& oRequest) {
            Write({{"k", "message"}, {"text", oRequest.Text}});
            return oRequest.Buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        QString sMsg;
        if (!m_DataService.Init(m_Options.sDsnPath, sMsg)) {
            Write({{"k", "fail"}, {"text", sMsg}});
            return 2;
        }
        m_Tasks.Init(m_DataService, rsTasksOf, kResource);
        m_Archive.Init(m_DataService, rsArchive, {});
        for (int iRound = iFirst; iRound <= m_Options.cRounds; ++iRound) {
            Write({{"k", "begin"}, {"round", iRound}});
            Round(iRound);
        }
        Write({{"k", "end"}});
        return 0;
    }

private:
    void Write(const QJsonObject& oLine)
    {
        m_Log.write(QJsonDocument(oLine).toJson(QJsonDocument::Compact) + '\n');
        m_Log.flush();
    }

    void Round(int iRound)
    {
        // Views are re-read now and then (Requery skips an empty list, Reread does not); in
        // between a desk works on rows others may have changed.
        if (m_Random.bounded(4) == 0)
            m_Tasks.Reread();
        // Unarchived tasks come back terminated and go again with the next archiving: the
        // fuller the archive this desk sees, the more it unarchives, so both tables stay busy.
        const int cTasks = m_Tasks.PrimaryRecordSet()->RecordCount();
        const int cArchived = m_Archive.PrimaryRecordSet()->RecordCount();
        if (int(m_Random.bounded(100)) < 10 + 60 * cArchived / std::max(1, cTasks + cArchived)) {
            Unarchive();
            return;
        }
        const int iDice = m_Random.bounded(100);
        if (iDice < 65)
            Edit(iRound);
        else if (iDice < 82)
            Terminate();
        else if (iDice < 95)
            Delete();
        else
            ArchiveTerminated();
    }

    // Makes a random row of oDP current; false when it shows none of this run's tasks.
    bool PickRow(clsDataProvider& oDP)
    {
        RecordSet& oRS = *oDP.PrimaryRecordSet();
        if (oRS.RecordCount() == 0)
            return false;
        oRS.MoveToPosition(int(m_Random.bounded(quint32(oRS.RecordCount()))));
        return oRS.Value(QStringLiteral("Scope")).toString().startsWith(m_Options.sToken);
    }

    QString CurrentKey() const { return m_Tasks.PrimaryRecordSet()->Value(QStringLiteral("Scope")).toString(); }

    void Edit(int iRound)
    {
        if (!PickRow(m_Tasks))
            return;
        const QString sValue = QStringLiteral("desk%1-round%2").arg(m_Options.iDesk).arg(iRound);
        const QString sKey = CurrentKey();
        const qint64 lStart = NowNs();
        // Written first: a desk killed in the middle of the save leaves a save of unknown outcome.
        Write({{"k", "try"}, {"task", sKey}, {"value", sValue}, {"t0", QString::number(lStart)}});
        m_Tasks.PrimaryRecordSet()->SetValue(QStringLiteral("Description"), sValue);
        // As in the editor, a terminated task is sometimes reopened with the edit; otherwise
        // every task would end terminated and in the archive.
        if (m_Random.bounded(2) == 0)
            m_Tasks.PrimaryRecordSet()->SetValue(QStringLiteral("Status"), QStringLiteral("Active"));
        const bool bSaved = m_Tasks.UpdateOrReread();
        Write({{"k", bSaved ? "saved" : "refused"}, {"task", sKey}, {"value", sValue},
               {"t0", QString::number(lStart)}, {"t1", QString::number(NowNs())}});
    }

    void Terminate()
    {
        if (!PickRow(m_Tasks))
            return;
        m_Tasks.PrimaryRecordSet()->SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
        if (m_Tasks.UpdateOrReread())
            m_Tasks.Requery();
    }

    void Delete()
    {
        if (PickRow(m_Tasks))
            m_DataService.ArchiveTask(m_Tasks);
    }

    void ArchiveTerminated()
    {
        m_DataService.ArchiveTasks(kResource);
        m_Tasks.Requery();
    }

    void Unarchive()
    {
        if (m_Random.bounded(2) == 0)
            m_Archive.Reread();
        if (!PickRow(m_Archive))
            return;
        m_DataService.UnarchiveTask(m_Archive);
        m_Archive.Reread();
    }

    const Options& m_Options;
    QFile m_Log;
    QRandomGenerator m_Random;
    clsDataService m_DataService;
    clsDataProvider m_Tasks;
    clsDataProvider m_Archive;
};

// --- the parent -----------------------------------------------------------------------------

struct Figures
{
    int cSaves = 0;
    int cRefused = 0;
    int cMessages = 0;
    int cLostUpdates = 0;
    int cDuplicated = 0;
    int cLost = 0;
};

// The SQLite file is created here when it is missing: the desks' driver never creates one.
void CreateSqliteFile(const QString& sDatabase)
{
    QFile oFile(sDatabase);
    if (!oFile.exists() && !oFile.open(QIODevice::WriteOnly))
        throw AppError(ErrorNumber::General, QStringLiteral("soak"), QStringLiteral("cannot create ") + sDatabase);
}

// Makes the tables when the database has none and adds this run's tasks.
void Seed(OdbcConnection& oConnection, const Options& oOptions)
{
    if (!DatabaseSchema::Exists(oConnection))
        DatabaseSchema::Create(oConnection, SqlDialect(oConnection.DbmsName()));
    oConnection.RunInTransaction([&] {
        auto pStatement = oConnection.NewStatement();
        for (int i = 0; i < oOptions.cTasks; ++i)
            pStatement->Execute(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Scope, Status) "
                                               "VALUES (?, ?, 'seeded', ?, 'Active')"),
                                {kResource, kResource, oOptions.sToken + QString::number(i)});
    });
}

// What each of this run's tasks holds at the end, by key, one entry per copy.
QHash<QString, QStringList> FinalRows(OdbcConnection& oConnection, const QString& sToken)
{
    QHash<QString, QStringList> mRows;
    for (const QString& sTable : {QStringLiteral("Tasks"), QStringLiteral("Tasks_Archive")}) {
        auto pStatement = oConnection.NewStatement();
        pStatement->Execute(QStringLiteral("SELECT Scope, Description FROM %1 WHERE Scope LIKE ?").arg(sTable),
                            {sToken + QLatin1Char('%')});
        std::vector<QVariant> vRow;
        while (pStatement->NextRow(vRow))
            mRows[vRow.at(0).toString()] << vRow.at(1).toString();
    }
    return mRows;
}

struct Save
{
    QString sValue;
    qint64 lStart = 0;
    qint64 lEnd = 0; // the largest value for a save whose desk was killed before it knew
    bool bAccepted = false;
};

QHash<QString, std::vector<Save>> ReadSaves(const Options& oOptions, Figures& oFigures)
{
    QHash<QString, std::vector<Save>> mSaves;
    for (int iDesk = 0; iDesk < oOptions.cDesks; ++iDesk) {
        std::optional<std::pair<QString, Save>> oPending;
        const auto Settle = [&] {
            if (oPending)
                mSaves[oPending->first].push_back(oPending->second);
            oPending.reset();
        };
        for (const QJsonObject& oLine : ReadLog(DeskLogPath(oOptions.sOutDir, iDesk))) {
            const QString sKind = oLine.value(QLatin1String("k")).toString();
            oFigures.cMessages += sKind == QLatin1String("message");
            if (sKind == QLatin1String("try")) {
                Settle();
                oPending = {oLine.value(QLatin1String("task")).toString(),
                            {oLine.value(QLatin1String("value")).toString(),
                             oLine.value(QLatin1String("t0")).toString().toLongLong(),
                             std::numeric_limits<qint64>::max(), false}};
            } else if (oPending && (sKind == QLatin1String("saved") || sKind == QLatin1String("refused"))) {
                oPending->second.bAccepted = sKind == QLatin1String("saved");
                oPending->second.lEnd = oLine.value(QLatin1String("t1")).toString().toLongLong();
                oFigures.cSaves += oPending->second.bAccepted;
                oFigures.cRefused += !oPending->second.bAccepted;
                if (!oPending->second.bAccepted)
                    oPending.reset();
                Settle();
            }
        }
        Settle();
    }
    return mSaves;
}

// An accepted save is lost when its value is not the task's final one and no other save on
// the task (accepted, or cut short by a kill) may have ended after it began.
int LostUpdates(const std::vector<Save>& vSaves, const QStringList& vFinal)
{
    int cLost = 0;
    for (const Save& oSave : vSaves) {
        if (!oSave.bAccepted || vFinal.contains(oSave.sValue))
            continue;
        bool bFollowed = false;
        for (const Save& oOther : vSaves)
            bFollowed = bFollowed || (&oOther != &oSave && oOther.lEnd > oSave.lStart);
        cLost += !bFollowed;
    }
    return cLost;
}

Figures Check(OdbcConnection& oConnection, const Options& oOptions)
{
    Figures oFigures;
    const QHash<QString, QStringList> mFinal = FinalRows(oConnection, oOptions.sToken);
    const QHash<QString, std::vector<Save>> mSaves = ReadSaves(oOptions, oFigures);
    for (int i = 0; i < oOptions.cTasks; ++i) {
        const QString sKey = oOptions.sToken + QString::number(i);
        const QStringList vFinal = mFinal.value(sKey);
        oFigures.cLost += vFinal.isEmpty();
        oFigures.cDuplicated += vFinal.size() > 1;
        oFigures.cLostUpdates += LostUpdates(mSaves.value(sKey), vFinal);
    }
    return oFigures;
}

// Runs the desks to their last round, killing them at random moments and starting them again.
class DeskRunner : public QObject
{
public:
    explicit DeskRunner(const Options& oOptions) : m_Options(oOptions), m_Random(oOptions.iSeed) {}

    int KillsDone() const { return m_cKills; }
    int DesksEnded() const { return m_cEnded; }

    void Run()
    {
        for (int i = 0; i < m_Options.cDesks; ++i)
            m_vDesks.push_back(std::make_unique<QProcess>());
        for (int i = 0; i < m_Options.cDesks; ++i)
            Start(i);
        ScheduleKill();
        m_Loop.exec();
    }

private:
    void Start(int iDesk)
    {
        QProcess& oProcess = *m_vDesks.at(size_t(iDesk));
        const QString sOutput = QDir(m_Options.sOutDir).filePath(QStringLiteral("desk%1.out").arg(iDesk));
        oProcess.setStandardOutputFile(sOutput, QIODevice::Append);
        oProcess.setStandardErrorFile(sOutput, QIODevice::Append);
        QObject::disconnect(&oProcess, nullptr, this, nullptr);
        QObject::connect(&oProcess, &QProcess::finished, this,
                         [this, iDesk](int iExit, QProcess::ExitStatus eStatus) { Finished(iDesk, iExit, eStatus); });
        oProcess.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--dsn"), m_Options.sDsnPath, QStringLiteral("--out"), m_Options.sOutDir,
                        QStringLiteral("--rounds"), QString::number(m_Options.cRounds), QStringLiteral("--seed"),
                        QString::number(m_Options.iSeed), QStringLiteral("--token"), m_Options.sToken,
                        QStringLiteral("--desk"), QString::number(iDesk)});
        ++m_cRunning;
    }

    void Finished(int iDesk, int iExit, QProcess::ExitStatus eStatus)
    {
        --m_cRunning;
        if (m_iKilled == iDesk) {
            m_iKilled = -1;
            Start(iDesk);
            ScheduleKill();
            return;
        }
        if (eStatus != QProcess::NormalExit || iExit != 0) {
            ++m_cEnded;
            Say(QStringLiteral("desk %1 ended: %2").arg(iDesk).arg(eStatus == QProcess::NormalExit
                                                                         ? QStringLiteral("exit code %1").arg(iExit)
                                                                         : QStringLiteral("crashed")));
        }
        if (m_cRunning == 0)
            m_Loop.quit();
    }

    void ScheduleKill()
    {
        if (m_cKills >= m_Options.cKills)
            return;
        QTimer::singleShot(10 + int(m_Random.bounded(100)), this, [this] { Kill(); });
    }

    void Kill()
    {
        std::vector<int> vRunning;
        for (int i = 0; i < m_Options.cDesks; ++i)
            if (m_vDesks.at(size_t(i))->state() == QProcess::Running)
                vRunning.push_back(i);
        if (vRunning.empty())
            return;
        m_iKilled = vRunning.at(m_Random.bounded(quint32(vRunning.size())));
        ++m_cKills;
        m_vDesks.at(size_t(m_iKilled))->kill(); // SIGKILL
    }

    const Options& m_Options;
    QRandomGenerator m_Random;
    std::vector<std::unique_ptr<QProcess>> m_vDesks;
    QEventLoop m_Loop;
    int m_cRunning = 0;
    int m_cKills = 0;
    int m_cEnded = 0;
    int m_iKilled = -1;
};

void RunSoak(Options oOptions)
{
    QTemporaryDir oTemp;
    if (oOptions.sOutDir.isEmpty())
        oOptions.sOutDir = oTemp.path();
    else if (!QDir().mkpath(oOptions.sOutDir))
        throw AppError(ErrorNumber::General, QStringLiteral("soak"), QStringLiteral("cannot make ") + oOptions.sOutDir);
    for (int i = 0; i < oOptions.cDesks; ++i)
        QFile::remove(DeskLogPath(oOptions.sOutDir, i));
    if (!oOptions.sDbPath.isEmpty()) {
        CreateSqliteFile(oOptions.sDbPath);
        oOptions.sDsnPath = WriteSqliteDsn(oOptions.sOutDir, QStringLiteral("Soak.DSN"), oOptions.sDbPath);
    }
    oOptions.sToken = QStringLiteral("soak%1-").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));

    OdbcConnection oConnection;
    oConnection.Open(QStringLiteral("FileDSN=") + oOptions.sDsnPath);
    const QString sEngine = SqlDialect(oConnection.DbmsName()).Kind() == SqlDialect::Engine::PostgreSQL
                                ? QStringLiteral("PostgreSQL")
                                : QStringLiteral("SQLite");
    Seed(oConnection, oOptions);
    Say(QStringLiteral("planwright-soak: %1 desks x %2 rounds on %3, %4 tasks, %5 kills, seed %6, logs in %7")
            .arg(oOptions.cDesks).arg(oOptions.cRounds).arg(sEngine).arg(oOptions.cTasks).arg(oOptions.cKills)
            .arg(oOptions.iSeed).arg(oOptions.sOutDir));

    QElapsedTimer oClock;
    oClock.start();
    DeskRunner oRunner(oOptions);
    oRunner.Run();
    const double dSeconds = double(oClock.elapsed()) / 1000.0;
    const Figures oFigures = Check(oConnection, oOptions);

    Say(QStringLiteral("accepted saves %1, refused saves %2, messages %3, %4 rounds/s per desk")
            .arg(oFigures.cSaves).arg(oFigures.cRefused).arg(oFigures.cMessages)
            .arg(double(oOptions.cRounds) / dSeconds, 0, 'f', 1));
    Say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
            .arg(QStringLiteral("engine"), -10).arg(QStringLiteral("desks"), 5).arg(QStringLiteral("rounds"), 6)
            .arg(QStringLiteral("kills"), 5).arg(QStringLiteral("lost updates"), 12)
            .arg(QStringLiteral("duplicated tasks"), 16).arg(QStringLiteral("lost tasks"), 10)
            .arg(QStringLiteral("desks ended"), 11).arg(QStringLiteral("elapsed s"), 9));
    Say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
            .arg(sEngine, -10).arg(oOptions.cDesks, 5).arg(oOptions.cRounds, 6).arg(oRunner.KillsDone(), 5)
            .arg(oFigures.cLostUpdates, 12).arg(oFigures.cDuplicated, 16).arg(oFigures.cLost, 10)
            .arg(oRunner.DesksEnded(), 11).arg(dSeconds, 9, 'f', 1));
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("planwright-soak"));
    const std::optional<Options> oOptions = ParseOptions(QCoreApplication::arguments().mid(1));
    if (!oOptions) {
        std::fputs("usage: planwright-soak --dsn FILE | --db PATH [--desks N] [--rounds R] [--kills K] [--seed S]"
                   " [--tasks T] [--out DIR]\n",
                   stderr);
        return 0;
    }
    if (oOptions->iDesk >= 0) {
        // A desk: an engine error that reaches here would have ended the program.
        try {
            return Desk(*oOptions).Run();
        } catch (const AppError& e) {
            std::fprintf(stderr, "desk %d: %s\n", oOptions->iDesk, e.what());
            return 2;
        }
    }
    // The parent prints any failure; a box would have nobody to answer it.
    MsgBox::SetResponder([](const MsgBox::Request& oRequest) {
        Say(QStringLiteral("message: ") + oRequest.Text);
        return QMessageBox::Ok;
    });
    try {
        RunSoak(*oOptions);
    } catch (const AppError& e) {
        std::fprintf(stderr, "planwright-soak: %s\n", e.what());
    }
    return 0;
}
