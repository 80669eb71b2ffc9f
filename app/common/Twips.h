#pragma once

#include <cmath>

// Window and control sizes are given in twips, 1/1440 inch: 15 twips a pixel at 96 dpi.
namespace Twips {

constexpr int PerInch = 1440;

inline int ToPixels(double dTwips, int iDpi)
{
    return int(std::lround(dTwips * iDpi / PerInch));
}

inline int FromPixels(int iPixels, int iDpi)
{
    return int(std::lround(double(iPixels) * PerInch / iDpi));
}

}
