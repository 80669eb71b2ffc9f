/*
 * Installs a static message handler for the recorder's lifetime and sends what it receives through
 * one pointer in this file to the living recorder's list. The pointer holds one list, so recorders
 * must not overlap.
 */
#include "tests/support/TraceRecorder.h"

#include <QLoggingCategory>

namespace {

QList<TraceRecorder::Message>* gpMessages = nullptr;

}

TraceRecorder::TraceRecorder(bool bSwitchOn) : m_bSwitchedOn(bSwitchOn)
{
    if (m_bSwitchedOn)
        QLoggingCategory::setFilterRules(Category + QStringLiteral("=true"));
    gpMessages = &m_Messages;
    m_Previous = qInstallMessageHandler(&TraceRecorder::Handle);
}

TraceRecorder::~TraceRecorder()
{
    // The old handler comes back first, since Handle dereferences the pointer cleared on the next
    // line.
    qInstallMessageHandler(m_Previous);
    gpMessages = nullptr;
    if (m_bSwitchedOn)
        QLoggingCategory::setFilterRules(QString());
}

QStringList TraceRecorder::Texts() const
{
    QStringList vTexts;
    for (const Message& oMessage : m_Messages)
        if (oMessage.Category == Category)
            vTexts << oMessage.Text;
    return vTexts;
}

void TraceRecorder::Handle(QtMsgType eType, const QMessageLogContext& oContext, const QString& sText)
{
    gpMessages->append({eType, QString::fromLatin1(oContext.category), sText});
}
