/*
 * Keeps panel widths in an INI file, under a group made from the user's name and a key chosen by
 * panel number. Each read or write opens the file anew; an unknown panel number reads as 0 and
 * writes nothing.
 */
#include "app/UserSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

const char* const kPanelKeys[] = {"LeftPanelWidth", "RightPanelWidth"};

bool IsPanel(int iPanel)
{
    return iPanel >= 0 && iPanel < int(std::size(kPanelKeys));
}

}

// " Ann " and "ann" share the group "ann", while "a/b" becomes "a%2Fb" and so opens no subgroup.
UserSettings::UserSettings(const QString& sUser)
    // A name may hold what the file would read as a path: kept encoded.
    : m_Group(QString::fromLatin1(QUrl::toPercentEncoding(sUser.trimmed().toCaseFolded())))
{
}

QString UserSettings::FilePath()
{
    const QString sFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(sFolder).filePath(QStringLiteral("Planwright/Users.ini"));
}

QString UserSettings::Key(const QString& sName) const
{
    return QStringLiteral("User-") + m_Group + QLatin1Char('/') + sName;
}

int UserSettings::PanelWidth(int iPanel) const
{
    if (!IsPanel(iPanel))
        return 0;
    const QSettings oFile(FilePath(), QSettings::IniFormat);
    // Text that is no number reads as 0, as does a negative width.
    return std::max(0, oFile.value(Key(QLatin1String(kPanelKeys[iPanel])), 0).toInt());
}

void UserSettings::SetPanelWidth(int iPanel, int iWidthTwips)
{
    if (!IsPanel(iPanel))
        return;
    QSettings oFile(FilePath(), QSettings::IniFormat);
    oFile.setValue(Key(QLatin1String(kPanelKeys[iPanel])), iWidthTwips);
}
