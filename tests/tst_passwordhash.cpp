/*
 * Checks password hashing and verification against a fixed set of stored values. initTestCase
 * makes those values once and files them under short names, and the data tables refer to them by
 * name. Stored turns a table's text back into the value, or hands the text on unchanged when it is
 * no such name. The tests then put three questions to PasswordHash: whether a typed password is
 * accepted, whether a text counts as a hash, and whether its cost stays within the limits.
 */
#include "data/NullValue.h"
#include "data/PasswordHash.h"

#include <QtTest>

#include <sodium.h>

// Stored values are named in the tables and made once: hashing is deliberately slow.
class tst_PasswordHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void verify_data();
    void verify();
    void isHash_data();
    void isHash();
    void hash_isSaltedArgon2id();
    void withinLimits_data();
    void withinLimits();

private:
    // A text that is no key of m_Stored comes back as itself, so a plain stored password can stand
    // in a table directly. It must not equal a key, or the value under that key takes its place.
    QVariant Stored(const QString& sName) const;

    // Filled in initTestCase, which Qt Test runs before the data functions; verify_data already
    // reads it while building its rows.
    QMap<QString, QVariant> m_Stored;
};

void tst_PasswordHash::initTestCase()
{
    const QString sHash = PasswordHash::Hash(QStringLiteral("Secret-1"));
    m_Stored["hash"] = sHash;
    m_Stored["hash of empty"] = PasswordHash::Hash(QString());
    m_Stored["hash of accented"] = PasswordHash::Hash(QString::fromUtf8("P\xC3\xA4ss"));

    // Argon2i strings, as older libsodium versions wrote them, must still verify.
    char acArgon2i[crypto_pwhash_STRBYTES];
    // The length 8 counts "Secret-1" without its terminating zero. A return of 0 means success; on
    // anything else QCOMPARE leaves initTestCase, and Qt Test then runs none of the tests.
    QCOMPARE(crypto_pwhash_str_alg(acArgon2i, "Secret-1", 8, crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE,
                                   crypto_pwhash_ALG_ARGON2I13),
             0);
    m_Stored["argon2i hash"] = QString::fromLatin1(acArgon2i);

    // The last character holds hash bits only; "A" and "E" leave its unused low bits zero,
    // so the string stays well-formed while the hash no longer matches.
    QString sTampered = sHash;
    // 32 hash bytes are 256 bits: 42 characters carry 252 of them, the last one 4 and 2 spare
    // bits. "A" is 000000 and "E" is 000100, so both are valid endings. Choosing by the present
    // character makes sure that it changes.
    sTampered.back() = sTampered.back() == u'A' ? u'E' : u'A';
    m_Stored["tampered hash"] = sTampered;
    m_Stored["truncated hash"] = sHash.left(sHash.size() - 10);
    // Real hashes of "Secret-1" at the least memory libsodium takes: one pass more than the
    // limit, and the limit itself.
    char acPasses[crypto_pwhash_STRBYTES];
    // Both pairs must deduce to the same type, so MaxPasses may not be narrower than int: adding 1
    // would widen the number in the first pair alone. acPasses can be reused in the second round
    // because fromLatin1 has copied the first string by then.
    for (const auto& [sName, lPasses] : {std::pair{"too many passes", PasswordHash::MaxPasses + 1},
                                         std::pair{"passes at the limit", PasswordHash::MaxPasses}}) {
        QCOMPARE(crypto_pwhash_str_alg(acPasses, "Secret-1", 8, lPasses, crypto_pwhash_argon2id_MEMLIMIT_MIN,
                                       crypto_pwhash_ALG_ARGON2ID13),
                 0);
        m_Stored[sName] = QString::fromLatin1(acPasses);
    }
    // The cost that made each login take gigabytes, written into a hash of the program's.
    QString sCostly = sHash;
    // 1048576 KiB are 1 GiB. replace changes nothing when it finds no match, so the check below
    // fails as soon as Hash uses another memory cost than 65536 KiB.
    sCostly.replace(QStringLiteral("$m=65536,"), QStringLiteral("$m=1048576,"));
    QVERIFY(sCostly != sHash);
    m_Stored["1 GiB hash"] = sCostly;
    m_Stored["Null"] = NullValue();
    m_Stored["nothing"] = QVariant();
}

