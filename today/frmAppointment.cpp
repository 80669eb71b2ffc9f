/*
 * Builds the modal appointment editor and converts between stored field values and the text its
 * controls show. The controller that opens it fills the controls through the setters; clicks then
 * go back to it as the Save and Report signals, and its handlers read the edited values through
 * the getters. Nothing is stored here, so the one thing the dialog learns about a save is the flag
 * set by SaveSucceeded. That flag decides whether the default button may close the window.
 */
#include "today/frmAppointment.h"

#include "data/DateBox.h"
#include "app/common/NotesBoxKeys.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/DisplayFormat.h"
#include "reports/RtfNotes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

namespace {

const QString kMediumTime = QStringLiteral("Medium Time");

// The values are positions in vLabels and m_lblStatic, so this order and the order of the captions
// in the constructor must change together.
enum LabelIndex { lbDate, lbAppointment, lbTime, lbNotes, lbCategory };

// A time value or a time text as "09:30 AM"; any other text as it is.
QString MediumTime(const QVariant& vTime)
{
    // Text is parsed first so that typed times get the same form as stored ones. If parsing fails,
    // the original text is returned untrimmed, so the user's input is not lost.
    if (vTime.typeId() == QMetaType::QString) {
        const QString sText = vTime.toString();
        const QTime t = JetSyntax::ParseTimeLiteral(sText.trimmed());
        return t.isValid() ? DisplayFormat::Format(t, kMediumTime) : sText;
    }
    return DisplayFormat::Format(vTime, kMediumTime);
}

}

// CustomizeWindowHint with only a title hint leaves out the system menu and the title bar's close
// button, so the dialog is left through its buttons or the keyboard.
frmAppointment::frmAppointment(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAppointment"));
    setWindowTitle(tr("Notes"));
    setAccessibleName(windowTitle());

    const QString vLabels[5] = {tr("Date"), tr("Appointment"), tr("Time"),
                                tr("Notes"), tr("Category")};
    for (int i = 0; i < 5; ++i) {
        m_lblStatic[i] = new QLabel(vLabels[i], this);
        m_lblStatic[i]->setObjectName(QStringLiteral("lblStatic(%1)").arg(i));
        m_lblStatic[i]->setAccessibleName(vLabels[i]);
    }

    m_datApt = std::make_unique<DateBox>(this, QStringLiteral("datApt"));
    m_txtTime = new QLineEdit(this);
    m_txtTime->setObjectName(QStringLiteral("txtTime"));
    m_cboCategory = new QComboBox(this);
    m_cboCategory->setObjectName(QStringLiteral("cboCategory"));
    m_cboCategory->setEditable(false);
    m_txtAppointment = new QLineEdit(this);
    m_txtAppointment->setObjectName(QStringLiteral("txtAppointment"));
    // The limit holds for setText as well as for typing, so SetApt cannot show more characters
    // than this either.
    m_txtAppointment->setMaxLength(AppointmentMaxLength);
    m_txtNotes = new QTextEdit(this);
    m_txtNotes->setObjectName(QStringLiteral("txtNotes"));
    m_txtNotes->setAcceptRichText(true);
    NotesBoxKeys::Apply(m_txtNotes);

    const std::pair<QWidget*, int> vNamed[] = {{m_datApt->Control(), lbDate},
                                               {m_txtTime, lbTime},
                                               {m_cboCategory, lbCategory},
                                               {m_txtAppointment, lbAppointment},
                                               {m_txtNotes, lbNotes}};
    // The buddy link lets a label's shortcut move the focus to its control, and the accessible
    // name repeats the caption for screen readers.
    for (const auto& [pControl, iLabel] : vNamed) {
        pControl->setAccessibleName(vLabels[iLabel]);
        m_lblStatic[iLabel]->setBuddy(pControl);
    }

    // "&&" shows one ampersand.
    const QString vButtons[4] = {tr("Save && Close"), tr("Close"), tr("Report"),
                                 tr("Save")};
    for (int i = 0; i < 4; ++i) {
        m_cmdAction[i] = basMain::Named(new QPushButton(vButtons[i], this), QStringLiteral("cmdAction(%1)").arg(i),
                                        vButtons[i]);
        // Buttons in a QDialog are auto-default from the start, so Enter would press whichever has
        // the focus. With this off, Enter in a single-line field goes to the default button set
        // below.
        m_cmdAction[i]->setAutoDefault(false);
    }
    // A save that failed leaves the dialog open with what was typed.
    connect(m_cmdAction[0], &QPushButton::clicked, this, [this] {
        if (RaiseSave())
            accept();
    });
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmAppointment::reject);
    connect(m_cmdAction[2], &QPushButton::clicked, this, [this] {
        // The order matters: with direct connections the Save handler has finished before the
        // Report handler starts.
        Q_EMIT Save();
        Q_EMIT Report();
    });
    // Signal to signal: the dialog stays open here, and the save flag is not read.
    connect(m_cmdAction[3], &QPushButton::clicked, this, &frmAppointment::Save);
    // Enter saves and closes; Escape (the dialog's own handling) closes, as Close does.
    m_cmdAction[0]->setDefault(true);
    // Matches the initial mode of 0, a new appointment; SetMode enables the button for an existing
    // one.
    m_cmdAction[2]->setEnabled(false);

    BuildLayout();
    // Comes after BuildLayout, whose adjustSize gives the dialog the size to be centred.
    basMain::CenterForm(this);
}

