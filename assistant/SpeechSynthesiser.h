#pragma once

#include "assistant/SpeechAudio.h"

#include <QString>

// The text-to-speech engine (espeak-ng) behind every voice of the program. The engine is one
// per process, so each call sets its voice before it speaks.
class SpeechSynthesiser
{
public:
    struct Voice
    {
        QString Name = QStringLiteral("en-us");
        int Rate = 150;  // words a minute
        int Pitch = 50;  // 0-100
    };

    // False when the engine or its voice data cannot be found.
    static bool Available();

    // Text in which "\Mrk=n\" tags stand for bookmarks. Throws AppError when the engine cannot
    // start or the voice is unknown.
    static SpeechAudio Synthesise(const QString& sText, const Voice& oVoice);

    // The SSML that the engine is given for a text with bookmark tags.
    static QString ToSsml(const QString& sText);
    // The text without its bookmark tags, as the balloon shows it.
    static QString WithoutTags(const QString& sText);
};
