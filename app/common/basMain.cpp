#include "app/common/basMain.h"

#include <algorithm>

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MdiHost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace basMain {
namespace {

// Info and debug messages are off by default; warnings would be on.
Q_LOGGING_CATEGORY(lcTrace, "planwright.trace", QtWarningMsg)

// The pointer is one setting, not a stack: however many HourglassOn calls came first, one
// HourglassOff brings the default back. So at most one override of ours is ever pushed.
bool gbHourglassActive = false;

QSize goMainClientSize;

// Where a window of oSize stands in the middle of oArea; one larger than its area keeps its
// title bar in reach.
QPoint CentredIn(const QRect& oArea, const QSize& oSize)
{
    return {oArea.left() + std::max(0, (oArea.width() - oSize.width()) / 2),
            oArea.top() + std::max(0, (oArea.height() - oSize.height()) / 2)};
}

// A password key of a connection string, and its value: between braces (a "}" doubled
// inside), between apostrophes as libpq writes it, or up to the next ";" or line end.
QString WithoutSecrets(const QString& sMessage)
{
    static const QRegularExpression oSecret(
        QStringLiteral(R"((pwd|password)(\s*=\s*)(\{(?:[^}]|\}\})*\}?|'(?:[^'\\]|\\.)*'?|[^;\r\n]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(sMessage).replace(oSecret, QStringLiteral("\\1\\2***"));
}

bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool IsNumber(const QVariant& vValue)
{
    switch (vValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}

void Trace(const QString& sMessage)
{
    qCInfo(lcTrace).noquote() << WithoutSecrets(sMessage);
}

void HourglassOn()
{
    if (HasGuiApplication() && !gbHourglassActive) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        gbHourglassActive = true;
    }
    QCoreApplication::processEvents();
}

void HourglassOff()
{
    if (!gbHourglassActive)
        return;
    gbHourglassActive = false;
    if (HasGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

void SelectComboItem(QComboBox* combo, const QVariant& vValue)
{
    if (!combo)
        return;
    const bool bText = vValue.typeId() == QMetaType::QString;
    if (!bText && !IsNumber(vValue))
        return;
    try {
        ListControl oList(combo);
        const QString sText = bText ? vValue.toString() : QString();
        for (int i = 0; i < oList.Count(); ++i) {
            // Qt compares numbers of different types by value (3 == 3LL == 3.0).
            const bool bMatch = bText ? oList.ItemText(i) == sText
                                      : IsNumber(oList.ItemData(i)) && oList.ItemData(i) == vValue;
            if (bMatch) {
                oList.SetCurrentIndex(i);
                return;
            }
        }
    } catch (const AppError&) {
        // Showing a stored value is a convenience; a failure leaves the selection as it was.
    }
}

void CenterForm(QWidget* pForm)
{
    // A form inside the main window is framed by its sub-window; that frame is what moves,
    // in the client area's coordinates.
    QWidget* pFrame = pForm;
    while (pFrame && !pFrame->isWindow() && !qobject_cast<QMdiSubWindow*>(pFrame))
        pFrame = pFrame->parentWidget();
    if (!pFrame)
        return;
    const QSize oSize = pFrame->frameGeometry().size();
    if (qobject_cast<QMdiSubWindow*>(pFrame)) {
        pFrame->move(CentredIn(QRect(QPoint(0, 0), goMainClientSize), oSize));
        return;
    }
    QScreen* pScreen = pFrame->screen();
    if (!pScreen)
        return;
    // A dialog belongs over the main window, where the user's work is; it stays on the screen.
    MdiHost* pHost = MdiHost::OpenMainWindow();
    const QWidget* pMain = pHost ? pHost->HostWindow() : nullptr;
    const bool bOverMain = pMain && pMain != pFrame;
    const QRect oArea = bOverMain ? pMain->frameGeometry() : pScreen->geometry();
    QPoint ptAt = CentredIn(oArea, oSize);
    if (bOverMain) {
        const QRect oScreen = pScreen->availableGeometry();
        ptAt.setX(std::max(oScreen.left(), std::min(ptAt.x(), oScreen.right() + 1 - oSize.width())));
        ptAt.setY(std::max(oScreen.top(), std::min(ptAt.y(), oScreen.bottom() + 1 - oSize.height())));
    }
    pFrame->move(ptAt);
}

void SetMainClientSize(const QSize& oSize)
{
    goMainClientSize = oSize;
}

QSize MainClientSize()
{
    return goMainClientSize;
}

}
