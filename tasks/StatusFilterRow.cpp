#include "tasks/StatusFilterRow.h"

#include "app/common/basMain.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QStringList>

StatusFilterRow::StatusFilterRow(QBoxLayout* pRow)
{
    const QString sLabel = QStringLiteral("Status Filter:");
    m_lblStatic = basMain::Named(new QLabel(sLabel), QStringLiteral("lblStatic(1)"), sLabel);
    pRow->addWidget(m_lblStatic);
    const QString vStatus[BoxCount] = {QStringLiteral("Terminated"), QStringLiteral("Suspense"),
                                       QStringLiteral("Pending"), QStringLiteral("Active")};
    for (int i = BoxCount - 1; i >= 0; --i) {
        m_chkExclude[i] = basMain::Named(new QCheckBox(vStatus[i]), QStringLiteral("chkExclude(%1)").arg(i), vStatus[i]);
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
    for (const QCheckBox* chk : m_chkExclude)
        if (chk->isChecked())
            vClauses << QLatin1Char('\'') + chk->text() + QLatin1Char('\'');
    return vClauses.isEmpty() ? QString() : QStringLiteral("Status = ") + vClauses.join(QStringLiteral(" OR Status = "));
}
