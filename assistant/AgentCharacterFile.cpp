/*
 * Turns an SVG drawing with a description in its metadata into frames, animations and voice
 * settings, and draws single frames from it. Load does the checking: it parses the drawing, reads
 * the frames before the animations and lip frames that refer to them, then strips the metadata and
 * keeps the rest. Render hides the layers a frame leaves out and paints what remains. Problems
 * found by Load end in Fail, so its caller gets a complete object or an AppError.
 */
#include "assistant/AgentCharacterFile.h"

#include "app/common/AppError.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QCoreApplication>

#include <limits>

namespace {

const QString kSource = QStringLiteral("AgentCharacterFile");
// Elements outside this namespace are passed over, so a drawing may carry other metadata beside
// the character's.
const QString kNamespace = QStringLiteral("urn:planwright:agent-character:1");

[[noreturn]] void Fail(const QString& sDescription)
{
    throw AppError(ErrorNumber::General, kSource, sDescription);
}

// Looks at direct children only, in document order. Testing namespace and local name accepts any
// prefix, and works because Load parses with namespace processing on.
QList<QDomElement> Children(const QDomElement& oParent, const QString& sLocalName)
{
    QList<QDomElement> vChildren;
    for (QDomElement e = oParent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.namespaceURI() == kNamespace && e.localName() == sLocalName)
            vChildren << e;
    return vChildren;
}

// The attribute's number, or dDefault when it is absent or not a number. A number outside
// [dMin, dMax] (nan and infinities included) makes the file invalid: it is never converted.
double Number(const QDomElement& e, const QString& sAttribute, double dDefault, double dMin, double dMax)
{
    bool bOk = false;
    const QString sValue = e.attribute(sAttribute);
    const double d = sValue.toDouble(&bOk);
    if (!bOk)
        return dDefault;
    // Written as a negated "inside" test because comparisons with nan are false: asking whether d
    // lies below or above the limits would let nan through.
    if (!(d >= dMin && d <= dMax))
        Fail(QCoreApplication::translate("AgentCharacterFile", "The character file's %1 of %2 is %3, outside %4 to %5")
                 .arg(sAttribute, e.localName(), sValue.trimmed())
                 .arg(dMin)
                 .arg(dMax));
    return d;
}

// Any finite number: the values a drawing or a fraction takes, bounded where they are used.
double Finite(const QDomElement& e, const QString& sAttribute, double dDefault)
{
    constexpr double dMax = std::numeric_limits<double>::max();
    return Number(e, sAttribute, dDefault, -dMax, dMax);
}

// A whole number the program can hold; the engine and the animation bound it themselves.
int Whole(const QDomElement& e, const QString& sAttribute, int iDefault)
{
    // The range check comes before the cast, since converting a double that an int cannot hold is
    // undefined. A fraction is cut off towards zero: 150.9 gives 150.
    return int(Number(e, sAttribute, iDefault, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}

AgentCharacterFile AgentCharacterFile::Load(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        Fail(QCoreApplication::translate("AgentCharacterFile", "Character file not found: ") + sPath);
    AgentCharacterFile oFileData;
    QString sError;
    int iLine = 0;
    if (!oFileData.m_Drawing.setContent(&oFile, true, &sError, &iLine))
        Fail(QCoreApplication::translate("AgentCharacterFile", "Not a character file (%1, line %2): %3").arg(sPath).arg(iLine).arg(sError));
    // QDom elements are handles onto the document's own nodes, so removing children through oSvg
    // further down changes m_Drawing itself.
    QDomElement oSvg = oFileData.m_Drawing.documentElement();
    QDomElement oCharacter;
    for (QDomElement e = oSvg.firstChildElement(QStringLiteral("metadata")); !e.isNull() && oCharacter.isNull();
         e = e.nextSiblingElement(QStringLiteral("metadata"))) {
        const QList<QDomElement> vFound = Children(e, QStringLiteral("character"));
        if (!vFound.isEmpty())
            oCharacter = vFound.first();
    }
    if (oSvg.localName() != QLatin1String("svg") || oCharacter.isNull())
        Fail(QCoreApplication::translate("AgentCharacterFile", "Not a character file: ") + sPath);

    oFileData.m_Name = oCharacter.attribute(QStringLiteral("name"));
    oFileData.m_Voice = oCharacter.attribute(QStringLiteral("voice"), QStringLiteral("en-us"));
    oFileData.m_Rate = Whole(oCharacter, QStringLiteral("rate"), 150);
    oFileData.m_Pitch = Whole(oCharacter, QStringLiteral("pitch"), 50);
    oFileData.m_BalloonTip =
        QPointF(Finite(oCharacter, QStringLiteral("balloon-x"), 0), Finite(oCharacter, QStringLiteral("balloon-y"), 0));
    oFileData.m_LipFrames = oCharacter.attribute(QStringLiteral("lip-frames")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QDomElement& e : Children(oCharacter, QStringLiteral("frame"))) {
        Frame oFrame;
        oFrame.Layers = e.attribute(QStringLiteral("layers")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Finite values out of range are clamped, not refused: an opacity of 1.7 becomes 1, and
        // below it a scale of 9 becomes 4.
        oFrame.Opacity = qBound(0.0, Finite(e, QStringLiteral("opacity"), 1.0), 1.0);
        oFrame.Scale = qBound(0.0, Finite(e, QStringLiteral("scale"), 1.0), 4.0);
        oFrame.Lift = Finite(e, QStringLiteral("lift"), 0.0);
        oFileData.m_Frames.insert(e.attribute(QStringLiteral("name")), oFrame);
    }
    for (const QDomElement& e : Children(oCharacter, QStringLiteral("animation"))) {
        QList<Step> vSteps;
        for (const QDomElement& s : Children(e, QStringLiteral("step"))) {
            const QString sFrame = s.attribute(QStringLiteral("frame"));
            if (!oFileData.m_Frames.contains(sFrame))
                Fail(QCoreApplication::translate("AgentCharacterFile", "Animation %1 names an unknown frame %2").arg(e.attribute(QStringLiteral("name")), sFrame));
            vSteps << Step{sFrame, qMax(1, Whole(s, QStringLiteral("ms"), 100))};
        }
        // An animation without steps is kept too, so HasAnimation can be true while Animation
        // returns an empty list.
        oFileData.m_Animations.insert(e.attribute(QStringLiteral("name")), vSteps);
    }
    if (oFileData.m_Frames.isEmpty())
        Fail(QCoreApplication::translate("AgentCharacterFile", "The character file has no frames: ") + sPath);
    for (const QString& sFrame : oFileData.m_LipFrames)
        if (!oFileData.m_Frames.contains(sFrame))
            Fail(QCoreApplication::translate("AgentCharacterFile", "Unknown lip frame %1").arg(sFrame));

    // The drawing itself, without the description, is what gets rendered.
    for (QDomElement e = oSvg.firstChildElement(QStringLiteral("metadata")); !e.isNull();) {
        // The next sibling is fetched first because a removed element no longer has one.
        const QDomElement oNext = e.nextSiblingElement(QStringLiteral("metadata"));
        oSvg.removeChild(e);
        e = oNext;
    }
    // Render does not test its own renderer, so a drawing that Qt cannot read has to be caught
    // here.
    QSvgRenderer oCheck(oFileData.m_Drawing.toByteArray());
    if (!oCheck.isValid())
        Fail(QCoreApplication::translate("AgentCharacterFile", "The character's drawing cannot be read: ") + sPath);
    oFileData.m_Size = oCheck.defaultSize();
    return oFileData;
}

QImage AgentCharacterFile::Render(const QString& sFrame, const QSize& oSize) const
{
    // A deep copy is needed: a plain QDomDocument copy shares its nodes, and the layers hidden for
    // one frame would stay hidden for the next.
    QDomDocument oDrawing = m_Drawing.cloneNode(true).toDocument();
    const QStringList vLayers = m_Frames.value(sFrame).Layers;
    const QDomElement oSvg = oDrawing.documentElement();
    // Groups are hidden here but never switched on: a frame listing only "body" hides the other
    // top-level layers, while groups without the class "layer" are left as drawn.
    for (QDomElement e = oSvg.firstChildElement(QStringLiteral("g")); !e.isNull(); e = e.nextSiblingElement(QStringLiteral("g")))
        if (e.attribute(QStringLiteral("class")) == QLatin1String("layer") && !vLayers.contains(e.attribute(QStringLiteral("id"))))
            e.setAttribute(QStringLiteral("display"), QStringLiteral("none"));
    QImage oImage(oSize, QImage::Format_ARGB32_Premultiplied);
    oImage.fill(Qt::transparent);
    QSvgRenderer oRenderer(oDrawing.toByteArray());
    QPainter oPainter(&oImage);
    oPainter.setRenderHint(QPainter::Antialiasing);
    oRenderer.render(&oPainter, QRectF(QPointF(0, 0), QSizeF(oSize)));
    return oImage;
}
