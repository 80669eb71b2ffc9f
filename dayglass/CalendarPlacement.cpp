#include "dayglass/CalendarPlacement.h"

using Kind = CalendarSite::ContainerKind;

std::optional<QPointF> CalendarPlacement::Place(const Facts& oFacts)
{
    const double dLeft = oFacts.Control.x();
    const double dTop = oFacts.Control.y();
    const double dHeight = oFacts.ControlHeight;

    // On a form the window's own Left and Top include its border and caption; twice the
    // control's height stands in for the caption.
    if (!oFacts.OffsetCal || oFacts.Kind == Kind::Form)
        return QPointF(oFacts.Container.x() + dLeft + 50,
                       oFacts.Container.y() + dTop + 2 * dHeight + 50);

    if (oFacts.Kind != Kind::Frame && oFacts.Kind != Kind::PictureBox)
        return std::nullopt;

    if (!oFacts.OriginPixels)
        return Centred(oFacts.Screen, oFacts.Window);

    const double dOriginX = oFacts.OriginPixels->x() * oFacts.TwipsPerPixelX;
    const double dOriginY = oFacts.OriginPixels->y() * oFacts.TwipsPerPixelY;
    if (oFacts.Kind == Kind::Frame)
        // The frame's Top is left out; a quarter of the control's height makes up for its caption.
        return QPointF(dOriginX + oFacts.Container.x() + dLeft,
                       dOriginY + 0.25 * dHeight + dTop + dHeight);
    return QPointF(dOriginX + oFacts.Container.x() + dLeft,
                   dOriginY + oFacts.Container.y() + dTop + dHeight);
}

QPointF CalendarPlacement::Centred(const QRectF& rcScreen, const QSizeF& szWindow)
{
    return QPointF(rcScreen.left() + (rcScreen.width() - szWindow.width()) / 2,
                   rcScreen.top() + (rcScreen.height() - szWindow.height()) / 2);
}
