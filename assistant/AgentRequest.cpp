/*
 * Stores a changed status before announcing it; repeating the same one is silent.
 */
#include "assistant/AgentRequest.h"

void AgentRequest::SetStatus(long lStatus)
{
    if (m_Status == lStatus)
        return;
    m_Status = lStatus;
    Q_EMIT StatusChanged(lStatus);
}
