#pragma once

#include <QFile>
#include <QString>

class ReportFolder;

// A file of a ReportFolder written as QSaveFile writes one: into a temporary file beside it,
// renamed into place by Commit, so a failure leaves no partial file. Both names are opened
// relative to the folder's descriptor and never through a link; a link standing at the
// file's name is refused, not followed or replaced.
class ExportFile
{
public:
    // sName is one name inside oFolder, which must stay open while the file is written.
    ExportFile(const ReportFolder& oFolder, const QString& sName);
    // Removes the temporary file unless Commit put it in place.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    QString Path() const;
    // Creates the temporary file; false, with ErrorString, when it cannot or sName is refused.
    bool Open();
    // Where the contents go between Open and Commit.
    QFile& Device() { return m_File; }
    // Puts the written file in place of sName; false, with ErrorString, when it cannot.
    bool Commit();
    // Drops what was written.
    void Cancel();
    // Open, write baContents and Commit.
    bool Write(const QByteArray& baContents);
    QString ErrorString() const { return m_Error; }

private:
    bool Refused(const QString& sWhy);
    // Whether a link stands at the file's name; the mode of a file there in *piMode.
    bool IsLink(unsigned* piMode = nullptr) const;

    const ReportFolder& m_Folder;
    const QString m_Name;
    QByteArray m_Temporary;
    QFile m_File;
    QString m_Error;
};
