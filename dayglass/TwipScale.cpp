/*
 * Derives twips per pixel for each axis from a device's logical resolution, or takes them as
 * given, and divides by them to get whole pixels.
 */
#include "dayglass/TwipScale.h"

#include <QPaintDevice>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
}

TwipScale::TwipScale(const QPaintDevice* pDevice)
    : m_X(TwipsPerInch / pDevice->logicalDpiX()), m_Y(TwipsPerInch / pDevice->logicalDpiY())
{
}

TwipScale::TwipScale(double dTwipsPerPixelX, double dTwipsPerPixelY)
    : m_X(dTwipsPerPixelX), m_Y(dTwipsPerPixelY)
{
}

int TwipScale::ToPixelsX(double dTwips) const
{
    // Rounds to nearest, halves away from zero: at 15 twips per pixel, 22.5 twips give 2.
    return static_cast<int>(std::lround(dTwips / m_X));
}

int TwipScale::ToPixelsY(double dTwips) const
{
    return static_cast<int>(std::lround(dTwips / m_Y));
}
