/*
 * Sends notices over the session bus and turns the user's choice of their action back into a
 * signal. Show returns the number the service assigned and Opened carries such a number, so a
 * caller can match the two. Failures end in 0 and a single trace line.
 */
#include "app/common/DesktopNotifications.h"

#include "app/common/basMain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace {

const QString csPath = QStringLiteral("/org/freedesktop/Notifications");
const QString csOpen = QStringLiteral("default");
// A service that hangs must not hold the program up for long.
constexpr int kCallTimeoutMs = 5000;

}

DesktopNotifications::DesktopNotifications(QObject* pParent) : QObject(pParent)
{
    QDBusConnection::sessionBus().connect(Service, csPath, Service, QStringLiteral("ActionInvoked"), this,
                                          SLOT(mo_Service_ActionInvoked(uint, QString)));
}

uint DesktopNotifications::Show(const QString& sSummary, const QString& sBody)
{
    QDBusConnection oBus = QDBusConnection::sessionBus();
    if (!oBus.isConnected()) {
        TraceUnavailable(QStringLiteral("no session bus"));
        return 0;
    }
    QDBusMessage oCall = QDBusMessage::createMethodCall(Service, csPath, Service, QStringLiteral("Notify"));
    const QVariantMap vHints{{QStringLiteral("desktop-entry"), QStringLiteral("org.planwright.Planwright")},
                             {QStringLiteral("category"), QStringLiteral("x-planwright.reminder")}};
    // D-Bus marshals by C++ type, hence the explicit uint and int: 0 replaces no earlier notice,
    // and -1 leaves the display time to the service. The action list pairs a key with its label.
    oCall << QStringLiteral("Planwright") << uint(0) << QStringLiteral("org.planwright.Planwright") << sSummary
          << sBody << QStringList{csOpen, tr("Open")} << vHints << int(-1);
    const QDBusReply<uint> oReply = oBus.call(oCall, QDBus::Block, kCallTimeoutMs);
    // An error, a timeout and a reply of another type all count as invalid.
    if (!oReply.isValid()) {
        TraceUnavailable(oReply.error().message());
        return 0;
    }
    return oReply.value();
}

void DesktopNotifications::mo_Service_ActionInvoked(uint iNotice, const QString& sAction)
{
    if (sAction == csOpen)
        Q_EMIT Opened(iNotice);
}

void DesktopNotifications::TraceUnavailable(const QString& sWhy)
{
    // exchange returns the old flag, so the first failure is logged and later ones, whatever their
    // reason, are not.
    if (std::exchange(m_bTraced, true))
        return;
    basMain::Trace(QStringLiteral("No desktop notification service, reminders go without it: ") + sWhy);
}
