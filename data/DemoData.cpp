/*
 * Fills a database with a small set of office records that fit together. The texts sit in constant
 * tables whose dates are day offsets, and the insert methods bind each row as parameters, counting
 * the offsets from the one day given to the constructor. Build is the full path: it hashes the
 * password once per user, creates the schema when there is none and calls Fill, which runs the
 * insert methods inside one transaction. Rows refer to each other by text, such as a task's
 * project, assignee, priority and source, so a name changed in one table must change in the
 * others.
 */
#include "data/DemoData.h"

#include "app/common/AppError.h"
#include "data/DatabaseSchema.h"
#include "data/DemoTaskGenerator.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/PasswordHash.h"
#include "data/SqlDialect.h"

#include <QTime>

#include <climits>

namespace {

// A day offset that stands for "no date".
constexpr int kNoDate = INT_MIN;

// People() puts this name first and AddProjects stores it as the manager of each project. The task
// tables spell the same name out, so a change here has to be made there too.
const char* const kManager = "Ellen Marsh";

// One row for the Projects table. Start and Complete count days from the demo's own day, so -60
// lies sixty days back and 25 is still to come; kNoDate is stored as Null.
struct ProjectText
{
    // Links the tables: the Project field of the task rows repeats this text exactly, and
    // AddGeneratedTasks hands the same names to the generator.
    const char* Name;
    const char* Description;
    int Start;
    int Complete;
};

// A project added here is at once open to generated tasks, while hand-written ones have to be
// added to kTasks.
const ProjectText kProjects[] = {
    {"Office Move", "Move the office from Mill Street to the second floor of Riverside House, closing for no more "
                    "than one working day.", -60, 25},
    {"Website Refresh", "New website with online booking, a client log-in and an updated portfolio, built by "
                        "Brightside Digital.", -30, 60},
    {"Year-End Accounts", "Close the books, prepare the year-end accounts and see the auditors through fieldwork.",
     -45, 10},
    {"Harper & Co Onboarding", "Take on Harper & Co as a retained client: engagement letter, file transfer and the "
                               "first quarterly review.", -14, 45},
    {"IT Upgrade", "Replace the file server, move e-mail to the hosted service and renew the laptops.", -90, kNoDate},
    {"Staff Training", "First aid, fire safety and booking system training for everyone, and a new staff handbook.",
     -10, 90},
};

// Columns in the order of the insert below; Scope nullptr is Null.
struct TaskText
{
    const char* Project;
    // Has to be the Name of an entry in People(), otherwise the task belongs to nobody in the
    // Resources table.
    const char* Assigned;
    const char* Description;
    // nullptr and an empty text are kept apart: TextOrNull tests the pointer, not the length.
    const char* Scope;
    int Start;
    int Complete;
    // On or before Start in the rows below, or kNoDate for Null.
    int Created;
    const char* Status;
    // Spelled as in kPriorities, and Source as in kSources, because the task row stores the text
    // and not the ID from the pick list.
    const char* Priority;
    const char* Source;
    // Plain text here; InsertTasks wraps it with Rtf before it is stored.
    const char* Notes;
};

// The offsets spread the work around the demo's day. The first row was created 45 days before it,
// started 40 days before it and was due 2 days before it; as it is still Active, it is overdue.
// Terminated rows have a Complete before that day, so finished work is not due in the future.
const TaskText kTasks[] = {
    {"Office Move", "Ellen Marsh", "Sign the lease for Riverside House", "Lease ref. RH-2/14", -40, -2, -45, "Active",
     "High", "Meeting", "The solicitor has the final draft. Check the break clause and the service charge cap first."},
    {"Office Move", "Tom Baker", "Get three quotes from removal firms", nullptr, -30, -10, -32, "Terminated", "Normal",
     "Internal", "Quotes in from Swift Removals, Dale & Sons and MoveRight. Dale & Sons chosen."},
    {"Office Move", "Tom Baker", "Book the removal van for the move weekend", nullptr, -5, 3, -6, "Active", "High",
     "Phone", "Dale & Sons hold the date until Friday. Confirm the Saturday slot and the parking permit."},
    {"Office Move", "Sean O'Brien", "Arrange phone and broadband at the new office", "Order 55-81920", -20, 5, -21,
     "Pending", "High", "Phone", "Engineer visit still to be confirmed by the provider. Ask for the line test results."},
    {"Office Move", "Priya Shah", "Plan the seating layout with the team", nullptr, -3, 12, -4, "Active", "Normal",
     "Meeting", "Draft plan is pinned up in the kitchen; collect comments by the end of next week."},
    {"Office Move", "Ana Lima", "Redirect mail to Riverside House", "", 0, 20, -1, "Pending", "Low", "Internal",
     "File the change of address with the post office for twelve months, from the Monday after the move."},
    {"Office Move", "Priya Shah", "Send the moving announcement to clients", nullptr, 1, 10, -1, "Pending", "Normal",
     "E-mail", "Use the new letterhead. Mention the new phone numbers and the day we are closed."},
    {"Office Move", "Tom Baker", "Label the boxes for each department", nullptr, 8, 18, kNoDate, "Active", "Low",
     "Internal", "Colored labels per room, numbered to match the seating plan."},
    {"Website Refresh", "Priya Shah", "Write the brief for the web agency", nullptr, -28, -20, -30, "Terminated",
     "High", "Meeting", "Brief sent to Brightside Digital on time. They replied with a plan and a fixed quote."},
    {"Website Refresh", "Priya Shah", "Review the home page mock-ups", "Brightside job BD-311", -2, 2, -3, "Active",
     "High", "E-mail", "Three versions came by e-mail. Version B is closest: ask for larger photos and a shorter menu."},
    {"Website Refresh", "Sean O'Brien", "Collect staff photos and short biographies", nullptr, -7, -1, -8, "Active",
     "Normal", "Internal", "Still missing the photos of Ana and Grace. Book the photographer for half a day if needed."},
    {"Website Refresh", "Tom Baker", "Move the domain to the new hosting account", nullptr, 5, 30, -5, "Pending",
     "Normal", "E-mail", "Wait until the new site is approved. Keep the old DNS records for e-mail."},
    {"Website Refresh", "Ellen Marsh", "Approve the website budget", nullptr, -10, 1, -12, "Active", "High", "Meeting",
     "The quote is 10% over plan. Decide whether online booking moves to phase two."},
    {"Website Refresh", "Ana Lima", "Proofread the services pages", nullptr, 10, kNoDate, -2, "Suspense", "Low",
     "Internal", "On hold until the agency delivers the page texts."},
    {"Year-End Accounts", "Grace Okafor", "Reconcile the bank accounts to year end", nullptr, -20, -3, -25, "Active",
     "High", "Internal", "Two unexplained deposits in December. Ask the bank for the remitter details."},
    {"Year-End Accounts", "Grace Okafor", "Chase unpaid client invoices", "Aged debtors list", -14, 4, -15, "Active",
     "High", "Phone", "Seven invoices are over 60 days. Call the three largest first and send statements to the rest."},
    {"Year-End Accounts", "Ellen Marsh", "Meet the auditors about the timetable", nullptr, 6, 6, -10, "Pending",
     "Normal", "Meeting", "The auditors want the trial balance two weeks before fieldwork. Confirm dates with Grace."},
    {"Year-End Accounts", "Tom Baker", "Count the stationery and equipment stock", nullptr, -12, -9, -14,
     "Terminated", "Low", "Internal", "Count done and signed; the sheets are filed with the year-end papers."},
    {"Year-End Accounts", "Grace Okafor", "Prepare the fixed asset register", nullptr, -6, 8, -7, "Active", "Normal",
     "Internal", "Add the six new laptops and write off the old copier."},
    {"Year-End Accounts", "Priya Shah", "Collect expense claims for the year", nullptr, -9, -4, -10, "Suspense",
     "Normal", "E-mail", "Waiting for Sean's receipts from the Boston trip."},
    {"Year-End Accounts", "Grace Okafor", "File the quarterly sales tax return", "Return Q4", -3, 5, -4, "Active",
     "High", "Internal", "Figures agreed with Ellen; payment goes out the same day."},
    {"Harper & Co Onboarding", "Ellen Marsh", "Agree the engagement letter with Harper & Co", "HC engagement v3", -14,
     -7, -14, "Terminated", "High", "Client Visit", "Signed by both sides at the client visit; a copy is in the contracts folder."},
    {"Harper & Co Onboarding", "Sean O'Brien", "Set up Harper & Co in the client database", nullptr, -6, 0, -7,
     "Active", "Normal", "Internal", "Contacts, billing address and the three cost centers they asked for."},
    {"Harper & Co Onboarding", "Sean O'Brien", "Get the files from Harper's previous adviser", nullptr, -5, 14, -6,
     "Pending", "Normal", "Phone", "Their previous adviser promised the files by courier; chase if nothing by Wednesday."},
    {"Harper & Co Onboarding", "Ana Lima", "Schedule the first quarterly review", nullptr, 0, 7, -1, "Active", "Normal",
     "E-mail", "Offer two dates in the week after next; Daniel Harper prefers mornings."},
    {"Harper & Co Onboarding", "Priya Shah", "Draft the welcome pack for Harper & Co staff", nullptr, 2, 21, -2,
     "Pending", "Low", "Meeting", "Who to call for what, our office hours and the new address."},
    {"Harper & Co Onboarding", "Ellen Marsh", "Call Harper & Co about the fee schedule", nullptr, 0, 1, 0, "Active",
     "High", "Phone", "They asked whether the monthly retainer covers payroll questions."},
    {"IT Upgrade", "Tom Baker", "Order replacement laptops", nullptr, -50, -30, -52, "Terminated", "Normal", "E-mail",
     "Six laptops delivered and asset-tagged."},
    {"IT Upgrade", "Tom Baker", "Move the shared files to the new server", "Change CR-118", -8, 6, -10, "Active",
     "High", "Internal", "Copy over the weekend; keep the old server read-only for a month."},
    {"IT Upgrade", "Sean O'Brien", "Set up e-mail on the hosted service", nullptr, -15, -6, -16, "Active", "High",
     "Internal", "Mailboxes are created. Still to do: the shared calendar and the scanner's send-to-mail."},
    {"IT Upgrade", "Ana Lima", "Test restoring from the backup", nullptr, 3, kNoDate, -4, "Pending", "Normal",
     "Internal", "Restore one folder and one mailbox to prove that the nightly backup works."},
    {"IT Upgrade", "Grace Okafor", "Renew the antivirus licenses", "Invoice 4471", -2, 3, -3, "Active", "Normal",
     "E-mail", "Twelve seats, three-year term. The renewal quote is in the shared inbox."},
    {"IT Upgrade", "Ellen Marsh", "Decide on the printer lease", nullptr, -30, kNoDate, -31, "Suspense", "Low",
     "Meeting", "Waiting for the move, which settles how many printers we need."},
    {"IT Upgrade", "Sean O'Brien", "Fix the meeting room projector", nullptr, -2, 0, -2, "Active", "Normal", "Phone",
     "The lamp is flickering. A spare lamp was ordered on the support line."},
    {"Staff Training", "Ana Lima", "Book the first aid course", nullptr, -4, 10, -5, "Active", "Normal", "Phone",
     "Two places needed. The training center has dates on most Tuesdays."},
    {"Staff Training", "Priya Shah", "Arrange the booking system training", nullptr, 14, 28, -3, "Pending", "Normal",
     "Meeting", "Brightside Digital runs a two-hour session once the site is live."},
    {"Staff Training", "Tom Baker", "Run the fire drill at the new office", nullptr, 25, 30, -2, "Pending", "Normal",
     "Internal", "Walk the escape routes with the building manager first."},
    {"Staff Training", "Grace Okafor", "Update the staff handbook", "Handbook 2nd ed.", -35, 15, -40, "Active", "Low",
     "Internal", "New sections on remote working and expenses, and the new office address."},
    {"Staff Training", "Ellen Marsh", "Approve the training budget", nullptr, -1, 4, -1, "Active", "Normal", "E-mail",
     "First aid, fire safety and the booking system together come to just under the plan."},
    {"Staff Training", "Sean O'Brien", "Complete the online data protection module", nullptr, -20, -12, -21,
     "Terminated", "Normal", "Internal", "Certificate saved in the training folder."},
    {"Staff Training", "Ana Lima", "Order name badges for the new starters", nullptr, 0, 9, 0, "Active", "Low",
     "E-mail", "Two badges, same style as the others."},
    {"Staff Training", "Ellen Marsh", "Review the quarterly staff appraisals", nullptr, -7, 2, -9, "Active", "High",
     "Internal", "Five appraisals to sign off; Grace's needs a second meeting."},
};

// Tasks archived before the demo starts, so the archive view is not empty.
const TaskText kArchivedTasks[] = {
    {"IT Upgrade", "Tom Baker", "Survey the old server's disk usage", nullptr, -85, -80, -86, "Terminated", "Normal",
     "Internal", "Two thirds of the space was old scans; those stay on the archive disk."},
    {"Office Move", "Ellen Marsh", "View three possible office sites", nullptr, -75, -62, -76, "Terminated", "High",
     "Client Visit", "Riverside House won on rent and parking."},
    {"Year-End Accounts", "Grace Okafor", "Send the audit engagement letter back", nullptr, -44, -41, -45,
     "Terminated", "Normal", "E-mail", "Signed and returned to Brooks Whitfield."},
};

// One row for the Appointments table, covering a single day: the two-day vacation below therefore
// takes two rows, with Day 3 and Day 4.
struct AppointmentText
{
    int Day;
    // Any negative value makes AddAppointments store Null and ignore Minute. 0 is midnight, a real
    // time.
    int Hour; // -1: no time
    int Minute;
    const char* Appointment;
    // Matches the CatType that AddPickLists derives from the position in kCategories, counted from
    // 1.
    int Category; // 1 Conf Calls, 2 Meetings, 3 Personal, 4 Holidays, 5 Misc
    const char* Notes;
};

const AppointmentText kAppointments[] = {
    {-3, -1, 0, "Office closed: staff day", 4, "Team outing; phones divert to the answering service."},
    {-2, 14, 30, "Interview: office assistant", 2, "Second candidate. CV in the recruitment folder."},
    {-1, 10, 0, "Weekly call with the Boston office", 1, "Agenda: Harper & Co handover, shared clients."},
    {0, 9, 0, "Team stand-up", 2, "Ten minutes, in the kitchen."},
    {0, 11, 30, "Call with Brightside Digital", 1, "Home page mock-ups, photo shoot date."},
    {0, 14, 0, "Harper & Co: fee schedule", 2, "Daniel Harper and their finance lead. Bring the retainer terms."},
    {0, 16, 45, "Dentist", 3, "Leave at 4:20."},
    {1, 10, 0, "Auditors' planning call", 1, "Karen Brooks. Dial-in details in the invitation."},
    {1, 13, 0, "Lunch with Martin Dale (removals)", 5, "Confirm the weekend plan and insurance."},
    {2, 9, 30, "Site visit: Riverside House", 2, "Meet Fiona O'Neill in the lobby. Measure the server room."},
    {3, -1, 0, "Ana Lima on vacation", 4, "Back on Monday; Priya covers the front desk."},
    {4, -1, 0, "Ana Lima on vacation", 4, "Back on Monday; Priya covers the front desk."},
    {5, 15, 0, "Board meeting", 2, "Quarterly figures, office move budget, website."},
    {7, 8, 30, "Breakfast with Robert Chen (bank)", 5, "Overdraft renewal and the card machine."},
    {10, 12, 0, "Pick up the car from the garage", 3, "Service and new tires."},
    {14, 9, 0, "First aid course", 5, "All day at the training center. Lunch provided."},
};

// One row for the Contacts table. Unlike the notes of tasks and appointments, Notes is stored as
// plain text, without Rtf.
struct ContactText
{
    const char* LastName;
    const char* FirstName;
    const char* Phone1;
    const char* Phone2;
    const char* Phone3;
    const char* Address;
    const char* City;
    const char* State;
    const char* Email1;
    const char* Email2;
    const char* Notes;
};

// Accented letters are written as UTF-8 bytes in hex escapes, so they do not depend on the
// encoding of the source file. A hex escape runs on for as long as hex digits follow; a name with
// a letter from a to f right after one needs the literal split there.
const ContactText kContacts[] = {
    {"Harper", "Daniel", "(617) 555-0142", "(617) 555-0143", "(617) 555-0199", "200 Federal Street", "Boston", "MA",
     "daniel.harper@harperco.example", "office@harperco.example", "Managing partner of Harper & Co. Prefers mornings."},
    {"Dale", "Martin", "(781) 555-0117", "(781) 555-0118", "(781) 555-0190", "14 Canal Road", "Waltham", "MA",
     "martin@dalesons.example", "bookings@dalesons.example", "Dale & Sons Removals; booked for the office move."},
    {"Nguyen", "Lisa", "(617) 555-0164", "(617) 555-0165", "(617) 555-0181", "88 Summer Street, Suite 5", "Boston",
     "MA", "lisa.nguyen@brightside.example", "studio@brightside.example", "Project lead at Brightside Digital."},
    {"O'Neill", "Fiona", "(617) 555-0127", "(617) 555-0128", "(617) 555-0170", "Riverside House, 1 Water Lane",
     "Cambridge", "MA", "fiona.oneill@riversideprop.example", "lettings@riversideprop.example",
     "Letting agent for Riverside House."},
    {"\xC3\x81lvarez", "Jos\xC3\xA9", "(857) 555-0102", "(857) 555-0103", "(857) 555-0188", "31 Elm Street",
     "Somerville", "MA", "jose@alvarez-it.example", "support@alvarez-it.example",
     "IT contractor; set up the new server."},
    {"Brooks", "Karen", "(617) 555-0135", "(617) 555-0136", "(617) 555-0177", "75 State Street, 12th Floor", "Boston",
     "MA", "kbrooks@brookswhitfield.example", "audit@brookswhitfield.example",
     "Audit partner at Brooks Whitfield LLP."},
    {"Chen", "Robert", "(617) 555-0150", "(617) 555-0151", "(617) 555-0185", "10 Main Street", "Cambridge", "MA",
     "robert.chen@harborbank.example", "business@harborbank.example", "Business banking manager, Harbor Bank."},
    {"Patel", "Anil", "(508) 555-0123", "(508) 555-0124", "(508) 555-0196", "402 Worcester Road", "Framingham", "MA",
     "anil.patel@patelinsure.example", "claims@patelinsure.example", "Insurance broker; office policy renews in May."},
    {"Kowalski", "Anna", "(617) 555-0158", "(617) 555-0159", "(617) 555-0172", "5 Hospital Drive", "Boston", "MA",
     "akowalski@safetytraining.example", "courses@safetytraining.example", "Runs the first aid courses."},
    {"Fischer", "Mark", "(978) 555-0111", "(978) 555-0112", "(978) 555-0193", "27 Mill Road", "Lowell", "MA",
     "mark@fischerstationery.example", "orders@fischerstationery.example",
     "Stationery and toner; account number FS-2291."},
};

// AddPickLists numbers these by position from 1. DemoTaskGenerator.cpp keeps its own copy of the
// priority and source texts, which has to stay equal to these lists.
const char* const kPriorities[] = {"High", "Normal", "Low"};
const char* const kSources[] = {"Phone", "E-mail", "Meeting", "Client Visit", "Internal"};
// The order carries meaning: the position becomes CatType, and kAppointments refers to it by
// number. A category inserted in the middle would shift the appointments after it to the wrong
// one.
const char* const kCategories[] = {"Conf Calls", "Meetings", "Personal", "Holidays", "Misc"};

// The table name goes in through %1 because SQL has no placeholder for identifiers, while the
// values are bound to the question marks by position. Created comes last, so the parameter lists
// in InsertTasks and TaskParams both end with it. A column added here needs its value at the same
// position in both.
const QString kTaskInsert = QStringLiteral(
    "INSERT INTO %1 (Project, Assigned, Description, Scope, Start, Complete, Status, Priority, Source, Notes, Created)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Decodes as UTF-8 whatever the system's code page is, which the accented contact names depend on.
QString Text(const char* szText)
{
    return QString::fromUtf8(szText);
}

QVariant TextOrNull(const char* szText)
{
    return szText ? QVariant(Text(szText)) : NullValue();
}

// kNoDate has to be caught before the addition, since INT_MIN is a marker and not a distance. For
// real offsets, addDays crosses the ends of months and years by itself.
QVariant DayFrom(QDate dToday, int iOffset)
{
    return iOffset == kNoDate ? NullValue() : QVariant(dToday.addDays(iOffset));
}

// Puts a generated task into the parameter order of kTaskInsert. The generator leaves Notes as
// plain text, so the RTF wrapping happens here, as InsertTasks does it for the hand-written rows.
QVariantList TaskParams(const DemoTask& oTask)
{
    return {oTask.Project, oTask.Assigned, oTask.Description, oTask.Scope,
            oTask.Start, oTask.Complete, oTask.Status, oTask.Priority,
            oTask.Source, DemoData::Rtf(oTask.Notes), oTask.Created};
}

// Taking the array by reference lets the compiler deduce the row count, so one function loads
// kTasks and kArchivedTasks whatever their sizes. Both target tables need the columns named in
// kTaskInsert. The texts are bound as parameters, so apostrophes in names and notes need no
// quoting.
template <size_t cTasks>
void InsertTasks(OdbcConnection& oConnection, const QString& sTable, const TaskText (&vTasks)[cTasks], QDate dToday)
{
    auto pInsert = oConnection.NewStatement();
    for (const TaskText& o : vTasks)
        pInsert->Execute(kTaskInsert.arg(sTable),
                         {Text(o.Project), Text(o.Assigned), Text(o.Description), TextOrNull(o.Scope),
                          DayFrom(dToday, o.Start), DayFrom(dToday, o.Complete), Text(o.Status), Text(o.Priority),
                          Text(o.Source), DemoData::Rtf(Text(o.Notes)), DayFrom(dToday, o.Created)});
}

}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order matters: AddResources pairs entry i with password hash i.
const QList<DemoData::Person>& DemoData::People()
{
    static const QList<Person> vPeople{
        {Text(kManager), 0},           {QStringLiteral("Tom Baker"), 1}, {QStringLiteral("Priya Shah"), 1},
        {QStringLiteral("Sean O'Brien"), 1}, {QStringLiteral("Ana Lima"), 1}, {QStringLiteral("Grace Okafor"), 2}};
    return vPeople;
}

// Keeps a reference to the connection, which must outlive this object. The day is fixed here once,
// so a run that passes midnight still dates all its rows from the same day.
DemoData::DemoData(OdbcConnection& oConnection, QDate dToday) : m_Connection(oConnection), m_Today(dToday)
{
}

// Stops at the first table with a row, so all nine counts run only when the earlier tables are
// empty. The tables have to exist, since counting a missing one is an SQL error. Neither Build nor
// Fill asks this; a caller that wants no demo rows among existing ones has to ask first.
bool DemoData::HoldsData(OdbcConnection& oConnection)
{
    static const QStringList vTables{QStringLiteral("Tasks"),     QStringLiteral("Tasks_Archive"),
                                     QStringLiteral("Projects"),  QStringLiteral("Resources"),
                                     QStringLiteral("Priority"),  QStringLiteral("Source"),
                                     QStringLiteral("Category"),  QStringLiteral("Appointments"),
                                     QStringLiteral("Contacts")};
    auto pStatement = oConnection.NewStatement();
    std::vector<QVariant> vRow;
    for (const QString& sTable : vTables) {
        pStatement->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + sTable);
        // COUNT(*) returns one row even for an empty table, so the number itself has to be tested
        // and not just the presence of a row.
        if (pStatement->NextRow(vRow) && vRow.front().toLongLong() > 0)
            return true;
    }
    return false;
}

