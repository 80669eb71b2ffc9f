#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <functional>

class DataGrid;

// What a grid shows, row by row, in the first column bound to sField.
QStringList GridColumnText(const DataGrid& oGrid, const QString& sField);

// Runs fnScript on the modal dialog of type Dialog once it is the active modal window: call
// before the code that shows it with exec().
template <typename Dialog>
void WhenModalShows(std::function<void(Dialog&)> fnScript)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, fnScript] {
        auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        fnScript(*pDialog);
    });
    pTimer->start();
}
