/*
 * Answers placement questions about a control from its parent and grandparent widgets, looked up
 * afresh on each call, so reparenting is noticed. Positions and heights come out in twips, but the
 * outer surface's origin in global pixels. A missing control or parent gives a neutral answer:
 * Other, zero or false.
 */
#include "dayglass/WidgetCalendarSite.h"

#include "dayglass/TwipScale.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

WidgetCalendarSite::WidgetCalendarSite(QWidget* pControl)
    : m_Control(pControl)
{
}

QWidget* WidgetCalendarSite::Container() const
{
    return m_Control ? m_Control->parentWidget() : nullptr;
}

QWidget* WidgetCalendarSite::OuterContainer() const
{
    QWidget* pContainer = Container();
    return pContainer ? pContainer->parentWidget() : nullptr;
}

CalendarSite::ContainerKind WidgetCalendarSite::Kind() const
{
    const QWidget* pContainer = Container();
    if (!pContainer)
        return ContainerKind::Other;
    // Tested first, so a group box or frame that is itself a window counts as a Form.
    if (pContainer->isWindow())
        return ContainerKind::Form;
    if (qobject_cast<const QGroupBox*>(pContainer))
        return ContainerKind::Frame;
    // Only a plain frame: scroll areas, stacks and splitters derive from QFrame too.
    if (qobject_cast<const QLabel*>(pContainer)
        || pContainer->metaObject() == &QFrame::staticMetaObject)
        return ContainerKind::PictureBox;
    return ContainerKind::Other;
}

QPointF WidgetCalendarSite::ContainerPosition() const
{
    const QWidget* pContainer = Container();
    if (!pContainer)
        return QPointF();
    // A window's pos() is where its frame starts on the screen, a child's where it sits in its parent.
    const TwipScale oScale(m_Control.data());
    // The scale is the control's, not the container's; a container was found, so the control
    // exists here.
    return QPointF(oScale.ToTwipsX(pContainer->pos().x()), oScale.ToTwipsY(pContainer->pos().y()));
}

QPointF WidgetCalendarSite::ControlPosition() const
{
    if (!m_Control)
        return QPointF();
    const TwipScale oScale(m_Control.data());
    return QPointF(oScale.ToTwipsX(m_Control->x()), oScale.ToTwipsY(m_Control->y()));
}

double WidgetCalendarSite::ControlHeight() const
{
    return m_Control ? TwipScale(m_Control.data()).ToTwipsY(m_Control->height()) : 0.0;
}

bool WidgetCalendarSite::OuterSurfaceOrigin(QPoint& ptPixels) const
{
    // Null when the container is a window without a parent; ptPixels is then left untouched.
    const QWidget* pOuter = OuterContainer();
    if (!pOuter)
        return false;
    ptPixels = pOuter->mapToGlobal(QPoint(0, 0));
    return true;
}

// Changes nothing on the widgets: it only tells whether the chosen one exists and is visible.
bool WidgetCalendarSite::ReleaseSurface(Surface eSurface) const
{
    const QWidget* pWidget = eSurface == Surface::OuterContainer ? OuterContainer() : Container();
    return pWidget && pWidget->isVisible();
}
