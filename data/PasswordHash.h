#pragma once

#include <QString>
#include <QVariant>

#include <sodium.h>

// Passwords in the Resources table: new ones are stored as Argon2id hashes (libsodium's
// crypto_pwhash_str format); plain values from older databases keep working.
namespace PasswordHash {

// A fresh salted hash of sPassword; two calls never give the same text.
// Throws AppError when libsodium cannot start or runs out of memory.
QString Hash(const QString& sPassword);

// Whether sStored is a well-formed "$argon2id$" or "$argon2i$" hash string.
bool IsHash(const QString& sStored);

// The most a stored hash may ask for: four times the memory and the passes of the
// program's own hashes. A costlier one would let whoever can write the Resources table
// make every login take seconds and gigabytes.
constexpr unsigned long long MaxMemoryKiB = 4ULL * (crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024);
constexpr unsigned long long MaxPasses = 4ULL * crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;

// Whether the cost that the hash string sStored states (m= KiB of memory, t= passes) is
// within those limits. Reads the text only; no hashing.
bool WithinLimits(const QString& sStored);

// Whether sTyped is the password stored in vStored. A Null stored value is the empty
// password; a hash is checked with libsodium, and refused without hashing when it is not
// WithinLimits; any other text must match exactly, letter case included.
bool Verify(const QVariant& vStored, const QString& sTyped);

}
