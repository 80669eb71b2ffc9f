/*
 * Copies the field's texts out of the record set while the interceptor runs, so the list needs no
 * set afterwards; a set that is not open gives no rows.
 */
#include "tests/support/ReportRecorder.h"

#include "data/RecordSet.h"

ReportRecorder::ReportRecorder(QString sField) : m_Field(std::move(sField))
{
    clsReports::SetInterceptor([this](const ReportRequest& oRequest, const RecordSet& oRS) {
        QStringList vRows;
        const int iField = oRS.FieldIndex(m_Field);
        for (int i = 0; oRS.IsOpen() && i < oRS.RecordCount(); ++i)
            vRows << oRS.ValueAt(i, iField).toString();
        m_Reports << Report{oRequest, vRows};
    });
}

ReportRecorder::~ReportRecorder()
{
    clsReports::SetInterceptor({});
}