// Defined here, where DateBox is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
frmAppointment::~frmAppointment() = default;

void frmAppointment::BuildLayout()
{
    const int iDpi = logicalDpiX();
    // Sizes are in twips, 1440 to the inch, and follow the screen's resolution: 90 twips are 6
    // pixels at 96 dpi.
    auto fnPixels = [iDpi](int iTwips) { return Twips::ToPixels(iTwips, iDpi); };

    auto* pFields = new QGridLayout;
    pFields->setVerticalSpacing(2);
    pFields->setHorizontalSpacing(fnPixels(150));
    QWidget* const vTop[3] = {m_datApt->Control(), m_txtTime, m_cboCategory};
    const int vTopLabels[3] = {lbDate, lbTime, lbCategory};
    const int vWidths[3] = {1700, 1300, 2000};
    for (int c = 0; c < 3; ++c) {
        pFields->addWidget(m_lblStatic[vTopLabels[c]], 0, c);
        pFields->addWidget(vTop[c], 1, c);
        vTop[c]->setMinimumWidth(fnPixels(vWidths[c]));
    }
    pFields->setColumnStretch(2, 1);
    pFields->setRowMinimumHeight(1, fnPixels(330));

    m_txtNotes->setMinimumSize(fnPixels(5400), fnPixels(2400));

    auto* pMain = new QVBoxLayout;
    pMain->addLayout(pFields);
    pMain->addSpacing(fnPixels(90));
    pMain->addWidget(m_lblStatic[lbAppointment]);
    pMain->addWidget(m_txtAppointment);
    pMain->addSpacing(fnPixels(90));
    pMain->addWidget(m_lblStatic[lbNotes]);
    pMain->addWidget(m_txtNotes, 1);

    auto* pSide = new QVBoxLayout;
    // Leaves the height of a caption free, so the first button starts about level with the boxes
    // and not with their labels.
    pSide->addSpacing(m_lblStatic[lbDate]->sizeHint().height());
    // Top to bottom this gives Save & Close, Save and Report; the stretch then pushes Close to the
    // bottom edge.
    for (int i : {0, 3, 2}) {
        m_cmdAction[i]->setMinimumWidth(fnPixels(1400));
        pSide->addWidget(m_cmdAction[i]);
    }
    pSide->addStretch();
    m_cmdAction[1]->setMinimumWidth(fnPixels(1400));
    pSide->addWidget(m_cmdAction[1]);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pMain, 1);
    pLayout->addSpacing(fnPixels(120));
    pLayout->addLayout(pSide);
    // Keeps the dialog at its layout's size hint, so the user cannot resize it.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

// ---- properties -------------------------------------------------------------------------

void frmAppointment::SetMode(long tMode)
{
    m_Mode = tMode;
    setWindowTitle(tMode == 0 ? tr("New Appointment") : tr("Edit Appointment"));
    setAccessibleName(windowTitle());
    m_cmdAction[2]->setEnabled(tMode != 0);
}

QVariant frmAppointment::Apt() const
{
    return m_txtAppointment->text();
}

void frmAppointment::SetApt(const QVariant& vApt)
{
    m_txtAppointment->setText(!vApt.isValid() || IsNull(vApt) ? QString() : vApt.toString());
}

QVariant frmAppointment::AptDate() const
{
    return m_datApt->Read();
}

void frmAppointment::SetAptDate(const QVariant& vAptDate)
{
    if (!vAptDate.isValid() || IsNull(vAptDate))
        return;
    m_datApt->Write(DisplayFormat::Format(vAptDate, QStringLiteral("mm/dd/yyyy")));
}

QVariant frmAppointment::AptTime() const
{
    return MediumTime(m_txtTime->text());
}

void frmAppointment::SetAptTime(const QVariant& vAptTime)
{
    // A blank value clears the box, unlike SetAptDate, which keeps the old date.
    m_txtTime->setText(IsBlank(vAptTime) ? QString() : MediumTime(vAptTime));
}

QVariant frmAppointment::Notes() const
{
    return RtfNotes::Read(*m_txtNotes);
}

void frmAppointment::SetNotes(const QVariant& vNotes)
{
    RtfNotes::Write(*m_txtNotes, vNotes);
}

short frmAppointment::Category() const
{
    // With nothing selected, currentData is an invalid variant and the result is 0.
    return short(m_cboCategory->currentData().toInt());
}

void frmAppointment::SetCategory(short iCategory)
{
    // The constructor adds no categories, so the list has to be filled through cboCategory before
    // this can select one.
    basMain::SelectComboItem(m_cboCategory, int(iCategory));
}

QWidget* frmAppointment::datApt() const
{
    return m_datApt->Control();
}

QLabel* frmAppointment::lblStatic(int iIndex) const
{
    return iIndex >= 0 && iIndex < 5 ? m_lblStatic[iIndex] : nullptr;
}

QPushButton* frmAppointment::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 4 ? m_cmdAction[iIndex] : nullptr;
}

// ---- buttons ----------------------------------------------------------------------------

bool frmAppointment::RaiseSave()
{
    // Cleared first, so an earlier success, say from the plain Save button, cannot close the
    // dialog after a later save fails. The handler must call SaveSucceeded before the emit
    // returns, which requires a direct connection; a queued one would yield false.
    m_bSaved = false;
    Q_EMIT Save();
    return m_bSaved;
}
