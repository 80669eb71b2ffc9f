#pragma once

#include "assistant/AgentUserInput.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioSource;
class QIODevice;

// Hears one of a few phrases (pocketsphinx, restricted by a grammar of those phrases) during
// a listening period on the microphone, or in a sound file given instead of the microphone.
// Without a microphone or speech model the period still runs its time and hears nothing.
class SpeechRecogniser : public QObject
{
    Q_OBJECT

public:
    struct Phrase
    {
        QString Name;
        QString Words;
    };

    // Why a listening period ended.
    enum Cause : long { Stopped = 1, TimedOut = 2, SpeechEnded = 5 };

    static constexpr int SampleRate = 16000;

    explicit SpeechRecogniser(QObject* pParent = nullptr);
    ~SpeechRecogniser() override;

    // Opens a listening period; False when one is already open.
    bool Start(const QList<Phrase>& vPhrases, int iPeriodMs);
    void Stop();
    bool Listening() const { return m_Listening; }

    // A WAV file listened to instead of the microphone (replays a recording); empty for the
    // microphone again.
    void SetInputFile(const QString& sWavPath) { m_InputFile = sWavPath; }
    QString InputFile() const { return m_InputFile; }

    // The phrases of a list that the recogniser can hear: those whose every word it knows.
    static QList<Phrase> Hearable(const QList<Phrase>& vPhrases);
    // Words of a phrase as the recogniser writes them: lower case, letters and digits.
    static QString Normalised(const QString& sWords);
    // Mono 16-bit samples from a WAV file, at the recogniser's rate. Empty when unreadable.
    static QByteArray ReadWav(const QString& sPath);
    static QByteArray Resample(const QByteArray& oPcm, int iFromRate, int iChannels);

Q_SIGNALS:
    void Heard(const AgentUserInput& oInput);
    void Finished(long lCause);

private Q_SLOTS:
    void PeriodOver();
    void MicrophoneData();
    void ListenToFile();

private:
    bool BeginUtterance();
    void Feed(const QByteArray& oPcm);
    // Ends the utterance and reports what was heard; true when a phrase was heard.
    bool EndUtterance();
    void Finish(long lCause);

    QList<Phrase> m_Phrases;
    QString m_InputFile;
    QTimer m_Period;
    QAudioSource* m_Source = nullptr;
    QIODevice* m_SourceDevice = nullptr;
    int m_SourceRate = SampleRate;
    int m_SourceChannels = 1;
    bool m_SourceFloat = false;
    bool m_Listening = false;
    bool m_InUtterance = false;
    bool m_HeardSpeech = false;
};
