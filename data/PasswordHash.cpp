#include "data/PasswordHash.h"

#include "app/common/AppError.h"
#include "data/NullValue.h"

#include <QRegularExpression>

#include <sodium.h>

#include <cstring>

namespace PasswordHash {
namespace {

const QString csSource = QStringLiteral("PasswordHash");

void StartSodium()
{
    // sodium_init is safe to repeat, but one call is enough.
    static const int iResult = sodium_init();
    if (iResult < 0)
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("Cannot start libsodium"));
}

// A UTF-8 copy of a secret that is wiped when it goes out of scope.
class SecretUtf8
{
public:
    explicit SecretUtf8(const QString& sSecret) : m_Bytes(sSecret.toUtf8()) {}
    ~SecretUtf8() { sodium_memzero(m_Bytes.data(), static_cast<size_t>(m_Bytes.size())); }
    SecretUtf8(const SecretUtf8&) = delete;
    SecretUtf8& operator=(const SecretUtf8&) = delete;

    const char* Data() const { return m_Bytes.constData(); }
    unsigned long long Size() const { return static_cast<unsigned long long>(m_Bytes.size()); }
    bool HasNul() const { return std::strlen(m_Bytes.constData()) != static_cast<size_t>(m_Bytes.size()); }

private:
    QByteArray m_Bytes;
};

// A stored hash string in the fixed, zero-padded buffer that libsodium's prototypes expect.
class HashBuffer
{
public:
    // False when the text cannot be a hash string (too long or with a NUL inside).
    bool Fill(const SecretUtf8& oText)
    {
        if (oText.HasNul() || oText.Size() >= sizeof m_ac)
            return false;
        std::memcpy(m_ac, oText.Data(), static_cast<size_t>(oText.Size()));
        return true;
    }
    ~HashBuffer() { sodium_memzero(m_ac, sizeof m_ac); }

    const char* Data() const { return m_ac; }

private:
    char m_ac[crypto_pwhash_STRBYTES] = {};
};

enum class HashKind { None, Argon2id, Argon2i };

HashKind KindOf(const QString& sStored)
{
    if (sStored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)))
        return HashKind::Argon2id;
    if (sStored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX)))
        return HashKind::Argon2i;
    return HashKind::None;
}

}

QString Hash(const QString& sPassword)
{
    StartSodium();
    const SecretUtf8 oPassword(sPassword);
    char acHash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(acHash, oPassword.Data(), oPassword.Size(),
                              crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("Cannot hash the password"));
    return QString::fromLatin1(acHash);
}

bool IsHash(const QString& sStored)
{
    // The cheap prefix test first keeps most legacy plain passwords out of a byte copy.
    const HashKind eKind = KindOf(sStored);
    if (eKind == HashKind::None)
        return false;
    StartSodium();
    HashBuffer oStored;
    if (!oStored.Fill(SecretUtf8(sStored)))
        return false;
    // The per-algorithm needs_rehash parses the whole string and gives -1 when it is not a
    // valid hash (the generic one takes any "$argon2i$" text on trust).
    const unsigned long long lOps = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
    const size_t lMem = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
    const int iParsed = eKind == HashKind::Argon2id
                            ? crypto_pwhash_argon2id_str_needs_rehash(oStored.Data(), lOps, lMem)
                            : crypto_pwhash_argon2i_str_needs_rehash(oStored.Data(), lOps, lMem);
    return iParsed != -1;
}

bool WithinLimits(const QString& sStored)
{
    static const QRegularExpression oCost(QStringLiteral("^\\$argon2id?\\$v=\\d+\\$m=(\\d+),t=(\\d+),p=\\d+\\$"));
    const QRegularExpressionMatch oMatch = oCost.match(sStored);
    bool bMemory = false;
    bool bPasses = false;
    const qulonglong lMemoryKiB = oMatch.captured(1).toULongLong(&bMemory);
    const qulonglong lPasses = oMatch.captured(2).toULongLong(&bPasses);
    return bMemory && bPasses && lMemoryKiB <= MaxMemoryKiB && lPasses <= MaxPasses;
}

bool Verify(const QVariant& vStored, const QString& sTyped)
{
    const QString sStored = IsNull(vStored) ? QString() : vStored.toString();
    if (!IsHash(sStored))
        return sStored == sTyped;
    if (!WithinLimits(sStored))
        return false;
    HashBuffer oStored;
    oStored.Fill(SecretUtf8(sStored));
    const SecretUtf8 oTyped(sTyped);
    return crypto_pwhash_str_verify(oStored.Data(), oTyped.Data(), oTyped.Size()) == 0;
}

}
