/*
 * Runs one listening period at a time against a decoder shared by the whole process. Start keeps
 * the phrases the dictionary covers, starts the period timer, turns the phrases into a grammar and
 * opens an utterance. Sound from the microphone or a WAV file is brought to 16 kHz mono and fed to
 * the decoder. A pause after speech, the timer, the end of the file or Stop closes the period
 * through Finish. When a phrase is recognised, Heard is emitted before Finished.
 */
#include "assistant/SpeechRecogniser.h"

#include "assistant/AudioDeviceRelease.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QtDebug>
#include <QtEndian>
#include <cmath>
#include <pocketsphinx.h>
#include <sphinxbase/jsgf.h>

namespace {

const char* const kSearch = "commands";

// The decoder is one per process: loading the dictionary takes a while.
ps_decoder_t* g_Decoder = nullptr;
bool g_DecoderTried = false;
bool g_MicrophoneLogged = false;

// Loads the model on the first call and returns the same pointer afterwards. A failure is
// remembered too, so later calls return null at once without trying or logging again.
ps_decoder_t* Decoder()
{
    if (g_DecoderTried)
        return g_Decoder;
    g_DecoderTried = true;
    const QByteArray sModel = QByteArrayLiteral(POCKETSPHINX_MODELDIR "/en-us/en-us");
    const QByteArray sDict = QByteArrayLiteral(POCKETSPHINX_MODELDIR "/en-us/cmudict-en-us.dict");
    if (!QFile::exists(QString::fromLocal8Bit(sDict))) {
        qInfo("Voice commands are off: no speech model at %s", POCKETSPHINX_MODELDIR);
        return nullptr;
    }
    cmd_ln_t* pConfig = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", sModel.constData(), "-dict", sDict.constData(),
                                    "-logfn", "/dev/null", nullptr);
    if (pConfig)
        g_Decoder = ps_init(pConfig);
    // ps_init holds its own reference to the configuration, so this one is given up whether or not
    // the decoder was made.
    cmd_ln_free_r(pConfig);
    if (!g_Decoder)
        qInfo("Voice commands are off: the speech model could not be loaded");
    return g_Decoder;
}

// What ps_set_jsgf_string does, and then frees the parsed grammar: the pocketsphinx that
// Debian ships keeps it, and every listening period parses one.
bool SetGrammar(ps_decoder_t* pDecoder, const QByteArray& sGrammar)
{
    jsgf_t* pGrammar = jsgf_parse_string(sGrammar.constData(), nullptr);
    if (!pGrammar)
        return false;
    bool bSet = false;
    if (jsgf_rule_t* pRule = jsgf_get_public_rule(pGrammar)) {
        // The grammar's weights must be on the decoder's own scale, hence its language weight and
        // its log table rather than fresh ones.
        const float32 fWeight = cmd_ln_float32_r(ps_get_config(pDecoder), "-lw");
        if (fsg_model_t* pFsg = jsgf_build_fsg(pGrammar, pRule, ps_get_logmath(pDecoder), fWeight)) {
            bSet = ps_set_fsg(pDecoder, kSearch, pFsg) == 0;
            fsg_model_free(pFsg); // the search keeps its own reference
        }
    }
    jsgf_grammar_free(pGrammar);
    return bSet;
}

bool Known(ps_decoder_t* pDecoder, const QString& sWord)
{
    // The lookup allocates the phone string it returns, so it has to be freed although only its
    // presence matters.
    char* szPhones = ps_lookup_word(pDecoder, sWord.toUtf8().constData());
    const bool bKnown = szPhones != nullptr;
    ckd_free(szPhones);
    return bKnown;
}

}

SpeechRecogniser::SpeechRecogniser(QObject* pParent) : QObject(pParent)
{
    m_Period.setSingleShot(true);
    connect(&m_Period, &QTimer::timeout, this, &SpeechRecogniser::PeriodOver);
}

// Closes an open period without going through Finish, so no Finished signal is sent from an object
// being destroyed.
SpeechRecogniser::~SpeechRecogniser()
{
    if (m_Listening) {
        m_Period.stop();
        ReleaseAudioDevice(m_Source);
        if (m_InUtterance && g_Decoder)
            ps_end_utt(g_Decoder);
    }
}

