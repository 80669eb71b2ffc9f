/*
 * Turns the command line into one administration command and its exit code. Run answers help and
 * version requests first, then has Parse sort the remaining arguments into words and options,
 * checks that they fit the command and calls the method for it. Each command opens its own
 * connection through Connect or ConnectToSchema and passes their exit code on if they fail.
 * Messages go to standard error through Print, and failures thrown as AppError while a command
 * does its work end as a message and an exit code. Passwords are read through ReadPassword into a
 * string that a WipeOnExit guard clears when the command leaves.
 */
#include "app/clsAdminTool.h"

#include "app/common/AppError.h"
#include "app/PasswordPrompt.h"
#include "app/ProgramOptions.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "data/DatabaseSchema.h"
#include "data/DemoData.h"
#include "data/FileDsn.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/PasswordHash.h"
#include "data/PrivateFiles.h"
#include "data/SqlDialect.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Ok has to stay 0: callers test the result of Connect and ConnectToSchema as a condition, so any
// other value means "stop and return this". The numbers are repeated at the end of csDescription,
// and a change here has to be made there too.
enum ExitCode { Ok = 0, BadUsage = 2, NoFile = 3, Unreachable = 4, AlreadyThere = 5, Failed = 6 };

// Resources.Resource is VARCHAR(50).
constexpr int kLongestName = 50;

const QString csUsageLine = QStringLiteral("usage: planwright-admin COMMAND DSNFILE [ARGUMENTS]");

// This text goes to the help output and has no part in the parsing. A new command or option also
// has to be handled in Parse or Run.
const QString csDescription = QStringLiteral(
    "Creates and fills Planwright databases.\n"
    "\n"
    "Commands:\n"
    "  init DSNFILE                     create Planwright's tables in an empty database\n"
    "  add-user DSNFILE NAME AUTHORITY  add a user; AUTHORITY 0 is a manager, any other whole\n"
    "                                   number staff\n"
    "  demo DSNFILE [--tasks N]         create the tables if needed and fill in the demo office\n"
    "  rehash DSNFILE                   hash the passwords still stored as plain text; users whose\n"
    "                                   stored hash costs more than Planwright allows (they cannot\n"
    "                                   log in) get a new password\n"
    "  upgrade DSNFILE                  add what a database of an earlier version lacks; safe to\n"
    "                                   run again\n"
    "  export-ics DSNFILE FILE [--from YYYY-MM-DD --to YYYY-MM-DD]\n"
    "                                   write the appointments (of those days) and all tasks\n"
    "                                   to an iCalendar file\n"
    "  import-ics DSNFILE FILE [--from YYYY-MM-DD --to YYYY-MM-DD] [--assign NAME] [--project NAME]\n"
    "                                   read an iCalendar file; a second import of the same file\n"
    "                                   updates the rows the first one made; repeating appointments\n"
    "                                   bring their occurrences between --from and --to; tasks that\n"
    "                                   name no person or project go to --assign and --project\n"
    "\n"
    "add-user, demo and rehash ask for the password twice on the terminal, or read it as one line from\n"
    "standard input with --password-stdin; it is never taken from the command line.\n"
    "\n"
    "Exit codes: 0 done, 2 usage, 3 no such DSN file, 4 cannot connect, 5 schema, data or user\n"
    "already there, 6 other failure.");

