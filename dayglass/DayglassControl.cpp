#include "dayglass/DayglassControl.h"

#include "dayglass/CalendarPlacement.h"
#include "dayglass/DayglassAccessible.h"
#include "dayglass/ControlHost.h"
#include "dayglass/DateEntryBox.h"
#include "dayglass/DayglassDropButton.h"
#include "dayglass/DayglassError.h"
#include "dayglass/DayglassMessages.h"
#include "dayglass/DayglassNull.h"
#include "dayglass/PropertyBag.h"
#include "dayglass/TwipScale.h"
#include "dayglass/WidgetCalendarSite.h"
#include "dayglass/frmCalendar.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <limits>
#include <optional>

using Dayglass::IsNull;
using Dayglass::MakeNull;

namespace {

const QDate MinDate(1754, 1, 1);
const QDate MaxDate(2200, 1, 1);
constexpr qint16 MaxYearLimit = 2200;
constexpr qint16 MinYearLimit = 1754;

const QString DateFormat = QStringLiteral("MM/dd/yyyy");
const QString MaskedBlank = QStringLiteral("__/__/____");
const QString MaskedBlankReading = QStringLiteral("  /  /    ");
const QString InputMask = QStringLiteral("99/99/9999;_");
const QString MessageTitle = QStringLiteral("Norvel Date Control");

// Month/day/year with "/", one or two digits for month and day, two or four for the year.
std::optional<QDate> ReadDateText(const QString& sText)
{
    static const QRegularExpression rxDate(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch oMatch = rxDate.match(sText.trimmed());
    if (!oMatch.hasMatch())
        return std::nullopt;
    int iYear = oMatch.captured(3).toInt();
    if (oMatch.capturedLength(3) == 2)
        iYear += iYear < 30 ? 2000 : 1900;
    const QDate dDate(iYear, oMatch.captured(1).toInt(), oMatch.captured(2).toInt());
    if (!dDate.isValid())
        return std::nullopt;
    return dDate;
}

std::optional<QDate> ReadDate(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().isValid() ? std::optional<QDate>(v.toDate()) : std::nullopt;
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().isValid() ? std::optional<QDate>(v.toDateTime().date()) : std::nullopt;
    if (v.metaType() == QMetaType::fromType<QString>()
        || v.metaType() == QMetaType::fromType<QByteArray>())
        return ReadDateText(v.toString());
    return std::nullopt;
}

bool EqualsEmptyText(const QVariant& v)
{
    return !v.isValid() || (v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty());
}

bool CausesValidation(const QWidget* pWidget)
{
    if (!pWidget)
        return false;
    const QVariant vCauses = pWidget->property(DayglassControl::CausesValidationProperty);
    return !vCauses.isValid() || vCauses.toBool();
}

// The palette role that stands for a system colour index.
QPalette::ColorRole SystemRole(quint32 iIndex, QPalette::ColorRole eFallback)
{
    switch (iIndex) {
    case 4: return QPalette::Window;             // menu
    case 5: return QPalette::Base;               // window background
    case 7: return QPalette::WindowText;         // menu text
    case 8: return QPalette::Text;               // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;
    case 16: return QPalette::Dark;              // button shadow
    case 17: return QPalette::PlaceholderText;   // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;             // button highlight
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return eFallback;
    }
}

quint32 ColourCode(const QVariant& vColour, quint32 clrDefault)
{
    // A store may hand the code back signed or unsigned.
    bool bNumber = false;
    const qlonglong lCode = vColour.toLongLong(&bNumber);
    return bNumber ? static_cast<quint32>(lCode) : clrDefault;
}

}

DayglassControl::DayglassControl(QWidget* pParent)
    : QWidget(pParent)
{
    DayglassAccessible::Attach();
    setObjectName(QStringLiteral("DayglassControl"));
    setAccessibleName(tr("Date"));

    mskDate = new DateEntryBox(this);
    mskDate->setObjectName(QStringLiteral("mskDate"));
    mskDate->setAccessibleName(tr("Date"));
    mskDate->setAccessibleDescription(tr("F3 enters today, F4 opens the calendar"));
    mskDate->setMaxLength(10);

    // Takes the focus only to hand it on, so it stays out of the tab order and under the entry.
    txtDummy = new DateEntryBox(this);
    txtDummy->setObjectName(QStringLiteral("txtDummy"));
    txtDummy->setAccessibleName(tr("Focus relay"));
    txtDummy->setText(QStringLiteral("Text1"));
    txtDummy->setFocusPolicy(Qt::NoFocus);

    cmdDate = new DayglassDropButton(this);
    cmdDate->setObjectName(QStringLiteral("cmdDate"));
    cmdDate->setAccessibleName(tr("Open calendar"));
    cmdDate->setToolTip(tr("Open calendar (F4)"));
    cmdDate->setFocusPolicy(Qt::ClickFocus);
    cmdDate->setAutoDefault(false);
    cmdDate->setProperty(CausesValidationProperty, false);
    cmdDate->installEventFilter(this);

    setFocusProxy(mskDate);

    connect(mskDate, &DateEntryBox::GotFocus, this, &DayglassControl::mskDate_GotFocus);
    connect(mskDate, &DateEntryBox::LostFocus, this, &DayglassControl::mskDate_LostFocus);
    connect(mskDate, &QLineEdit::textChanged, this, &DayglassControl::mskDate_Change);
    connect(mskDate, &DateEntryBox::KeyDown, this, &DayglassControl::mskDate_KeyDown);
    connect(mskDate, &DateEntryBox::KeyPress, this, &DayglassControl::mskDate_KeyPress);
    connect(txtDummy, &DateEntryBox::GotFocus, this, &DayglassControl::txtDummy_GotFocus);

    SetDefaultLayout();
    const TwipScale oScale(this);
    txtDummy->setGeometry(0, 0, oScale.ToPixelsX(15), oScale.ToPixelsY(15));
    txtDummy->lower();
    ArrangeParts();
}

DayglassControl::~DayglassControl()
{
    // The parts outlive this object's own members for a moment; let them report nothing.
    mskDate->disconnect(this);
    txtDummy->disconnect(this);
    cmdDate->removeEventFilter(this);
    DayglassAccessible::Detach();
}

// ---- properties --------------------------------------------------------------------------

void DayglassControl::SetBackColor(quint32 clrColour)
{
    m_BackColor = clrColour;
    ApplyColour(QPalette::Base, clrColour);
    Notify(QStringLiteral("BackColor"));
}

void DayglassControl::SetEnabled(bool bEnabled)
{
    m_Enabled = bEnabled;
    setEnabled(bEnabled);
    txtDummy->setEnabled(bEnabled);
    cmdDate->setEnabled(bEnabled);
    Notify(QStringLiteral("Enabled"));
}

void DayglassControl::SetForeColor(quint32 clrColour)
{
    m_ForeColor = clrColour;
    ApplyColour(QPalette::Text, clrColour);
    Notify(QStringLiteral("ForeColor"));
}

void DayglassControl::SetMaxYear(const QVariant& vYear)
{
    bool bNumber = false;
    const int iYear = vYear.toInt(&bNumber);
    m_MaxYear = !bNumber || iYear > MaxYearLimit || iYear < std::numeric_limits<qint16>::min()
                    ? MaxYearLimit
                    : static_cast<qint16>(iYear);
    Notify(QStringLiteral("MaxYear"));
}

void DayglassControl::SetMinYear(const QVariant& vYear)
{
    bool bNumber = false;
    const int iYear = vYear.toInt(&bNumber);
    m_MinYear = !bNumber || iYear < MinYearLimit || iYear > std::numeric_limits<qint16>::max()
                    ? MinYearLimit
                    : static_cast<qint16>(iYear);
    Notify(QStringLiteral("MinYear"));
}

void DayglassControl::SetOffsetCal(bool bOffsetCal)
{
    m_OffsetCal = bOffsetCal;
    Notify(QStringLiteral("OffsetCal"));
}

void DayglassControl::SetUseMask(bool bUseMask)
{
    // Not under the guard: neither text reads as a date, so the stored value stays.
    m_UseMask = bUseMask;
    if (!bUseMask) {
        mskDate->setInputMask(QString());
        mskDate->setText(QString());
    } else {
        mskDate->setText(MaskedBlank);
        mskDate->setInputMask(InputMask);
    }
    mskDate->setMaxLength(10);
    Notify(QStringLiteral("UseMask"));
}

QVariant DayglassControl::Value()
{
    try {
        // The entry was emptied by hand: the date goes too.
        if (IsEmptyDate(mskDate->TextWithSeparators()) && !IsNull(m_Value))
            SetPropertyValue(MakeNull(), false, false);
        if (IsNull(m_Value))
            return NullValue();
        QString sMessage;
        if (IsDateValid(sMessage))
            return *ReadDate(m_Value);
        return NullValue();
    } catch (const std::exception&) {
        DayglassMessages::Beep();
        SetValue(QVariant());
        return QVariant();
    }
}

void DayglassControl::SetValue(const QVariant& vValue)
{
    SetPropertyValue(vValue, true, false);
}

void DayglassControl::SetNullDateFormat(NORVELDATE_NULL_FORMAT eFormat)
{
    m_NullDateFormat = eFormat;
}

QString DayglassControl::DataField() const
{
    return m_Host ? m_Host->DataField() : QString();
}

void DayglassControl::SetDataField(const QString& sDataField)
{
    if (m_Host)
        m_Host->SetDataField(sDataField);
    Notify(QStringLiteral("DataField"));
}

// ---- hosting -----------------------------------------------------------------------------

void DayglassControl::SetControlHost(ControlHost* pHost)
{
    m_Host = pHost;
}

void DayglassControl::InitProperties()
{
    m_UseMask = false;
    mskDate->setInputMask(QString());
    mskDate->setMaxLength(10);
    SetEntryText(QString());
    m_Value = MakeNull();
    m_OffsetCal = true;
    m_MaxYear = MaxYearLimit;
    m_MinYear = MinYearLimit;
    m_NullDateFormat = NORVELDATE_NULL_AUTODETECT;
    m_Enabled = true;
    setEnabled(true);
    txtDummy->setEnabled(true);
    cmdDate->setEnabled(true);
    m_BackColor = SystemWindowColour;
    m_ForeColor = SystemWindowTextColour;
    ApplyColour(QPalette::Base, m_BackColor);
    ApplyColour(QPalette::Text, m_ForeColor);
}

void DayglassControl::ReadProperties(const PropertyBag& oBag)
{
    // Through the setters, so that the mask is set and the year limits apply.
    SetUseMask(oBag.ReadProperty(QStringLiteral("UseMask"), false).toBool());
    SetDataField(oBag.ReadProperty(QStringLiteral("DataField"), QString()).toString());
    SetEnabled(oBag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    SetOffsetCal(oBag.ReadProperty(QStringLiteral("OffsetCal"), true).toBool());
    SetMaxYear(oBag.ReadProperty(QStringLiteral("MaxYear"), int(MaxYearLimit)));
    SetMinYear(oBag.ReadProperty(QStringLiteral("MinYear"), int(MinYearLimit)));
    SetBackColor(ColourCode(oBag.ReadProperty(QStringLiteral("BackColor"), SystemWindowColour),
                            SystemWindowColour));
    SetForeColor(ColourCode(oBag.ReadProperty(QStringLiteral("ForeColor"), SystemWindowTextColour),
                            SystemWindowTextColour));
    bool bNumber = false;
    const int iFormat = oBag.ReadProperty(QStringLiteral("NullDateFormat"),
                                          int(NORVELDATE_NULL_AUTODETECT)).toInt(&bNumber);
    SetNullDateFormat(static_cast<NORVELDATE_NULL_FORMAT>(bNumber ? iFormat : NORVELDATE_NULL_AUTODETECT));
}

void DayglassControl::WriteProperties(PropertyBag& oBag) const
{
    oBag.WriteProperty(QStringLiteral("UseMask"), m_UseMask, false);
    oBag.WriteProperty(QStringLiteral("DataField"), DataField(), QString());
    oBag.WriteProperty(QStringLiteral("Enabled"), m_Enabled, true);
    oBag.WriteProperty(QStringLiteral("OffsetCal"), m_OffsetCal, true);
    oBag.WriteProperty(QStringLiteral("MaxYear"), int(m_MaxYear), int(MaxYearLimit));
    oBag.WriteProperty(QStringLiteral("MinYear"), int(m_MinYear), int(MinYearLimit));
    oBag.WriteProperty(QStringLiteral("BackColor"), m_BackColor, SystemWindowColour);
    oBag.WriteProperty(QStringLiteral("ForeColor"), m_ForeColor, SystemWindowTextColour);
    oBag.WriteProperty(QStringLiteral("NullDateFormat"), int(m_NullDateFormat),
                       int(NORVELDATE_NULL_AUTODETECT));
}

void DayglassControl::SetCalendarSite(std::unique_ptr<CalendarSite> pSite)
{
    m_CalendarSite = std::move(pSite);
}

QSize DayglassControl::sizeHint() const
{
    return m_DefaultSize;
}

// ---- the date ----------------------------------------------------------------------------

bool DayglassControl::IsDateValid(const QVariant& v, QString& sMessage) const
{
    try {
        const std::optional<QDate> dDate = ReadDate(v);
        if (!dDate) {
            sMessage = tr("You have entered an invalid date. Please correct the entry.");
            return false;
        }
        // The bounds are fixed; MinYear and MaxYear do not take part.
        if (*dDate > MaxDate) {
            sMessage = tr("The date you have entered is greater than the maximum allowable date ")
                       + QStringLiteral("(01/01/") + QStringLiteral("2200") + QStringLiteral(").")
                       + tr("  Please correct the entry.");
            return false;
        }
        if (*dDate < MinDate) {
            sMessage = tr("The date you have entered is less than the minimum allowable date ")
                       + QStringLiteral("(01/01/") + QStringLiteral("1754") + QStringLiteral(").")
                       + tr("  Please correct the entry.");
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return true;
    }
}

bool DayglassControl::IsDateValid(QString& sMessage) const
{
    return IsDateValid(m_Value, sMessage);
}

bool DayglassControl::IsEmptyDate(const QVariant& v) const
{
    try {
        if (IsNull(v) || !v.isValid())
            return true;
        if (!v.canConvert<QString>())
            return false;
        const QString sText = v.toString();
        return sText.trimmed().isEmpty() || sText == MaskedBlankReading || sText == MaskedBlank;
    } catch (const std::exception&) {
        return false;
    }
}

QVariant DayglassControl::NullValue() const
{
    try {
        switch (m_NullDateFormat) {
        case NORVELDATE_NULL_NULLVARIANT: return MakeNull();
        case NORVELDATE_NULL_AUTODETECT: return DataField().isEmpty() ? QVariant() : MakeNull();
        case NORVELDATE_NULL_ZERODATE: return QDate(1899, 12, 30);
        case NORVELDATE_NULL_EMPTYVARIANT: return QVariant();
        case NORVELDATE_NULL_EMPTYSTRING: break;
        }
        return QStringLiteral("");
    } catch (const std::exception&) {
        return MakeNull();
    }
}

void DayglassControl::SetPropertyValue(const QVariant& v, bool bUpdateText, bool bFocusNext)
{
    try {
        if (m_Host && !m_Host->CanPropertyChange(QStringLiteral("Value")))
            return;

        QString sMessage;
        if (IsEmptyDate(v))
            m_Value = MakeNull();
        else if (IsDateValid(v, sMessage))
            m_Value = ReadDate(v)->toString(DateFormat);
        else
            return;

        if (bUpdateText) {
            SetEntryText(IsNull(m_Value) ? (m_UseMask ? MaskedBlank : QString()) : m_Value.toString());
            if (mskDate->isVisible() && mskDate->isEnabled() && !bFocusNext)
                mskDate->setFocus(Qt::OtherFocusReason);
        }

        if (m_Host)
            m_Host->PropertyChanged(QStringLiteral("Value"));
        Q_EMIT Change();

        if (bFocusNext && txtDummy->isVisible() && txtDummy->isEnabled())
            txtDummy->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception&) {
        m_UpdatingText = false;
    }
}

bool DayglassControl::ValidateControl(QString& sMessage) const
{
    try {
        if (m_CalendarPicked)
            return true;
        if (m_UseMask) {
            if (mskDate->displayText() == MaskedBlank)
                return true;
            return IsDateValid(mskDate->TextWithSeparators(), sMessage);
        }
        if (mskDate->text().isEmpty())
            return true;
        return IsDateValid(mskDate->text(), sMessage);
    } catch (const std::exception&) {
        return true;
    }
}

// ---- layout ------------------------------------------------------------------------------

void DayglassControl::SetDefaultLayout()
{
    const TwipScale oScale(this);
    m_DefaultSize = QSize(oScale.ToPixelsX(1400), oScale.ToPixelsY(300));
    resize(m_DefaultSize);
    mskDate->setGeometry(0, 0, oScale.ToPixelsX(1095), oScale.ToPixelsY(300));
    cmdDate->setGeometry(oScale.ToPixelsX(1095), oScale.ToPixelsY(10), oScale.ToPixelsX(285),
                         oScale.ToPixelsY(300));
}

void DayglassControl::ArrangeParts()
{
    const int iButtonWidth = cmdDate->width();
    mskDate->setGeometry(0, 0, qMax(0, width() - iButtonWidth), height());
    cmdDate->setGeometry(mskDate->width(), 0, iButtonWidth, mskDate->height());
}

void DayglassControl::resizeEvent(QResizeEvent*)
{
    ArrangeParts();
}

void DayglassControl::paintEvent(QPaintEvent*)
{
    // Nothing of the control's own surface is drawn; the parts cover it.
    ArrangeParts();
}

void DayglassControl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && rect().contains(pEvent->position().toPoint()))
        Q_EMIT Click();
}

// ---- the entry ---------------------------------------------------------------------------

void DayglassControl::mskDate_GotFocus(Qt::FocusReason eReason)
{
    if (m_TakingFocusBack)
        return;
    // Coming back from another window or a popup is not a new arrival.
    const bool bReturning = m_FocusAway
        && (eReason == Qt::ActiveWindowFocusReason || eReason == Qt::PopupFocusReason);
    m_FocusAway = false;
    if (bReturning)
        return;
    Q_EMIT Click();
    mskDate->setSelection(0, int(mskDate->displayText().length()));
    m_CalendarPicked = false;
}

void DayglassControl::mskDate_LostFocus(Qt::FocusReason eReason)
{
    if (eReason == Qt::ActiveWindowFocusReason || eReason == Qt::PopupFocusReason) {
        m_FocusAway = true;
        return;
    }

    // The widget that is taking the focus decides whether the entry must be valid first.
    QString sMessage;
    const bool bCanStay = mskDate->isVisible() && mskDate->isEnabled();
    if (bCanStay && CausesValidation(QApplication::focusWidget()) && !ValidateControl(sMessage)) {
        // Taken back before the other widget sees the focus: the move is cancelled.
        m_TakingFocusBack = true;
        mskDate->setFocus(Qt::OtherFocusReason);
        m_TakingFocusBack = false;
        if (eReason == Qt::MouseFocusReason && !m_SwallowingClick) {
            m_SwallowingClick = true;
            qApp->installEventFilter(this);
        }
        // The message waits until the focus change and its mouse press are done with.
        QPointer<DayglassControl> pThis(this);
        QMetaObject::invokeMethod(this, [pThis, sMessage] {
            if (pThis)
                pThis->ReportInvalidEntry(sMessage);
        }, Qt::QueuedConnection);
        return;
    }

    if (!ValidateControl(sMessage))
        SetEntryText(StoredText());
}

void DayglassControl::ReportInvalidEntry(const QString& sMessage)
{
    DayglassMessages::Show(sMessage, DayglassMessages::Icon::Error, MessageTitle);
    if (m_SwallowingClick) {
        qApp->removeEventFilter(this);
        m_SwallowingClick = false;
    }
    m_TakingFocusBack = true;
    mskDate->setFocus(Qt::OtherFocusReason);
    m_TakingFocusBack = false;
}

void DayglassControl::mskDate_Change()
{
    if (m_UpdatingText)
        return;
    const QString sText = mskDate->TextWithSeparators();
    QString sMessage;
    // Half-typed dates change nothing; the last valid one stays stored.
    if (IsDateValid(sText, sMessage))
        SetPropertyValue(sText, false, false);
}

void DayglassControl::mskDate_KeyDown(int iKey)
{
    if (iKey == Qt::Key_F3)
        SetPropertyValue(QDateTime::currentDateTime(), true, true);
    else if (iKey == Qt::Key_F4)
        ShowCalendar();
}

void DayglassControl::mskDate_KeyPress(QChar& cKey)
{
    if (m_UseMask)
        return;
    const bool bDigit = cKey >= QLatin1Char('0') && cKey <= QLatin1Char('9');
    if (!bDigit && cKey != QLatin1Char('/') && cKey != QLatin1Char('\b'))
        cKey = QChar();
}

void DayglassControl::txtDummy_GotFocus()
{
    // A Tab keystroke hands the focus to whatever follows the control in the host's tab order.
    QKeyEvent oTab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(txtDummy, &oTab);
}

bool DayglassControl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    const bool bMouseButton = eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease
                              || eType == QEvent::MouseButtonDblClick;

