// The login window on a real database: the data source list, the three tries, the messages
// and the connection made anew for every press of OK.
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "app/clsUser.h"
#include "app/frmLogin.h"
#include "data/PasswordHash.h"
#include "data/clsDataService.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Attempts = QList<QPair<QString, QString>>;

// The QFile closes as it goes out of scope, so the content is on disk before the caller opens a
// login window. A failed QVERIFY returns from this helper only, with the test marked as failed.
void WriteFile(const QString& sPath, const QByteArray& sContent)
{
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(sContent);
}

// Turns the recorded icons into plain ints, in the order the boxes came up, so that they compare
// with the QList<int> column of the data rows.
QList<int> Icons(const MsgBoxRecorder& oBoxes)
{
    QList<int> vIcons;
    for (const MsgBox::Request& oRequest : oBoxes.Requests())
        vIcons << int(oRequest.IconKind);
    return vIcons;
}

constexpr int Info = int(MsgBox::Icon::Information);
constexpr int Error = int(MsgBox::Icon::Error);

}

// Each case scripts the window before showing it: WhenLoginShows takes the steps, Display runs
// them and comes back when the window is done, and only then are OK(), the service and the
// recorded boxes looked at. Every data row starts on a new database and a new recorder from init.
class tst_Login : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void attempts_data();
    void attempts();
    void enterPressesOk();
    void escapeCancels();
    void dataSourceList();
    void connectionFailure_data();
    void connectionFailure();
    void connectionFailureAfterWrongTryEndsAtOnce();
    void eachOkConnectsAnew();
    void passwordShowsQuestionMarks();
    void windowLayout();
    void storedPasswordAfterLogin_data();
    void storedPasswordAfterLogin();

private:
    // Runs Display with the given tries; presses Cancel if the window is still open after
    // them. Returns whether the window had closed itself.
    bool Run(frmLogin& oLogin, const Attempts& vAttempts);

    // Made by init and dropped by cleanup for each data row, whereas the two hashes below are
    // computed once and only inserted again.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    QString m_sHash;
    QString m_sCostlyHash;
};

void tst_Login::initTestCase()
{
    // One hash for every case: hashing is slow on purpose.
    m_sHash = PasswordHash::Hash(QStringLiteral("demo"));
    // A real hash of "demo" with one pass more than the program allows, cheap in memory.
    char acCostly[crypto_pwhash_STRBYTES];
    // The 4 is the length of "demo". libsodium returns 0 on success, and a failure here, such as
    // too little memory, stops the run before any case relies on the hash.
    QCOMPARE(crypto_pwhash_str_alg(acCostly, "demo", 4, PasswordHash::MaxPasses + 1,
                                   crypto_pwhash_argon2id_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
             0);
    m_sCostlyHash = QString::fromLatin1(acCostly);
}

// Sets up one user for each way a password can be stored: Ellen Marsh a hash, Grace Okafor a hash
// that costs too much, Tom Baker plain text, Ana Lima NULL and Priya Shah the empty string.
// Authority 0 is what the cases expect to come out as manager; 1 and 2 do not.
void tst_Login::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, 0)"),
               {QStringLiteral("Ellen Marsh"), m_sHash});
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, 1)"),
               {QStringLiteral("Grace Okafor"), m_sCostlyHash});
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES "
                              "('Tom Baker', 'Secret', 1), ('Ana Lima', NULL, 2), ('Priya Shah', '', 1)"));
    // The login window lists the data source files of this folder, so the variable must be set
    // before a test makes its frmLogin.
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

// Undoes what reaches beyond one test: the environment variable, and the busy pointer that a
// successful login leaves on. Without the last line, a later check for a null override cursor
// would fail because of an earlier case.
void tst_Login::cleanup()
{
    m_Boxes.reset();
    m_Db.reset();
    qunsetenv("PLANWRIGHT_HOME");
    basMain::HourglassOff();
}

