/*
 * Decides through environment variables where a test's sound goes, and later checks that it went
 * there. Route has to run before the application exists, so that the sound client finds the
 * variables already set; Check needs the application, since it asks for devices and prints the
 * program's name.
 */
#include "tests/support/TestSound.h"

#include "assistant/AudioPlayback.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString PulseDir()
{
    return qEnvironmentVariable("PLANWRIGHT_PULSE_DIR");
}

}

bool TestSound::SoundRun()
{
    return qEnvironmentVariable("PLANWRIGHT_TEST_SOUND") == QLatin1String("server");
}

void TestSound::Route()
{
    if (SoundRun()) {
        if (PulseDir().isEmpty())
            return; // Check says so
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1/native").arg(PulseDir()).toLocal8Bit());
        // The server's cookie: the client would otherwise make one in the home folder.
        qputenv("PULSE_COOKIE", QStringLiteral("%1/cookie").arg(PulseDir()).toLocal8Bit());
        return;
    }
    // Nothing listens in a folder of our own, and an explicit server is never started.
    static const QTemporaryDir oNowhere;
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + oNowhere.filePath(QStringLiteral("no-server"))).toLocal8Bit());
}

int TestSound::Check()
{
    if (!SoundRun())
        return 0;
    QString sWhy;
    if (PulseDir().isEmpty())
        sWhy = QStringLiteral("no sound test server was started (PLANWRIGHT_PULSE_DIR is not set)");
    else if (QMediaDevices::defaultAudioOutput().isNull())
        sWhy = QStringLiteral("the sound test server in %1 offers no output device").arg(PulseDir());
    if (sWhy.isEmpty())
        return 0;
    const bool bRequired = !qEnvironmentVariable("PLANWRIGHT_REQUIRE_SOUND").isEmpty();
    std::fprintf(stderr, "%s: %s; %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(sWhy),
                 bRequired ? "it is required here" : "skipped the sound run");
    return bRequired ? 1 : 77;
}

QString TestSound::Mismatch(const AudioPlayback& oAudio)
{
    const QString sPlayed = QStringLiteral("%1 of %2 ms played on a device").arg(oAudio.DeviceMs()).arg(oAudio.DurationMs());
    if (!SoundRun())
        return oAudio.DeviceMs() == 0 && QMediaDevices::audioOutputs().isEmpty()
                   ? QString()
                   : sPlayed + QStringLiteral(" in a run without a sound server");
    // The first test keeps an empty sound, 0 of 0 ms, from passing; 900 of 1200 ms is reported as
    // well.
    return oAudio.DeviceMs() > 0 && oAudio.DeviceMs() == oAudio.DurationMs() ? QString() : sPlayed;
}
