#include "assistant/TextToSpeechControl.h"

#include <QTimer>

TextToSpeechControl::TextToSpeechControl(QWidget* pParent) : QLabel(pParent)
{
    // A brighter, quicker voice than the character's, so the two are told apart.
    m_Voice.Name = QStringLiteral("en");
    m_Voice.Rate = 165;
    m_Voice.Pitch = 62;
    connect(&m_Audio, &AudioPlayback::Finished, this, [this] { Q_EMIT AudioStop(0, 0); });
}

void TextToSpeechControl::Speak(const QString& sText)
{
    const SpeechAudio oAudio = SpeechSynthesiser::Synthesise(sText, m_Voice);
    Stop();
    m_Audio.Play(oAudio.Pcm, oAudio.SampleRate);
    // Told from the event loop, as a sound device would.
    QTimer::singleShot(0, this, [this] {
        if (m_Audio.Playing())
            Q_EMIT AudioStart(0, 0);
    });
}

void TextToSpeechControl::Stop()
{
    if (!m_Audio.Playing())
        return;
    m_Audio.Stop();
    Q_EMIT AudioStop(0, 0);
}
