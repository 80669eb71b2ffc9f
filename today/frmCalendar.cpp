/*
 * Stacks month views built from one date and fixes the window's size to fit them. The constructor
 * makes the views, puts them in a layout without margins and asks that layout for its size, which
 * then sizes the MDI frame or, without a frame, the window itself.
 */
#include "today/frmCalendar.h"

#include "app/common/Twips.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QCalendarWidget* NewMonthView(QWidget* pParent, const QString& sName, const QString& sAccessibleName, const QDate& dDate)
{
    auto* pView = new QCalendarWidget(pParent);
    pView->setObjectName(sName);
    pView->setAccessibleName(sAccessibleName);
    pView->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    pView->setGridVisible(false);
    // QDate::addMonths takes the last day of a shorter month, as a month view does.
    pView->setSelectedDate(dDate);
    pView->setCurrentPage(dDate.year(), dDate.month());
    return pView;
}

}

frmCalendar::frmCalendar(const QDate& dToday) : MdiChild(QStringLiteral("frmCalendar"), tr("Calendar"))
{
    m_calNow = NewMonthView(this, QStringLiteral("calNow"), tr("This month"), dToday);
    m_calNow1 = NewMonthView(this, QStringLiteral("calNow1"), tr("Next month"), dToday.addMonths(1));
    // Counted from dToday and not from the view before: 31 January gives the last day of February,
    // then 31 March; stepping on from February would give the 28th or 29th.
    m_calNow2 = NewMonthView(this, QStringLiteral("calNow2"), tr("The month after next"), dToday.addMonths(2));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    for (QCalendarWidget* pView : {m_calNow, m_calNow1, m_calNow2})
        pLayout->addWidget(pView);

    // Sized to the month views, with a border that does not resize.
    const QSize oViews = pLayout->sizeHint();
    // The layout answers in pixels, while Place takes twips, so each side is converted with the
    // dpi of its own axis.
    Place(Twips::FromPixels(oViews.width(), logicalDpiX()), Twips::FromPixels(oViews.height(), logicalDpiY()),
          kFrameHints);
    if (QMdiSubWindow* pFrame = Frame()) {
        pFrame->setFixedSize(pFrame->sizeHint());
        pFrame->move(0, 0);
    } else {
        setFixedSize(oViews);
        // Without an MDI frame the position is in screen coordinates, so the corner of the
        // available area serves instead of 0, 0.
        if (QScreen* pScreen = QGuiApplication::primaryScreen())
            move(pScreen->availableGeometry().topLeft());
    }
}
