#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class AgentCharacter;

// The characters an agent has loaded, by their ids (letter case ignored).
class AgentCharacters : public QObject
{
    Q_OBJECT

public:
    // Where the agent finds its character files: the "Chars" folder of the program's folder.
    static QString CharacterFolder();

    using QObject::QObject;
    ~AgentCharacters() override;

    // Loads the file named by sLoadKey (a file of the character folder, or a full path) under
    // sCharacterID. Throws AppError when the file cannot be loaded or the id is taken.
    void Load(const QString& sCharacterID, const QString& sLoadKey);
    // Throws AppError when no character of that id is loaded.
    AgentCharacter& operator()(const QString& sCharacterID) const;
    bool Contains(const QString& sCharacterID) const;
    void Unload(const QString& sCharacterID);

Q_SIGNALS:
    void Loaded(AgentCharacter* pCharacter);

private:
    QMap<QString, AgentCharacter*> m_Characters;
};
