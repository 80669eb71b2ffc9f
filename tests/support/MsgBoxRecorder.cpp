/*
 * Hooks itself into MsgBox for its lifetime, logging each request before answering it from the
 * queue, or by a default button once the queue is empty.
 */
#include "tests/support/MsgBoxRecorder.h"

MsgBoxRecorder::MsgBoxRecorder()
{
    MsgBox::SetResponder([this](const MsgBox::Request& oRequest) {
        m_Requests.append(oRequest);
        if (!m_Answers.isEmpty())
            return m_Answers.takeFirst();
        // The order here decides, not the box's: Yes, No and Cancel gives Yes.
        for (auto eButton : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            if (oRequest.Buttons.testFlag(eButton))
                return eButton;
        return QMessageBox::Ok;
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    MsgBox::SetResponder({});
}

void MsgBoxRecorder::Answer(QMessageBox::StandardButton eButton)
{
    m_Answers.append(eButton);
}

QStringList MsgBoxRecorder::Texts() const
{
    QStringList vTexts;
    for (const MsgBox::Request& oRequest : m_Requests)
        vTexts << oRequest.Text;
    return vTexts;
}
