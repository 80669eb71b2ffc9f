/*
 * Routes both kinds of file question through Ask, which prefers an installed responder and
 * otherwise opens the Qt dialog for the request's purpose. The responder is shared by the whole
 * program.
 */
#include "app/common/FileChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace FileChooser {
namespace {

Responder& CurrentResponder()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Responder oResponder;
    return oResponder;
}

QString Ask(const Request& oRequest)
{
    if (CurrentResponder())
        return CurrentResponder()(oRequest);
    QWidget* pParent = QApplication::activeWindow();
    return oRequest.Kind == Purpose::Save
               ? QFileDialog::getSaveFileName(pParent, oRequest.Title, oRequest.Start, oRequest.Filter)
               : QFileDialog::getOpenFileName(pParent, oRequest.Title, oRequest.Start, oRequest.Filter);
}

}

QString SaveName(const QString& sTitle, const QString& sStart, const QString& sFilter)
{
    return Ask({Purpose::Save, sTitle, sStart, sFilter});
}

QString OpenName(const QString& sTitle, const QString& sStart, const QString& sFilter)
{
    return Ask({Purpose::Open, sTitle, sStart, sFilter});
}

void SetResponder(Responder oResponder)
{
    CurrentResponder() = std::move(oResponder);
}

}
