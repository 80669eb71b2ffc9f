#pragma once

#include <QString>

// The folder an export goes to: the report output folder, or one folder below it, opened level
// by level without following links. Files are made relative to its descriptor (ExportFile), so a
// link placed in the output folder cannot turn an export to a file elsewhere.
class ReportFolder
{
public:
    ReportFolder() = default;
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    // Opens sRoot as it is configured, then sSubFolder below it (one name; empty for sRoot
    // itself), made 0700 when missing. False, with sError saying why, when a folder cannot be
    // opened or made, or sSubFolder is a link or lies outside sRoot.
    bool Open(const QString& sRoot, const QString& sSubFolder, QString& sError);

    // The open folder's descriptor, -1 before Open.
    int Descriptor() const { return m_Folder; }
    // Where a file of this folder lies, for messages.
    QString FilePath(const QString& sName) const;

private:
    bool OpenSubFolder(const QString& sSubFolder, QString& sError);
    void Close();

    QString m_Path;
    int m_Root = -1;
    int m_Folder = -1;
};
