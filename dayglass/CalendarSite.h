#pragma once

#include <QPoint>
#include <QPointF>

// What the popup calendar's placement needs to know about where the control sits. Lengths
// are twips unless they say pixels. WidgetCalendarSite answers from the Qt widget tree.
class CalendarSite
{
public:
    enum class ContainerKind { Form, Frame, PictureBox, Other };
    // Whose drawing surface a release check is about.
    enum class Surface { OuterContainer, Container };

    virtual ~CalendarSite() = default;

    virtual ContainerKind Kind() const = 0;
    // The container's Left and Top (a form: its position on the screen).
    virtual QPointF ContainerPosition() const = 0;
    // The control's Left and Top in its container, and its Height.
    virtual QPointF ControlPosition() const = 0;
    virtual double ControlHeight() const = 0;

    // The screen origin, in pixels, of the drawing surface of the container's own
    // container; false when it cannot be learnt.
    virtual bool OuterSurfaceOrigin(QPoint& ptPixels) const = 0;
    // Whether that surface (or the container's own) could be let go; false fails the placement.
    virtual bool ReleaseSurface(Surface eSurface) const = 0;
};
