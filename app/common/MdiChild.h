#pragma once

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

// A view window: a child of the main window when one is open, else a window of its own. It
// raises Activate when it becomes the active child and calls Unload when it closes.
class MdiChild : public QWidget
{
    Q_OBJECT

public:
    ~MdiChild() override;

    QString Caption() const;
    void SetCaption(const QString& sCaption);
    // Restored to its normal size, shown and in front.
    void BringForward();
    // The main window's frame around this window, or nothing for a window of its own.
    QMdiSubWindow* Frame() const;

    // The window with its frame and title bar, which resize rules measure by.
    QSize OuterSize() const;
    // Closed by the user or the program: on its way out, whatever still points at it.
    bool IsClosed() const { return m_bClosed; }

    // Frame buttons: resizable with a maximise box but no minimise box.
    static constexpr Qt::WindowFlags NoMinimiseHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                       | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                                                       | Qt::WindowCloseButtonHint;
    static constexpr Qt::WindowFlags AllButtonHints = NoMinimiseHints | Qt::WindowMinimizeButtonHint;

Q_SIGNALS:
    void Activate();

protected:
    MdiChild(const QString& sObjectName, const QString& sCaption);
    // The window's load: into the main window, sized in twips and centred.
    void Place(int iWidthTwips, int iHeightTwips, Qt::WindowFlags eHints);
    // The window is closing; the controller is told from here.
    virtual void Unload() = 0;

    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    QPointer<QMdiSubWindow> m_Frame;
    bool m_bClosed = false;
};
