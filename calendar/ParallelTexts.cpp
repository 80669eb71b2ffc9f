/*
 * Runs jobs on threads of their own and appends their results in starting order, so the oldest job
 * is waited for even when later ones are done.
 */
#include "calendar/ParallelTexts.h"

#include <QThread>

#include <algorithm>

ParallelTexts::ParallelTexts(QByteArray& baOut)
    : m_Out(baOut), m_MostRunning(static_cast<size_t>(std::max(QThread::idealThreadCount(), 1)))
{
}

ParallelTexts::~ParallelTexts()
{
    // Jobs still running use what their starter owns: they end before it goes.
    for (std::future<QByteArray>& oJob : m_Running)
        oJob.wait();
}

void ParallelTexts::Start(Job fnJob)
{
    while (m_Running.size() >= m_MostRunning)
        TakeOldest();
    m_Running.push_back(std::async(std::launch::async, std::move(fnJob)));
}

void ParallelTexts::Finish()
{
    while (!m_Running.empty())
        TakeOldest();
}

void ParallelTexts::TakeOldest()
{
    std::future<QByteArray> oJob = std::move(m_Running.front());
    // Taken off before get, which may throw: the destructor then never waits on an emptied future.
    m_Running.pop_front();
    m_Out.append(oJob.get());
}
