/*
 * Synthesises the words, pads them with silence and puts a 44-byte WAV header in front, all in
 * memory.
 */
#include "tests/support/SpokenWav.h"

#include "assistant/SpeechAudio.h"
#include "assistant/SpeechSynthesiser.h"

#include <QtEndian>

QByteArray SpokenWav(const QString& sText, int iRate)
{
    SpeechSynthesiser::Voice oVoice;
    oVoice.Name = QStringLiteral("en-us");
    oVoice.Rate = iRate;
    const SpeechAudio oAudio = SpeechSynthesiser::Synthesise(sText, oVoice);
    // At 22050 Hz, 22050 bytes are 11025 samples, which is half a second.
    const QByteArray oSilence(oAudio.SampleRate, '\0'); // half a second of 16-bit samples
    const QByteArray oPcm = oSilence + oAudio.Pcm + oSilence;
    QByteArray oWav("RIFF");
    auto Put32 = [&oWav](quint32 v) { char a[4]; qToLittleEndian(v, a); oWav.append(a, 4); };
    auto Put16 = [&oWav](quint16 v) { char a[2]; qToLittleEndian(v, a); oWav.append(a, 2); };
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // chunk's head, then the samples.
    Put32(quint32(36 + oPcm.size()));
    oWav.append("WAVEfmt ");
    Put32(16);
    Put16(1); // PCM
    Put16(1); // mono
    Put32(quint32(oAudio.SampleRate));
    Put32(quint32(oAudio.SampleRate * 2));
    Put16(2);
    Put16(16);
    oWav.append("data");
    Put32(quint32(oPcm.size()));
    return oWav + oPcm;
}
