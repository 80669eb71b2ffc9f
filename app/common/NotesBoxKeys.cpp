/*
 * Filters the key presses of one text box so that Ctrl+Tab inserts a tab while plain Tab leaves
 * the box.
 */
#include "app/common/NotesBoxKeys.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

NotesBoxKeys::NotesBoxKeys(QTextEdit* pBox)
    : QObject(pBox)
    , m_Box(pBox)
{
    pBox->setTabChangesFocus(true);
    pBox->installEventFilter(this);
}

void NotesBoxKeys::Apply(QTextEdit* pBox)
{
    // The box is the parent and deletes the filter with itself.
    new NotesBoxKeys(pBox);
}

bool NotesBoxKeys::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The text box itself takes no character typed with Ctrl held.
    if (pWatched == m_Box && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Tab passes on unchanged.
        if (pKey->key() == Qt::Key_Tab && pKey->modifiers() == Qt::ControlModifier && !m_Box->isReadOnly()) {
            m_Box->textCursor().insertText(QStringLiteral("\t"));
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}