bool tst_Login::Run(frmLogin& oLogin, const Attempts& vAttempts)
{
    bool bClosedItself = false;
    // The steps are handed over before Display is called, since Display does not return while the
    // window is open. Capturing by reference works because both locals live until after that call.
    WhenLoginShows([&](frmLogin& oShown) {
        for (const auto& [sUser, sPassword] : vAttempts)
            if (oShown.isVisible())
                TryLogin(oShown, sUser, sPassword);
        // Read before Cancel is pressed, because Cancel closes the window too and the two endings
        // could no longer be told apart.
        bClosedItself = !oShown.isVisible();
        if (!bClosedItself)
            oShown.cmdAction(1)->click();
    });
    oLogin.Display();
    return bClosedItself;
}

// Each row gives the tries, then what must follow: whether the login succeeds, the box texts and
// icons in order, and whether the user is a manager. The manager column is compared for successful
// rows only.
void tst_Login::attempts_data()
{
    QTest::addColumn<Attempts>("tries");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<bool>("manager");

    const QString sNotFound = QStringLiteral("User not found");
    const QString sInvalid = QStringLiteral("Invalid password");
    const QString sExceeded =
        QStringLiteral("User validation attempts have exceeded the tolerance of the programmer.");
    const auto Try = [](const char* szUser, const char* szPassword) {
        return qMakePair(QString::fromUtf8(szUser), QString::fromUtf8(szPassword));
    };

    QTest::newRow("hashed password, manager") << Attempts{Try("Ellen Marsh", "demo")} << true << QStringList{}
                                              << QList<int>{} << true;
    QTest::newRow("plain stored password, staff") << Attempts{Try("Tom Baker", "Secret")} << true << QStringList{}
                                                  << QList<int>{} << false;
    QTest::newRow("Null stored is the empty password") << Attempts{Try("Ana Lima", "")} << true << QStringList{}
                                                       << QList<int>{} << false;
    QTest::newRow("empty stored is the empty password") << Attempts{Try("Priya Shah", "")} << true
                                                        << QStringList{} << QList<int>{} << false;
    QTest::newRow("plain password in other case") << Attempts{Try("Tom Baker", "secret")} << false
                                                  << QStringList{sInvalid} << QList<int>{Info} << false;
    QTest::newRow("hashed password in other case") << Attempts{Try("Ellen Marsh", "Demo")} << false
                                                   << QStringList{sInvalid} << QList<int>{Info} << false;
    QTest::newRow("Null stored refuses a typed one") << Attempts{Try("Ana Lima", "demo")} << false
                                                     << QStringList{sInvalid} << QList<int>{Info} << false;
    // The password is the right one, yet the hash asks for MaxPasses + 1 passes, so it is refused
    // with the same message as a wrong password.
    QTest::newRow("hash costlier than allowed, right password")
        << Attempts{Try("Grace Okafor", "demo")} << false << QStringList{sInvalid} << QList<int>{Info} << false;
    QTest::newRow("unknown user") << Attempts{Try("Nobody", "demo")} << false << QStringList{sNotFound}
                                  << QList<int>{Info} << false;
    // Failures of different kinds leave the third try usable: one unknown user and one wrong
    // password give two boxes, and then the right password still gets in.
    QTest::newRow("two wrong tries, then the right one")
        << Attempts{Try("Nobody", "x"), Try("Ellen Marsh", "wrong"), Try("Ellen Marsh", "demo")} << true
        << QStringList{sNotFound, sInvalid} << QList<int>{Info, Info} << true;
    // The third failure shows the closing message in place of "Invalid password", so three wrong
    // tries make three boxes and not four, the last with the error icon.
    QTest::newRow("three wrong tries")
        << Attempts{Try("Nobody", "x"), Try("Ellen Marsh", "wrong"), Try("Tom Baker", "Secret!")} << false
        << QStringList{sNotFound, sInvalid, sExceeded} << QList<int>{Info, Info, Error} << false;
}

