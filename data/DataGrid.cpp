/*
 * Shows a record set's rows in a table under an optional caption and keeps the table's current row
 * and the set's position in step. SetDataSource leads through Rebind to BindSet and ResetModel,
 * and column widths are fitted again only when the set is a different one. Signals from the set
 * arrive in FollowSet, which resets the model, repaints it or moves the current row; a row the
 * user picks goes the other way through ViewRowChanged. The flags m_bSyncing and m_bMovingSet mark
 * which side is leading, so that neither direction answers its own echo. Keys and mouse presses
 * reach the grid through hooks of the inner view and leave as signals with numeric codes.
 */
#include "data/DataGrid.h"

#include "app/common/Twips.h"
#include "data/GridColumnFit.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "data/clsDataProvider.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The table with the grid's events: keys before the view acts on them, mouse presses after
// the row under the pointer has become current.
class GridView : public QTableView
{
public:
    using QTableView::QTableView;

    // Each hook may be empty and is tested before its call; the DataGrid constructor fills them
    // all.
    std::function<void(QKeyEvent*)> OnKey;
    std::function<void(QMouseEvent*)> OnPress;
    std::function<void(QMouseEvent*)> OnDoubleClick;
    std::function<void()> OnOpenKey;
    std::function<void(QKeyEvent*)> OnMenuKey;

    void keyboardSearch(const QString&) override
    {
        // Typing searches nothing: a search would read every row of a large set.
    }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        // A KeyDown handler may delete the grid, and this view with it. The pointer then reads
        // null, and no member may be touched after that.
        QPointer<GridView> pSelf(this);
        if (OnKey)
            OnKey(pEvent);
        if (!pSelf)
            return;
        // Enter opens the row as a double-click does; handled here, it presses no default
        // button of the window.
        if (IsOpenKey(pEvent) && currentIndex().isValid()) {
            pEvent->accept();
            if (OnOpenKey)
                OnOpenKey();
            return;
        }
        // Unlike Enter, this needs no valid current index, so the menu can be asked for on an
        // empty grid. OnKey has run by now, so KeyDown comes before the MouseDown that follows.
        if (IsMenuKey(pEvent)) {
            pEvent->accept();
            if (OnMenuKey)
                OnMenuKey(pEvent);
            return;
        }
        QTableView::keyPressEvent(pEvent);
    }

    void mousePressEvent(QMouseEvent* pEvent) override
    {
        // The base class goes first: its change of current row runs ViewRowChanged, so a handler
        // of the press finds the set already moved to the row.
        QTableView::mousePressEvent(pEvent);
        if (OnPress)
            OnPress(pEvent);
    }

    void mouseDoubleClickEvent(QMouseEvent* pEvent) override
    {
        QTableView::mouseDoubleClickEvent(pEvent);
        // A double-click below the last row or with another button opens nothing.
        if (OnDoubleClick && pEvent->button() == Qt::LeftButton && indexAt(pEvent->position().toPoint()).isValid())
            OnDoubleClick(pEvent);
    }

private:
    static bool IsOpenKey(const QKeyEvent* pEvent)
    {
        // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as
        // plain Enter. Shift+Enter and the like go on to the view.
        const Qt::KeyboardModifiers eHeld = pEvent->modifiers() & ~Qt::KeypadModifier;
        return (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && eHeld == Qt::NoModifier;
    }

    // The Menu key, or Shift+F10 on keyboards without one.
    static bool IsMenuKey(const QKeyEvent* pEvent)
    {
        return pEvent->key() == Qt::Key_Menu
               || (pEvent->key() == Qt::Key_F10 && pEvent->modifiers() == Qt::ShiftModifier);
    }
};

}

DataGrid::DataGrid(QWidget* pParent) : QWidget(pParent)
{
    m_lblCaption = new QLabel(this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setAlignment(Qt::AlignCenter);
    m_lblCaption->setFrameShape(QFrame::Panel);
    m_lblCaption->setFrameShadow(QFrame::Raised);
    m_lblCaption->setBackgroundRole(QPalette::Button);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setMargin(2);
    m_lblCaption->hide();

    auto* pView = new GridView(this);
    m_grd = pView;
    m_grd->setObjectName(QStringLiteral("grdTable"));
    m_Model = new RecordSetModel(this);
    m_grd->setModel(m_Model);
    m_grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grd->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grd->setSortingEnabled(false);
    m_grd->setWordWrap(false);
    m_grd->setCornerButtonEnabled(false);
    // Tab leaves the grid for the window's next control; the arrows move within it.
    m_grd->setTabKeyNavigation(false);
    // Fixed row heights keep scrolling and resets independent of the number of rows.
    m_grd->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum is lowered first so that a style's larger one does not stand against the height
    // taken from the font: a font 15 pixels high gives rows of 21.
    m_grd->verticalHeader()->setMinimumSectionSize(1);
    m_grd->verticalHeader()->setDefaultSectionSize(m_grd->fontMetrics().height() + 6);
    m_grd->verticalHeader()->hide();
    QHeaderView* pHeader = m_grd->horizontalHeader();
    pHeader->setSectionsClickable(true);
    pHeader->setSectionsMovable(false);
    // The indicator shows the set's own order; a click on a heading only asks for a sort.
    pHeader->setSortIndicatorShown(true);
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    // Bounds how many rows the header looks at when it sizes a column to its contents.
    pHeader->setResizeContentsPrecision(GridColumnFit::SampleRows);
    pHeader->setHighlightSections(false);
    pHeader->setSectionResizeMode(QHeaderView::Interactive);
    pHeader->setStretchLastSection(true);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_lblCaption);
    pLayout->addWidget(m_grd, 1);
    setFocusProxy(m_grd);

    connect(pHeader, &QHeaderView::sectionClicked, this, [this](int iSection) { Q_EMIT HeadClick(short(iSection)); });
    // The first rows of a set still being read decide the widths as they arrive.
    connect(m_Model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int iFirst, int) {
        // A batch that starts past the sample cannot change a width, so a long load stops
        // refitting after its first batches.
        if (iFirst < GridColumnFit::SampleRows)
            FitColumns();
    });
    // Must come after setModel, which gives the view a new selection model. Moving between cells
    // of one row does not raise this signal.
    connect(m_grd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& oCurrent) { ViewRowChanged(oCurrent); });
    pView->OnKey = [this](QKeyEvent* pEvent) {
        Q_EMIT KeyDown(KeyCodeOf(pEvent->key()), ShiftStateOf(pEvent->modifiers()));
    };
    pView->OnPress = [this](QMouseEvent* pEvent) {
        // Left, right and middle are 1, 2 and 4; a press of another button is not reported.
        short iButton = 0;
        switch (pEvent->button()) {
        case Qt::LeftButton: iButton = 1; break;
        case Qt::RightButton: iButton = 2; break;
        case Qt::MiddleButton: iButton = 4; break;
        default: return;
        }
        // The event's position is relative to the viewport, while the signal reports points
        // relative to the whole grid, caption included.
        const QPoint ptAt = m_grd->viewport()->mapTo(this, pEvent->position().toPoint());
        Q_EMIT MouseDown(iButton, ShiftStateOf(pEvent->modifiers()), ptAt);
    };
    pView->OnDoubleClick = [this](QMouseEvent*) { Q_EMIT DblClick(); };
    pView->OnOpenKey = [this] { Q_EMIT DblClick(); };
    pView->OnMenuKey = [this](QKeyEvent* pEvent) {
        // As a right-button press on the current row, or at the grid's corner without one.
        const QModelIndex oCurrent = m_grd->currentIndex();
        const QPoint ptAt = oCurrent.isValid() ? m_grd->visualRect(oCurrent).center() : QPoint(0, 0);
        Q_EMIT MouseDown(2, ShiftStateOf(pEvent->modifiers()), m_grd->viewport()->mapTo(this, ptAt));
    };
    UpdateAccessibleName();
}

DataGrid::~DataGrid()
{
    // The provider and its set may outlive the grid: stop listening before the parts go.
    for (const auto& oLink : std::as_const(m_ProviderLinks))
        disconnect(oLink);
    // QObject would drop these links by itself, but only after the members and child widgets are
    // gone, and a signal in between would still run the lambdas.
    for (const auto& oLink : std::as_const(m_SetLinks))
        disconnect(oLink);
}

void DataGrid::SetColumns(const QList<GridColumn>& vColumns)
{
    // The model takes the columns first, because the fitting and the layout read them back from
    // it. The current row comes last, since its old column may now be hidden or gone.
    m_Model->SetColumns(vColumns);
    FitColumns();
    ApplyColumnLayout();
    SyncCurrentRow();
}

int DataGrid::ColumnCount() const
{
    return int(m_Model->Columns().size());
}

QString GridColumn::ShownCaption() const
{
    // The caption is the source text for the translation; without a translation it comes back
    // unchanged. ColumnCaption returns the untranslated text.
    return QCoreApplication::translate("GridColumn", Caption.toUtf8().constData());
}

QString DataGrid::ColumnCaption(int iColumn) const
{
    // An index out of range, negative ones included, reads a default column instead of failing.
    return m_Model->Columns().value(iColumn).Caption;
}

QString DataGrid::ColumnDataField(int iColumn) const
{
    return m_Model->Columns().value(iColumn).DataField;
}

void DataGrid::SetColumnVisible(int iColumn, bool bVisible)
{
    m_Model->SetColumnVisible(iColumn, bVisible);
    ApplyColumnLayout();
}

void DataGrid::SetDataSource(clsDataProvider* pProvider, const QString& sDataMember)
{
    // The old provider's links go first, so that a later change there cannot rebind this grid. A
    // null provider leaves the grid without a set.
    for (const auto& oLink : std::as_const(m_ProviderLinks))
        disconnect(oLink);
    m_ProviderLinks.clear();
    m_Provider = pProvider;
    m_DataMember = sDataMember;
    if (pProvider) {
        m_ProviderLinks << connect(pProvider, &clsDataProvider::DataMemberChanged, this,
                                   [this](const QString& sMember) {
                                       if (sMember == m_DataMember)
                                           Rebind();
                                   });
        m_ProviderLinks << connect(pProvider, &QObject::destroyed, this, [this] {
            m_ProviderLinks.clear();
            // Cleared before Rebind, which would otherwise ask a provider in the middle of its
            // destruction for its member.
            m_Provider = nullptr;
            Rebind();
        });
    }
    Rebind();
}

void DataGrid::Rebind()
{
    const bool bNewSet = BindSet(m_Provider ? m_Provider->GetDataMember(m_DataMember) : nullptr);
    ResetModel();
    // Other rows, other widths; the same set read again keeps what the user made them.
    if (bNewSet)
        FitColumns();
}

bool DataGrid::BindSet(RecordSet* pSet)
{
    // The links to this set are already in place; false tells Rebind to leave the widths alone.
    if (pSet == m_Set)
        return false;
    for (const auto& oLink : std::as_const(m_SetLinks))
        disconnect(oLink);
    m_SetLinks.clear();
    m_Set = pSet;
    if (pSet) {
        m_SetLinks << connect(pSet, &RecordSet::MoveComplete, this,
                              [this](int adReason, RecordSet*) { FollowSet(true, adReason); });
        m_SetLinks << connect(pSet, &RecordSet::RecordChangeComplete, this,
                              [this](int adReason, int, RecordSet*) { FollowSet(false, adReason); });
        m_SetLinks << connect(pSet, &QObject::destroyed, this, [this] {
            m_SetLinks.clear();
            // Cleared before the model is told, so that a row change raised on the way finds no
            // set to ask in ViewRowChanged.
            m_Set = nullptr;
            m_Model->SetRecordSet(nullptr);
        });
    }
    m_Model->SetRecordSet(pSet);
    return true;
}

// Overwrites widths set by hand, so it is called only for new columns, another set or the first
// rows arriving.
void DataGrid::FitColumns()
{
    const GridColumnFit oFit(*m_grd);
    const QList<GridColumn>& vColumns = m_Model->Columns();
    QHeaderView* pHeader = m_grd->horizontalHeader();
    for (int i = 0; i < m_Model->columnCount() && i < vColumns.size(); ++i)
        pHeader->resizeSection(i, oFit.Width(i, vColumns.at(i)));
}

void DataGrid::ShowSortIndicator()
{
    // The first field the set is sorted by, on the first visible column that shows it.
    const RecordSet::SortedBy oFirst = m_Set && m_Set->IsOpen() ? m_Set->FirstSortKey() : RecordSet::SortedBy{};
    int iSection = -1;
    const QList<GridColumn>& vColumns = m_Model->Columns();
    // The test for an empty field keeps an unsorted set from matching a column without a data
    // field. With a set sorted descending by Status and visible columns Name and status, the loop
    // stops at section 1; with no match, -1 removes the arrow.
    for (int i = 0; i < vColumns.size() && iSection < 0 && !oFirst.Field.isEmpty(); ++i)
        if (!m_grd->isColumnHidden(i) && vColumns.at(i).DataField.compare(oFirst.Field, Qt::CaseInsensitive) == 0)
            iSection = i;
    m_grd->horizontalHeader()->setSortIndicator(iSection, oFirst.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::ResetModel()
{
    // A reset gives every section its default size: keep the widths the user gave them.
    QHeaderView* pHeader = m_grd->horizontalHeader();
    QList<int> vWidths;
    for (int i = 0; i < pHeader->count(); ++i)
        vWidths << pHeader->sectionSize(i);
    m_Model->Refresh();
    // Widths are put back by index, so with another number of sections they would land on the
    // wrong columns and are dropped.
    if (pHeader->count() == vWidths.size())
        for (int i = 0; i < vWidths.size(); ++i)
            pHeader->resizeSection(i, vWidths.at(i));
    // The reset has also cleared the selection model's current row, so it is found again from the
    // set's position.
    ApplyColumnLayout();
    SyncCurrentRow();
}

void DataGrid::FitInFrame()
{
    const QWidget* pFrame = parentWidget();
    const QLayout* pLayout = pFrame ? pFrame->layout() : nullptr;
    // The first item of the parent's layout marks where the grid starts; without one there is
    // nothing to place it under.
    if (!pLayout || pLayout->count() == 0)
        return;
    const int iTop = pFrame->contentsRect().top() + pLayout->contentsMargins().top()
                     + pLayout->itemAt(0)->sizeHint().height() + pLayout->spacing();
    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();
    const double dTop = Twips::FromPixels(iTop, iDpiY);
    // Margins in twips: a frame 6000 wide gives a grid 5850 wide starting at 75, which leaves 75
    // on the right. With a height of 4000 and a top of 600 the grid is 3300 high and ends 100
    // above the bottom.
    const double dWidth = Twips::FromPixels(pFrame->width(), iDpiX) - 150;
    const double dHeight = Twips::FromPixels(pFrame->height(), iDpiY) - 100 - dTop;
    // In a frame too small for the margins the grid keeps its old place and size.
    if (dWidth > 0 && dHeight > 0)
        MoveTwips(75, dTop, dWidth, dHeight);
}

void DataGrid::ApplyColumnLayout()
{
    const QList<GridColumn>& vColumns = m_Model->Columns();
    for (int i = 0; i < m_Model->columnCount(); ++i)
        m_grd->setColumnHidden(i, !vColumns.value(i).Visible);
    // Must follow the hiding, because the arrow goes only to a visible column.
    ShowSortIndicator();
}

void DataGrid::FollowSet(bool bMoved, int adReason)
{
    // The view itself started this move and already shows the target row, so the set's report of
    // it needs no answer.
    if (m_bMovingSet) {
        // Saving a pending change on the way may have added a row: look once the move is done.
        if (!bMoved && !m_bFollowQueued) {
            m_bFollowQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_bFollowQueued = false;
                // With bMoved false the reason is not looked at: this resets a stale model, or
                // repaints and syncs.
                FollowSet(false, RecordSet::adRsnUpdate);
            }, Qt::QueuedConnection);
        }
        return;
    }
    if (m_Model->IsStale()) {
        ResetModel();
        return;
    }
    // The range test relies on the step reasons being numbered in one run from adRsnMoveFirst to
    // adRsnMoveLast.
    const bool bStep = bMoved && adReason >= RecordSet::adRsnMoveFirst && adReason <= RecordSet::adRsnMoveLast;
    if (!bStep) {
        if (!bMoved || adReason == RecordSet::adRsnMove || adReason == RecordSet::adRsnRequery)
            m_Model->Repaint(); // values changed, or a sort of the same text reordered them
        SyncCurrentRow();
        return;
    }
    // A loop that steps through every row must not move the view each time: the view
    // catches up once the event loop runs.
    if (!m_bSyncQueued) {
        // A thousand steps before the event loop runs queue one call, and that call reads the
        // position as it is then, so the last step wins.
        m_bSyncQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_bSyncQueued = false;
            SyncCurrentRow();
        }, Qt::QueuedConnection);
    }
}

void DataGrid::SyncCurrentRow()
{
    // While this is set, ViewRowChanged ignores the row changes made here and does not move the
    // set in return.
    QScopedValueRollback<bool> oGuard(m_bSyncing, true);
    QItemSelectionModel* pSelection = m_grd->selectionModel();
    const int iPosition = m_Set && m_Set->IsOpen() ? m_Set->AbsolutePosition() : -1;
    // A closed set, a set with no current record, or a position beyond the rows the model has so
    // far all leave the grid without a current row.
    if (iPosition < 1 || iPosition > m_Model->rowCount()) {
        if (pSelection->currentIndex().isValid() || pSelection->hasSelection())
            pSelection->clear();
        return;
    }
    // The column the user was in is kept if it is visible, so that following the set does not jump
    // sideways. Otherwise the first visible one is taken.
    int iColumn = pSelection->currentIndex().column();
    if (iColumn < 0 || m_grd->isColumnHidden(iColumn)) {
        iColumn = 0;
        while (iColumn < m_Model->columnCount() - 1 && m_grd->isColumnHidden(iColumn))
            ++iColumn;
    }
    // Positions count from 1 and model rows from 0: position 5 is row 4.
    const QModelIndex oIndex = m_Model->index(iPosition - 1, iColumn);
    if (pSelection->currentIndex() != oIndex || !pSelection->isRowSelected(oIndex.row()))
        pSelection->setCurrentIndex(oIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grd->scrollTo(oIndex);
}

void DataGrid::ViewRowChanged(const QModelIndex& oCurrent)
{
    if (m_bSyncing || !oCurrent.isValid() || !m_Set || !m_Set->IsOpen())
        return;
    // Already there: a needless move could make the set save a pending change.
    if (m_Set->AbsolutePosition() == oCurrent.row() + 1)
        return;
    try {
        // The guard lives inside the try block, so it is released before the handler below puts
        // the view back.
        QScopedValueRollback<bool> oGuard(m_bMovingSet, true);
        // Takes the row counted from 0, unlike AbsolutePosition: row 4 is passed as 4 and then
        // reads as position 5.
        m_Set->MoveToPosition(oCurrent.row());
    } catch (...) {
        // The set stayed where it was (a pending change it could not save): so does the view.
        SyncCurrentRow();
        throw;
    }
}

QString DataGrid::Caption() const
{
    return m_lblCaption->text();
}

void DataGrid::SetCaption(const QString& sCaption)
{
    m_lblCaption->setText(sCaption);
    // An empty caption hides the label, and the layout gives its space to the table.
    m_lblCaption->setVisible(!sCaption.isEmpty());
    UpdateAccessibleName();
}

void DataGrid::UpdateAccessibleName()
{
    const QString sName = Caption().isEmpty() ? tr("Data grid") : Caption();
    setAccessibleName(sName);
    // The view needs the name as well, because the focus proxy puts the focus there and not on
    // this widget.
    m_grd->setAccessibleName(sName);
}

int DataGrid::TopTwips() const
{
    return Twips::FromPixels(y(), logicalDpiY());
}

void DataGrid::MoveTwips(double dLeft, double dTop, double dWidth, double dHeight)
{
    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();
    // Each axis is converted with its own resolution. Negative sizes become 0, while a negative
    // left or top is passed on.
    setGeometry(Twips::ToPixels(dLeft, iDpiX), Twips::ToPixels(dTop, iDpiY),
                std::max(0, Twips::ToPixels(dWidth, iDpiX)), std::max(0, Twips::ToPixels(dHeight, iDpiY)));
}

// Translates Qt's keys to Windows virtual-key codes. A key without an entry gives 0, and KeyDown
// is still emitted for it.
short DataGrid::KeyCodeOf(int iQtKey)
{
    if ((iQtKey >= Qt::Key_A && iQtKey <= Qt::Key_Z) || (iQtKey >= Qt::Key_0 && iQtKey <= Qt::Key_9))
        return short(iQtKey); // Qt's codes for these are their upper-case ASCII codes
    if (iQtKey >= Qt::Key_F1 && iQtKey <= Qt::Key_F24)
        return short(112 + (iQtKey - Qt::Key_F1));
    switch (iQtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it gives Tab's code, and ShiftStateOf tells the
    // two apart.
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

short DataGrid::ShiftStateOf(Qt::KeyboardModifiers eModifiers)
{
    // The bits add up: Ctrl+Shift is 3 and Alt+Shift is 5. Other modifiers, such as the keypad's,
    // are left out.
    return short((eModifiers & Qt::ShiftModifier ? 1 : 0) | (eModifiers & Qt::ControlModifier ? 2 : 0)
                 | (eModifiers & Qt::AltModifier ? 4 : 0));
}