// Each run of other characters becomes one space: "Good-bye, Bob!" gives "good bye bob", while
// "don't" keeps its apostrophe. Phrases and decoder results both pass through here, which is what
// lets EndUtterance compare them for equality.
QString SpeechRecogniser::Normalised(const QString& sWords)
{
    static const QRegularExpression oOther(QStringLiteral("[^a-z0-9']+"));
    return sWords.toLower().replace(oOther, QStringLiteral(" ")).simplified();
}

// The phrases returned carry normalised words, which the grammar and the comparison in
// EndUtterance rely on. Without a decoder the list is empty.
QList<SpeechRecogniser::Phrase> SpeechRecogniser::Hearable(const QList<Phrase>& vPhrases)
{
    QList<Phrase> vHearable;
    ps_decoder_t* pDecoder = Decoder();
    if (!pDecoder)
        return vHearable;
    for (const Phrase& oPhrase : vPhrases) {
        const QString sWords = Normalised(oPhrase.Words);
        // Splitting an empty string would still give one empty word to look up.
        if (sWords.isEmpty())
            continue;
        bool bAll = true;
        for (const QString& sWord : sWords.split(QLatin1Char(' ')))
            bAll = bAll && Known(pDecoder, sWord);
        if (bAll)
            vHearable.append({oPhrase.Name, sWords});
    }
    return vHearable;
}

// Returns true even when nothing can be heard: the timer then still ends the period with TimedOut,
// so a caller can count on Finished.
bool SpeechRecogniser::Start(const QList<Phrase>& vPhrases, int iPeriodMs)
{
    if (m_Listening)
        return false;
    m_Listening = true;
    m_HeardSpeech = false;
    m_Phrases = Hearable(vPhrases);
    // Started after Hearable, so that loading the model on first use does not eat into the
    // listening time.
    m_Period.start(iPeriodMs);
    if (!BeginUtterance())
        return true; // the period runs and hears nothing
    if (!m_InputFile.isEmpty()) {
        // Deferred to the event loop, so Finished cannot arrive before Start has returned.
        QTimer::singleShot(0, this, &SpeechRecogniser::ListenToFile);
        return true;
    }
    const QAudioDevice oDevice = QMediaDevices::defaultAudioInput();
    if (oDevice.isNull()) {
        if (!g_MicrophoneLogged)
            qInfo("Voice commands are off: no microphone");
        g_MicrophoneLogged = true;
        return true;
    }
    QAudioFormat oFormat;
    oFormat.setSampleRate(SampleRate);
    oFormat.setChannelCount(1);
    oFormat.setSampleFormat(QAudioFormat::Int16);
    // The device's preferred format may differ in rate, channels and sample type; the fields below
    // tell MicrophoneData how to convert it.
    if (!oDevice.isFormatSupported(oFormat))
        oFormat = oDevice.preferredFormat();
    m_SourceRate = oFormat.sampleRate();
    m_SourceChannels = qMax(1, oFormat.channelCount());
    m_SourceFloat = oFormat.sampleFormat() == QAudioFormat::Float;
    // Only 16-bit and float samples can be converted; with any other type the period runs out
    // unheard.
    if (oFormat.sampleFormat() != QAudioFormat::Int16 && !m_SourceFloat)
        return true;
    m_Source = new QAudioSource(oDevice, oFormat); // no parent: see ReleaseAudioDevice
    // The source owns the device returned here, so m_SourceDevice must not be used once the source
    // is released.
    m_SourceDevice = m_Source->start();
    if (!m_SourceDevice) {
        ReleaseAudioDevice(m_Source);
        return true;
    }
    connect(m_SourceDevice, &QIODevice::readyRead, this, &SpeechRecogniser::MicrophoneData);
    return true;
}

void SpeechRecogniser::Stop()
{
    if (m_Listening)
        Finish(Stopped);
}

