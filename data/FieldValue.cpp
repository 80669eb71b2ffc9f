/*
 * Brings a value assigned to a field into the one type that field holds. Convert lets Null
 * through, refuses an invalid variant, and hands the rest to the converter for the field's type. A
 * converter accepts a few source types, parses text itself, and ends in Refuse when no valid
 * result came out. The caller therefore gets Null, a value of the field's type, or an AppError.
 */
#include "data/FieldValue.h"

#include "app/common/AppError.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QCoreApplication>
#include <cmath>

namespace FieldValue {
namespace {

// Being noreturn, it lets the converters call it where a result is missing and carry on below as
// if the value were good.
[[noreturn]] void Refuse()
{
    throw AppError(ErrorNumber::CannotStoreValue, QStringLiteral("RecordSet"),
                   QCoreApplication::translate("FieldValue", "Multiple-step operation generated errors. Check each status value."));
}

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Slashed text is read month first, so "03/04/2025" is March 4; ISO text such as "2025-03-04" is
// tried only when that fails.
QDate ParseDate(const QString& sText)
{
    const QString s = sText.trimmed();
    const QDate dJet = JetSyntax::ParseDateLiteral(s);
    return dJet.isValid() ? dJet : QDate::fromString(s, Qt::ISODate);
}

// The double serves for the range check and for rounding: text "2.5" gives 3 and "-2.5" gives -3,
// as llround rounds halves away from zero. Empty text does not parse and is refused.
QVariant ToInteger(const QVariant& v)
{
    bool bOk = false;
    double dValue = 0;
    if (IsNumber(v)) {
        dValue = v.toDouble();
        bOk = true;
    } else if (v.typeId() == QMetaType::QString) {
        dValue = v.toString().trimmed().toDouble(&bOk);
    }
    // The limit lies a little under the largest qint64, about 9.22e18, so llround cannot overflow.
    if (!bOk || !std::isfinite(dValue) || std::fabs(dValue) > 9.2e18)
        Refuse();
    // Whole numbers are read directly, since a double is exact only to 53 bits: 9007199254740993
    // would come back as 9007199254740992.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QVariant::fromValue<qint64>(v.toLongLong());
    return QVariant::fromValue<qint64>(std::llround(dValue));
}

QVariant ToReal(const QVariant& v)
{
    bool bOk = IsNumber(v);
    const double dValue = bOk ? v.toDouble() : v.toString().trimmed().toDouble(&bOk);
    if (!bOk)
        Refuse();
    return dValue;
}

// A date-time loses its time of day here. A type not listed leaves d invalid and so is refused.
QVariant ToDate(const QVariant& v)
{
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QString)
        d = ParseDate(v.toString());
    if (!d.isValid())
        Refuse();
    return d;
}

QVariant ToTime(const QVariant& v)
{
    QTime t;
    if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else if (v.typeId() == QMetaType::QString)
        t = JetSyntax::ParseTimeLiteral(v.toString());
    if (!t.isValid())
        Refuse();
    return t;
}

// A date alone becomes the first moment of its day, which startOfDay finds even where a clock
// change skips midnight.
QVariant ToDateTime(const QVariant& v)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = v.toDate().startOfDay();
    else if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // The first blank divides date from time, so "06/01/2025 09:30 AM" gives "06/01/2025" and
        // "09:30 AM". Without a blank the time is midnight.
        const qsizetype iBlank = s.indexOf(QLatin1Char(' '));
        const QDate d = ParseDate(iBlank < 0 ? s : s.left(iBlank));
        const QTime t = iBlank < 0 ? QTime(0, 0) : JetSyntax::ParseTimeLiteral(s.mid(iBlank + 1));
        if (d.isValid() && t.isValid())
            dt = QDateTime(d, t);
    }
    if (!dt.isValid())
        Refuse();
    return dt;
}

// A date is written in the month/day/year form that ParseDate reads back.
QVariant ToText(const FieldInfo& oField, const QVariant& v)
{
    QString s;
    if (v.typeId() == QMetaType::QDate)
        s = v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    else if (v.canConvert<QString>())
        s = v.toString();
    else
        Refuse();
    // Text that is too long is refused, not cut. The size counts UTF-16 units, so a character
    // outside the basic plane takes two.
    if (oField.MaxLength > 0 && s.size() > oField.MaxLength)
        Refuse();
    return s;
}

}

QVariant Convert(const FieldInfo& oField, const QVariant& vValue)
{
    // Null must be let out before the switch, because the converters have no case for it.
    if (IsNull(vValue))
        return vValue;
    if (!vValue.isValid())
        Refuse();
    switch (oField.Type) {
    case FieldType::Integer: return ToInteger(vValue);
    case FieldType::Real: return ToReal(vValue);
    case FieldType::Date: return ToDate(vValue);
    case FieldType::Time: return ToTime(vValue);
    case FieldType::DateTime: return ToDateTime(vValue);
    // With no default here, a FieldType added later is converted as text until it gets its own
    // case.
    case FieldType::Text: break;
    }
    return ToText(oField, vValue);
}

}
