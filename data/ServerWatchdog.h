#pragma once

// Gives up on a database server that stopped answering while its machine still acknowledges
// every packet, as a frozen server process does: no timeout of the driver or of TCP notices
// that. A call that runs past its limit has its connection's socket shut down from a thread
// of the watchdog's own, so the call returns with a broken connection instead of keeping
// the window waiting.
class ServerWatchdog
{
public:
    // While it lives, the call on the connection over iSocket may take iSeconds.
    class Guard
    {
    public:
        Guard(int iSocket, int iSeconds);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        // Whether the limit ran out and the socket was shut down.
        bool Fired() const;

    private:
        unsigned long long m_Id;
    };

    // The socket of this process that is connected from iLocalPort to iServerPort over TCP;
    // -1 when there is none.
    static int FindSocket(int iLocalPort, int iServerPort);
};