// Runs one row through Run and compares everything the user would notice: the result, the boxes,
// whether the window went away and the pointer.
void tst_Login::attempts()
{
    QFETCH(Attempts, tries);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, icons);
    QFETCH(bool, manager);

    frmLogin oLogin;
    const bool bClosedItself = Run(oLogin, tries);
    // OK() is read after Display has returned, so a window that Run had to cancel counts as not
    // logged in.
    QCOMPARE(oLogin.OK(), ok);
    QCOMPARE(m_Boxes->Texts(), messages);
    QCOMPARE(Icons(*m_Boxes), icons);
    for (const MsgBox::Request& oRequest : m_Boxes->Requests())
        QCOMPARE(oRequest.Title, QStringLiteral("Planwright"));
    // Success and the third failure end the login; other failures leave the window open.
    QCOMPARE(bClosedItself, ok || messages.size() == 3);
    // After a success the busy pointer stays on for the hub to take off.
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, ok);
    if (ok) {
        QVERIFY(oLogin.DataService());
        // The last try is the one that succeeded, so its name must be the profile's; in the row
        // with two wrong tries that is Ellen Marsh and not Nobody.
        QCOMPARE(oLogin.UserProfile()->User(), tries.last().first);
        QCOMPARE(oLogin.UserProfile()->Manager(), manager);
    }
}

