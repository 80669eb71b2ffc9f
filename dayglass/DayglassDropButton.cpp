/*
 * Paints a push button as the style's bare bevel, without text or icon, and draws a down-pointing
 * arrow over it from one-pixel-high bars.
 */
#include "dayglass/DayglassDropButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

DayglassDropButton::DayglassDropButton(QWidget* pParent)
    : QPushButton(pParent)
{
}

void DayglassDropButton::paintEvent(QPaintEvent*)
{
    QStylePainter oPainter(this);
    QStyleOptionButton oOption;
    initStyleOption(&oOption);
    oOption.text.clear();
    oOption.icon = QIcon();
    oPainter.drawControl(QStyle::CE_PushButtonBevel, oOption);

    // Whole-pixel rows, each two narrower than the one above, keep the small arrow crisp.
    const int iRows = qMax(3, qMin(width(), height()) / 4);
    // The odd width lets the last row end in a single pixel: a 17 by 21 button gives 4 rows, 7, 5,
    // 3 and 1 pixels wide.
    const int iWidth = 2 * iRows - 1;
    int iLeft = (width() - iWidth) / 2;
    int iTop = (height() - iRows) / 2;
    if (isDown()) {
        iLeft += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &oOption, this);
        iTop += style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &oOption, this);
    }
    // Active is used even in an inactive window, so only disabling the button changes the arrow's
    // colour.
    const QColor clrArrow = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                            QPalette::ButtonText);
    for (int iRow = 0; iRow < iRows; ++iRow)
        oPainter.fillRect(iLeft + iRow, iTop + iRow, iWidth - 2 * iRow, 1, clrArrow);
}