// The parser object serves to lay out the help page; the real arguments are read by Parse. An
// option added in one place is therefore unknown to the other until it is added there as well. The
// texts are translated at the time of the call, when main has already installed the translation.
QString HelpText()
{
    QCommandLineParser oParser;
    ProgramOptions::Describe(oParser, csDescription);
    oParser.addOption({QStringLiteral("password-stdin"), QCoreApplication::translate("clsAdminTool", "Read the password from standard input.")});
    oParser.addOption({QStringLiteral("tasks"), QCoreApplication::translate("clsAdminTool", "demo: put in N generated tasks."), QStringLiteral("N")});
    oParser.addOption({QStringLiteral("from"), QCoreApplication::translate("clsAdminTool", "export-ics, import-ics: the first day."), QStringLiteral("DATE")});
    oParser.addOption({QStringLiteral("to"), QCoreApplication::translate("clsAdminTool", "export-ics, import-ics: the last day."), QStringLiteral("DATE")});
    oParser.addOption({QStringLiteral("assign"), QCoreApplication::translate("clsAdminTool", "import-ics: the person of tasks that name none."),
                       QStringLiteral("NAME")});
    oParser.addOption({QStringLiteral("project"), QCoreApplication::translate("clsAdminTool", "import-ics: the project of tasks that name none."),
                       QStringLiteral("NAME")});
    oParser.addPositionalArgument(QStringLiteral("command"), QCoreApplication::translate("clsAdminTool", "One of the commands above."),
                                  QStringLiteral("COMMAND"));
    oParser.addPositionalArgument(QStringLiteral("dsnfile"), QCoreApplication::translate("clsAdminTool", "The data source file of the database."),
                                  QStringLiteral("DSNFILE"));
    oParser.addPositionalArgument(QStringLiteral("arguments"), QCoreApplication::translate("clsAdminTool", "What the command takes besides."),
                                  QStringLiteral("[ARGUMENTS]"));
    return oParser.helpText();
}

// Looks at the whole argument list, so "init office.dsn --help" is a request for help as well. The
// comparison is exact: "--help=x" does not count.
bool AsksFor(const QStringList& vArgs, std::initializer_list<const char*> vOptions)
{
    return std::any_of(vOptions.begin(), vOptions.end(),
                       [&](const char* szOption) { return vArgs.contains(QLatin1String(szOption)); });
}

// Writes to standard error, which leaves standard output to the help and version texts. The text
// is passed as an argument and not as the format, so a percent sign in a file or user name is
// printed as it is.
void Print(const QString& sText)
{
    std::fprintf(stderr, "planwright-admin: %s\n", qPrintable(sText));
}

// Takes the first column of the first row, so the query should be a SELECT COUNT(*) or the like. A
// query without a row gives 0. The values in vParams fill the question marks of sSQL in order.
qint64 Count(OdbcConnection& oConnection, const QString& sSQL, const QVariantList& vParams = {})
{
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(sSQL, vParams);
    std::vector<QVariant> vRow;
    return pStatement->NextRow(vRow) ? vRow.front().toLongLong() : 0;
}

// Wipes a password string however the command leaves.
class WipeOnExit
{
public:
    // Declare the guard after the string it watches. Locals are destroyed in reverse order, so the
    // wipe then runs while the string still exists, on an early return as well as on an exception.
    explicit WipeOnExit(QString& sPassword) : m_Password(sPassword) {}
    ~WipeOnExit() { PasswordPrompt::Wipe(m_Password); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    // A reference and not a copy: the password is read into the caller's string after the guard is
    // made, and that string is the one to wipe.
    QString& m_Password;
};

// The words and options after the command.
struct Arguments
{
    // The arguments that are not options, in their order and without the command itself. For
    // "add-user office.dsn Ann 0" they are office.dsn, Ann and 0, so the DSN file is at index 0.
    QStringList Words;
    bool PasswordStdin = false;
    // Empty when --tasks was not given. Run uses that to refuse the option for other commands, and
    // Demo hands the empty value on to DemoData.
    std::optional<int> Tasks;
    // From and To stay invalid dates when their option is missing; the export and import commands
    // read a pair of invalid dates as "no range given".
    QDate From;
    QDate To;
    QString Assign;
    QString Project;
    QString Problem; // set when the options cannot be read