// Builds the grammar from m_Phrases, so "yes" and "no" give "public <command> = yes | no;".
// Returns false when there is no decoder, no phrase left or the decoder refuses a step.
bool SpeechRecogniser::BeginUtterance()
{
    ps_decoder_t* pDecoder = Decoder();
    if (!pDecoder || m_Phrases.isEmpty())
        return false;
    QStringList vAlternatives;
    // Two phrases with the same words make one alternative; EndUtterance then reports the first of
    // them.
    for (const Phrase& oPhrase : m_Phrases)
        if (!vAlternatives.contains(oPhrase.Words))
            vAlternatives << oPhrase.Words;
    const QByteArray sGrammar = QStringLiteral("#JSGF V1.0;\ngrammar commands;\npublic <command> = %1;\n")
                                    .arg(vAlternatives.join(QStringLiteral(" | ")))
                                    .toUtf8();
    if (!SetGrammar(pDecoder, sGrammar) || ps_set_search(pDecoder, kSearch) != 0)
        return false;
    m_InUtterance = ps_start_utt(pDecoder) == 0;
    return m_InUtterance;
}

// Expects 16-bit mono at SampleRate. Outside an utterance the sound is dropped, so late microphone
// data does no harm to the decoder's state.
void SpeechRecogniser::Feed(const QByteArray& oPcm)
{
    if (!m_InUtterance || oPcm.isEmpty())
        return;
    ps_process_raw(g_Decoder, reinterpret_cast<const int16*>(oPcm.constData()), size_t(oPcm.size() / 2), FALSE, FALSE);
    const bool bInSpeech = ps_get_in_speech(g_Decoder);
    // The pause test needs m_Source, so it applies to the microphone alone; a file is fed whole
    // and closed by ListenToFile.
    if (bInSpeech)
        m_HeardSpeech = true;
    else if (m_HeardSpeech && m_Source) {
        // The speaker paused after talking: that is the answer.
        const bool bHeard = EndUtterance();
        Finish(bHeard ? SpeechEnded : TimedOut);
    }
}

// Only an exact match with a phrase's words counts as heard; a partial result returns false and
// sends no signal.
bool SpeechRecogniser::EndUtterance()
{
    if (!m_InUtterance)
        return false;
    // Cleared before Heard is emitted, so a slot that calls Stop does not end the same utterance
    // twice.
    m_InUtterance = false;
    ps_end_utt(g_Decoder);
    int32 iScore = 0;
    const char* szHyp = ps_get_hyp(g_Decoder, &iScore);
    if (!szHyp || !*szHyp)
        return false;
    const QString sHeard = Normalised(QString::fromUtf8(szHyp));
    for (const Phrase& oPhrase : m_Phrases)
        if (oPhrase.Words == sHeard) {
            // The decoder gives a logarithm in its own base; logmath_exp makes it a probability,
            // reported as a whole percentage: 0.734 becomes 73.
            const double dPosterior = logmath_exp(ps_get_logmath(g_Decoder), ps_get_prob(g_Decoder));
            AgentUserInput oInput;
            oInput.Name = oPhrase.Name;
            oInput.Voice = sHeard;
            oInput.Confidence = long(std::lround(qBound(0.0, dPosterior, 1.0) * 100.0));
            Q_EMIT Heard(oInput);
            return true;
        }
    return false;
}

void SpeechRecogniser::MicrophoneData()
{
    if (!m_SourceDevice)
        return;
    const QByteArray oRaw = m_SourceDevice->readAll();
    if (m_SourceFloat) {
        // Float samples to 16-bit before the common path.
        QByteArray oInt(oRaw.size() / 2, Qt::Uninitialized);
        const auto* pIn = reinterpret_cast<const float*>(oRaw.constData());
        auto* pOut = reinterpret_cast<qint16*>(oInt.data());
        for (qsizetype i = 0; i < oRaw.size() / 4; ++i)
            pOut[i] = qint16(qBound(-32768.0f, pIn[i] * 32767.0f, 32767.0f));
        Feed(Resample(oInt, m_SourceRate, m_SourceChannels));
    } else {
        Feed(Resample(oRaw, m_SourceRate, m_SourceChannels));
    }
}

void SpeechRecogniser::ListenToFile()
{
    // The period may have been stopped before the event loop got here.
    if (!m_Listening)
        return;
    // An unreadable file gives no samples, so the period ends at once as TimedOut.
    Feed(ReadWav(m_InputFile));
    const bool bHeard = EndUtterance();
    Finish(bHeard ? SpeechEnded : TimedOut);
}

void SpeechRecogniser::PeriodOver()
{
    // Words fed before the time ran out can still match, in which case the cause is SpeechEnded.
    const bool bHeard = EndUtterance();
    Finish(bHeard ? SpeechEnded : TimedOut);
}

