/*
 * Hosts a date control and passes its value in and out as MM/dd/yyyy text or Null. Write turns
 * dates into that text; Read first makes a QDate of whatever the control holds, so text that is no
 * valid date comes back as Null.
 */
#include "data/DateBox.h"

#include "app/common/ControlRegistry.h"
#include "app/common/ControlSite.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

namespace {

const QString kDateBox = QStringLiteral("Dayglass.DayglassControl");
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

}

DateBox::DateBox(QWidget* pParent, const QString& sObjectName)
    : m_Site(std::make_unique<ControlSite>(ControlRegistry::Program(), kDateBox, pParent))
{
    m_Site->Control()->setObjectName(sObjectName);
}

DateBox::~DateBox() = default;

QWidget* DateBox::Control() const
{
    return m_Site->Control();
}

bool DateBox::IsEmpty(const QVariant& vDate)
{
    // An empty box reads as "nothing", Null or the empty text, depending on its null format.
    return IsBlank(vDate) || (vDate.typeId() == QMetaType::QDate && !vDate.toDate().isValid());
}

QVariant DateBox::Read() const
{
    const QVariant vValue = m_Site->Value();
    if (IsEmpty(vValue))
        return NullValue();
    const QDate d = vValue.typeId() == QMetaType::QDate ? vValue.toDate()
                                                        : JetSyntax::ParseDateLiteral(vValue.toString());
    return d.isValid() ? QVariant(d.toString(kDateForm)) : NullValue();
}

void DateBox::Write(const QVariant& vDate)
{
    // Null goes through unchanged, because toString would turn it into an empty text.
    if (IsNull(vDate)) {
        m_Site->SetValue(vDate);
        return;
    }
    switch (vDate.typeId()) {
    case QMetaType::QDate: m_Site->SetValue(vDate.toDate().toString(kDateForm)); break;
    // The time of day is dropped.
    case QMetaType::QDateTime: m_Site->SetValue(vDate.toDateTime().date().toString(kDateForm)); break;
    // Other values go in as their text, unchecked; Read is where text is parsed.
    default: m_Site->SetValue(vDate.toString()); break;
    }
}
