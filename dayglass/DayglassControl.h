#pragma once

#include "dayglass/CalendarSite.h"
#include "dayglass/DayglassExport.h"
#include "dayglass/HostedControl.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <memory>

class ControlHost;
class DateEntryBox;
class DayglassDropButton;
class PropertyBag;
class frmCalendar;

// A one-line date entry with a drop-down month calendar. It keeps its date as "mm/dd/yyyy"
// text (or Null), validates typed dates against fixed bounds, and reports changes to its host.
//
// A host decides which of its widgets make the entry validate itself when they receive the
// focus: every widget does unless its dynamic property "causesValidation" is false.
class DAYGLASS_EXPORT DayglassControl : public QWidget, public HostedControl
{
    Q_OBJECT
    Q_INTERFACES(HostedControl)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int MaxYear READ MaxYear WRITE SetMaxYear)
    Q_PROPERTY(int MinYear READ MinYear WRITE SetMinYear)
    Q_PROPERTY(bool OffsetCal READ OffsetCal WRITE SetOffsetCal)
    Q_PROPERTY(bool UseMask READ UseMask WRITE SetUseMask)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue NOTIFY Change USER true)
    Q_PROPERTY(NORVELDATE_NULL_FORMAT NullDateFormat READ NullDateFormat WRITE SetNullDateFormat)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    // What Value gives when there is no date. Any other number behaves like EMPTYSTRING.
    enum NORVELDATE_NULL_FORMAT : qint32 {
        NORVELDATE_NULL_EMPTYSTRING = 0,
        NORVELDATE_NULL_NULLVARIANT = 1,
        NORVELDATE_NULL_AUTODETECT = 2,  // "nothing" without a data field, Null with one
        NORVELDATE_NULL_ZERODATE = 3,    // 30 December 1899
        NORVELDATE_NULL_EMPTYVARIANT = 4,
    };
    Q_ENUM(NORVELDATE_NULL_FORMAT)

    // Colours are 0x00bbggrr, or a system colour with the high bit set.
    static constexpr quint32 SystemWindowColour = 0x80000005;
    static constexpr quint32 SystemWindowTextColour = 0x80000008;

    // The dynamic property a host sets to false on widgets that do not make the entry validate.
    static constexpr const char* CausesValidationProperty = "causesValidation";

    explicit DayglassControl(QWidget* pParent = nullptr);
    ~DayglassControl() override;

    quint32 BackColor() const { return m_BackColor; }
    void SetBackColor(quint32 clrColour);
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool bEnabled);
    quint32 ForeColor() const { return m_ForeColor; }
    void SetForeColor(quint32 clrColour);
    int MaxYear() const { return m_MaxYear; }
    // Above 2200, or not a 16-bit number: 2200.
    void SetMaxYear(const QVariant& vYear);
    int MinYear() const { return m_MinYear; }
    // Below 1754, or not a 16-bit number: 1754.
    void SetMinYear(const QVariant& vYear);
    bool OffsetCal() const { return m_OffsetCal; }
    void SetOffsetCal(bool bOffsetCal);
    bool UseMask() const { return m_UseMask; }
    void SetUseMask(bool bUseMask);
    // The date as a QDate, or the no-date value of NullDateFormat. May clear a stale date.
    QVariant Value();
    // A date or a text that reads as one; Null, "nothing" or an empty text clears the date.
    void SetValue(const QVariant& vValue);
    NORVELDATE_NULL_FORMAT NullDateFormat() const { return m_NullDateFormat; }
    void SetNullDateFormat(NORVELDATE_NULL_FORMAT eFormat);
    QString DataField() const;
    void SetDataField(const QString& sDataField);

    void SetControlHost(ControlHost* pHost) override;
    void InitProperties() override;
    void ReadProperties(const PropertyBag& oBag) override;
    void WriteProperties(PropertyBag& oBag) const override;

    // Where the calendar learns its placement; nullptr goes back to the widget tree.
    void SetCalendarSite(std::unique_ptr<CalendarSite> pSite);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The entry received the focus, or the control's surface was clicked.
    void Click();
    // The stored date was set.
    void Change();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool IsDateValid(const QVariant& v, QString& sMessage) const;
    bool IsDateValid(QString& sMessage) const;
    bool IsEmptyDate(const QVariant& v) const;
    QVariant NullValue() const;
    void SetPropertyValue(const QVariant& v, bool bUpdateText, bool bFocusNext);
    bool ValidateControl(QString& sMessage) const;
    void ArrangeParts();
    void SetDefaultLayout();
    void ShowCalendar();
    void PositionCalendar(frmCalendar& frm);

    void mskDate_GotFocus(Qt::FocusReason eReason);
    void mskDate_LostFocus(Qt::FocusReason eReason);
    void mskDate_Change();
    void mskDate_KeyDown(int iKey);
    void mskDate_KeyPress(QChar& cKey);
    void txtDummy_GotFocus();

    friend class DayglassAccessible;  // leaves the focus relay out of what screen readers see

    void ReportInvalidEntry(const QString& sMessage);
    void SetEntryText(const QString& sText);
    QString StoredText() const;
    void ApplyColour(QPalette::ColorRole eRole, quint32 clrColour);
    void Notify(const QString& sProperty);

    DateEntryBox* mskDate;
    DayglassDropButton* cmdDate;
    DateEntryBox* txtDummy;

    ControlHost* m_Host = nullptr;
    std::unique_ptr<CalendarSite> m_CalendarSite;
    QSize m_DefaultSize;

    QVariant m_Value;  // "nothing", Null or "mm/dd/yyyy"
    bool m_UseMask = false;
    bool m_Enabled = true;
    bool m_OffsetCal = true;
    qint16 m_MaxYear = 2200;
    qint16 m_MinYear = 1754;
    NORVELDATE_NULL_FORMAT m_NullDateFormat = NORVELDATE_NULL_AUTODETECT;
    quint32 m_BackColor = SystemWindowColour;
    quint32 m_ForeColor = SystemWindowTextColour;

    bool m_UpdatingText = false;     // the control itself writes the entry
    bool m_CalendarPicked = false;   // validation passes until the entry next gets the focus
    bool m_TakingFocusBack = false;  // a cancelled focus move is not a new arrival
    bool m_FocusAway = false;        // another window or a popup has the focus for now
    bool m_SwallowingClick = false;  // the click that tried to move the focus goes nowhere
};