    // Lets Run refuse calendar options for commands that have no use for them, instead of silently
    // ignoring them.
    bool AnyCalendarOption() const { return From.isValid() || To.isValid() || !Assign.isEmpty() || !Project.isEmpty(); }
};

// The value of "--name VALUE" or "--name=VALUE" at vArgs[i], moving i past it; a null string
// when vArgs[i] is another option.
QString OptionValue(const QStringList& vArgs, qsizetype& i, const QString& sName)
{
    const QString& sArg = vArgs.at(i);
    // The equals sign is part of the test, so a longer option that merely begins with sName does
    // not match. For "--from=2024-05-01" the name has 6 characters, and the text from position 7
    // on is 2024-05-01.
    if (sArg.startsWith(sName + QLatin1Char('=')))
        return sArg.mid(sName.size() + 1);
    if (sArg != sName)
        return QString();
    // Steps onto the next argument, which the loop in Parse then skips. If there is none the
    // result is empty but not null, so the caller still knows that the option was there; a date or
    // a task count then fails its own check.
    return ++i < vArgs.size() ? vArgs.at(i) : QStringLiteral("");
}

// What is wrong with a new user's name, or nothing.
QString NameProblem(const QString& sName)
{
    if (sName.trimmed().isEmpty())
        return QCoreApplication::translate("clsAdminTool", "NAME must not be empty");
    // Refused rather than trimmed, so that the stored login name is exactly what was typed.
    if (sName.trimmed() != sName)
        return QCoreApplication::translate("clsAdminTool", "NAME must not start or end with blanks: it is the login name");
    // A name of 50 characters passes, one of 51 is refused here, before any database is opened.
    if (sName.size() > kLongestName)
        return QCoreApplication::translate("clsAdminTool", "NAME may have at most %1 characters").arg(kLongestName);
    return {};
}

// Writes dDay in either case, as an invalid date on failure, and sProblem on failure alone. A day
// that does not exist, such as 2024-02-30, fails like any unreadable text.
bool ReadDay(const QString& sOption, const QString& sText, QDate& dDay, QString& sProblem)
{
    dDay = QDate::fromString(sText, Qt::ISODate);
    if (!dDay.isValid())
        sProblem = QCoreApplication::translate("clsAdminTool", "%1 needs a date as YYYY-MM-DD").arg(sOption);
    return dDay.isValid();
}

// Stops at the first option it cannot read and reports it in Problem, so the other fields are
// complete only while Problem is empty. An option given twice keeps its later value.
Arguments Parse(const QStringList& vArgs)
{
    Arguments oArgs;
    // Starts at 1 because index 0 is the command, which Run looks at itself.
    for (qsizetype i = 1; i < vArgs.size(); ++i) {
        const QString& sArg = vArgs.at(i);
        if (sArg == QLatin1String("--password-stdin")) {
            // Each branch below asks OptionValue about one name. A null answer leaves i where it
            // was, so the next branch tests the same argument; any other answer may have moved i
            // onto the value.
            oArgs.PasswordStdin = true;
        } else if (const QString sFrom = OptionValue(vArgs, i, QStringLiteral("--from")); !sFrom.isNull()) {
            if (!ReadDay(QStringLiteral("--from"), sFrom, oArgs.From, oArgs.Problem))
                return oArgs;
        } else if (const QString sTo = OptionValue(vArgs, i, QStringLiteral("--to")); !sTo.isNull()) {
            if (!ReadDay(QStringLiteral("--to"), sTo, oArgs.To, oArgs.Problem))
                return oArgs;
        } else if (const QString sAssign = OptionValue(vArgs, i, QStringLiteral("--assign")); !sAssign.isNull()) {
            oArgs.Assign = sAssign;
        } else if (const QString sProject = OptionValue(vArgs, i, QStringLiteral("--project")); !sProject.isNull()) {
            oArgs.Project = sProject;
        } else if (const QString sCount = OptionValue(vArgs, i, QStringLiteral("--tasks")); !sCount.isNull()) {
            bool bOk = false;
            const int cTasks = sCount.toInt(&bOk);
            // Both tests are needed: "abc" fails the conversion, while "0" and "-5" convert well
            // and are refused for being below 1.
            if (!bOk || cTasks < 1) {
                oArgs.Problem = QStringLiteral("--tasks needs a whole number of at least 1");
                return oArgs;
            }
            oArgs.Tasks = cTasks;
        } else if (sArg.startsWith(QLatin1String("--"))) {
            // Has to come after the known options, or it would reject them too. It looks for two
            // dashes, so a word with one dash goes on to Words; that is how "-1" can be given as
            // an AUTHORITY.
            oArgs.Problem = QCoreApplication::translate("clsAdminTool", "unknown option %1").arg(sArg);
            return oArgs;
        } else {
            oArgs.Words << sArg;
        }
    }
    return oArgs;
}

}

