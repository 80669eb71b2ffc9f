#pragma once

#include <QWidget>

// The speech balloon: a frameless, see-through window above the character that shows the
// sentence being spoken, with its tail pointing at the character's mouth.
class AgentBalloon : public QWidget
{
    Q_OBJECT

public:
    explicit AgentBalloon(QWidget* pParent = nullptr);

    QString Text() const { return m_Text; }
    void SetText(const QString& sText);
    // Places the balloon so that its tail ends at a point on the screen.
    void PointAt(const QPoint& ptTip);

    static constexpr int TailHeight = 22;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QRect TextRect() const;

    QString m_Text;
    QPoint m_Tip;
};
