#pragma once

#include "dayglass/CalendarSite.h"
#include "dayglass/DayglassExport.h"

#include <QPointer>

class QWidget;

// The calendar site of a control as the Qt widget tree shows it: the parent widget is the
// container, a window is a form, a group box a frame, a plain QFrame or a QLabel a picture box.
class DAYGLASS_EXPORT WidgetCalendarSite : public CalendarSite
{
public:
    explicit WidgetCalendarSite(QWidget* pControl);

    ContainerKind Kind() const override;
    QPointF ContainerPosition() const override;
    QPointF ControlPosition() const override;
    double ControlHeight() const override;
    bool OuterSurfaceOrigin(QPoint& ptPixels) const override;
    bool ReleaseSurface(Surface eSurface) const override;

private:
    QWidget* Container() const;
    QWidget* OuterContainer() const;

    QPointer<QWidget> m_Control;
};
