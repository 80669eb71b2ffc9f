#pragma once

#include "app/common/MsgBox.h"

#include <QObject>
#include <QString>
#include <memory>

class AppError;
class RecordSet;
class clsDataService;

// One updatable record set of the catalogue, offered to grids as the data member "Primary".
// Turns the record set's notifications into MoveComplete(lKey) and DataUpdated.
class clsDataProvider : public QObject
{
    Q_OBJECT

public:
    explicit clsDataProvider(QObject* pParent = nullptr);
    ~clsDataProvider() override;

    QString DataMemberName() const { return m_DataMemberName; }
    // The set behind a data member: adoPrimaryRS for "Primary", nothing for any other name.
    RecordSet* GetDataMember(const QString& sDataMember) const;

    void Filter(const QString& sCriteria);
    void FindRecord(const QString& sCriteria);
    // With sFilter the rows are filtered from the start, as Filter(sFilter) would, and only
    // those it can match are read when the engine can tell them.
    void Init(clsDataService& oDataService, long tdpRecSource, const QString& sCriteria,
              const QString& sFilter = QString());
    RecordSet* PrimaryRecordSet() const { return m_adoPrimaryRS.get(); }
    void Sort(const QString& sCriteria);
    bool EditingRecord() const;
    long AbsolutePosition() const;
    void AddNew();
    void Delete();
    void Requery();
    // True when saved; otherwise the change stays pending and the user has been told why.
    bool Update();
    void Cancel();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // What the user is told when the engine refuses a write of the current row.
    struct Refusal
    {
        QString Conflict; // the row was changed or deleted elsewhere since it was read
        QString Failure;  // any other refusal; %1 stands for the engine's description
        MsgBox::Icon FailureIcon = MsgBox::Icon::Error;
    };

    // For the view actions that write the current row. A write the engine refuses is never
    // left for the next move or re-read to try again: it is dropped, the user has been told,
    // and the rows are read again (Reread). True when the row was written.
    bool UpdateOrReread();
    bool DeleteOrReread(const Refusal& oRefusal);
    // Tells why the engine refused a write of the current row and reads the rows again.
    void Refused(const AppError& e, const Refusal& oRefusal);
    // The current row was deleted by a change of several statements (RecordSet::Forget):
    // the row after it becomes current, as after Delete.
    void Forget();
    // Drops anything pending, reads the rows again (even when none are shown) and stays in
    // place: on the same row when it is still there, else on the one now at its place, or
    // the last.
    void Reread();

    // Times a save that the engine reports as cancelled is tried before it counts as failed.
    static constexpr int SaveAttempts = 3;

    static QString ReasonText(int adReason);

Q_SIGNALS:
    void MoveComplete(long lKey);
    void DataUpdated();
    // Everything bound to the named data member must fetch it again.
    void DataMemberChanged(const QString& sDataMember);

private Q_SLOTS:
    void adoPrimaryRS_MoveComplete(int adReason, RecordSet* pRecordset);
    void adoPrimaryRS_RecordChangeComplete(int adReason, int cRecords, RecordSet* pRecordset);

private:
    template <typename Step>
    bool Save(Step fnStep);

    std::unique_ptr<RecordSet> m_adoPrimaryRS;
    QString m_DataMemberName;
};
