#pragma once

#include "dayglass/CalendarSite.h"
#include "dayglass/DayglassExport.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the popup calendar goes, in twips: the arithmetic alone, on facts gathered by the caller.
class DAYGLASS_EXPORT CalendarPlacement
{
public:
    struct Facts
    {
        bool OffsetCal = true;
        CalendarSite::ContainerKind Kind = CalendarSite::ContainerKind::Form;
        QPointF Container;               // C.Left, C.Top
        QPointF Control;                 // E.Left, E.Top
        double ControlHeight = 0.0;      // E.Height
        // The outer surface's origin in pixels; empty when it was not learnt or not released.
        std::optional<QPointF> OriginPixels;
        double TwipsPerPixelX = 15.0;
        double TwipsPerPixelY = 15.0;
        QRectF Screen;                   // for centring
        QSizeF Window;
    };

    // The window's new Left and Top; empty: leave it where the window system puts it.
    static std::optional<QPointF> Place(const Facts& oFacts);

    // Centred on the screen.
    static QPointF Centred(const QRectF& rcScreen, const QSizeF& szWindow);
};
