#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class MdiChild;
class RecordSet;

// While a window's record set is still reading its rows: the hourglass, and the window's
// caption followed by how many have arrived, " (loading tasks... 120,000 so far)". Both go
// when the last row is in, or with this object.
class LoadingCaption
{
public:
    LoadingCaption(RecordSet& oSet, MdiChild& oWindow);
    ~LoadingCaption();
    LoadingCaption(const LoadingCaption&) = delete;
    LoadingCaption& operator=(const LoadingCaption&) = delete;

    static QString Suffix(int cLoaded);

private:
    void Show(int cLoaded, bool bDone);
    void End();
    // The caption as the window would have it without this object's part.
    QString PlainCaption() const;

    QPointer<MdiChild> m_Window;
    QMetaObject::Connection m_Arrivals;
    QString m_sSuffix;
    bool m_bOn = false;
};
