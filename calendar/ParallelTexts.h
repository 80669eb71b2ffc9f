#pragma once

#include <QByteArray>

#include <deque>
#include <functional>
#include <future>

// Makes texts on worker threads and joins them in the order they were asked for. A bounded
// number are under way at once, so that the work waiting stays small.
class ParallelTexts
{
public:
    using Job = std::function<QByteArray()>;

    explicit ParallelTexts(QByteArray& baOut);
    ~ParallelTexts();

    // The job's text goes after those of the jobs started before it.
    void Start(Job fnJob);
    // Waits for every job started; a job's exception comes out here.
    void Finish();

private:
    void TakeOldest();

    QByteArray& m_Out;
    std::deque<std::future<QByteArray>> m_Running;
    size_t m_MostRunning;
};