// The insert methods all work on m_Connection inside the lambda. A throw from one of them leaves
// the lambda at once, and the remaining steps do not run.
void DemoData::Fill(const QStringList& vPasswordHashes, std::optional<int> cGeneratedTasks, const Progress& fProgress)
{
    m_Connection.RunInTransaction([&] {
        // Being first, it checks the number of hashes before any row is written.
        AddResources(vPasswordHashes);
        AddPickLists();
        AddProjects();
        // Tests whether a count was given, not whether it is above zero: a count of 0 takes the
        // generated branch and adds no rows to Tasks, while no count at all gives the hand-written
        // tasks.
        if (cGeneratedTasks)
            AddGeneratedTasks(*cGeneratedTasks, fProgress);
        else
            AddTasks();
        // Runs in both cases, so generated tasks come with the same hand-written archive.
        AddArchive();
        AddAppointments();
        AddContacts();
    });
}

// The hashes are made first, so the schema is not touched until every password is ready. Create
// runs before Fill and outside the transaction Fill opens, so a failure while filling is not what
// undoes the new tables.
bool DemoData::Build(const QString& sPassword, std::optional<int> cGeneratedTasks, const Progress& fProgress)
{
    QStringList vHashes;
    // One password for everybody, but each user gets a hash with a salt of its own.
    for (qsizetype i = 0; i < People().size(); ++i)
        vHashes << PasswordHash::Hash(sPassword);
    // Remembered before Create runs, because afterwards Exists could no longer tell new tables
    // from old ones.
    const bool bCreate = !DatabaseSchema::Exists(m_Connection);
    if (bCreate)
        DatabaseSchema::Create(m_Connection, SqlDialect(m_Connection.DbmsName()));
    Fill(vHashes, cGeneratedTasks, fProgress);
    return bCreate;
}

// Goes through the text once and appends to a second string, so the backslashes it adds are not
// escaped again. A bare brace would open or close an RTF group, so a{b becomes a\{b.
QString DemoData::Rtf(const QString& sText)
{
    QString sBody;
    sBody.reserve(sText.size() + 16);
    for (const QChar c : sText) {
        if (c == u'\\' || c == u'{' || c == u'}')
            sBody += QLatin1Char('\\') + c;
        else if (c == u'\n')
            sBody += QStringLiteral("\\par ");
        else if (c.unicode() > 127)
            // RTF numbers Unicode characters as signed 16-bit values, with "?" for old readers.
            sBody += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            sBody += c;
    }
    // The space after \fs20 ends that control word; without it, a text starting with digits would
    // run into the font size. \fs counts half points, so 20 means 10 point. The body is joined
    // with + and not passed through arg, so a percent sign followed by a digit in a note is not
    // taken for a place marker.
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + sBody + QStringLiteral("\\par}");
}

// Gives projects and appointments the same base day that the task inserts receive through m_Today.
QVariant DemoData::Day(int iOffset) const
{
    return DayFrom(m_Today, iOffset);
}

// The entry at index i of the list belongs to person i. The values are stored as they come, so
// they have to be hashed before this call.
void DemoData::AddResources(const QStringList& vPasswordHashes)
{
    // A short list would be read past its end in the loop below, and the surplus of a long one
    // would be dropped without notice.
    if (vPasswordHashes.size() != People().size())
        throw AppError(ErrorNumber::General, QStringLiteral("DemoData"),
                       QStringLiteral("One stored password is needed for each demo user"));
    auto pInsert = m_Connection.NewStatement();
    for (qsizetype i = 0; i < People().size(); ++i)
        pInsert->Execute(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, ?)"),
                         {People().at(i).Name, vPasswordHashes.at(i), People().at(i).Authority});
}

