/*
 * Finds the main window by testing the visible top-level widgets for the MdiHost interface; the
 * first match wins.
 */
#include "app/common/MdiHost.h"

#include <QApplication>
#include <QWidget>

MdiHost* MdiHost::OpenMainWindow()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (auto* pMain = dynamic_cast<MdiHost*>(pWindow); pMain && pWindow->isVisible())
            return pMain;
    return nullptr;
}
