#pragma once

#include <QFont>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// The fonts a report lays out and paints with, taken from a fixed table rather than from
// the machine's font substitution, so that the pages break the same way on every machine.
// Families that notes and templates name go to metric-compatible families that
// scripts/bootstrap installs (fonts-liberation2, fonts-dejavu-core); the case of a name does
// not matter.
class ReportFonts
{
public:
    // An installed family, narrowed by Stretch percent where it stands for a narrow face.
    struct Face
    {
        QString Family;
        int Stretch = 100;
        bool operator==(const Face&) const = default;
    };

    // Families the table does not know get the template's face; a template family the table
    // does not know gets the table's sans-serif.
    explicit ReportFonts(const QString& sTemplateFamily);

    Face Resolve(const QString& sNamed) const;
    // The template's face at Qt's default size; the layout sizes it for each role.
    QFont TemplateFont() const;
    // Gives the document's default font and every character format the table's faces.
    void Apply(QTextDocument* pDocument) const;

private:
    QTextCharFormat Fixed(QTextCharFormat oFormat) const;

    Face m_Template;
};
