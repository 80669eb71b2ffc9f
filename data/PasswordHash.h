#pragma once

#include <QString>
#include <QVariant>

// Passwords in the Resources table: new ones are stored as Argon2id hashes (libsodium's
// crypto_pwhash_str format); plain values from older databases keep working.
namespace PasswordHash {

// A fresh salted hash of sPassword; two calls never give the same text.
// Throws AppError when libsodium cannot start or runs out of memory.
QString Hash(const QString& sPassword);

// Whether sStored is a well-formed "$argon2id$" or "$argon2i$" hash string.
bool IsHash(const QString& sStored);

// Whether sTyped is the password stored in vStored. A Null stored value is the empty
// password; a hash is checked with libsodium; any other text must match exactly,
// letter case included.
bool Verify(const QVariant& vStored, const QString& sTyped);

}
