#pragma once

#include <QObject>

class AgendaReminders;
class QMenu;
class QSystemTrayIcon;

// The reminders' icon in the desktop's tray, where it has one: its menu opens the agenda
// and lists what is still to be reminded today, each entry opening its editor.
class ReminderTray : public QObject
{
    Q_OBJECT

public:
    explicit ReminderTray(AgendaReminders& oReminders, QObject* pParent = nullptr);
    ~ReminderTray() override;

    QMenu* Menu() const { return m_Menu; }
    // Whether the desktop has a tray, and so the icon is shown.
    bool Shown() const { return m_Icon != nullptr; }

Q_SIGNALS:
    void OpenToday();

private Q_SLOTS:
    void mo_Reminders_UpcomingChanged();

private:
    AgendaReminders& m_Reminders;
    // A window of its own, let go later: the tray goes while the program's windows close.
    QMenu* m_Menu;
    QSystemTrayIcon* m_Icon = nullptr;
};
