/*
 * Turns text into PCM with bookmark times. Synthesise starts the engine if needed, sets voice,
 * rate and pitch, converts the bookmark tags to SSML marks and runs the engine. While it runs, the
 * engine calls Collect, which appends sound and marks to the SpeechAudio that g_Target points to.
 * That pointer and the engine are shared by the process without a lock, so calls must not overlap.
 */
#include "assistant/SpeechSynthesiser.h"

#include "app/common/AppError.h"

#include <QRegularExpression>
#include <espeak-ng/speak_lib.h>

namespace {

const QString kSource = QStringLiteral("SpeechSynthesiser");

// The engine's state: started once, -1 when it could not start.
int g_SampleRate = 0;
SpeechAudio* g_Target = nullptr;

// Returning 0 tells the engine to carry on. Without a target the block is dropped.
int Collect(short* pWave, int cSamples, espeak_EVENT* pEvents)
{
    if (!g_Target)
        return 0;
    if (pWave && cSamples > 0)
        g_Target->Pcm.append(reinterpret_cast<const char*>(pWave), cSamples * int(sizeof(short)));
    for (espeak_EVENT* pEvent = pEvents; pEvent && pEvent->type != espeakEVENT_LIST_TERMINATED; ++pEvent)
        if (pEvent->type == espeakEVENT_MARK && pEvent->id.name) {
            bool bOk = false;
            // Only marks with a numeric name are kept; audio_position is already in milliseconds.
            const long lMark = QString::fromUtf8(pEvent->id.name).toLong(&bOk);
            if (bOk)
                g_Target->Marks.append({lMark, qint64(pEvent->audio_position)});
        }
    return 0;
}

// A rate of 0 means not tried yet, so one failed start holds for the rest of the process.
bool Start()
{
    if (g_SampleRate == 0) {
        // In synchronous mode espeak_Synth returns after the last callback, which lets Synthesise
        // hand it a local variable.
        g_SampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (g_SampleRate <= 0)
            g_SampleRate = -1;
        else
            espeak_SetSynthCallback(Collect);
    }
    return g_SampleRate > 0;
}

const QRegularExpression& TagPattern()
{
    static const QRegularExpression oPattern(QStringLiteral("\\\\Mrk=(-?\\d+)\\\\"), QRegularExpression::CaseInsensitiveOption);
    return oPattern;
}

}

bool SpeechSynthesiser::Available()
{
    return Start();
}

// Text between tags is escaped so that it cannot be read as markup: "A & B \Mrk=2\" becomes "A
// &amp; B <mark name="2"/>".
QString SpeechSynthesiser::ToSsml(const QString& sText)
{
    QString sSsml;
    qsizetype iFrom = 0;
    for (auto it = TagPattern().globalMatch(sText); it.hasNext();) {
        const QRegularExpressionMatch oMatch = it.next();
        sSsml += sText.mid(iFrom, oMatch.capturedStart() - iFrom).toHtmlEscaped();
        sSsml += QStringLiteral("<mark name=\"%1\"/>").arg(oMatch.captured(1));
        iFrom = oMatch.capturedEnd();
    }
    sSsml += sText.mid(iFrom).toHtmlEscaped();
    return sSsml;
}

QString SpeechSynthesiser::WithoutTags(const QString& sText)
{
    return QString(sText).remove(TagPattern()).simplified();
}

SpeechAudio SpeechSynthesiser::Synthesise(const QString& sText, const Voice& oVoice)
{
    if (!Start())
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("The speech engine could not be started"));
    if (espeak_SetVoiceByName(oVoice.Name.toUtf8().constData()) != EE_OK)
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("Unknown voice: ") + oVoice.Name);
    espeak_SetParameter(espeakRATE, qBound(espeakRATE_MINIMUM, oVoice.Rate, espeakRATE_MAXIMUM), 0);
    espeak_SetParameter(espeakPITCH, qBound(0, oVoice.Pitch, 100), 0);

    SpeechAudio oAudio;
    oAudio.SampleRate = g_SampleRate;
    const QByteArray sSsml = ToSsml(sText).toUtf8();
    g_Target = &oAudio;
    // The size counts the terminating zero that QByteArray keeps after its data.
    const espeak_ERROR eResult = espeak_Synth(sSsml.constData(), size_t(sSsml.size()) + 1, 0, POS_CHARACTER, 0,
                                              espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
    // Reset before the throw below, or the pointer would outlive oAudio.
    g_Target = nullptr;
    if (eResult != EE_OK)
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("The speech engine failed to speak"));
    // A mark past the last sound (text ending in a bookmark) falls at the end.
    for (auto& oMark : oAudio.Marks)
        oMark.second = qMin(oMark.second, oAudio.DurationMs());
    return oAudio;
}
