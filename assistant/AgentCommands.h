#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One command of a character: offered in its menu and heard by voice while enabled.
struct AgentCommand
{
    QString Name;
    QString Caption;
    QString Voice;
    bool Enabled = true;
    bool Visible = true;
};

// A character's command collection, in the order the commands were added.
class AgentCommands : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString Caption() const { return m_Caption; }
    void SetCaption(const QString& sCaption) { m_Caption = sCaption; }
    QString Voice() const { return m_Voice; }
    void SetVoice(const QString& sVoice) { m_Voice = sVoice; }
    bool Visible() const { return m_Visible; }
    void SetVisible(bool bVisible) { m_Visible = bVisible; }

    // Throws AppError when the name is empty or already taken.
    void Add(const QString& sName, const QString& sCaption, const QString& sVoice, bool bEnabled = true,
             bool bVisible = true);
    // Throws AppError when there is no command of that name.
    void Remove(const QString& sName);
    void RemoveAll();

    int Count() const { return int(m_Commands.size()); }
    const AgentCommand& Item(int iIndex) const { return m_Commands.at(iIndex); }
    // Throws AppError when there is no command of that name.
    AgentCommand& Command(const QString& sName);
    bool Contains(const QString& sName) const { return IndexOf(sName) >= 0; }
    QList<AgentCommand> All() const { return m_Commands; }

Q_SIGNALS:
    void Changed();

private:
    int IndexOf(const QString& sName) const;

    QList<AgentCommand> m_Commands;
    QString m_Caption;
    QString m_Voice;
    bool m_Visible = true;
};
