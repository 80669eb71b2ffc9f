#pragma once

#include <QString>

#include <functional>

class frmLogin;

// Drives the login window while its Display runs: the script runs once the window is the
// active modal one. Call before the code that shows the window.
void WhenLoginShows(std::function<void(frmLogin&)> fnScript);

// Types a name and a password and presses OK.
void TryLogin(frmLogin& oLogin, const QString& sUser, const QString& sPassword);
