#pragma once

#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

// A character file: one SVG drawing whose top-level layers make up the character, with a
// description in its metadata of the frames (which layers show), the animations (frames and
// how long each shows) and the voice (see docs/agent-character.md).
class AgentCharacterFile
{
public:
    struct Frame
    {
        QStringList Layers;
        double Opacity = 1.0;
        double Scale = 1.0;
        double Lift = 0.0; // upwards shift, in drawing units
    };
    struct Step
    {
        QString Frame;
        int Milliseconds = 100;
    };

    // Throws AppError when the file is missing or is not a character file.
    static AgentCharacterFile Load(const QString& sPath);

    QString Name() const { return m_Name; }
    QString Voice() const { return m_Voice; }
    int Rate() const { return m_Rate; }
    int Pitch() const { return m_Pitch; }
    // Size of the drawing in its own units (pixels at 96 dpi).
    QSize Size() const { return m_Size; }
    // Where the tail of the speech balloon ends, in drawing units.
    QPointF BalloonTip() const { return m_BalloonTip; }

    QStringList FrameNames() const { return m_Frames.keys(); }
    bool HasFrame(const QString& sName) const { return m_Frames.contains(sName); }
    Frame FrameOf(const QString& sName) const { return m_Frames.value(sName); }
    bool HasAnimation(const QString& sName) const { return m_Animations.contains(sName); }
    QList<Step> Animation(const QString& sName) const { return m_Animations.value(sName); }
    // Frames for quiet, soft and loud moments of speech.
    QStringList LipFrames() const { return m_LipFrames; }

    // The frame's layers drawn at a size (scale and opacity are the window's to apply).
    QImage Render(const QString& sFrame, const QSize& oSize) const;

private:
    QDomDocument m_Drawing;
    QString m_Name;
    QString m_Voice;
    int m_Rate = 150;
    int m_Pitch = 50;
    QSize m_Size;
    QPointF m_BalloonTip;
    QHash<QString, Frame> m_Frames;
    QHash<QString, QList<Step>> m_Animations;
    QStringList m_LipFrames;
};
