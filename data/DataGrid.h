#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QModelIndex;
class QTableView;
class RecordSet;
class RecordSetModel;
class clsDataProvider;

// One designed column of a grid: what it is headed, which field it shows and how.
struct GridColumn
{
    QString Caption;
    QString DataField;
    QString Format; // a display format such as "M/dd/yy"; empty shows the value as it is
    bool Visible = true;
    int WidthTwips = 0; // the widest its contents make it; 0: a default width (see GridColumnFit)

    // The caption in the user's language. Caption itself stays as designed: sorting and the
    // grids' captions name a column by it.
    QString ShownCaption() const;
};

// A grid bound to a data provider's record set: a caption bar over a table of the set's
// rows in its designed columns. Selecting a row moves the record set. The view follows the
// set: at once when it jumps (find, filter, sort, re-read, a saved or deleted row); after
// pending events run when it steps (first, next, previous, last), so that loops over the
// rows stay fast.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* pParent = nullptr);
    ~DataGrid() override;

    // The designed columns, kept across every binding and re-read.
    void SetColumns(const QList<GridColumn>& vColumns);
    int ColumnCount() const;
    QString ColumnCaption(int iColumn) const;
    QString ColumnDataField(int iColumn) const;
    void SetColumnVisible(int iColumn, bool bVisible);

    // Binds to the provider's data member ("Primary"); nullptr unbinds.
    void SetDataSource(clsDataProvider* pProvider, const QString& sDataMember);
    // Reads the rows again; the designed columns stay.
    void Rebind();

    QString Caption() const;
    void SetCaption(const QString& sCaption);

    // Placement in twips, as windows' resize rules give it.
    int TopTwips() const;
    void MoveTwips(double dLeft, double dTop, double dWidth, double dHeight);
    // Inside its frame, below the frame's first row of controls: 150 twips narrower than the
    // frame and 100 twips short of its bottom. A frame too small leaves the grid as it was.
    void FitInFrame();

    // The Windows key code KeyDown gives for a Qt key: 46 for Delete, letters and digits as
    // their upper-case ASCII codes, the usual codes of editing, moving and function keys, 0
    // for any other key. The shift state: 1 Shift, 2 Ctrl, 4 Alt.
    static short KeyCodeOf(int iQtKey);
    static short ShiftStateOf(Qt::KeyboardModifiers eModifiers);

    // The table inside, for sizing and for tests.
    QTableView* View() const { return m_grd; }

Q_SIGNALS:
    // On a row only, by a double-click or Enter; the row is already current.
    void DblClick();
    // The column's index from 0; the grid never sorts by itself.
    void HeadClick(short iColIndex);
    // Before the key moves anything in the grid.
    void KeyDown(short iKeyCode, short iShift);
    // Button 1 left, 2 right, 4 middle, after the press has made the row under it current;
    // the position is in the grid's own pixels. The Menu key (or Shift+F10) counts as the
    // right button pressed on the current row.
    void MouseDown(short iButton, short iShift, const QPoint& ptPosition);

private:
    // True when pSet is another set than the one shown.
    bool BindSet(RecordSet* pSet);
    void FitColumns();
    void ShowSortIndicator();
    void ResetModel();
    void ApplyColumnLayout();
    void SyncCurrentRow();
    void FollowSet(bool bMoved, int adReason);
    void ViewRowChanged(const QModelIndex& oCurrent);
    void UpdateAccessibleName();

    QLabel* m_lblCaption = nullptr;
    QTableView* m_grd = nullptr;
    RecordSetModel* m_Model = nullptr;
    clsDataProvider* m_Provider = nullptr;
    QString m_DataMember;
    RecordSet* m_Set = nullptr;
    QList<QMetaObject::Connection> m_ProviderLinks;
    QList<QMetaObject::Connection> m_SetLinks;
    bool m_bSyncing = false;     // the grid is moving its own view: no move of the set
    bool m_bMovingSet = false;   // the grid is moving the set: the view is already there
    bool m_bFollowQueued = false;
    bool m_bSyncQueued = false;
};
