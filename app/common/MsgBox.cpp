#include "app/common/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QCoreApplication>

namespace MsgBox {
namespace {

Responder& CurrentResponder()
{
    static Responder oResponder;
    return oResponder;
}

QMessageBox::Icon ToQtIcon(Icon eIcon)
{
    switch (eIcon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}

QString ProgramTitle()
{
    return QCoreApplication::translate("MsgBox", "Planwright");
}

int TitleBarWidth(const QString& sTitle)
{
    // Desktops draw the title bold, in their title font; the icon and the three frame
    // buttons are each about as wide as the bar is high, and the bar keeps a margin of as much.
    QFont oFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    oFont.setBold(true);
    const QFontMetrics oMetrics(oFont);
    const int iBar = 2 * oMetrics.height();
    return oMetrics.horizontalAdvance(sTitle) + 5 * iBar;
}

std::unique_ptr<QMessageBox> NewBox(const Request& oRequest, QWidget* pParent)
{
    auto pBox = std::make_unique<QMessageBox>(ToQtIcon(oRequest.IconKind), oRequest.Title, oRequest.Text,
                                              oRequest.Buttons, pParent);
    pBox->setAccessibleName(oRequest.Title);
    for (const auto& [eButton, sCaption] : oRequest.Captions)
        if (QAbstractButton* pButton = pBox->button(eButton)) {
            pButton->setText(sCaption);
            pButton->setAccessibleName(sCaption);
        }
    // The box sizes itself to its layout's minimum, which this row widens to the title's needs.
    if (auto* pGrid = qobject_cast<QGridLayout*>(pBox->layout()))
        pGrid->addItem(new QSpacerItem(TitleBarWidth(oRequest.Title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                       pGrid->rowCount(), 0, 1, pGrid->columnCount());
    return pBox;
}

QMessageBox::StandardButton Show(const QString& sText, Icon eIcon, QMessageBox::StandardButtons eButtons,
                                 const QString& sTitle, const ButtonCaptions& vCaptions)
{
    const Request oRequest{sText, eIcon, eButtons, sTitle.isEmpty() ? ProgramTitle() : sTitle, vCaptions};
    if (CurrentResponder())
        return CurrentResponder()(oRequest);
    const std::unique_ptr<QMessageBox> pBox = NewBox(oRequest, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(pBox->exec());
}

void SetResponder(Responder oResponder)
{
    CurrentResponder() = std::move(oResponder);
}

void Beep()
{
    if (!CurrentResponder())
        QApplication::beep();
}

}
