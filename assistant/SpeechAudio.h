#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One synthesised utterance: mono 16-bit PCM and where in it each bookmark falls.
struct SpeechAudio
{
    QByteArray Pcm;
    int SampleRate = 22050;
    // Bookmark number and its position in milliseconds, in speaking order.
    QList<QPair<long, qint64>> Marks;

    qint64 DurationMs() const { return SampleRate > 0 ? qint64(Pcm.size() / 2) * 1000 / SampleRate : 0; }
};