// Numbering starts again for each list, so an ID is unique within its own table only. One
// statement object serves the three inserts in turn.
void DemoData::AddPickLists()
{
    auto pInsert = m_Connection.NewStatement();
    int iId = 0;
    for (const char* szPriority : kPriorities)
        pInsert->Execute(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (?, ?)"), {++iId, Text(szPriority)});
    iId = 0;
    for (const char* szSource : kSources)
        pInsert->Execute(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (?, ?)"), {++iId, Text(szSource)});
    iId = 0;
    // The Today window's category buttons filter on CatType 1 to 5, in this order.
    for (const char* szCategory : kCategories) {
        // Counted in a step of its own because the number is used twice: "Meetings" gets 2 as its
        // ID and 2 as its CatType.
        ++iId;
        pInsert->Execute(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (?, ?, ?)"),
                         {iId, Text(szCategory), iId});
    }
}

// No ID is supplied for a project; task rows refer to it by Name. Day turns the kNoDate of an
// open-ended project into Null.
void DemoData::AddProjects()
{
    auto pInsert = m_Connection.NewStatement();
    for (const ProjectText& oProject : kProjects)
        pInsert->Execute(QStringLiteral("INSERT INTO Projects (Name, Description, Start, Complete, Manager)"
                                        " VALUES (?, ?, ?, ?, ?)"),
                         {Text(oProject.Name), Text(oProject.Description), Day(oProject.Start),
                          Day(oProject.Complete), Text(kManager)});
}

void DemoData::AddTasks()
{
    InsertTasks(m_Connection, QStringLiteral("Tasks"), kTasks, m_Today);
}

// Draws from the same projects and people that the hand-written data uses, so generated tasks
// refer to rows that Fill has already inserted. A count of zero or less inserts nothing.
void DemoData::AddGeneratedTasks(int cTasks, const Progress& fProgress)
{
    QStringList vProjects;
    for (const ProjectText& oProject : kProjects)
        vProjects << Text(oProject.Name);
    QStringList vResources;
    for (const Person& oPerson : People())
        vResources << oPerson.Name;
    DemoTaskGenerator oGenerator(m_Today, vProjects, vResources);

    const QString sSQL = kTaskInsert.arg(QStringLiteral("Tasks"));
    auto pInsert = m_Connection.NewStatement();
    // 1000 tasks give a step of 250 and four reports. Other counts can give more, and the last
    // report may come before the end: 11 tasks give a step of 2 and reports at 2, 4, 6, 8 and 10.
    // The lower limit of 1 keeps the modulo below from dividing by zero for fewer than 4 tasks.
    const int cStep = std::max(1, cTasks / 4);
    for (int i = 1; i <= cTasks; ++i) {
        pInsert->Execute(sSQL, TaskParams(oGenerator.Next()));
        // The callback is optional, and calling an empty std::function would throw. It runs inside
        // the transaction of Fill, so it holds that transaction open for as long as it takes, and
        // an exception from it ends the filling.
        if (fProgress && i % cStep == 0)
            fProgress(i, cTasks);
    }
}

// These rows go into the archive only; kTasks holds no copy of them.
void DemoData::AddArchive()
{
    InsertTasks(m_Connection, QStringLiteral("Tasks_Archive"), kArchivedTasks, m_Today);
}

// Category is stored as a number, unlike the priority and source of a task, which are stored as
// text.
void DemoData::AddAppointments()
{
    auto pInsert = m_Connection.NewStatement();
    for (const AppointmentText& oAppointment : kAppointments) {
        // 14 and 30 become 14:30. The hour is tested first because a QTime made from a negative
        // hour is an invalid time, which is not the same as Null.
        const QVariant vTime = oAppointment.Hour < 0 ? NullValue() : QVariant(QTime(oAppointment.Hour, oAppointment.Minute));
        pInsert->Execute(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category)"
                                        " VALUES (?, ?, ?, ?, ?)"),
                         {Day(oAppointment.Day), vTime, Text(oAppointment.Appointment),
                          Rtf(Text(oAppointment.Notes)), oAppointment.Category});
    }
}

// The ID is the position in kContacts, counted from 1, so a row inserted there renumbers the
// contacts after it.
void DemoData::AddContacts()
{
    auto pInsert = m_Connection.NewStatement();
    int iId = 0;
    for (const ContactText& o : kContacts)
        pInsert->Execute(QStringLiteral("INSERT INTO Contacts (ID, LastName, FirstName, Phone1, Phone2, Phone3, Address,"
                                        " City, State, Email1, Email2, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {++iId, Text(o.LastName), Text(o.FirstName), Text(o.Phone1), Text(o.Phone2), Text(o.Phone3),
                          Text(o.Address), Text(o.City), Text(o.State), Text(o.Email1), Text(o.Email2),
                          Text(o.Notes)});
}
