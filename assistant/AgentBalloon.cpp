/*
 * Fits a frameless window to its text and paints a balloon with a tail around it. SetText stores
 * the sentence, resizes the window to the wrapped text and places it again at the last tip.
 * TextRect serves both measuring and painting, so the drawn lines break where the size was
 * computed.
 */
#include "assistant/AgentBalloon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMaxTextWidth = 230;
constexpr int kPadding = 14;
constexpr int kShadow = 4;
constexpr int kRadius = 16;

}

AgentBalloon::AgentBalloon(QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("AgentBalloon"));
    setAccessibleName(tr("Speech balloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont oFont = font();
    oFont.setFamily(QStringLiteral("DejaVu Serif"));
    oFont.setPointSizeF(10.5);
    setFont(oFont);
}

QRect AgentBalloon::TextRect() const
{
    const QFontMetrics oMetrics(font());
    QRect oText = oMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 2000), Qt::TextWordWrap | Qt::AlignLeft, m_Text);
    // A one-letter text still counts as 60 wide, so the window is at least 100 wide and the root
    // of the tail, up to 20 right of the third, stays under the body.
    oText.setWidth(qMax(oText.width(), 60));
    return oText.translated(kPadding + kShadow, kPadding + kShadow);
}

void AgentBalloon::SetText(const QString& sText)
{
    m_Text = sText;
    setAccessibleDescription(sText);
    const QRect oText = TextRect();
    // right() is the last pixel inside, hence the + 1. Text 100 wide runs from 18 to 117, giving a
    // width of 117 + 14 + 8 + 1 = 140. The resize comes before PointAt, which reads the new size.
    resize(oText.right() + kPadding + 2 * kShadow + 1, oText.bottom() + kPadding + TailHeight + 2 * kShadow + 1);
    PointAt(m_Tip);
    update();
}

void AgentBalloon::PointAt(const QPoint& ptTip)
{
    m_Tip = ptTip;
    // The tail leaves the balloon a third of the way in from its left edge.
    move(ptTip.x() - width() / 3 + 10, ptTip.y() - height());
}

void AgentBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF oBody(kShadow + 0.5, kShadow + 0.5, width() - 2 * kShadow - 1.0, height() - TailHeight - 2 * kShadow - 1.0);
    const double dTailX = width() / 3.0;
    QPainterPath oShape;
    oShape.addRoundedRect(oBody, kRadius, kRadius);
    // A curved tail, like a comic's, bending towards the speaker below.
    QPainterPath oTail;
    oTail.moveTo(dTailX - 2, oBody.bottom() - 8);
    oTail.cubicTo(dTailX + 2, oBody.bottom() + 8, dTailX - 6, oBody.bottom() + 14, dTailX - 12, height() - kShadow - 1.0);
    oTail.cubicTo(dTailX + 8, oBody.bottom() + 14, dTailX + 18, oBody.bottom() + 6, dTailX + 20, oBody.bottom() - 8);
    oTail.closeSubpath();
    // The tail starts 8 pixels inside the body; merging the two leaves one outline with no line
    // across the joint.
    oShape = oShape.united(oTail).simplified();

    p.save();
    p.translate(2, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 60, 55));
    p.drawPath(oShape);
    p.restore();

    QLinearGradient oPaper(oBody.topLeft(), oBody.bottomLeft());
    oPaper.setColorAt(0.0, QColor(0xFF, 0xFD, 0xF4));
    oPaper.setColorAt(1.0, QColor(0xFB, 0xF1, 0xD6));
    p.setBrush(oPaper);
    p.setPen(QPen(QColor(0x4B, 0x3A, 0x6B), 1.6));
    p.drawPath(oShape);

    p.setPen(QColor(0x2E, 0x24, 0x40));
    p.drawText(TextRect(), Qt::TextWordWrap | Qt::AlignLeft, m_Text);
}
