#include "app/PasswordPrompt.h"

#include <QStringDecoder>
#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of secret bytes in a fixed buffer, so that no reallocation leaves copies behind;
// wiped when it goes.
class SecretLine
{
public:
    enum class Result { Line, NoInput, TooLong, Failed };

    SecretLine() = default;
    SecretLine(const SecretLine&) = delete;
    SecretLine& operator=(const SecretLine&) = delete;
    ~SecretLine() { sodium_memzero(m_ac, sizeof m_ac); }

    // Reads up to the end of the line byte by byte: a buffered reader would keep its own
    // copy, and would swallow input meant for whoever reads standard input next.
    Result ReadFrom(int iFd)
    {
        m_Size = 0;
        bool bAnyByte = false;
        for (;;) {
            char c = 0;
            const ssize_t iRead = ::read(iFd, &c, 1);
            if (iRead < 0 && errno == EINTR)
                continue;
            if (iRead < 0) {
                m_Error = errno;
                return Result::Failed;
            }
            if (iRead == 0)
                break;
            bAnyByte = true;
            if (c == '\n')
                break;
            if (m_Size == sizeof m_ac)
                return Result::TooLong;
            m_ac[m_Size++] = c;
        }
        if (!bAnyByte)
            return Result::NoInput;
        // A line typed on Windows or copied from a file written there ends in CR LF.
        if (m_Size > 0 && m_ac[m_Size - 1] == '\r')
            --m_Size;
        return Result::Line;
    }

    bool IsEmpty() const { return m_Size == 0; }
    int Error() const { return m_Error; }

    bool SameAs(const SecretLine& oOther) const
    {
        return m_Size == oOther.m_Size && sodium_memcmp(m_ac, oOther.m_ac, m_Size) == 0;
    }

    // False when the bytes are not UTF-8: a stray byte would become U+FFFD and the password
    // typed at the login window would never match.
    bool ToString(QString& sText) const
    {
        QStringDecoder oDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        sText = oDecoder.decode(QByteArrayView(m_ac, qsizetype(m_Size)));
        if (!oDecoder.hasError())
            return true;
        PasswordPrompt::Wipe(sText);
        return false;
    }

private:
    char m_ac[PasswordPrompt::MaxBytes] = {};
    size_t m_Size = 0;
    int m_Error = 0;
};

// Turns the terminal's echo off while it lives. A signal that ends the program meanwhile
// restores the terminal first, so the shell is not left without echo.
class EchoOff
{
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &s_Saved) != 0)
            return;
        struct sigaction oAction = {};
        oAction.sa_handler = &EchoOff::RestoreAndDie;
        sigemptyset(&oAction.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &oAction, &m_OldActions[i]);
        termios oQuiet = s_Saved;
        oQuiet.c_lflag &= ~tcflag_t(ECHO);
        m_Active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &oQuiet) == 0;
    }
    ~EchoOff()
    {
        if (!m_Active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_Saved);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_OldActions[i], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

    static void RestoreAndDie(int iSignal)
    {
        // Only async-signal-safe calls here; the signal is blocked until the handler
        // returns, and then ends the program the default way.
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_Saved);
        ::signal(iSignal, SIG_DFL);
        ::raise(iSignal);
    }

    static inline termios s_Saved = {};
    struct sigaction m_OldActions[std::size(kSignals)] = {};
    bool m_Active = false;
};

void Say(const char* szText)
{
    // Prompts go to standard error, so standard output stays free for the command's result.
    const size_t iLength = std::strlen(szText);
    [[maybe_unused]] const ssize_t iWritten = ::write(STDERR_FILENO, szText, iLength);
}

SecretLine::Result AskOnTerminal(const char* szPrompt, SecretLine& oLine)
{
    Say(szPrompt);
    SecretLine::Result eResult;
    {
        const EchoOff oEchoOff;
        eResult = oLine.ReadFrom(STDIN_FILENO);
    }
    Say("\n"); // the Enter key was not echoed either
    return eResult;
}

bool Explain(SecretLine::Result eResult, const SecretLine& oLine, PasswordPrompt::Source eSource, QString& sMsg)
{
    switch (eResult) {
    case SecretLine::Result::Line:
        return true;
    case SecretLine::Result::NoInput:
        sMsg = eSource == PasswordPrompt::Source::StandardInput ? QCoreApplication::translate("PasswordPrompt", "no password on standard input")
                                                                : QCoreApplication::translate("PasswordPrompt", "no password given");
        break;
    case SecretLine::Result::TooLong:
        sMsg = QCoreApplication::translate("PasswordPrompt", "the password is longer than %1 bytes").arg(PasswordPrompt::MaxBytes);
        break;
    case SecretLine::Result::Failed:
        sMsg = QCoreApplication::translate("PasswordPrompt", "cannot read the password: %1").arg(QString::fromLocal8Bit(std::strerror(oLine.Error())));
        break;
    }
    return false;
}

}

bool PasswordPrompt::Read(Source eSource, QString& sPassword, QString& sMsg)
{
    sPassword.clear();
    SecretLine oFirst;
    if (eSource == Source::StandardInput) {
        if (!Explain(oFirst.ReadFrom(STDIN_FILENO), oFirst, eSource, sMsg))
            return false;
    } else {
        if (!::isatty(STDIN_FILENO)) {
            sMsg = QCoreApplication::translate("PasswordPrompt", "standard input is not a terminal; give the password on standard input "
                                  "with --password-stdin");
            return false;
        }
        if (!Explain(AskOnTerminal("Password: ", oFirst), oFirst, eSource, sMsg))
            return false;
        if (!oFirst.IsEmpty()) {
            SecretLine oAgain;
            if (!Explain(AskOnTerminal("Again: ", oAgain), oAgain, eSource, sMsg))
                return false;
            if (!oFirst.SameAs(oAgain)) {
                sMsg = QCoreApplication::translate("PasswordPrompt", "the two passwords differ");
                return false;
            }
        }
    }
    if (oFirst.IsEmpty()) {
        sMsg = QCoreApplication::translate("PasswordPrompt", "an empty password is not allowed");
        return false;
    }
    if (!oFirst.ToString(sPassword)) {
        sMsg = QCoreApplication::translate("PasswordPrompt", "the password is not valid UTF-8 text");
        return false;
    }
    return true;
}

void PasswordPrompt::Wipe(QString& sPassword)
{
    // fill() writes in place when the string is not shared; a shared one cannot be reached.
    sPassword.fill(QChar(u'\0'));
    sPassword.clear();
}
