#pragma once

#include <QHash>
#include <QString>

class ControlFactory;
class QWidget;

// Creates controls by programmatic identifier ("Dayglass.DayglassControl") from the control
// libraries, Qt plugins, in one folder: by default the program folder's "plugins".
class ControlRegistry
{
public:
    explicit ControlRegistry(QString sPluginFolder = DefaultFolder());

    static QString DefaultFolder();
    // The program's one registry over the default folder: the libraries load once and their
    // controls live until the program ends.
    static ControlRegistry& Program();

    // A new control owned by pParent. Throws AppError 429 naming the identifier and the
    // folder when no library there offers it.
    QWidget* CreateControl(const QString& sProgId, QWidget* pParent);

private:
    void LoadLibraries();

    QString m_Folder;
    bool m_Loaded = false;
    QHash<QString, ControlFactory*> m_Factories; // by identifier, without regard to case
    QStringList m_Problems;
};
