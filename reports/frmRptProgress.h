#pragma once

#include "reports/ReportLayout.h"

#include <QString>
#include <memory>

class QProgressDialog;

// The progress box of a long report run; it appears only when the work takes a while.
class frmRptProgress
{
public:
    explicit frmRptProgress(const QString& sReportName);
    ~frmRptProgress();

    // Work done so far out of cTotal; false once the user has pressed Cancel.
    bool Step(int iDone, int cTotal);
    bool Canceled() const;
    // A layout's progress callback that steps pProgress; one that never cancels without it.
    static ReportLayout::Progress Steps(frmRptProgress* pProgress);

private:
    std::unique_ptr<QProgressDialog> m_Dialog;
};
