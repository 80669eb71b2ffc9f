/*
 * Plays mono 16-bit samples and reports the position as they sound, or keeps the same timing by
 * the clock when no device can be used. Play starts the device and a ticker; Tick emits Progress
 * and, at the end, stops playback and emits Finished. Calling Stop directly emits no Finished. A
 * null m_Sink during playback means it runs silently, and PositionMs then follows the clock.
 */
#include "assistant/AudioPlayback.h"

#include "assistant/AudioDeviceRelease.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QPointer>
#include <QtDebug>
#include <cmath>

namespace {

double g_SilentPace = 1.0;
bool g_SilenceLogged = false;

void LogSilence(const char* szWhy)
{
    if (g_SilenceLogged)
        return;
    g_SilenceLogged = true;
    qInfo("Speech runs silently: %s", szWhy);
}

}

AudioPlayback::AudioPlayback(QObject* pParent) : QObject(pParent)
{
    m_Ticker.setInterval(15);
    connect(&m_Ticker, &QTimer::timeout, this, &AudioPlayback::Tick);
}

AudioPlayback::~AudioPlayback()
{
    Stop();
}

void AudioPlayback::SetSilentPace(double dPace)
{
    g_SilentPace = dPace > 0 ? dPace : 1.0;
}

double AudioPlayback::SilentPace()
{
    return g_SilentPace;
}

bool AudioPlayback::StartDevice(int iSampleRate)
{
    const QAudioDevice oDevice = QMediaDevices::defaultAudioOutput();
    if (oDevice.isNull()) {
        LogSilence("no audio output device");
        return false;
    }
    QAudioFormat oFormat;
    oFormat.setSampleRate(iSampleRate);
    oFormat.setChannelCount(1);
    oFormat.setSampleFormat(QAudioFormat::Int16);
    if (!oDevice.isFormatSupported(oFormat)) {
        LogSilence("the audio device does not take mono 16-bit sound");
        return false;
    }
    m_Sink = new QAudioSink(oDevice, oFormat); // no parent: see ReleaseAudioDevice
    m_Buffer.setData(m_Pcm);
    m_Buffer.open(QIODevice::ReadOnly);
    m_Sink->start(&m_Buffer);
    if (m_Sink->error() != QAudio::NoError) {
        LogSilence("the audio device could not be opened");
        ReleaseAudioDevice(m_Sink);
        m_Buffer.close();
        return false;
    }
    return true;
}

void AudioPlayback::Play(const QByteArray& oPcm, int iSampleRate)
{
    Stop();
    m_Pcm = oPcm;
    m_SampleRate = iSampleRate > 0 ? iSampleRate : 22050;
    // Two bytes make a sample: 44100 bytes at 22050 Hz are 22050 samples, or 1000 ms. Empty sound
    // lasts 0 ms and finishes at the first tick, not inside Play.
    m_DurationMs = qint64(m_Pcm.size() / 2) * 1000 / m_SampleRate;
    m_DeviceMs = 0;
    m_Playing = true;
    if (!m_Pcm.isEmpty())
        StartDevice(m_SampleRate);
    m_Clock.start();
    m_Ticker.start();
}

void AudioPlayback::Stop()
{
    m_Ticker.stop();
    // Read before m_Playing is cleared, because PositionMs returns 0 once playback has stopped.
    if (m_Sink && m_Playing)
        m_DeviceMs = PositionMs();
    m_Playing = false;
    ReleaseAudioDevice(m_Sink);
    m_Buffer.close();
}

qint64 AudioPlayback::PositionMs() const
{
    if (!m_Playing)
        return 0;
    if (m_Sink)
        return qMin(m_Sink->processedUSecs() / 1000, m_DurationMs);
    // At a pace of 10, 50 ms by the clock count as 500 ms of speech.
    return qMin(qint64(double(m_Clock.elapsed()) * g_SilentPace), m_DurationMs);
}

double AudioPlayback::Level() const
{
    if (!m_Playing || m_Pcm.isEmpty())
        return 0.0;
    // A 40 ms window around the current position.
    const qint64 iCentre = PositionMs() * m_SampleRate / 1000;
    // At 22050 Hz and 1000 ms the centre is sample 22050 and the half width 441, so samples 21609
    // to 22490 are measured.
    const qint64 iHalf = m_SampleRate / 50;
    const auto* pSamples = reinterpret_cast<const qint16*>(m_Pcm.constData());
    const qint64 cSamples = m_Pcm.size() / 2;
    double dSum = 0;
    qint64 n = 0;
    for (qint64 i = qMax<qint64>(0, iCentre - iHalf); i < qMin(cSamples, iCentre + iHalf); ++i, ++n)
        dSum += double(pSamples[i]) * pSamples[i];
    // The root mean square over 6000, capped at 1: 3000 gives 0.5. A window without samples gives
    // 0 instead of dividing by zero.
    return n ? qMin(1.0, std::sqrt(dSum / double(n)) / 6000.0) : 0.0;
}

void AudioPlayback::Tick()
{
    const qint64 lPosition = PositionMs();
    const QPointer<AudioPlayback> pAlive(this);
    Q_EMIT Progress(lPosition);
    if (!pAlive || !m_Playing)
        return; // stopped, or its owner unloaded, from a Progress handler
    // Played to the end, not merely handed over: an idle device still has its buffer to play.
    const bool bDrained = lPosition >= m_DurationMs || (m_Sink && m_Sink->state() == QAudio::StoppedState);
    // A device that stalls must not hold the speech, and whoever waits for it, for ever.
    constexpr qint64 kStallGraceMs = 2000;
    // A 1000 ms sound is given up once the clock passes 3000 ms.
    const bool bStalled = !bDrained && m_Sink && m_Clock.elapsed() > m_DurationMs + kStallGraceMs;
    if (bStalled)
        LogSilence("the audio device stalled");
    if (bDrained || bStalled) {
        // Stopped first, so a Finished handler may call Play again; nothing here touches the
        // object after the signal.
        Stop();
        Q_EMIT Finished();
    }
}
