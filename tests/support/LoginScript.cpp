/*
 * Drives a login dialog whose modal loop blocks the caller: WhenLoginShows queues a look before
 * the dialog opens, and each miss queues the next. TryLogin is meant for the script run then.
 */
#include "tests/support/LoginScript.h"

#include "app/frmLogin.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

void RunWhenShown(std::function<void(frmLogin&)> fnScript, int cTriesLeft)
{
    QTimer::singleShot(0, [fnScript = std::move(fnScript), cTriesLeft]() mutable {
        if (auto* pLogin = qobject_cast<frmLogin*>(QApplication::activeModalWidget())) {
            fnScript(*pLogin);
            return;
        }
        // Not shown yet: look again on the next pass of the event loop (no timer delay).
        if (cTriesLeft > 0)
            RunWhenShown(std::move(fnScript), cTriesLeft - 1);
    });
}

}

void WhenLoginShows(std::function<void(frmLogin&)> fnScript)
{
    // Counting from 100 down to 0 allows 101 looks, then gives up silently.
    RunWhenShown(std::move(fnScript), 100);
}

void TryLogin(frmLogin& oLogin, const QString& sUser, const QString& sPassword)
{
    oLogin.txtUser()->setText(sUser);
    oLogin.txtPassword()->setText(sPassword);
    oLogin.cmdAction(0)->click();
}
