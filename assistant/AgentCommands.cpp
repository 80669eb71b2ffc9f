/*
 * Keeps a character's commands in a list searched by name without regard to case, so "Open" and
 * "open" are the same command. Add, Remove and RemoveAll report a change with Changed. A call that
 * throws for a bad name leaves the list as it was and emits nothing.
 */
#include "assistant/AgentCommands.h"

#include "app/common/AppError.h"

namespace {

const QString kSource = QStringLiteral("AgentCommands");

}

int AgentCommands::IndexOf(const QString& sName) const
{
    // Command names are matched without regard to letter case.
    for (int i = 0; i < m_Commands.size(); ++i)
        if (m_Commands.at(i).Name.compare(sName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void AgentCommands::Add(const QString& sName, const QString& sCaption, const QString& sVoice, bool bEnabled,
                        bool bVisible)
{
    if (sName.isEmpty())
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("A command needs a name"));
    if (IndexOf(sName) >= 0)
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("A command named %1 already exists").arg(sName));
    m_Commands.append(AgentCommand{sName, sCaption, sVoice, bEnabled, bVisible});
    Q_EMIT Changed();
}

void AgentCommands::Remove(const QString& sName)
{
    const int iIndex = IndexOf(sName);
    if (iIndex < 0)
        throw AppError(ErrorNumber::ItemNotFound, kSource, QStringLiteral("No command named %1").arg(sName));
    m_Commands.removeAt(iIndex);
    Q_EMIT Changed();
}

void AgentCommands::RemoveAll()
{
    m_Commands.clear();
    Q_EMIT Changed();
}

// The reference writes straight into the list without emitting Changed. It must not be kept across
// Add, Remove or RemoveAll, which can move or destroy the entry.
AgentCommand& AgentCommands::Command(const QString& sName)
{
    const int iIndex = IndexOf(sName);
    if (iIndex < 0)
        throw AppError(ErrorNumber::ItemNotFound, kSource, QStringLiteral("No command named %1").arg(sName));
    return m_Commands[iIndex];
}
