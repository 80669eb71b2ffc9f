#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <initializer_list>

class AudioPlayback;

// Where an assistant test's sound goes. A sound run (PLANWRIGHT_TEST_SOUND=server) plays to
// the private server of scripts/pulse-test-server in PLANWRIGHT_PULSE_DIR; every other run
// has no sound server at all, whatever the machine has.
namespace TestSound {

bool SoundRun();
// Before the application is made: points PulseAudio at that server, or at none.
void Route();
// 0 when the run has the server it needs; otherwise says why and returns 77 (skipped), or 1
// when PLANWRIGHT_REQUIRE_SOUND demands the server.
int Check();
// Empty when the sound that just ended went where the run sends it: to the end through the
// server's output device in a sound run, silently without any device otherwise.
QString Mismatch(const AudioPlayback& oAudio);

}

// main() of an assistant test: the sound routed, then each check in turn (0 to go on).
#define PLANWRIGHT_SOUND_TEST_MAIN(TestObject, ...)                                             \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        TestSound::Route();                                                                    \
        QApplication app(argc, argv);                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
        for (int (*fnCheck)() : {&TestSound::Check __VA_OPT__(, ) __VA_ARGS__})                \
            if (const int iResult = fnCheck())                                                 \
                return iResult;                                                                \
        TestObject tc;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }
