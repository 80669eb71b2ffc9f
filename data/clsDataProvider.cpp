/*
 * Holds one record set, loaded by Init, and keeps the views bound to it in step. Init must have
 * succeeded before rows are moved through or written, because the set is then used without a check
 * for null. The set's own signals come back through two private slots and leave as MoveComplete
 * with the row's ID or as DataUpdated. After a refused write, Update leaves the change pending,
 * while UpdateOrReread and DeleteOrReread go on to Reread, which drops it and loads the rows
 * again.
 */
#include "data/clsDataProvider.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "data/DatabaseFault.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataService.h"

#include <algorithm>

namespace {

const QString kPrimary = QStringLiteral("Primary");

}

clsDataProvider::clsDataProvider(QObject* pParent) : QObject(pParent)
{
}

clsDataProvider::~clsDataProvider() = default;

RecordSet* clsDataProvider::GetDataMember(const QString& sDataMember) const
{
    // The set stays owned by the provider and a later successful Init destroys it, so a caller
    // must not keep the pointer across one.
    return sDataMember == kPrimary ? m_adoPrimaryRS.get() : nullptr;
}

void clsDataProvider::Filter(const QString& sCriteria)
{
    try {
        m_adoPrimaryRS->SetFilter(sCriteria);
    } catch (const AppError&) {
        // A filter the set cannot take leaves the set as it was.
    }
}

void clsDataProvider::FindRecord(const QString& sCriteria)
{
    // Rewinding makes the result independent of the row the set stood on. An empty set is not
    // rewound, as MoveFirst throws when there are no rows.
    if (m_adoPrimaryRS->RecordCount() > 0)
        m_adoPrimaryRS->MoveFirst();
    m_adoPrimaryRS->Find(sCriteria);
}

void clsDataProvider::Init(clsDataService& oDataService, long tdpRecSource, const QString& sCriteria,
                           const QString& sFilter)
{
    // The new set is loaded into a local and replaces the old one only after it has opened, so a
    // failed Init leaves the provider with the set it had. The signals are connected after the
    // load, so nothing the set does while opening is passed on.
    auto pSet = std::make_unique<RecordSet>();
    if (!oDataService.GetDataProviderRS(*pSet, tdpRecSource, sCriteria, sFilter))
        throw AppError(ErrorNumber::General, QStringLiteral("DataProvider"), tr("Could not load data"));
    connect(pSet.get(), &RecordSet::MoveComplete, this, &clsDataProvider::adoPrimaryRS_MoveComplete);
    connect(pSet.get(), &RecordSet::RecordChangeComplete, this, &clsDataProvider::adoPrimaryRS_RecordChangeComplete);
    m_adoPrimaryRS = std::move(pSet);
    m_DataMemberName = kPrimary;
}

void clsDataProvider::Sort(const QString& sCriteria)
{
    m_adoPrimaryRS->SetSort(sCriteria);
}

bool clsDataProvider::EditingRecord() const
{
    return m_adoPrimaryRS->EditMode() != RecordSet::adEditNone;
}

long clsDataProvider::AbsolutePosition() const
{
    return m_adoPrimaryRS->AbsolutePosition();
}

void clsDataProvider::AddNew()
{
    m_adoPrimaryRS->AddNew();
}

void clsDataProvider::Delete()
{
    if (m_adoPrimaryRS->Eof())
        return;
    m_adoPrimaryRS->Delete();
    // Leaves the deleted row for the next one, or for the last when the deleted row was at the
    // end. An error from the delete skips this step and goes to the caller.
    MoveNext();
}

void clsDataProvider::Requery()
{
    // An empty set is not read again here, so rows added elsewhere do not appear; Reread has no
    // such check.
    if (m_adoPrimaryRS->RecordCount() == 0)
        return;
    m_adoPrimaryRS->Requery();
    Q_EMIT DataMemberChanged(kPrimary);
}

template <typename Step>
bool clsDataProvider::Save(Step fnStep)
{
    // With SaveAttempts at 3, a step cancelled on attempts 1 and 2 is run again; cancelled on the
    // third, it falls through to the message and returns false. Having no current record also
    // returns false, but without a message.
    for (int iAttempt = 1;; ++iAttempt) {
        try {
            fnStep();
            return true;
        } catch (const AppError& e) {
            if (e.Number() == ErrorNumber::OperationCancelled && iAttempt < SaveAttempts)
                continue;
            if (e.Number() == ErrorNumber::NoCurrentRecord)
                return false;
            MsgBox::Beep();
            MsgBox::Show(tr("There was an error in the Data Provider during save. The error is: %1 %2")
                             .arg(e.Description())
                             .arg(e.Number()));
            return false;
        }
    }
}

bool clsDataProvider::Update()
{
    if (!Save([this] { m_adoPrimaryRS->UpdateBatch(); }))
        return false;
    // The batch is already written here, so a failing move is reported by Save but does not change
    // the result.
    if (m_adoPrimaryRS->EditMode() == RecordSet::adEditAdd)
        Save([this] { m_adoPrimaryRS->MoveLast(); });
    return true;
}

bool clsDataProvider::UpdateOrReread()
{
    if (Update())
        return true;
    Reread();
    return false;
}

bool clsDataProvider::DeleteOrReread(const Refusal& oRefusal)
{
    if (m_adoPrimaryRS->Eof())
        return false;
    try {
        Delete();
        return true;
    } catch (const AppError& e) {
        Refused(e, oRefusal);
        return false;
    }
}

void clsDataProvider::Refused(const AppError& e, const Refusal& oRefusal)
{
    if (e.Number() == ErrorNumber::RowNotLocated)
        MsgBox::Show(oRefusal.Conflict, MsgBox::Icon::Exclamation);
    else
        MsgBox::Show(oRefusal.Failure.arg(e.Description()), oRefusal.FailureIcon);
    // Comes after the message, so the user reads the reason before the rows change on screen.
    Reread();
}

void clsDataProvider::Forget()
{
    m_adoPrimaryRS->Forget();
    MoveNext();
}

void clsDataProvider::Reread()
{
    RecordSet& oRS = *m_adoPrimaryRS;
    // A change still pending is one the engine refused: it must not be tried again here.
    oRS.CancelUpdate();
    // Taken before Requery so the place can be restored afterwards; it counts from 1, while
    // MoveToPosition below is given an index from 0.
    const int iPosition = oRS.AbsolutePosition();
    QVariant vKey;
    try {
        vKey = oRS.Value(QStringLiteral("ID"));
    } catch (const AppError&) {
        // No current row: the place alone counts.
    }
    try {
        oRS.Requery();
    } catch (const AppError& e) {
        // The database itself failed and has been told of; the view shows what it had until
        // the next action connects again.
        if (!DatabaseFault::Is(e.Number()))
            throw;
        return;
    }
    // Sent before the position is restored, and also when no rows came back, so that an emptied
    // set reaches the views too.
    Q_EMIT DataMemberChanged(kPrimary);
    const int cRows = oRS.RecordCount();
    if (cRows == 0)
        return;
    // The fallback place: position 5 with 3 rows left gives clamp(5, 1, 3) - 1 = 2, the last row.
    // A position below 1 gives 0, the first row.
    int iTarget = std::clamp(iPosition, 1, cRows) - 1;
    const int iKey = oRS.FieldIndex(QStringLiteral("ID"));
    // The key wins over the place, since rows may have been added or removed above it. Without an
    // ID column, or with a null or unread key, the fallback stands.
    if (iKey >= 0 && vKey.isValid() && !IsNull(vKey)) {
        for (int i = 0; i < cRows; ++i) {
            if (oRS.ValueAt(i, iKey) == vKey) {
                iTarget = i;
                break;
            }
        }
    }
    oRS.MoveToPosition(iTarget);
}

void clsDataProvider::Cancel()
{
    m_adoPrimaryRS->CancelUpdate();
    if (m_adoPrimaryRS->EditMode() == RecordSet::adEditAdd)
        m_adoPrimaryRS->MoveFirst();
}

void clsDataProvider::MoveFirst()
{
    try {
        m_adoPrimaryRS->MoveFirst();
    } catch (const AppError&) {
        // No rows: nothing to move to.
    }
}

void clsDataProvider::MoveLast()
{
    if (m_adoPrimaryRS->RecordCount() > 0)
        m_adoPrimaryRS->MoveLast();
}

void clsDataProvider::MoveNext()
{
    // From row 3 of 3 the step reaches the end and MoveLast returns to row 3, so a set with rows
    // is not left past its end. Delete and Forget rely on this.
    if (!m_adoPrimaryRS->Eof())
        m_adoPrimaryRS->MoveNext();
    if (m_adoPrimaryRS->RecordCount() > 0 && m_adoPrimaryRS->Eof())
        m_adoPrimaryRS->MoveLast();
}

void clsDataProvider::MovePrevious()
{
    if (!m_adoPrimaryRS->Bof())
        m_adoPrimaryRS->MovePrevious();
    if (m_adoPrimaryRS->RecordCount() > 0 && m_adoPrimaryRS->Bof())
        m_adoPrimaryRS->MoveFirst();
}

void clsDataProvider::adoPrimaryRS_MoveComplete(int adReason, RecordSet* pRecordset)
{
    try {
        const QVariant vKey = pRecordset->Value(QStringLiteral("ID"));
        // Thrown only to reach the handler below, so a row without a key is reported like other
        // errors and no MoveComplete goes out.
        if (IsNull(vKey))
            throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("DataProvider"), tr("Invalid use of Null"));
        Q_EMIT MoveComplete(static_cast<long>(vKey.toLongLong()));
    } catch (const AppError& e) {
        // A move past either end has no row to announce and is no error.
        if (e.Number() == ErrorNumber::NoCurrentRecord)
            return;
        MsgBox::Show(tr("Error in clsDataProvider: %1--- %2\r\nMoveComplete - reason: %3")
                         .arg(e.Description())
                         .arg(e.Number())
                         .arg(ReasonText(adReason)));
    }
}

void clsDataProvider::adoPrimaryRS_RecordChangeComplete(int adReason, int cRecords, RecordSet* pRecordset)
{
    Q_UNUSED(cRecords);
    Q_UNUSED(pRecordset);
    if (adReason == RecordSet::adRsnUpdate)
        Q_EMIT DataUpdated();
}

QString clsDataProvider::ReasonText(int adReason)
{
    // The order must follow the reason numbers, as reason n is read from index n - 1: 1 gives "New
    // record added", 15 gives "move last", and 0 or 16 fails the range check below. The texts are
    // only marked here and translated on return.
    static const char* const vTexts[] = {
        QT_TR_NOOP("New record added"),
        QT_TR_NOOP("Record deleted"),
        QT_TR_NOOP("data updated"),
        QT_TR_NOOP("undo update"),
        QT_TR_NOOP("undo add new"),
        QT_TR_NOOP("undo delete"),
        QT_TR_NOOP("Requery in data"),
        QT_TR_NOOP("resync in data"),
        QT_TR_NOOP("Record set closed"),
        QT_TR_NOOP("Move in data"),
        QT_TR_NOOP("First change in data"),
        QT_TR_NOOP("move first"),
        QT_TR_NOOP("move next"),
        QT_TR_NOOP("move previous"),
        QT_TR_NOOP("move last"),
    };
    if (adReason < 1 || adReason > int(std::size(vTexts)))
        return tr("no reason understood");
    return tr(vTexts[adReason - 1]);
}
