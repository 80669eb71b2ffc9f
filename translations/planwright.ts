<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AgendaReminders</name>
    <message>
        <source>Appointment at </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> on </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task overdue since </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task to complete today</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AgentBalloon</name>
    <message>
        <source>Speech balloon</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AgentCharacter</name>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AgentCharacterFile</name>
    <message>
        <source>The character file&apos;s %1 of %2 is %3, outside %4 to %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character file not found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a character file (%1, line %2): %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a character file: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation %1 names an unknown frame %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The character file has no frames: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown lip frame %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The character&apos;s drawing cannot be read: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarExchange</name>
    <message>
        <source>Export iCalendar File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar could not be exported: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import iCalendar File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing %1 failed, nothing was changed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported %1.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarImport</name>
    <message>
        <source>no title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added %1, updated %2, unchanged %3, skipped %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Removed %1 cancelled occurrence(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Skipped </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Not kept (no place for them): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: text shortened to %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its date %1 lies outside the dates the tables hold (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be read: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no UID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no text (SUMMARY)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no category named %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no start (DTSTART)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it repeats (RRULE:%1); import it with a range of days to take its occurrences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it changes one occurrence (RECURRENCE-ID) of a repeating appointment; import it with a range of days to take it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its rule of repetition cannot be read (RRULE:%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a repeating task (RRULE), which the task list cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it names no project (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is assigned to nobody (ATTENDEE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is older (SEQUENCE %1) than the one imported before (SEQUENCE %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompoundFileWriter</name>
    <message>
        <source>&quot;%1&quot; cannot name a compound file stream (1 to %2 characters, none of / \ : !).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A %1-byte stream belongs in the mini stream, which this writer does not write; streams must be at least %2 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A %1-byte stream is too large for a version 3 compound file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlRegistry</name>
    <message>
        <source>Cannot create the control &quot;%1&quot;: no control library in %2 offers it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlSite</name>
    <message>
        <source>The control &quot;%1&quot; cannot be hosted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Criteria</name>
    <message>
        <source>Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataGrid</name>
    <message>
        <source>Data grid</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatabaseFault</name>
    <message>
        <source>1 second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the database was lost, so nothing was read or saved. Planwright connects again at your next action, once the database server answers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database server did not answer within %1, so nothing was read or saved. Try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; has been deleted or moved, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another user kept the database file &apos;%1&apos; locked for %2, so nothing was read or saved. Try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the database file &apos;%1&apos; is read-only, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; is read-only, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk or network failed while the database file &apos;%1&apos; was read or written, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk of the database file &apos;%1&apos; is full, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DayglassControl</name>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F3 enters today, F4 opens the calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open calendar (F4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have entered an invalid date. Please correct the entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The date you have entered is greater than the maximum allowable date </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Please correct the entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The date you have entered is less than the minimum allowable date </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar can&apos;t be shown because of the following error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportFile</name>
    <message>
        <source>it is a link, and reports are saved only inside the report output folder; remove the link and export again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is not a file name of the report folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file was not opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FieldValue</name>
    <message>
        <source>Multiple-step operation generated errors. Check each status value.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDsn</name>
    <message>
        <source>Invalid file dsn &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirstStart</name>
    <message>
        <source>Planwright could not set up your folders: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the demo database %1 could not be made: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is there already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create the files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Planwright. A demo office has been set up for you to try.

To log in, choose the database &quot;%1&quot;, type the user %2 (the manager) and the password &quot;%3&quot;. Her staff have the same password.

Your settings and data sources (Planwright.ini, *.DSN):
%4

Your databases and exported reports:
%5</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GridColumn</name>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IcalItemReader</name>
    <message>
        <source>The iCalendar file is incomplete: it ends before END:VCALENDAR, so it was probably cut off. Nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not an iCalendar file: it does not begin with BEGIN:VCALENDAR. Nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoadingCaption</name>
    <message>
        <source> (loading tasks... %1 so far)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Planwright</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OdbcDiagnostics</name>
    <message>
        <source>Unknown database error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OdbcRecordSource</name>
    <message>
        <source>Row cannot be located for updating. Some values may have been changed since it was last read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient key column information for updating or refreshing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordPrompt</name>
    <message>
        <source>no password on standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no password given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the password is longer than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the password: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard input is not a terminal; give the password on standard input with --password-stdin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the two passwords differ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an empty password is not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the password is not valid UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlanwrightApplication</name>
    <message>
        <source>Error %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrivateFiles</name>
    <message>
        <source>set the mode of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open the folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordSet</name>
    <message>
        <source>Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item cannot be found in the collection corresponding to the requested name or ordinal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReminderTray</name>
    <message>
        <source>Reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Planwright reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing more to remind today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still to remind today</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportExporter</name>
    <message>
        <source>The report could not be written to &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printed {PrintDate}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the pages could not be drawn</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportFolder</name>
    <message>
        <source>The report folder &quot;%1&quot; is a link. Reports are saved only inside the report output folder &quot;%2&quot;; remove the link and export again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report folder &quot;%1&quot; lies outside the report output folder &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report output folder &quot;%1&quot; cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report folder &quot;%1&quot; could not be created: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report folder &quot;%1&quot; cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportLayout</name>
    <message>
        <source> (continued)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No record to report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No rows to report.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportPageView</name>
    <message>
        <source>Report page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportTemplate</name>
    <message>
        <source>unknown key &quot;%1&quot; in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a number from %3 to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown page size &quot;%1&quot; (Letter, Legal, A4, A5 or Executive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>orientation must be &quot;portrait&quot; or &quot;landscape&quot;, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the margins leave less than two inches of the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> must be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>align in %1 must be &quot;left&quot;, &quot;center&quot; or &quot;right&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;record&quot; needs at least one field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; could not be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; could not be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; is not valid: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file must hold one JSON object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;planwrightReport&quot; must be %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the template needs &quot;columns&quot; or a &quot;record&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a template has either &quot;columns&quot; or a &quot;record&quot;, not both</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusFilterRow</name>
    <message>
        <source>Terminated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suspense</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Filter:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XlsWorkbookWriter</name>
    <message>
        <source>The sheet has %1 rows; an Excel 97-2003 sheet holds at most %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sheet has %1 columns; an Excel 97-2003 sheet holds at most %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsAdminTool</name>
    <message>
        <source>Read the password from standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>demo: put in N generated tasks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>export-ics, import-ics: the first day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>export-ics, import-ics: the last day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import-ics: the person of tasks that name none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import-ics: the project of tasks that name none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One of the commands above.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data source file of the database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the command takes besides.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAME must not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAME must not start or end with blanks: it is the login name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAME may have at most %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a date as YYYY-MM-DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AUTHORITY must be a whole number (0 for a manager)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wrong arguments for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no data source file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot connect through %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no Planwright tables; create them with &quot;planwright-admin init %1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already holds a Planwright schema</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>creating the tables failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>created the Planwright tables in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user %1 already exists in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>adding user %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>added %1 (authority %2, %3) to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already holds data; the demo goes only into an empty database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 tasks in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>filled %1 with the demo office: %2 tasks, manager %3; every demo user has the password just given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>filling %1 with demo data failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the stored password hash of %1 asks for more work than Planwright allows, so they cannot log in; give the new password they get</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rehashing the passwords failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>converted %1 plain-text password(s) of %2 user(s) in %3 to hashes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gave %1 user(s) whose hash cost too much the new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>upgrading %1 failed, nothing was changed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already has everything this version needs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>added to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>export-ics takes both --from and --to, the first not after the last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wrote %1 item(s) to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exporting from %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import-ics takes both --from and --to, the first not after the last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>imported %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>importing %1 failed, nothing was changed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsApplication</name>
    <message>
        <source>Object variable or With block variable not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You don&apos;t have permission to view projects.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsArchive</name>
    <message>
        <source> (refreshing archive...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error unarchiving this task.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsDataAccess</name>
    <message>
        <source>You must upgrade your system to the latest version of Microsoft Data Access because the version 4.0 ADO provider was not found.  Please contact your system administrator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection cannot be used to perform this operation. It is either closed or invalid in this context.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in %1 Error Description: %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in Execute SQL: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsDataProvider</name>
    <message>
        <source>Could not load data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error in the Data Provider during save. The error is: %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid use of Null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in clsDataProvider: %1--- %2<byte value="xd"/>
MoveComplete - reason: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reason understood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New record added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>undo update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>undo add new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>undo delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requery in data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>resync in data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record set closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move in data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First change in data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move last</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsDataService</name>
    <message>
        <source>The row has been changed or deleted since it was read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get Resources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get project list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open Resources for finding user password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This task has been changed or deleted by another user. Nothing was archived or deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error Archiving: %1<byte value="xd"/>
Nothing was archived or deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error archiving tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error deleting archived tasks. Nothing was archived: the tasks are still in their lists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error Unarchiving: %1<byte value="xd"/>
Nothing was unarchived.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of these archived tasks have already been unarchived or deleted by another user. Nothing was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error clearing Archive table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error deleting this archived task: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This project has been changed or deleted by another user. Nothing was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to delete project tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to delete project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This task has already been unarchived or deleted by another user.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsProgConfig</name>
    <message>
        <source>Report not defined</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsProjects</name>
    <message>
        <source> (refreshing project data...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have this project open for work. You must close it before you can delete it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm delete for project: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and all associated tasks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project &quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot; could not be found. It may have been deleted by another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project could not be saved: it may have been deleted by another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (refreshing project tasks...)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsReports</name>
    <message>
        <source>No report output folder is set: add &quot;Reports&quot; to the &quot;Paths&quot; section of Planwright.ini.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report output folder &quot;%1&quot; does not exist. Check &quot;Reports&quot; in the &quot;Paths&quot; section of Planwright.ini.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %1 was saved as %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No printer is installed, so the report &quot;%1&quot; cannot be printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; could not be printed on &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsSource</name>
    <message>
        <source>To do: Create Source Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (refreshing tasks lists...)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsSystemAgent</name>
    <message>
        <source>System Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured in the Read text routine: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsTasks</name>
    <message>
        <source>Confirm deletion of this task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please confirm archiving of all terminated tasks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (refreshing tasks...)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsToday</name>
    <message>
        <source> (refreshing task lists...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (refreshing appointments...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in filtering appointments: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Appointment Deletion for </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This appointment has been changed or deleted by another user. Nothing was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error deleting this appointment: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm deletion of task: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the appointments of these days:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeating Appointments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds %1 repeating appointment(s). Bring in their occurrences on these days, or Cancel to leave them out:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsUser</name>
    <message>
        <source>Object variable or With block variable not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAgent</name>
    <message>
        <source>Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask the Agent about...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error display invisible at run time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software version %1.%2.%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading Merlin system agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hello, I am the creator of this fine piece of software, and my agent will help you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to speak, sorry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object variable not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No appointments today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No tasks for today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manager Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About This Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hello, I am Merlin.  I am here to assist you.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAppointment</name>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;&amp; Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Appointment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Appointment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmArchive</name>
    <message>
        <source>Archived Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archived tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unarchive Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Menu</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmCalendar</name>
    <message>
        <source>Ain&apos;t no caption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month after next</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmContacts</name>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmDateRange</name>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter both dates, the first not after the last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmLogin</name>
    <message>
        <source>Please Login...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect to the database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User validation attempts have exceeded the tolerance of the programmer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmProject</name>
    <message>
        <source>New Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Tasks sorted by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A project must have a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must include at least one status field or you will see no data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inadequate report filter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmProjects</name>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a row and press DEL to remove a project and all associated tasks.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmRptProgress</name>
    <message>
        <source>Preparing %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report progress</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmRptViewer</name>
    <message>
        <source>Report Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1 of %2 so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSource</name>
    <message>
        <source>Source:  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks for Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Tasks sorted by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To Do: Hook up Status Filter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmTask</name>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created on:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scope Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alpha Test DB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beta Test DB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;&amp; Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must create a task description.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmTasks</name>
    <message>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task list controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export iCalendar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Task for...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master Task List Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Project &amp;&amp; Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Project &amp;&amp; Assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assignment Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deliverables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Tasks Terminated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks sorted by Assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;s Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks sorted by Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master Task List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks sorted by </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmToday</name>
    <message>
        <source>Manager&apos;s Tasks sorted by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigned Tasks sorted by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointment Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conf Calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Personal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holidays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Misc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manager&apos;s Task Time Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigned Task Time Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;= Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigned Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appt Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Mng Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Asg Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Day...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Week...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Range...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today is </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mdiManager</name>
    <message>
        <source>Planwright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects and tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sources and tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left panel edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right panel edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cascade Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;asks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;rchive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;gent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;ontacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sources</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
