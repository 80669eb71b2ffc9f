#pragma once

#include <QString>

class QTableView;
struct GridColumn;

// How wide a grid draws a column: as wide as its caption and the rows in view need, but no
// wider than its designed width (or a default one when none is designed), so that one long
// description leaves room for the rest. IDs and formatted dates are never cut: such a column
// is always wide enough for a seven-digit ID, or for every date its format can show.
class GridColumnFit
{
public:
    // Rows measured per column: those in view, or the first ones before the grid is shown.
    static constexpr int SampleRows = 200;
    static constexpr int DefaultWidthTwips = 3600;
    static constexpr int IdDigits = 7;

    explicit GridColumnFit(const QTableView& oView);

    int Width(int iColumn, const GridColumn& oColumn) const;

private:
    int Floor(int iColumn, const GridColumn& oColumn) const;
    // A cell showing exactly this text, with the delegate's margins and the grid line.
    int CellWidth(const QString& sText) const;
    int WidestDate(const QString& sFormat) const;

    const QTableView& m_View;
};
