#pragma once

#include <QVariant>

#include <memory>

class ControlSite;
class QWidget;

// A date entry control created by identifier from the program's control libraries, read
// and written the way the edit windows store dates: Null for an empty box, else the text
// "mm/dd/yyyy".
class DateBox
{
public:
    DateBox(QWidget* pParent, const QString& sObjectName);
    ~DateBox();

    QWidget* Control() const;
    ControlSite& Site() const { return *m_Site; }

    QVariant Read() const;
    // A Null value empties the box; a date or a date text fills it.
    void Write(const QVariant& vDate);

    // Nothing, Null, an invalid date or blank text.
    static bool IsEmpty(const QVariant& vDate);

private:
    std::unique_ptr<ControlSite> m_Site;
};