QVariant tst_PasswordHash::Stored(const QString& sName) const
{
    // Asks contains first, because "nothing" holds an invalid QVariant on purpose: an invalid
    // result of value() could not tell it from a missing key.
    return m_Stored.contains(sName) ? m_Stored.value(sName) : QVariant(sName);
}

void tst_PasswordHash::verify_data()
{
    QTest::addColumn<QString>("stored"); // a name from initTestCase, or the stored text itself
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("hash, right password") << "hash" << "Secret-1" << true;
    QTest::newRow("hash, wrong password") << "hash" << "Secret-2" << false;
    QTest::newRow("hash, other letter case") << "hash" << "secret-1" << false;
    QTest::newRow("hash, trailing blank") << "hash" << "Secret-1 " << false;
    QTest::newRow("hash, empty typed") << "hash" << "" << false;
    // Both sides are the same string here, so this row fails if a stored hash is ever compared as
    // plain text.
    QTest::newRow("hash, the hash itself typed") << "hash" << m_Stored["hash"].toString() << false;
    QTest::newRow("hash of empty, empty typed") << "hash of empty" << "" << true;
    QTest::newRow("hash of empty, text typed") << "hash of empty" << "x" << false;
    QTest::newRow("hash of accented, right") << "hash of accented" << QString::fromUtf8("P\xC3\xA4ss") << true;
    QTest::newRow("hash of accented, accent dropped") << "hash of accented" << "Pass" << false;
    QTest::newRow("argon2i hash, right password") << "argon2i hash" << "Secret-1" << true;
    QTest::newRow("argon2i hash, wrong password") << "argon2i hash" << "Secret-2" << false;
    QTest::newRow("tampered hash") << "tampered hash" << "Secret-1" << false;
    // Cut short, the text no longer counts as a hash (see isHash_data), and as plain text it does
    // not equal "Secret-1" either.
    QTest::newRow("truncated hash") << "truncated hash" << "Secret-1" << false;

    // Null, an invalid value and empty text accept an empty password; text typed against Null or
    // empty text is refused, the word Null included.
    QTest::newRow("Null, empty typed") << "Null" << "" << true;
    QTest::newRow("Null, text typed") << "Null" << "x" << false;
    QTest::newRow("Null, the word Null typed") << "Null" << "Null" << false;
    QTest::newRow("nothing, empty typed") << "nothing" << "" << true;
    QTest::newRow("empty, empty typed") << "" << "" << true;
    QTest::newRow("empty, text typed") << "" << "x" << false;

    // A hash that costs more than the limits is refused, its own password too.
    QTest::newRow("too many passes, right password") << "too many passes" << "Secret-1" << false;
    // Made like "too many passes" with one pass less, so the limit itself is still allowed.
    QTest::newRow("passes at the limit, right password") << "passes at the limit" << "Secret-1" << true;
    // The hash bytes still belong to 65536 KiB, so a mismatch alone would give false here too; the
    // row in withinLimits_data shows that the cost is what is judged.
    QTest::newRow("1 GiB hash, right password") << "1 GiB hash" << "Secret-1" << false;
    // An over-cost hash must not fall back to the plain comparison, where equal strings are
    // accepted.
    QTest::newRow("1 GiB hash, the hash itself typed") << "1 GiB hash" << m_Stored["1 GiB hash"].toString() << false;

    QTest::newRow("plain, same text") << "Tulip7" << "Tulip7" << true;
    QTest::newRow("plain, other letter case") << "Tulip7" << "tulip7" << false;
    QTest::newRow("plain, prefix only") << "Tulip7" << "Tulip" << false;
    QTest::newRow("plain, trailing blank") << "Tulip7" << "Tulip7 " << false;
    QTest::newRow("plain, accented") << QString::fromUtf8("P\xC3\xA4ss") << QString::fromUtf8("P\xC3\xA4ss") << true;
    QTest::newRow("plain, accent dropped") << QString::fromUtf8("P\xC3\xA4ss") << "Pass" << false;
    // The prefix alone makes no hash: this text is compared as a plain password.
    QTest::newRow("plain with a hash prefix") << "$argon2id$short" << "$argon2id$short" << true;
}

void tst_PasswordHash::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(PasswordHash::Verify(Stored(stored), typed), accepted);
}

