#pragma once

class QBoxLayout;
class QCheckBox;
class QLabel;
class QString;

// "Status Filter:" and one ticked box per task status, numbered Terminated (0) to Active (3)
// and shown from Active down, added to a row of a task window.
class StatusFilterRow
{
public:
    static constexpr int BoxCount = 4;

    explicit StatusFilterRow(QBoxLayout* pRow);

    QLabel* Label() const { return m_lblStatic; }
    QCheckBox* Box(int iIndex) const;
    // "Status = '...' OR Status = '...'" over the ticked boxes in index order; empty when
    // none is ticked.
    QString Criterion() const;

private:
    QLabel* m_lblStatic = nullptr;
    QCheckBox* m_chkExclude[BoxCount] = {};
};
