#pragma once

#include <QByteArray>
#include <QString>

// What a person at the microphone would give: the words spoken by espeak-ng's en-us voice
// at iRate, with half a second of silence each side, as a 16-bit mono WAV file.
QByteArray SpokenWav(const QString& sText, int iRate = 130);