    if (m_SwallowingClick && bMouseButton && pWatched->isWidgetType()
        && static_cast<QWidget*>(pWatched)->window() == window())
        return true;

    if (pWatched == cmdDate && eType == QEvent::MouseButtonPress) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const Qt::KeyboardModifiers eHeld =
            pMouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (pMouse->button() == Qt::LeftButton && eHeld == Qt::NoModifier) {
            // The button looks pressed while its calendar is open; its own click does nothing.
            QPointer<DayglassDropButton> pButton(cmdDate);
            cmdDate->setDown(true);
            ShowCalendar();
            if (pButton)
                pButton->setDown(false);
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void DayglassControl::SetEntryText(const QString& sText)
{
    m_UpdatingText = true;
    mskDate->setText(sText);
    m_UpdatingText = false;
}

QString DayglassControl::StoredText() const
{
    return IsNull(m_Value) || !m_Value.isValid() ? QString() : m_Value.toString();
}

void DayglassControl::ApplyColour(QPalette::ColorRole eRole, quint32 clrColour)
{
    QPalette oPalette = mskDate->palette();
    const QPalette oSystem = QApplication::palette(mskDate);
    if (clrColour & 0x80000000u) {
        const QPalette::ColorRole eSystemRole = SystemRole(clrColour & 0xFFu, eRole);
        for (QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            oPalette.setBrush(eGroup, eRole, oSystem.brush(eGroup, eSystemRole));
    } else {
        // Disabled keeps the system's look.
        const QColor clr(int(clrColour & 0xFFu), int((clrColour >> 8) & 0xFFu),
                         int((clrColour >> 16) & 0xFFu));
        oPalette.setColor(QPalette::Active, eRole, clr);
        oPalette.setColor(QPalette::Inactive, eRole, clr);
        oPalette.setBrush(QPalette::Disabled, eRole, oSystem.brush(QPalette::Disabled, eRole));
    }
    mskDate->setPalette(oPalette);
}

void DayglassControl::Notify(const QString& sProperty)
{
    if (m_Host)
        m_Host->PropertyChanged(sProperty);
}

// ---- the calendar ------------------------------------------------------------------------

void DayglassControl::ShowCalendar()
{
    const auto ShowError = [](const QString& sDescription, long lNumber) {
        DayglassMessages::Show(tr("The calendar can't be shown because of the following error: ")
                                   + sDescription + QStringLiteral(" (") + QString::number(lNumber)
                                   + QStringLiteral(")"),
                               DayglassMessages::Icon::Information, QStringLiteral("DayglassControl"));
    };

    try {
        QVariant vUserDate;
        {
            frmCalendar frm(this);

            // Reading Value first may clear a date whose entry was emptied by hand.
            QDate dInitial = QDate::currentDate();
            const QVariant vValue = Value();
            QString sMessage;
            if (!EqualsEmptyText(vValue) && !IsNull(vValue) && IsDateValid(sMessage))
                dInitial = ReadDate(vValue).value_or(dInitial);
            frm.SetSelectedDate(dInitial);

            PositionCalendar(frm);
            frm.exec();
            vUserDate = frm.UserDate();
        }

        if (!EqualsEmptyText(vUserDate)) {
            // The focus passes on next; the flag lets the entry's validation pass on the way.
            m_CalendarPicked = true;
            SetPropertyValue(vUserDate, true, true);
        }
    } catch (const DayglassError& oError) {
        ShowError(oError.Description(), oError.Number());
    } catch (const std::bad_alloc&) {
        ShowError(tr("Out of memory"), 7);
    } catch (const std::exception& oError) {
        ShowError(QString::fromLocal8Bit(oError.what()), 51);
    }
}

void DayglassControl::PositionCalendar(frmCalendar& frm)
{
    using Kind = CalendarSite::ContainerKind;

    const TwipScale oScale(this);
    const QRect rcScreen = screen()->geometry();
    CalendarPlacement::Facts oFacts;
    oFacts.OffsetCal = m_OffsetCal;
    oFacts.TwipsPerPixelX = oScale.TwipsPerPixelX();
    oFacts.TwipsPerPixelY = oScale.TwipsPerPixelY();
    oFacts.Screen = QRectF(oScale.ToTwipsX(rcScreen.x()), oScale.ToTwipsY(rcScreen.y()),
                           oScale.ToTwipsX(rcScreen.width()), oScale.ToTwipsY(rcScreen.height()));
    oFacts.Window = QSizeF(oScale.ToTwipsX(frm.width()), oScale.ToTwipsY(frm.height()));

    std::optional<QPointF> ptPlace;
    try {
        const WidgetCalendarSite oTreeSite(this);
        const CalendarSite& oSite = m_CalendarSite ? *m_CalendarSite : static_cast<const CalendarSite&>(oTreeSite);
        oFacts.Kind = oSite.Kind();
        oFacts.Container = oSite.ContainerPosition();
        oFacts.Control = oSite.ControlPosition();
        oFacts.ControlHeight = oSite.ControlHeight();
        if (m_OffsetCal && (oFacts.Kind == Kind::Frame || oFacts.Kind == Kind::PictureBox)) {
            // Both are asked, as the release must happen whether or not the origin was learnt.
            QPoint ptOrigin;
            const bool bOrigin = oSite.OuterSurfaceOrigin(ptOrigin);
            const bool bReleased = oSite.ReleaseSurface(oFacts.Kind == Kind::Frame
                                                            ? CalendarSite::Surface::OuterContainer
                                                            : CalendarSite::Surface::Container);
            if (bOrigin && bReleased)
                oFacts.OriginPixels = QPointF(ptOrigin);
        }
        ptPlace = CalendarPlacement::Place(oFacts);
    } catch (const std::exception&) {
        ptPlace = CalendarPlacement::Centred(oFacts.Screen, oFacts.Window);
    }

    if (ptPlace)
        frm.move(oScale.ToPixelsX(ptPlace->x()), oScale.ToPixelsY(ptPlace->y()));
}