// Expects the arguments without the program name. Each command is accepted only with its exact
// number of words and without options it does not take; anything that does not fit falls through
// to the usage messages at the end.
int clsAdminTool::Run(const QStringList& vArgs)
{
    // value(0) gives an empty string for an empty list, where at(0) would be an invalid access.
    // The empty command ends in the plain usage text below.
    const QString sCommand = vArgs.value(0);
    // Help and version come before Parse, which would report "--help" as an unknown option. Help
    // is tested first and wins if both are asked for.
    if (sCommand == QLatin1String("help") || AsksFor(vArgs, {"-h", "--help", "-?", "--help-all"})) {
        std::fputs(qPrintable(HelpText()), stdout);
        return Ok;
    }
    if (AsksFor(vArgs, {"-v", "--version"})) {
        std::fputs(qPrintable(ProgramOptions::VersionLine() + QLatin1Char('\n')), stdout);
        return Ok;
    }
    const Arguments oArgs = Parse(vArgs);
    if (!oArgs.Problem.isEmpty())
        return Usage(oArgs.Problem);
    const qsizetype cWords = oArgs.Words.size();
    const bool bAnyOption = oArgs.PasswordStdin || oArgs.Tasks || oArgs.AnyCalendarOption();

    if (sCommand == QLatin1String("init") && cWords == 1 && !bAnyOption)
        return Init(oArgs.Words.at(0));
    if (sCommand == QLatin1String("rehash") && cWords == 1 && !oArgs.Tasks && !oArgs.AnyCalendarOption())
        return Rehash(oArgs.Words.at(0), oArgs.PasswordStdin);
    if (sCommand == QLatin1String("upgrade") && cWords == 1 && !bAnyOption)
        return Upgrade(oArgs.Words.at(0));
    if (sCommand == QLatin1String("export-ics") && cWords == 2 && !oArgs.PasswordStdin && !oArgs.Tasks
        && oArgs.Assign.isEmpty() && oArgs.Project.isEmpty())
        return ExportIcs(oArgs.Words.at(0), oArgs.Words.at(1), oArgs.From, oArgs.To);
    if (sCommand == QLatin1String("import-ics") && cWords == 2 && !oArgs.PasswordStdin && !oArgs.Tasks) {
        // The same --from and --to that limit an export set the span in which repeating
        // appointments are imported. ImportIcs checks the pair.
        CalendarImportOptions oOptions;
        oOptions.RepeatFrom = oArgs.From;
        oOptions.RepeatTo = oArgs.To;
        oOptions.Assigned = oArgs.Assign;
        oOptions.Project = oArgs.Project;
        return ImportIcs(oArgs.Words.at(0), oArgs.Words.at(1), oOptions);
    }
    if (sCommand == QLatin1String("demo") && cWords == 1 && !oArgs.AnyCalendarOption())
        return Demo(oArgs.Words.at(0), oArgs.Tasks, oArgs.PasswordStdin);
    if (sCommand == QLatin1String("add-user") && cWords == 3 && !oArgs.Tasks && !oArgs.AnyCalendarOption()) {
        const QString& sName = oArgs.Words.at(1);
        bool bOk = false;
        // Any whole number passes, negative ones too: 0 makes a manager and the others staff. The
        // number and the name are checked here, so a mistake costs no connection and no password
        // prompt.
        const int iAuthority = oArgs.Words.at(2).toInt(&bOk);
        if (!bOk)
            return Usage(QCoreApplication::translate("clsAdminTool", "AUTHORITY must be a whole number (0 for a manager)"));
        if (const QString sProblem = NameProblem(sName); !sProblem.isEmpty())
            return Usage(sProblem);
        return AddUser(oArgs.Words.at(0), sName, iAuthority, oArgs.PasswordStdin);
    }
    // Used to tell a mistyped command from a known one with the wrong arguments. A new command
    // needs its name here as well as its branch above, or a wrong call of it is reported as an
    // unknown command.
    const QStringList vCommands{QStringLiteral("init"), QStringLiteral("add-user"), QStringLiteral("demo"),
                                QStringLiteral("rehash"), QStringLiteral("upgrade"), QStringLiteral("export-ics"),
                                QStringLiteral("import-ics")};
    if (sCommand.isEmpty())
        return Usage();
    if (!vCommands.contains(sCommand))
        return Usage(QCoreApplication::translate("clsAdminTool", "unknown command %1").arg(sCommand));
    return Usage(QCoreApplication::translate("clsAdminTool", "wrong arguments for %1").arg(sCommand));
}

