/*
 * Adds a label and four ticked status boxes to a layout, and turns the ticked ones into a filter
 * criterion that uses the stored status words, whatever language the boxes are shown in.
 */
#include "tasks/StatusFilterRow.h"

#include "app/common/basMain.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QStringList>
#include <QCoreApplication>

namespace {

// The statuses as the Tasks table holds them; the boxes show them translated.
const char* const kStatus[StatusFilterRow::BoxCount] = {
    QT_TRANSLATE_NOOP("StatusFilterRow", "Terminated"), QT_TRANSLATE_NOOP("StatusFilterRow", "Suspense"),
    QT_TRANSLATE_NOOP("StatusFilterRow", "Pending"), QT_TRANSLATE_NOOP("StatusFilterRow", "Active")};

}

StatusFilterRow::StatusFilterRow(QBoxLayout* pRow)
{
    const QString sLabel = QCoreApplication::translate("StatusFilterRow", "Status Filter:");
    m_lblStatic = basMain::Named(new QLabel(sLabel), QStringLiteral("lblStatic(1)"), sLabel);
    pRow->addWidget(m_lblStatic);
    // Counting down adds Active first, while each box keeps the index of its status in kStatus.
    for (int i = BoxCount - 1; i >= 0; --i) {
        const QString sStatus = QCoreApplication::translate("StatusFilterRow", kStatus[i]);
        m_chkExclude[i] = basMain::Named(new QCheckBox(sStatus), QStringLiteral("chkExclude(%1)").arg(i), sStatus);
        m_chkExclude[i]->setChecked(true);
        pRow->addWidget(m_chkExclude[i]);
    }
}

QCheckBox* StatusFilterRow::Box(int iIndex) const
{
    return iIndex >= 0 && iIndex < BoxCount ? m_chkExclude[iIndex] : nullptr;
}

QString StatusFilterRow::Criterion() const
{
    QStringList vClauses;
    for (int i = 0; i < BoxCount; ++i)
        if (m_chkExclude[i]->isChecked())
            vClauses << QLatin1Char('\'') + QLatin1String(kStatus[i]) + QLatin1Char('\'');
    // The separator carries the field name: with boxes 2 and 3 ticked the result is "Status =
    // 'Pending' OR Status = 'Active'". With none ticked it is empty, not a criterion that matches
    // no row.
    return vClauses.isEmpty() ? QString() : QStringLiteral("Status = ") + vClauses.join(QStringLiteral(" OR Status = "));
}
