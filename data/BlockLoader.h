#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class RecordSource;

// Reads a record source's rows into its table in slices: the first at once, the rest between
// events, so that a window over a very large set shows its first rows and answers while the
// others arrive. ReadAll reads the rest at once, for whatever needs every row.
class BlockLoader : public QObject
{
    Q_OBJECT

public:
    // fnArrived runs after every slice that read rows, with bDone once the last is in or the
    // read has ended otherwise (stopped, failed).
    BlockLoader(RecordSource& oSource, std::function<void(bool bDone)> fnArrived);
    ~BlockLoader() override;

    // The source has started reading (RecordSource::StartReading): reads the first slice and
    // leaves the rest for the event loop.
    void Start();
    bool IsLoading() const { return m_bLoading; }
    void ReadAll();
    void Stop();

    // How long a slice reads: the first one, then each one between events.
    static constexpr int FirstSliceMs = 150;
    static constexpr int SliceMs = 40;
    // A fixed number of rows a slice instead, for tests; 0 goes back to the times above.
    static void SetRowsPerSlice(int cRows);

private:
    // Reads for about iMs; false when nothing is left to read.
    bool ReadSlice(int iMs);
    void ReadSliceBetweenEvents();
    void Ended();

    RecordSource& m_Source;
    std::function<void(bool)> m_fnArrived;
    QTimer m_Next;
    bool m_bLoading = false;
};