// Returns the exit code itself, so that a caller can write "return Usage(...)". Without a problem
// text only the two general lines are printed.
int clsAdminTool::Usage(const QString& sProblem)
{
    if (!sProblem.isEmpty())
        Print(sProblem);
    std::fprintf(stderr, "%s\nTry \"planwright-admin --help\" for the commands and options.\n", qPrintable(csUsageLine));
    return BadUsage;
}

// On success oConnection is open and the result is Ok, which is 0; on failure the message has
// already been printed and the caller just returns the code.
int clsAdminTool::Connect(const QString& sDsnFile, OdbcConnection& oConnection)
{
    const QFileInfo oInfo(sDsnFile);
    // A directory fails this test too, not just a missing path.
    if (!oInfo.isFile()) {
        Print(QCoreApplication::translate("clsAdminTool", "no data source file %1").arg(sDsnFile));
        return NoFile;
    }
    try {
        // The path is made absolute, so the connection string does not depend on the current
        // directory. Both calls below share this try block: a failure of either one is reported as
        // "cannot connect" with exit code 4.
        const QString sConnect = FileDsn::Join({{QStringLiteral("FileDSN"), oInfo.absoluteFilePath()}});
        PrivateFiles::CreateDatabase(sConnect);
        oConnection.Open(sConnect);
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "cannot connect through %1: %2").arg(sDsnFile, e.Description()));
        return Unreachable;
    }
    return Ok;
}

// For commands that need existing tables. Init and Demo call Connect directly, since they are the
// ones that may start from an empty database.
int clsAdminTool::ConnectToSchema(const QString& sDsnFile, OdbcConnection& oConnection)
{
    if (const int iRc = Connect(sDsnFile, oConnection))
        return iRc;
    if (!DatabaseSchema::Exists(oConnection)) {
        // The marker %1 occurs twice, and a single arg() call fills both places with the file
        // name.
        Print(QCoreApplication::translate("clsAdminTool", "%1 holds no Planwright tables; create them with \"planwright-admin init %1\"")
                  .arg(sDsnFile));
        return Failed;
    }
    return Ok;
}

// Prints the reason itself when no password could be read, so callers turn false into Failed
// without a message of their own.
bool clsAdminTool::ReadPassword(bool bPasswordStdin, QString& sPassword)
{
    QString sMsg;
    const auto eSource = bPasswordStdin ? PasswordPrompt::Source::StandardInput : PasswordPrompt::Source::Terminal;
    if (PasswordPrompt::Read(eSource, sPassword, sMsg))
        return true;
    Print(sMsg);
    return false;
}

int clsAdminTool::Init(const QString& sDsnFile)
{
    OdbcConnection oConnection;
    if (const int iRc = Connect(sDsnFile, oConnection))
        return iRc;
    // Refuses before anything is created, so running init a second time leaves the existing tables
    // alone and returns 5.
    if (DatabaseSchema::Exists(oConnection)) {
        Print(QCoreApplication::translate("clsAdminTool", "%1 already holds a Planwright schema").arg(sDsnFile));
        return AlreadyThere;
    }
    try {
        DatabaseSchema::Create(oConnection, SqlDialect(oConnection.DbmsName()));
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "creating the tables failed: %1").arg(e.Description()));
        return Failed;
    }
    Print(QCoreApplication::translate("clsAdminTool", "created the Planwright tables in %1").arg(sDsnFile));
    return Ok;
}

