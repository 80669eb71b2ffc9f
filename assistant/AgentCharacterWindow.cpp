/*
 * Paints one frame of the character at a time and lets the user drag it or ask for its menu.
 * SetFrame picks the frame and schedules a repaint; paintEvent then takes the picture from a
 * per-frame cache and applies the frame's opacity, scale and lift. The character file is held by
 * reference and must outlive the window.
 */
#include "assistant/AgentCharacterWindow.h"

#include "assistant/AgentCharacterFile.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

AgentCharacterWindow::AgentCharacterWindow(const AgentCharacterFile& oFile, QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_File(oFile)
{
    setObjectName(QStringLiteral("AgentCharacter"));
    setAccessibleName(oFile.Name());
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(oFile.Size());
    setCursor(Qt::OpenHandCursor);
    // Bottom right of the screen, clear of the panel, with room for the balloon above.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
        const QRect oArea = pScreen->availableGeometry();
        move(oArea.right() - width() - 40, oArea.bottom() - height() - 30);
    }
}

// Renders on first use, in device pixels: at a ratio of 1.5 a 200 by 300 window gets a 300 by 450
// image. Use the returned reference at once, as a later insertion into the hash can invalidate it.
const QImage& AgentCharacterWindow::Image(const QString& sFrame)
{
    auto it = m_Images.find(sFrame);
    if (it == m_Images.end()) {
        const qreal dRatio = devicePixelRatioF();
        QImage oImage = m_File.Render(sFrame, (QSizeF(size()) * dRatio).toSize());
        oImage.setDevicePixelRatio(dRatio);
        it = m_Images.insert(sFrame, oImage);
    }
    return *it;
}

void AgentCharacterWindow::SetFrame(const QString& sFrame)
{
    if (sFrame == m_Frame || !m_File.HasFrame(sFrame))
        return;
    m_Frame = sFrame;
    update();
}

QPoint AgentCharacterWindow::BalloonTipOnScreen() const
{
    // No scaling is needed: the window has the drawing's size, so drawing units serve as window
    // coordinates.
    return mapToGlobal(m_File.BalloonTip().toPoint());
}

void AgentCharacterWindow::paintEvent(QPaintEvent*)
{
    if (m_Frame.isEmpty())
        return;
    const AgentCharacterFile::Frame oFrame = m_File.FrameOf(m_Frame);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(oFrame.Opacity);
    // Frames grow and shrink about the character's feet.
    p.translate(width() / 2.0, height() - oFrame.Lift);
    p.scale(oFrame.Scale, oFrame.Scale);
    // In a 200 by 300 window with scale 0.5 and lift 10, the foot point (100, 300) lands at (100,
    // 290) and the top left corner at (50, 140).
    p.translate(-width() / 2.0, -height());
    p.drawImage(QPointF(0, 0), Image(m_Frame));
}

void AgentCharacterWindow::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        m_Dragging = true;
        // Keeps the grabbed point under the cursor: pressed at x = 1700 with the window at 1679,
        // the offset is 21, so a cursor at 1710 puts the window at 1689.
        m_DragOffset = pEvent->globalPosition().toPoint() - frameGeometry().topLeft();
        setCursor(Qt::ClosedHandCursor);
    } else if (pEvent->button() == Qt::RightButton) {
        Q_EMIT MenuRequested(pEvent->globalPosition().toPoint());
    }
    pEvent->accept();
}

void AgentCharacterWindow::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_Dragging)
        move(pEvent->globalPosition().toPoint() - m_DragOffset);
    pEvent->accept();
}

void AgentCharacterWindow::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && m_Dragging) {
        m_Dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
    pEvent->accept();
}

void AgentCharacterWindow::moveEvent(QMoveEvent* pEvent)
{
    QWidget::moveEvent(pEvent);
    Q_EMIT Moved();
}
