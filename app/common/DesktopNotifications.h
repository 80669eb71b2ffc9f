#pragma once

#include <QObject>
#include <QString>

// The desktop's notices through the freedesktop notification service on the session bus.
// Without a service the program goes on; the log says so once.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");

    explicit DesktopNotifications(QObject* pParent = nullptr);

    // Shows a notice whose action opens what it tells of; its number, or 0 when no
    // service took it.
    uint Show(const QString& sSummary, const QString& sBody);

Q_SIGNALS:
    // The user chose the action of a notice this object showed.
    void Opened(uint iNotice);

private Q_SLOTS:
    void mo_Service_ActionInvoked(uint iNotice, const QString& sAction);

private:
    void TraceUnavailable(const QString& sWhy);

    bool m_bTraced = false;
};
