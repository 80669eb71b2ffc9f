/*
 * Runs one detached thread that sleeps until the nearest deadline among the open watches and shuts
 * down the socket of a watch whose time has run out. A Guard enters its watch when made and erases
 * it when destroyed, under the same lock that the thread holds except while it waits. The Guard
 * must go before its socket is closed, or the shutdown could hit a descriptor number already
 * reused.
 */
#include "data/ServerWatchdog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watch
{
    int Socket;
    Clock::time_point Deadline;
    bool Fired = false;
};

// The watches and the thread that keeps them. Made once and never destroyed, so that the
// thread may outlive every static object at the program's end.
struct Watches
{
    std::mutex Lock;
    std::condition_variable Changed;
    std::map<unsigned long long, Watch> Open;
    unsigned long long NextId = 1;

    Watches()
    {
        // The members above are complete by now, so the thread may use them at once.
        std::thread([this] { Keep(); }).detach();
    }

    void Keep()
    {
        std::unique_lock oHeld(Lock);
        for (;;) {
            // Watches that have not fired come first, earliest deadline first. With one fired at 5
            // and others due at 9 and 7, the one due at 7 is chosen; a fired one is chosen only
            // when no other is left.
            const auto itNext = std::min_element(Open.begin(), Open.end(), [](const auto& a, const auto& b) {
                return !a.second.Fired && (b.second.Fired || a.second.Deadline < b.second.Deadline);
            });
            if (itNext == Open.end() || itNext->second.Fired) {
                Changed.wait(oHeld);
                continue;
            }
            // The watch may end while this thread waits: it is looked up again afterwards.
            const unsigned long long iId = itNext->first;
            const Clock::time_point tDeadline = itNext->second.Deadline;
            // The wait lets go of the lock and also ends when a watch is added or erased. The
            // clock is then still short of the deadline, and the loop picks the nearest watch
            // again.
            Changed.wait_until(oHeld, tDeadline);
            const auto it = Open.find(iId);
            if (it != Open.end() && Clock::now() >= tDeadline) {
                // The call still runs on the socket, which is therefore still open.
                ::shutdown(it->second.Socket, SHUT_RDWR);
                // The entry stays for Fired() to read; the flag keeps it from being chosen again.
                it->second.Fired = true;
            }
        }
    }
};

Watches& TheWatches()
{
    static Watches* pWatches = new Watches;
    return *pWatches;
}

int PortOf(const sockaddr_storage& oAddress)
{
    if (oAddress.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(oAddress).sin_port);
    if (oAddress.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(oAddress).sin6_port);
    return -1;
}

}

ServerWatchdog::Guard::Guard(int iSocket, int iSeconds)
{
    Watches& oWatches = TheWatches();
    const std::lock_guard oHeld(oWatches.Lock);
    // Numbers are not reused as descriptors are, so the thread finds this very watch again or
    // none.
    m_Id = oWatches.NextId++;
    oWatches.Open.emplace(m_Id, Watch{iSocket, Clock::now() + std::chrono::seconds(iSeconds)});
    oWatches.Changed.notify_one();
}

ServerWatchdog::Guard::~Guard()
{
    Watches& oWatches = TheWatches();
    const std::lock_guard oHeld(oWatches.Lock);
    oWatches.Open.erase(m_Id);
    oWatches.Changed.notify_one();
}

bool ServerWatchdog::Guard::Fired() const
{
    Watches& oWatches = TheWatches();
    const std::lock_guard oHeld(oWatches.Lock);
    return oWatches.Open.at(m_Id).Fired;
}

int ServerWatchdog::FindSocket(int iLocalPort, int iServerPort)
{
    std::error_code oError;
    for (const auto& oEntry : std::filesystem::directory_iterator("/proc/self/fd", oError)) {
        int iSocket = -1;
        try {
            iSocket = std::stoi(oEntry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        struct stat oStat {};
        sockaddr_storage oLocal{};
        sockaddr_storage oPeer{};
        socklen_t iLocalLength = sizeof oLocal;
        socklen_t iPeerLength = sizeof oPeer;
        // Descriptors that are no sockets, or have no peer, drop out here. Only the ports are
        // compared, not the addresses.
        if (::fstat(iSocket, &oStat) == 0 && S_ISSOCK(oStat.st_mode)
            && ::getsockname(iSocket, reinterpret_cast<sockaddr*>(&oLocal), &iLocalLength) == 0
            && ::getpeername(iSocket, reinterpret_cast<sockaddr*>(&oPeer), &iPeerLength) == 0
            && PortOf(oLocal) == iLocalPort && PortOf(oPeer) == iServerPort)
            return iSocket;
    }
    return -1;
}
