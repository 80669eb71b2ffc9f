#pragma once

#include <QString>

// What each user chose on this desk, kept between sessions: one settings file in the
// desktop user's configuration folder, with a part of its own for every login name (letter
// case aside). The program folder's INI file holds the office's settings and is not
// written by the program.
class UserSettings
{
public:
    explicit UserSettings(const QString& sUser);

    // The width in twips of a main window's side panel (0 left, 1 right); 0 when none was kept.
    int PanelWidth(int iPanel) const;
    void SetPanelWidth(int iPanel, int iWidthTwips);

    // The file, looked up afresh each time.
    static QString FilePath();

private:
    QString Key(const QString& sName) const;

    QString m_Group;
};
