/*
 * Keeps a menu in step with the reminders still to come and hangs it on a tray icon where the
 * desktop has a tray. The menu is rebuilt in full at each change; its reminder entries go back
 * through AgendaReminders, while the first entry and a click on the icon raise OpenToday.
 */
#include "today/ReminderTray.h"

#include "today/AgendaReminders.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

ReminderTray::ReminderTray(AgendaReminders& oReminders, QObject* pParent)
    : QObject(pParent), m_Reminders(oReminders), m_Menu(new QMenu)
{
    m_Menu->setObjectName(QStringLiteral("mnuReminders"));
    m_Menu->setAccessibleName(tr("Reminders"));
    connect(&m_Reminders, &AgendaReminders::UpcomingChanged, this, &ReminderTray::mo_Reminders_UpcomingChanged);
    // Reminders read before this object existed sent their signal without it, so the menu is
    // filled here too, and Menu() has its entries even without a tray.
    mo_Reminders_UpcomingChanged();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_Icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/planwright.svg")), this);
    m_Icon->setToolTip(tr("Planwright reminders"));
    m_Icon->setContextMenu(m_Menu);
    connect(m_Icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason eReason) {
        if (eReason == QSystemTrayIcon::Trigger || eReason == QSystemTrayIcon::DoubleClick)
            Q_EMIT OpenToday();
    });
    m_Icon->show();
}

ReminderTray::~ReminderTray()
{
    // Its entries open through this object: they go now, the menu when events run again.
    m_Menu->clear();
    m_Menu->deleteLater();
}

void ReminderTray::mo_Reminders_UpcomingChanged()
{
    m_Menu->clear();
    m_Menu->addAction(tr("Open Today"), this, &ReminderTray::OpenToday);
    m_Menu->addSection(m_Reminders.Upcoming().isEmpty() ? tr("Nothing more to remind today")
                                                        : tr("Still to remind today"));
    for (const AgendaReminders::Reminder& oReminder : m_Reminders.Upcoming()) {
        // A menu takes "&" for a shortcut mark: the text shows it as written.
        const QString sText = oReminder.dtAt.toString(QStringLiteral("h:mm AP")) + QStringLiteral("  ")
                              + QString(oReminder.sBody).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The reminder is captured by copy, since the list it comes from may be read again before
        // the entry is chosen.
        m_Menu->addAction(sText, this, [this, oReminder] { m_Reminders.Open(oReminder); });
    }
}
