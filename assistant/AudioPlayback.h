#pragma once

#include <QBuffer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAudioSink;

// Plays mono 16-bit PCM on the default output device and reports how far it has come. Without
// a usable device the same timing runs on a clock, silently, so everything that waits for the
// sound still goes on.
class AudioPlayback : public QObject
{
    Q_OBJECT

public:
    explicit AudioPlayback(QObject* pParent = nullptr);
    ~AudioPlayback() override;

    void Play(const QByteArray& oPcm, int iSampleRate);
    void Stop();
    bool Playing() const { return m_Playing; }
    bool Silent() const { return m_Sink == nullptr; }
    qint64 PositionMs() const;
    qint64 DurationMs() const { return m_DurationMs; }
    // How much of the latest sound the output device had played when it ended: 0 when it ran
    // silently, or while it still plays.
    qint64 DeviceMs() const { return m_DeviceMs; }
    // Loudness (0-1) of the sound at the current position, for lip movement.
    double Level() const;

    // How many times faster than real time the silent clock runs (tests speed it up).
    static void SetSilentPace(double dPace);
    static double SilentPace();

Q_SIGNALS:
    void Progress(qint64 lPositionMs);
    void Finished();

private Q_SLOTS:
    void Tick();

private:
    bool StartDevice(int iSampleRate);

    // The sound as the device reads it, never at its end: at the end Qt's PulseAudio sink
    // drains the stream with a callback on itself, which can come after the sink is deleted.
    // The end is told by the position played instead.
    class PcmSource : public QBuffer
    {
    public:
        bool atEnd() const override { return false; }
    };

    QAudioSink* m_Sink = nullptr;
    PcmSource m_Buffer;
    QByteArray m_Pcm;
    int m_SampleRate = 22050;
    qint64 m_DurationMs = 0;
    qint64 m_DeviceMs = 0;
    QElapsedTimer m_Clock;
    QTimer m_Ticker;
    bool m_Playing = false;
};
