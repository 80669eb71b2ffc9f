#pragma once

#include <QObject>
#include <QString>
#include <memory>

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
    void Init(clsDataService& oDataService, long tdpRecSource, const QString& sCriteria);
    RecordSet* PrimaryRecordSet() const { return m_adoPrimaryRS.get(); }
    void Sort(const QString& sCritera);
    bool EditingRecord() const;
    long AbsolutePosition() const;
    void AddNew();
    void Delete();
    void Requery();
    void Update();
    void Cancel();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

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
