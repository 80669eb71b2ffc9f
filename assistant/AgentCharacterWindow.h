#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QWidget>

class AgentCharacterFile;

// The character on the desktop: a frameless, see-through window that stays on top, shows one
// frame of the character at a time and can be dragged about with the left mouse button.
class AgentCharacterWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AgentCharacterWindow(const AgentCharacterFile& oFile, QWidget* pParent = nullptr);

    void SetFrame(const QString& sFrame);
    QString Frame() const { return m_Frame; }
    // Where the balloon's tail ends, on the screen.
    QPoint BalloonTipOnScreen() const;

Q_SIGNALS:
    void MenuRequested(const QPoint& ptGlobal);
    void Moved();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    const QImage& Image(const QString& sFrame);

    const AgentCharacterFile& m_File;
    QHash<QString, QImage> m_Images;
    QString m_Frame;
    QPoint m_DragOffset;
    bool m_Dragging = false;
};