// Return is sent to the password field and not to the button, so the login goes through only if
// the window passes the key on to OK.
void tst_Login::enterPressesOk()
{
    frmLogin oLogin;
    WhenLoginShows([](frmLogin& oShown) {
        oShown.txtUser()->setText(QStringLiteral("Tom Baker"));
        oShown.txtPassword()->setText(QStringLiteral("Secret"));
        QTest::keyClick(oShown.txtPassword(), Qt::Key_Return);
    });
    oLogin.Display();
    QVERIFY(oLogin.OK());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

// A failed try comes first, so that Escape is tested on a window that has already connected once.
// The pointer must be back to normal then, as the busy one is left on only after a success.
void tst_Login::escapeCancels()
{
    frmLogin oLogin;
    WhenLoginShows([](frmLogin& oShown) {
        TryLogin(oShown, QStringLiteral("Nobody"), QString());
        QTest::keyClick(oShown.txtUser(), Qt::Key_Escape);
    });
    oLogin.Display();
    QVERIFY(!oLogin.OK());
    QCOMPARE(m_Boxes->Texts(), QStringList{QStringLiteral("User not found")});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_Login::dataSourceList()
{
    // The two names differ in the case of the extension and both have to be listed, while
    // Office.DSN.example, which only contains .DSN, and notes.txt must stay out. Test.DSN is
    // already there from the fixture.
    WriteFile(m_Db->Folder() + QStringLiteral("/Second.DSN"), "[ODBC]\nDRIVER=SQLite3\n");
    WriteFile(m_Db->Folder() + QStringLiteral("/lower.dsn"), "[ODBC]\nDRIVER=SQLite3\n");
    WriteFile(m_Db->Folder() + QStringLiteral("/Office.DSN.example"), "[ODBC]\n");
    WriteFile(m_Db->Folder() + QStringLiteral("/notes.txt"), "");

    frmLogin oLogin;
    QStringList vListed;
    // currentIndex never returns -2, so this value would show that the steps did not run, while -1
    // would mean a list with nothing selected.
    int iSelected = -2;
    WhenLoginShows([&](frmLogin& oShown) {
        for (int i = 0; i < oShown.cboDSN()->count(); ++i)
            vListed << oShown.cboDSN()->itemText(i);
        iSelected = oShown.cboDSN()->currentIndex();
        oShown.cmdAction(1)->click();
    });
    oLogin.Display();
    // The folder's own order, which is not necessarily sorted.
    vListed.sort();
    // The sort goes by character code, which puts capitals first; that is why lower.dsn comes
    // after Test.DSN.
    QCOMPARE(vListed, (QStringList{QStringLiteral("Second.DSN"), QStringLiteral("Test.DSN"),
                                   QStringLiteral("lower.dsn")}));
    // The first entry is preselected, whichever file the folder lists first.
    QCOMPARE(iSelected, 0);
    QVERIFY(!oLogin.OK());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

// An empty file name means that no file is written, which leaves the folder and so the list empty.
// The other rows each write one file that is listed but cannot be connected to.
void tst_Login::connectionFailure_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("no data source files") << QString() << QByteArray();
    QTest::newRow("driver not installed") << QStringLiteral("Broken.DSN")
                                          << QByteArray("[ODBC]\nDRIVER=No Such Driver\nDatabase=x\n");
    QTest::newRow("not a data source file") << QStringLiteral("Garbage.DSN") << QByteArray("just text\n");
}

void tst_Login::connectionFailure()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    QTemporaryDir oFolder;
    if (!fileName.isEmpty())
        WriteFile(oFolder.filePath(fileName), content);
    // Replaces the folder that init had set, so the fixture's Test.DSN is not listed. The
    // temporary folder lives until the end of the test, which covers the whole login.
    qputenv("PLANWRIGHT_HOME", oFolder.path().toLocal8Bit());

    frmLogin oLogin;
    // -1 tells a callback that did not run from a list that is really empty, which gives 0.
    int cListed = -1;
    WhenLoginShows([&](frmLogin& oShown) { cListed = oShown.cboDSN()->count(); });
    const bool bClosedItself = Run(oLogin, {{QStringLiteral("Ellen Marsh"), QStringLiteral("demo")}});
    QCOMPARE(cListed, fileName.isEmpty() ? 0 : 1);
    // The name and password are right here, so it is the connection that fails, and that ends the
    // login at the first press of OK instead of using up one of three tries.
    QVERIFY(bClosedItself);
    QVERIFY(!oLogin.OK());
    QCOMPARE(m_Boxes->Texts(), QStringList{QStringLiteral("Unable to connect to the database.")});
    QCOMPARE(Icons(*m_Boxes), QList<int>{Error});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Mixes both kinds of failure in one window: a wrong password leaves it open, and the failed
// connection that follows closes it, although only two tries were made.
void tst_Login::connectionFailureAfterWrongTryEndsAtOnce()
{
    WriteFile(m_Db->Folder() + QStringLiteral("/Broken.DSN"), "[ODBC]\nDRIVER=No Such Driver\n");
    frmLogin oLogin;
    bool bClosedItself = false;
    WhenLoginShows([&](frmLogin& oShown) {
        // With two files in the folder the preselected one depends on the folder's order, so each
        // try names its data source. The list is not editable, so setCurrentText selects the entry
        // with that text.
        oShown.cboDSN()->setCurrentText(QStringLiteral("Test.DSN"));
        TryLogin(oShown, QStringLiteral("Ellen Marsh"), QStringLiteral("wrong"));
        oShown.cboDSN()->setCurrentText(QStringLiteral("Broken.DSN"));
        TryLogin(oShown, QStringLiteral("Ellen Marsh"), QStringLiteral("demo"));
        bClosedItself = !oShown.isVisible();
    });
    oLogin.Display();
    QVERIFY(bClosedItself);
    QVERIFY(!oLogin.OK());
    QCOMPARE(m_Boxes->Texts(), (QStringList{QStringLiteral("Invalid password"),
                                            QStringLiteral("Unable to connect to the database.")}));
}

void tst_Login::eachOkConnectsAnew()
{
    frmLogin oLogin;
    // Weak pointers watch the first try's objects without keeping them alive; a shared_ptr here
    // would itself hold the old service and its connections open.
    std::weak_ptr<clsDataService> wFirstService;
    std::weak_ptr<clsUser> wFirstUser;
    WhenLoginShows([&](frmLogin& oShown) {
        TryLogin(oShown, QStringLiteral("Ellen Marsh"), QStringLiteral("wrong"));
        // Taken between the two tries, as the next press of OK replaces what the window holds.
        wFirstService = oShown.DataService();
        wFirstUser = oShown.UserProfile();
        TryLogin(oShown, QStringLiteral("Ellen Marsh"), QStringLiteral("demo"));
    });
    oLogin.Display();
    QVERIFY(oLogin.OK());
    QVERIFY(oLogin.DataService());
    // The failed try's service and profile, and so its connections, are gone.
    QVERIFY(wFirstService.expired());
    QVERIFY(wFirstUser.expired());
}

void tst_Login::passwordShowsQuestionMarks()
{
    frmLogin oLogin;
    oLogin.txtPassword()->setText(QStringLiteral("s3cr\u00e9t"));
    QCOMPARE(oLogin.txtPassword()->echoMode(), QLineEdit::Password);
    // One mark for each character and not for each byte: s, 3, c, r, é and t make six, though é
    // takes two bytes in UTF-8.
    QCOMPARE(oLogin.txtPassword()->displayText(), QStringLiteral("??????"));
    // The user name is shown as typed.
    oLogin.txtUser()->setText(QStringLiteral("Ellen"));
    QCOMPARE(oLogin.txtUser()->displayText(), QStringLiteral("Ellen"));
}

// Looks at the window without running a login, so show() is enough and Display, which would wait
// for the user, is not called.
void tst_Login::windowLayout()
{
    frmLogin oLogin;
    oLogin.show();
    QCOMPARE(oLogin.windowTitle(), QStringLiteral("Please Login..."));
    const Qt::WindowFlags eFlags = oLogin.windowFlags();
    QVERIFY(!(eFlags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(eFlags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(oLogin.minimumSize(), oLogin.maximumSize());
    QVERIFY(!oLogin.cboDSN()->isEditable());
    // The default button is the one that Return presses, which enterPressesOk relies on.
    QVERIFY(oLogin.cmdAction(0)->isDefault());
    const QStringList vLabels{QStringLiteral("User:"), QStringLiteral("Password:"), QStringLiteral("Database:")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(oLogin.lblStatic(i)->text(), vLabels[i]);
    QCOMPARE(oLogin.cmdAction(0)->text(), QStringLiteral("OK"));
    QCOMPARE(oLogin.cmdAction(1)->text(), QStringLiteral("Cancel"));
    // Covers direct children only, so the inner widgets Qt builds into a combo box do not need a
    // name. The object name in the failure message tells which control lacks one.
    for (QWidget* pControl : oLogin.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(pControl->objectName()));
}

// A plain password from an older database is stored as a hash at its first good login; what
// a wrong try, the empty password or a hash held stays as it was.
void tst_Login::storedPasswordAfterLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored"); // "hash": a hash of the typed password; else the text kept

    QTest::newRow("plain, right password") << "Tom Baker" << "Secret" << true << "hash";
    QTest::newRow("plain, wrong password") << "Tom Baker" << "secret" << false << "Secret";
    QTest::newRow("empty stored, empty typed") << "Priya Shah" << "" << true << "";
    // Gives the exact hash instead of the word "hash": hashing "demo" again would use a new salt
    // and produce another text, so equality shows that the row was not written anew.
    QTest::newRow("hash, right password") << "Ellen Marsh" << "demo" << true << m_sHash;
}

void tst_Login::storedPasswordAfterLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, stored);

    frmLogin oLogin;
    Run(oLogin, {qMakePair(user, typed)});
    QCOMPARE(oLogin.OK(), ok);
    // Reads the table after the login is over and through the fixture, so it sees what was really
    // stored and not what the window still holds.
    const QVariant vStored =
        m_Db->Scalar(QStringLiteral("SELECT Password FROM Resources WHERE Resource = ?"), {user});
    if (stored == QLatin1String("hash")) {
        QVERIFY2(PasswordHash::IsHash(vStored.toString()), qPrintable(vStored.toString()));
        // A new hash has a random salt and cannot be compared with a fixed text. It has to look
        // like a hash and to accept the typed password, which together rule out plain text and the
        // hash of something else.
        QVERIFY(PasswordHash::Verify(vStored, typed));
    } else {
        // Covers the wrong try, the empty password and the existing hash, all of which must come
        // back character for character.
        QCOMPARE(vStored.toString(), stored);
    }
}

PLANWRIGHT_DB_TEST_MAIN(tst_Login)
#include "tst_login.moc"
