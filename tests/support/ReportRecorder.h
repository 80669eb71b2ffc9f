#pragma once

#include "reports/clsReports.h"

#include <QList>
#include <QStringList>

// Takes the reports asked for while it lives, instead of running them, and keeps each
// request with the rows of its record set (one field of each, in the set's order).
class ReportRecorder
{
public:
    explicit ReportRecorder(QString sField = QStringLiteral("ID"));
    ~ReportRecorder();

    struct Report
    {
        ReportRequest Request;
        QStringList Rows;
    };

    const QList<Report>& Reports() const { return m_Reports; }
    void Clear() { m_Reports.clear(); }

private:
    QString m_Field;
    QList<Report> m_Reports;
};
