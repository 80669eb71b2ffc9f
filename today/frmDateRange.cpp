/*
 * Runs a dialog that collects two dates and accepts OK only when they form a range. The
 * constructor builds the prompt, two DateBox controls and the buttons; a caller may preset the
 * boxes with SetRange and reads them back with From and To. OK goes through cmdOK_Click, which
 * uses those same readers, while Cancel rejects at once without a check.
 */
#include "today/frmDateRange.h"

#include "data/DateBox.h"
#include "app/common/MsgBox.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/NullValue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The form DateBox reads and writes.
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

// A null box gives an invalid QDate, and so does text that does not match kDateForm, so callers
// need only test isValid.
QDate DateOf(const DateBox& oBox)
{
    const QVariant vDate = oBox.Read();
    return IsNull(vDate) ? QDate() : QDate::fromString(vDate.toString(), kDateForm);
}

}

frmDateRange::frmDateRange(const QString& sTitle, const QString& sPrompt, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDateRange"));
    setWindowTitle(sTitle);
    setAccessibleName(sTitle);
    const int iDpi = logicalDpiX();

    m_lblPrompt = basMain::Named(new QLabel(sPrompt, this), QStringLiteral("lblPrompt"), sPrompt);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setMinimumWidth(Twips::ToPixels(4200, iDpi));

    auto* pFields = new QGridLayout;
    const QString vLabels[2] = {tr("From"), tr("To")};
    std::unique_ptr<DateBox>* const vBoxes[2] = {&m_datFrom, &m_datTo};
    // Writes through the addresses in vBoxes: pass 0 fills m_datFrom for grid column 0, pass 1
    // fills m_datTo for column 1, with the label above its control.
    for (int i = 0; i < 2; ++i) {
        *vBoxes[i] = std::make_unique<DateBox>(this, i == 0 ? QStringLiteral("datFrom") : QStringLiteral("datTo"));
        QWidget* pControl = (*vBoxes[i])->Control();
        pControl->setAccessibleName(vLabels[i]);
        pControl->setMinimumWidth(Twips::ToPixels(1700, iDpi));
        auto* lbl = basMain::Named(new QLabel(vLabels[i], this), QStringLiteral("lblStatic(%1)").arg(i), vLabels[i]);
        lbl->setBuddy(pControl);
        pFields->addWidget(lbl, 0, i);
        pFields->addWidget(pControl, 1, i);
    }
    // Column 2 holds nothing and takes the spare width, which keeps the two boxes together at the
    // left.
    pFields->setColumnStretch(2, 1);

    m_cmdOK = basMain::Named(new QPushButton(tr("OK"), this), QStringLiteral("cmdOK"), tr("OK"));
    m_cmdCancel = basMain::Named(new QPushButton(tr("Cancel"), this), QStringLiteral("cmdCancel"),
                                 tr("Cancel"));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDateRange::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    for (QPushButton* cmd : {m_cmdOK, m_cmdCancel}) {
        cmd->setMinimumWidth(Twips::ToPixels(1200, iDpi));
        pButtons->addWidget(cmd);
    }

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_lblPrompt);
    pLayout->addLayout(pFields);
    pLayout->addSpacing(Twips::ToPixels(120, iDpi));
    pLayout->addLayout(pButtons);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    basMain::CenterForm(this);
}

// Defined here, where DateBox is a complete type, because unique_ptr cannot delete a type that the
// header only declares.
frmDateRange::~frmDateRange() = default;

QWidget* frmDateRange::datFrom() const
{
    return m_datFrom->Control();
}

QWidget* frmDateRange::datTo() const
{
    return m_datTo->Control();
}

void frmDateRange::SetRange(const QDate& dFrom, const QDate& dTo)
{
    m_datFrom->Write(dFrom);
    m_datTo->Write(dTo);
}

QDate frmDateRange::From() const
{
    return DateOf(*m_datFrom);
}

QDate frmDateRange::To() const
{
    return DateOf(*m_datTo);
}

void frmDateRange::cmdOK_Click()
{
    // Equal dates pass, giving a range of one day. On failure the dialog stays open with the
    // entries kept.
    if (!From().isValid() || !To().isValid() || From() > To()) {
        MsgBox::Show(tr("Enter both dates, the first not after the last."), MsgBox::Icon::Exclamation);
        return;
    }
    accept();
}