void tst_PasswordHash::isHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("isHash");

    QTest::newRow("hash") << "hash" << true;
    QTest::newRow("argon2i hash") << "argon2i hash" << true;
    // IsHash judges the form; that the hash no longer matches shows in Verify.
    QTest::newRow("tampered hash") << "tampered hash" << true;
    QTest::newRow("truncated hash") << "truncated hash" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plain") << "Tulip7" << false;
    QTest::newRow("prefix only") << "$argon2id$" << false;
    QTest::newRow("prefix and junk") << "$argon2id$v=19$m=65536,t=2,p=1$junk" << false;
    QTest::newRow("argon2i prefix and junk") << "$argon2i$not-a-hash" << false;
    QTest::newRow("other scheme") << "$2y$10$abcdefghijklmnopqrstuu" << false;
    // 10 characters of prefix and 200 more make 210, beyond the 128 of crypto_pwhash_STRBYTES.
    QTest::newRow("longer than any hash") << "$argon2id$" + QString(200, u'x') << false;
}

void tst_PasswordHash::isHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, isHash);
    QCOMPARE(PasswordHash::IsHash(Stored(stored).toString()), isHash);
}

void tst_PasswordHash::hash_isSaltedArgon2id()
{
    const QString sFirst = m_Stored["hash"].toString();
    QVERIFY(sFirst.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!sFirst.contains(QStringLiteral("Secret-1")));

    // The same password hashed again must give another text, as a fresh salt does. The salt
    // travels in the text, so the second hash must verify as well.
    const QString sSecond = PasswordHash::Hash(QStringLiteral("Secret-1"));
    QVERIFY(sSecond != sFirst);
    QVERIFY(PasswordHash::Verify(sSecond, QStringLiteral("Secret-1")));
}

// The cost is read from the text alone: an over-cost hash is turned away before libsodium
// would spend its memory and passes.
void tst_PasswordHash::withinLimits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("within");

    // Salt and hash fields shared by the built rows, so that these differ in algorithm and cost
    // alone.
    const QString sTail = QStringLiteral("$c29tZXNhbHRzb21lc2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
    // Cost("argon2i", 32768, 3) gives "$argon2i$v=19$m=32768,t=3,p=1" followed by sTail.
    const auto Cost = [&](const char* szAlgorithm, qulonglong lMemory, qulonglong lPasses) {
        return QStringLiteral("$%1$v=19$m=%2,t=%3,p=1").arg(QLatin1String(szAlgorithm)).arg(lMemory).arg(lPasses)
               + sTail;
    };
    const qulonglong lMemory = PasswordHash::MaxMemoryKiB;
    const qulonglong lPasses = PasswordHash::MaxPasses;
    QTest::newRow("the program's own hash") << "hash" << true;
    QTest::newRow("argon2i hash") << "argon2i hash" << true;
    QTest::newRow("too many passes") << "too many passes" << false;
    QTest::newRow("1 GiB hash") << "1 GiB hash" << false;
    // The limits are inclusive: both at their maximum pass, and 1 KiB more in the next row does
    // not.
    QTest::newRow("both at the limit") << Cost("argon2id", lMemory, lPasses) << true;
    QTest::newRow("1 KiB over the memory limit") << Cost("argon2id", lMemory + 1, lPasses) << false;
    QTest::newRow("argon2i, one pass over") << Cost("argon2i", 32768, lPasses + 1) << false;
    // The 20 digits exceed 18446744073709551615, the largest 64-bit number, and fit no parameter
    // of Cost; so "m=0" is built first and then replaced in the text.
    QTest::newRow("memory beyond 64 bits") << Cost("argon2id", 0, 2).replace("m=0", "m=99999999999999999999") << false;
    // With no m and t there is no cost to judge, which must count as outside the limits.
    QTest::newRow("cost missing") << QStringLiteral("$argon2id$v=19") + sTail << false;
    QTest::newRow("plain") << "Tulip7" << false;
}

void tst_PasswordHash::withinLimits()
{
    QFETCH(QString, stored);
    QFETCH(bool, within);
    QCOMPARE(PasswordHash::WithinLimits(Stored(stored).toString()), within);
}

// A core application is enough, as nothing here shows a window. The moc file is included below
// because the Q_OBJECT class stands in a source file.
QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_passwordhash.moc"
