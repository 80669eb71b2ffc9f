/*
 * Keeps an error's parts and formats what() from the stored members, so m_What must be declared
 * after them.
 */
#include "app/common/AppError.h"

AppError::AppError(long lNumber, QString sSource, QString sDescription, QString sSqlState)
    : m_Number(lNumber), m_Source(std::move(sSource)), m_Description(std::move(sDescription)),
      m_SqlState(std::move(sSqlState)),
      m_What(QStringLiteral("%1 (%2)").arg(m_Description).arg(m_Number).toUtf8())
{
}
