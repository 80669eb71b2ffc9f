/*
 * Shows in a window's caption how many rows its record set has read so far, with the hourglass on.
 * The constructor does nothing unless rows are still arriving; otherwise RowsArrived drives Show
 * until the last batch, and End then undoes caption, connection and hourglass. The m_bOn flag
 * pairs the hourglass calls, so a destructor running after the last batch changes nothing.
 */
#include "tasks/LoadingCaption.h"

#include "app/common/MdiChild.h"
#include "app/common/basMain.h"
#include "data/RecordSet.h"

#include <QLocale>
#include <QCoreApplication>

LoadingCaption::LoadingCaption(RecordSet& oSet, MdiChild& oWindow) : m_Window(&oWindow)
{
    if (!oSet.IsLoading())
        return;
    m_bOn = true;
    basMain::HourglassOn();
    m_Arrivals = QObject::connect(&oSet, &RecordSet::RowsArrived, &oWindow,
                                  [this](int cLoaded, bool bDone) { Show(cLoaded, bDone); });
    Show(oSet.LoadedCount(), !oSet.IsLoading());
}

LoadingCaption::~LoadingCaption()
{
    End();
}

QString LoadingCaption::Suffix(int cLoaded)
{
    return QCoreApplication::translate("LoadingCaption", " (loading tasks... %1 so far)").arg(QLocale().toString(cLoaded));
}

QString LoadingCaption::PlainCaption() const
{
    // The window may have been given a new caption since: then it has none of ours.
    QString sCaption = m_Window->Caption();
    if (!m_sSuffix.isEmpty() && sCaption.endsWith(m_sSuffix))
        sCaption.chop(m_sSuffix.size());
    return sCaption;
}

void LoadingCaption::Show(int cLoaded, bool bDone)
{
    if (bDone || !m_Window) {
        End();
        return;
    }
    // The old suffix must come off before m_sSuffix is replaced: "Tasks (loading tasks... 500 so
    // far)" first becomes "Tasks", then gets the new count.
    const QString sCaption = PlainCaption();
    m_sSuffix = Suffix(cLoaded);
    m_Window->SetCaption(sCaption + m_sSuffix);
}

void LoadingCaption::End()
{
    if (!m_bOn)
        return;
    m_bOn = false;
    QObject::disconnect(m_Arrivals);
    if (m_Window)
        m_Window->SetCaption(PlainCaption());
    basMain::HourglassOff();
}
