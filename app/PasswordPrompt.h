#pragma once

#include <QString>

// Reads a new password for planwright-admin: asked twice on the terminal with echo off, or
// taken as the first line of standard input. It never comes from the command line, where
// every user of the machine could see it in the process list.
class PasswordPrompt
{
public:
    enum class Source { Terminal, StandardInput };

    // Longest password accepted, in UTF-8 bytes.
    static constexpr int MaxBytes = 1024;

    // On success sPassword holds the password (never empty); otherwise sMsg says why,
    // without repeating anything that was typed.
    static bool Read(Source eSource, QString& sPassword, QString& sMsg);

    // Overwrites the characters of a password held in a string that nothing else shares.
    static void Wipe(QString& sPassword);
};
