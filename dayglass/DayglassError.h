#pragma once

#include "dayglass/DayglassExport.h"

#include <QByteArray>
#include <QString>
#include <exception>

// An error of the library, with the number and description its message shows.
class DAYGLASS_EXPORT DayglassError : public std::exception
{
public:
    DayglassError(long lNumber, QString sDescription);

    long Number() const { return m_Number; }
    const QString& Description() const { return m_Description; }
    const char* what() const noexcept override { return m_What.constData(); }

private:
    long m_Number;
    QString m_Description;
    QByteArray m_What;
};