int clsAdminTool::AddUser(const QString& sDsnFile, const QString& sName, int iAuthority, bool bPasswordStdin)
{
    OdbcConnection oConnection;
    if (const int iRc = ConnectToSchema(sDsnFile, oConnection))
        return iRc;
    try {
        // Asked before the password, so nobody types one for nothing.
        if (Count(oConnection, QStringLiteral("SELECT COUNT(*) FROM Resources WHERE Resource = ?"), {sName}) > 0) {
            Print(QCoreApplication::translate("clsAdminTool", "user %1 already exists in %2").arg(sName, sDsnFile));
            return AlreadyThere;
        }
        QString sPassword;
        // Placed right after the string and before the first read, so that each way out from here
        // on wipes the password.
        const WipeOnExit oWipe(sPassword);
        if (!ReadPassword(bPasswordStdin, sPassword))
            return Failed;
        // The name, the hash and the number travel as parameters, so a quote in a name cannot
        // break the statement. What is stored is the hash, not the password.
        oConnection.NewStatement()->Execute(
            QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, ?)"),
            {sName, PasswordHash::Hash(sPassword), iAuthority});
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "adding user %1 failed: %2").arg(sName, e.Description()));
        return Failed;
    }
    // The last arg() call takes two strings and fills %3 and %4 together.
    Print(QCoreApplication::translate("clsAdminTool", "added %1 (authority %2, %3) to %4")
              .arg(sName)
              .arg(iAuthority)
              .arg(iAuthority == 0 ? QStringLiteral("manager") : QStringLiteral("staff"), sDsnFile));
    return Ok;
}

int clsAdminTool::Demo(const QString& sDsnFile, std::optional<int> cTasks, bool bPasswordStdin)
{
    OdbcConnection oConnection;
    if (const int iRc = Connect(sDsnFile, oConnection))
        return iRc;
    try {
        const bool bSchema = DatabaseSchema::Exists(oConnection);
        // The order of the two tests matters: the data can be looked for only where the tables
        // exist. A database without tables goes straight on, and so does one whose tables are
        // still empty.
        if (bSchema && DemoData::HoldsData(oConnection)) {
            Print(QCoreApplication::translate("clsAdminTool", "%1 already holds data; the demo goes only into an empty database").arg(sDsnFile));
            return AlreadyThere;
        }
        QString sPassword;
        const WipeOnExit oWipe(sPassword);
        if (!ReadPassword(bPasswordStdin, sPassword))
            return Failed;
        const DemoData::Progress fProgress = [](int cDone, int cTotal) {
            // Only big benchmark databases take long enough to need telling.
            if (cTotal >= 10000)
                Print(QCoreApplication::translate("clsAdminTool", "%1 of %2 tasks in").arg(cDone).arg(cTotal));
        };
        // Build's result tells whether it had to create the tables as well, in which case that
        // gets its own message. The demo is built around today's date.
        if (DemoData(oConnection, QDate::currentDate()).Build(sPassword, cTasks, fProgress))
            Print(QCoreApplication::translate("clsAdminTool", "created the Planwright tables in %1").arg(sDsnFile));
        // The number of tasks is counted in the database after the build, so it is right whether
        // or not --tasks was given.
        Print(QCoreApplication::translate("clsAdminTool", "filled %1 with the demo office: %2 tasks, manager %3; every demo user has the "
                             "password just given")
                  .arg(sDsnFile)
                  .arg(Count(oConnection, QStringLiteral("SELECT COUNT(*) FROM Tasks")))
                  .arg(DemoData::People().front().Name));
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "filling %1 with demo data failed: %2").arg(sDsnFile, e.Description()));
        return Failed;
    }
    return Ok;
}

