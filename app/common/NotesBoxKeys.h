#pragma once

#include <QObject>

class QTextEdit;

// The keys of a multi-line notes box on a form: Tab and Shift+Tab move the focus on, as in
// every other control, and Ctrl+Tab types a tab character.
class NotesBoxKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the box's keys for as long as the box lives.
    static void Apply(QTextEdit* pBox);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit NotesBoxKeys(QTextEdit* pBox);

    QTextEdit* m_Box;
};
