/*
 * Wraps a modal QProgressDialog so that long report work can show how far it is and learn whether
 * the user wants to stop. Work code normally sees only the callback from Steps, which forwards to
 * Step and returns false after Cancel.
 */
#include "reports/frmRptProgress.h"

#include "app/common/basMain.h"

#include <QProgressDialog>
#include <QCoreApplication>

frmRptProgress::frmRptProgress(const QString& sReportName)
    : m_Dialog(std::make_unique<QProgressDialog>(QCoreApplication::translate("frmRptProgress", "Preparing %1...").arg(sReportName),
                                                 QCoreApplication::translate("frmRptProgress", "Cancel"), 0, 100))
{
    m_Dialog->setObjectName(QStringLiteral("frmRptProgress"));
    m_Dialog->setWindowTitle(QCoreApplication::translate("frmRptProgress", "Report"));
    m_Dialog->setAccessibleName(QCoreApplication::translate("frmRptProgress", "Report progress"));
    m_Dialog->setWindowModality(Qt::ApplicationModal);
    m_Dialog->setMinimumDuration(500);
    // With both switched off, reaching the maximum neither hides nor resets the dialog; it lasts
    // until this object is destroyed.
    m_Dialog->setAutoClose(false);
    m_Dialog->setAutoReset(false);
    m_Dialog->setValue(0);
    // Placed at its own size now, as the dialog shows itself later.
    m_Dialog->resize(m_Dialog->sizeHint());
    basMain::CenterForm(m_Dialog.get());
}

// Defined here, where QProgressDialog is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
frmRptProgress::~frmRptProgress() = default;

bool frmRptProgress::Step(int iDone, int cTotal)
{
    if (cTotal > 0) {
        // The maximum goes first so that the value fits the new range; 1200 of 1000 is shown as
        // 1000. As the dialog is modal, setValue also processes events, which is how a click on
        // Cancel gets noticed during the work. A total of 0 leaves the bar alone.
        m_Dialog->setMaximum(cTotal);
        m_Dialog->setValue(qBound(0, iDone, cTotal));
    }
    return !m_Dialog->wasCanceled();
}

bool frmRptProgress::Canceled() const
{
    return m_Dialog->wasCanceled();
}

// The callback keeps the plain pointer, so the box must outlive it.
ReportLayout::Progress frmRptProgress::Steps(frmRptProgress* pProgress)
{
    return [pProgress](int iDone, int cTotal) { return !pProgress || pProgress->Step(iDone, cTotal); };
}
