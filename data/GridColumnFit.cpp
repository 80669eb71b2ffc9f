#include "data/GridColumnFit.h"

#include "app/common/Twips.h"
#include "data/DataGrid.h"
#include "data/DisplayFormat.h"

#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

GridColumnFit::GridColumnFit(const QTableView& oView) : m_View(oView) {}

int GridColumnFit::Width(int iColumn, const GridColumn& oColumn) const
{
    const int iDesigned = Twips::ToPixels(oColumn.WidthTwips > 0 ? oColumn.WidthTwips : DefaultWidthTwips,
                                          m_View.logicalDpiX());
    // The table's own measure (its rows in view), reached through the public base.
    const int iContents = static_cast<const QAbstractItemView&>(m_View).sizeHintForColumn(iColumn);
    return std::max(Floor(iColumn, oColumn), std::min(iContents, iDesigned));
}

int GridColumnFit::Floor(int iColumn, const GridColumn& oColumn) const
{
    // The caption, with room for the sort indicator.
    int iFloor = m_View.horizontalHeader()->sectionSizeHint(iColumn);
    if (oColumn.DataField.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        iFloor = std::max(iFloor, CellWidth(QString(IdDigits, QLatin1Char('0'))));
    if (!oColumn.Format.isEmpty())
        iFloor = std::max(iFloor, WidestDate(oColumn.Format));
    return iFloor;
}

int GridColumnFit::CellWidth(const QString& sText) const
{
    // As QStyledItemDelegate pads its text, and one pixel for the grid line.
    const int iMargin = m_View.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_View) + 1;
    const int iGrid = m_View.showGrid() ? 1 : 0;
    return m_View.fontMetrics().horizontalAdvance(sText) + 2 * iMargin + iGrid;
}

int GridColumnFit::WidestDate(const QString& sFormat) const
{
    // Every weekday, month and day number: the days of one leap year.
    int iWidest = 0;
    const QDate dFirst(2028, 1, 1);
    for (QDate d = dFirst; d.year() == dFirst.year(); d = d.addDays(1))
        iWidest = std::max(iWidest, CellWidth(DisplayFormat::Format(QVariant(d), sFormat)));
    return iWidest;
}