// Works in two passes. The first finds the users whose hash exceeds the limits, to know whether a
// new password is needed at all; the second reads everything again inside a transaction and
// writes. Plain passwords are hashed as they are and their owners keep them, whereas a costly hash
// is replaced by the hash of the new password.
int clsAdminTool::Rehash(const QString& sDsnFile, bool bPasswordStdin)
{
    OdbcConnection oConnection;
    if (const int iRc = ConnectToSchema(sDsnFile, oConnection))
        return iRc;
    qint64 cConverted = 0;
    qint64 cRenewed = 0;
    qint64 cUsers = 0;
    try {
        QString sNewPassword;
        const WipeOnExit oWipe(sNewPassword);
        // Asked before the transaction, so that nobody's typing holds the database.
        QStringList vCostly;
        for (auto& [sResource, sStored] : StoredPasswords(oConnection)) {
            // IsHash comes first because a plain password is no case for the limits; it is
            // converted below without asking for anything.
            if (PasswordHash::IsHash(sStored) && !PasswordHash::WithinLimits(sStored))
                vCostly << sResource;
            // This list is a copy holding plain passwords, so each entry is wiped as soon as it
            // has been looked at.
            PasswordPrompt::Wipe(sStored);
        }
        // With no costly hash nothing is asked, and --password-stdin then leaves standard input
        // unread.
        if (!vCostly.isEmpty()) {
            Print(QCoreApplication::translate("clsAdminTool", "the stored password hash of %1 asks for more work than Planwright allows, so "
                                 "they cannot log in; give the new password they get")
                      .arg(vCostly.join(QStringLiteral(", "))));
            if (!ReadPassword(bPasswordStdin, sNewPassword))
                return Failed;
        }
        oConnection.RunInTransaction([&] {
            // Read again because passwords may have changed while the new one was being typed; the
            // list from the first pass is no basis for an update.
            auto vStored = StoredPasswords(oConnection);
            cUsers = vStored.size();
            auto pUpdate = oConnection.NewStatement();
            for (auto& [sResource, sStored] : vStored) {
                // Null and empty both mean the empty password, which has nothing to hide.
                const bool bPlain = !sStored.isEmpty() && !PasswordHash::IsHash(sStored);
                // Both conditions have to hold: the user was named in the message above, and the
                // hash is still too costly now. Someone who chose a new password in between keeps
                // it, and someone whose hash became costly since then is left for another run.
                const bool bCostly = vCostly.contains(sResource) && PasswordHash::IsHash(sStored)
                                     && !PasswordHash::WithinLimits(sStored);
                // At most one of the two is true, as bPlain needs a value that is no hash and
                // bCostly one that is. The counters add the rows really changed, so an update that
                // no longer finds the old value adds 0.
                if (bPlain || bCostly) {
                    // Naming the old value too leaves a password that someone changed meanwhile alone.
                    pUpdate->Execute(
                        QStringLiteral("UPDATE Resources SET Password = ? WHERE Resource = ? AND Password = ?"),
                        {PasswordHash::Hash(bPlain ? sStored : sNewPassword), sResource, sStored});
                    (bPlain ? cConverted : cRenewed) += pUpdate->RowsAffected();
                }
                PasswordPrompt::Wipe(sStored);
            }
        });
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "rehashing the passwords failed: %1").arg(e.Description()));
        return Failed;
    }
    Print(QCoreApplication::translate("clsAdminTool", "converted %1 plain-text password(s) of %2 user(s) in %3 to hashes")
              .arg(cConverted)
              .arg(cUsers)
              .arg(sDsnFile));
    if (cRenewed > 0)
        Print(QCoreApplication::translate("clsAdminTool", "gave %1 user(s) whose hash cost too much the new password").arg(cRenewed));
    return Ok;
}

// The result may hold plain passwords, and wiping them is up to the caller. All rows are read
// before it returns, so Rehash does not update the table while a SELECT on it is still being read.
QList<std::pair<QString, QString>> clsAdminTool::StoredPasswords(OdbcConnection& oConnection)
{
    QList<std::pair<QString, QString>> vStored;
    auto pSelect = oConnection.NewStatement();
    pSelect->Execute(QStringLiteral("SELECT Resource, Password FROM Resources"));
    std::vector<QVariant> vRow;
    while (pSelect->NextRow(vRow))
        vStored.append({vRow.at(0).toString(), IsNull(vRow.at(1)) ? QString() : vRow.at(1).toString()});
    return vStored;
}

