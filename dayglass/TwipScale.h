/*
 * Holds one ratio per axis, fixed at construction; pixels are multiplied by it and twips divided
 * by it.
 */
#pragma once

#include "dayglass/DayglassExport.h"

class QPaintDevice;

// Twips (1440 to the logical inch) against a device's pixels.
class DAYGLASS_EXPORT TwipScale
{
public:
    explicit TwipScale(const QPaintDevice* pDevice);
    TwipScale(double dTwipsPerPixelX, double dTwipsPerPixelY);

    double TwipsPerPixelX() const { return m_X; }
    double TwipsPerPixelY() const { return m_Y; }

    int ToPixelsX(double dTwips) const;
    int ToPixelsY(double dTwips) const;
    // Results keep their fraction; only the conversions to pixels round.
    double ToTwipsX(double dPixels) const { return dPixels * m_X; }
    double ToTwipsY(double dPixels) const { return dPixels * m_Y; }

private:
    // Twips per pixel; a divisor, so it must not be zero.
    double m_X;
    double m_Y;
};