// The common way out of a period. The m_Listening test makes a second call harmless, for example
// after a Heard slot has already called Stop.
void SpeechRecogniser::Finish(long lCause)
{
    if (!m_Listening)
        return;
    m_Period.stop();
    // Still open only when EndUtterance was not called first, as with Stop; the result is then
    // discarded.
    if (m_InUtterance) {
        m_InUtterance = false;
        ps_end_utt(g_Decoder);
    }
    ReleaseAudioDevice(m_Source);
    m_SourceDevice = nullptr;
    // Cleared before the signal, so a slot on Finished can call Start again.
    m_Listening = false;
    Q_EMIT Finished(lCause);
}

// Averages the channels of each frame, then interpolates linearly to SampleRate. From 48000 Hz the
// step is 3, so 480 frames become 160.
QByteArray SpeechRecogniser::Resample(const QByteArray& oPcm, int iFromRate, int iChannels)
{
    const auto* pIn = reinterpret_cast<const qint16*>(oPcm.constData());
    // Whole frames only; a trailing partial frame is dropped.
    const qsizetype cFrames = oPcm.size() / 2 / qMax(1, iChannels);
    QList<float> vMono(cFrames);
    for (qsizetype i = 0; i < cFrames; ++i) {
        float fSum = 0;
        for (int c = 0; c < iChannels; ++c)
            fSum += pIn[i * iChannels + c];
        vMono[i] = fSum / float(qMax(1, iChannels));
    }
    if (iFromRate == SampleRate) {
        QByteArray oOut(cFrames * 2, Qt::Uninitialized);
        auto* pOut = reinterpret_cast<qint16*>(oOut.data());
        for (qsizetype i = 0; i < cFrames; ++i)
            pOut[i] = qint16(vMono[i]);
        return oOut;
    }
    const double dStep = double(iFromRate) / SampleRate;
    const qsizetype cOut = qsizetype(double(cFrames) / dStep);
    QByteArray oOut(cOut * 2, Qt::Uninitialized);
    auto* pOut = reinterpret_cast<qint16*>(oOut.data());
    for (qsizetype i = 0; i < cOut; ++i) {
        // At 8000 Hz the step is 0.5, so output sample 3 lies at 1.5, halfway between frames 1 and
        // 2.
        const double dAt = double(i) * dStep;
        const qsizetype j = qsizetype(dAt);
        const double dFrac = dAt - double(j);
        const float fA = vMono[j];
        // The last frame has no successor and is held instead of reading past the end.
        const float fB = j + 1 < cFrames ? vMono[j + 1] : fA;
        pOut[i] = qint16(fA + (fB - fA) * float(dFrac));
    }
    return oOut;
}

// Walks the chunks and converts the first "data" chunk, which must follow a "fmt " chunk
// describing 16-bit samples; otherwise the result is empty.
QByteArray SpeechRecogniser::ReadWav(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray oData = oFile.readAll();
    if (oData.size() < 12 || !oData.startsWith("RIFF") || oData.mid(8, 4) != "WAVE")
        return {};
    int iRate = 0;
    int iChannels = 0;
    int iBits = 0;
    for (qsizetype iAt = 12; iAt + 8 <= oData.size();) {
        const QByteArray sId = oData.mid(iAt, 4);
        const quint32 cSize = qFromLittleEndian<quint32>(oData.constData() + iAt + 4);
        const qsizetype iBody = iAt + 8;
        if (sId == "fmt " && cSize >= 16 && iBody + 16 <= oData.size()) {
            iChannels = qFromLittleEndian<quint16>(oData.constData() + iBody + 2);
            iRate = int(qFromLittleEndian<quint32>(oData.constData() + iBody + 4));
            iBits = qFromLittleEndian<quint16>(oData.constData() + iBody + 14);
        } else if (sId == "data") {
            if (iBits != 16 || iRate <= 0 || iChannels <= 0)
                return {};
            // The chunk's stated size is capped at the bytes really present, so a cut-off
            // recording still plays as far as it goes.
            return Resample(oData.mid(iBody, qMin<qsizetype>(cSize, oData.size() - iBody)), iRate, iChannels);
        }
        // Chunks are padded to an even length: a size of 5 takes up 6 bytes.
        iAt = iBody + cSize + (cSize & 1);
    }
    return {};
}
