#pragma once

#include "assistant/AudioPlayback.h"
#include "assistant/SpeechSynthesiser.h"

#include <QLabel>

// A talking mouth: says a text in its own voice and tells when its sound starts and stops.
// The picture shows only while it makes sound.
class TextToSpeechControl : public QLabel
{
    Q_OBJECT

public:
    explicit TextToSpeechControl(QWidget* pParent = nullptr);

    // Throws AppError when the text cannot be spoken.
    void Speak(const QString& sText);
    // Cuts the speech off: the sound stops and AudioStop is told.
    void Stop();
    bool Speaking() const { return m_Audio.Playing(); }
    const AudioPlayback& Audio() const { return m_Audio; }

    SpeechSynthesiser::Voice Voice() const { return m_Voice; }
    void SetVoice(const SpeechSynthesiser::Voice& oVoice) { m_Voice = oVoice; }

Q_SIGNALS:
    void AudioStart(long lHi, long lLo);
    void AudioStop(long lHi, long lLo);

private:
    SpeechSynthesiser::Voice m_Voice;
    AudioPlayback m_Audio;
};
