#include "data/BlockLoader.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "data/DatabaseFault.h"
#include "data/RecordSource.h"

#include <QElapsedTimer>
#include <limits>

namespace {

// Rows read between two looks at the clock.
constexpr int kRowsBetweenChecks = 256;
int giRowsPerSlice = 0;

}

BlockLoader::BlockLoader(RecordSource& oSource, std::function<void(bool bDone)> fnArrived)
    : m_Source(oSource), m_fnArrived(std::move(fnArrived))
{
    m_Next.setSingleShot(true);
    m_Next.setInterval(0);
    connect(&m_Next, &QTimer::timeout, this, &BlockLoader::ReadSliceBetweenEvents);
}

BlockLoader::~BlockLoader()
{
    if (m_bLoading)
        m_Source.StopReading();
}

void BlockLoader::SetRowsPerSlice(int cRows)
{
    giRowsPerSlice = cRows;
}

void BlockLoader::Start()
{
    m_bLoading = true;
    if (ReadSlice(FirstSliceMs))
        m_Next.start();
}

bool BlockLoader::ReadSlice(int iMs)
{
    bool bMore = true;
    try {
        if (giRowsPerSlice > 0) {
            bMore = m_Source.ReadRows(giRowsPerSlice);
        } else {
            QElapsedTimer oClock;
            oClock.start();
            while (bMore && oClock.elapsed() < iMs)
                bMore = m_Source.ReadRows(kRowsBetweenChecks);
        }
    } catch (const AppError&) {
        Ended();
        throw;
    }
    if (!bMore)
        Ended();
    else
        m_fnArrived(false);
    // Whoever heard of the rows may have read the rest already.
    return m_bLoading;
}

void BlockLoader::ReadSliceBetweenEvents()
{
    if (!m_bLoading)
        return;
    try {
        if (ReadSlice(SliceMs))
            m_Next.start();
    } catch (const AppError& e) {
        // No caller waits for these rows: a fault of the database is told here, in the words
        // every other action uses; the rows read so far stay.
        if (!DatabaseFault::Is(e.Number()))
            throw;
        MsgBox::Show(e.Description(), MsgBox::Icon::Error);
    }
}

void BlockLoader::ReadAll()
{
    m_Next.stop();
    while (m_bLoading && ReadSlice(std::numeric_limits<int>::max())) {
    }
}

void BlockLoader::Stop()
{
    if (!m_bLoading)
        return;
    m_Next.stop();
    m_Source.StopReading();
    Ended();
}

void BlockLoader::Ended()
{
    m_Next.stop();
    m_bLoading = false;
    m_fnArrived(true);
}