int clsAdminTool::Upgrade(const QString& sDsnFile)
{
    OdbcConnection oConnection;
    if (const int iRc = ConnectToSchema(sDsnFile, oConnection))
        return iRc;
    QStringList vAdded;
    try {
        vAdded = DatabaseSchema::Upgrade(oConnection, SqlDialect(oConnection.DbmsName()));
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "upgrading %1 failed, nothing was changed: %2").arg(sDsnFile, e.Description()));
        return Failed;
    }
    // Upgrade returns the names of what it added. An empty list means that nothing was missing,
    // which counts as success and makes a repeated run harmless.
    if (vAdded.isEmpty())
        Print(QCoreApplication::translate("clsAdminTool", "%1 already has everything this version needs").arg(sDsnFile));
    else
        Print(QCoreApplication::translate("clsAdminTool", "added to %1: %2").arg(sDsnFile, vAdded.join(QStringLiteral(", "))));
    return Ok;
}

int clsAdminTool::ExportIcs(const QString& sDsnFile, const QString& sFile, const QDate& dFrom, const QDate& dTo)
{
    // Two missing dates pass, because invalid dates compare as equal. One date alone fails the
    // first test; 2024-05-10 to 2024-05-01 fails the second; a range of a single day is fine.
    if (dFrom.isValid() != dTo.isValid() || dFrom > dTo)
        return Usage(QCoreApplication::translate("clsAdminTool", "export-ics takes both --from and --to, the first not after the last"));
    OdbcConnection oConnection;
    if (const int iRc = ConnectToSchema(sDsnFile, oConnection))
        return iRc;
    try {
        CalendarExport oExport(oConnection);
        // One test is enough here, since the check above made sure that both dates are valid or
        // neither is. The range applies to the appointments; the tasks are all exported.
        if (dFrom.isValid())
            oExport.AddAppointments(dFrom, dTo);
        else
            oExport.AddAllAppointments();
        oExport.AddAllTasks();
        // QSaveFile writes to a temporary file and puts it in place of the target at commit. If
        // opening, writing or committing fails, the chain stops there and a file that already had
        // this name keeps its old content.
        QSaveFile oFile(sFile);
        if (!oFile.open(QIODevice::WriteOnly) || oFile.write(oExport.Text()) < 0 || !oFile.commit()) {
            Print(QCoreApplication::translate("clsAdminTool", "cannot write %1: %2").arg(sFile, oFile.errorString()));
            return Failed;
        }
        Print(QCoreApplication::translate("clsAdminTool", "wrote %1 item(s) to %2").arg(oExport.Count()).arg(sFile));
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "exporting from %1 failed: %2").arg(sDsnFile, e.Description()));
        return Failed;
    }
    return Ok;
}

int clsAdminTool::ImportIcs(const QString& sDsnFile, const QString& sFile, const CalendarImportOptions& oOptions)
{
    // The same rule as for the export: both dates or neither, and the first not after the last.
    if (oOptions.RepeatFrom.isValid() != oOptions.RepeatTo.isValid() || oOptions.RepeatFrom > oOptions.RepeatTo)
        return Usage(QCoreApplication::translate("clsAdminTool", "import-ics takes both --from and --to, the first not after the last"));
    // Opened before the connection, so a wrong file name is reported without touching the
    // database. Exit code 3 therefore stands for an unreadable calendar file here as well as for a
    // missing DSN file.
    QFile oFile(sFile);
    if (!oFile.open(QIODevice::ReadOnly)) {
        Print(QCoreApplication::translate("clsAdminTool", "cannot read %1: %2").arg(sFile, oFile.errorString()));
        return NoFile;
    }
    OdbcConnection oConnection;
    if (const int iRc = ConnectToSchema(sDsnFile, oConnection))
        return iRc;
    try {
        const CalendarImportReport oReport =
            CalendarImport(oConnection, SqlDialect(oConnection.DbmsName())).Run(oFile.readAll(), oOptions);
        Print(QCoreApplication::translate("clsAdminTool", "imported %1: %2").arg(sFile, oReport.Summary()));
    } catch (const AppError& e) {
        Print(QCoreApplication::translate("clsAdminTool", "importing %1 failed, nothing was changed: %2").arg(sFile, e.Description()));
        return Failed;
    }
    return Ok;
}
