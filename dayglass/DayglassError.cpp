/*
 * Builds the what() text once, from the two members initialised before it.
 */
#include "dayglass/DayglassError.h"

DayglassError::DayglassError(long lNumber, QString sDescription)
    : m_Number(lNumber), m_Description(std::move(sDescription)),
      m_What(QStringLiteral("%1 (%2)").arg(m_Description).arg(m_Number).toUtf8())
{
}
