#pragma once

#include "dayglass/DayglassExport.h"

#include <QPushButton>

// The drop-down button beside the date entry; it draws its own down-pointing arrow.
class DAYGLASS_EXPORT DayglassDropButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DayglassDropButton(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
