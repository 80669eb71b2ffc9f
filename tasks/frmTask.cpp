/*
 * Edits one task in a dialog and leaves storing and reporting to whoever handles its Save and
 * Report signals. A caller fills the controls through the setters and reads them back through the
 * getters when Save arrives. Changing the status, by hand or from code, also adjusts the start and
 * completion dates, so the order in which the setters are called matters. The save, export and
 * print buttons first go through ValidateTask, and export and print raise Save before Report.
 */
#include "tasks/frmTask.h"

#include "data/DateBox.h"
#include "app/common/MsgBox.h"
#include "app/common/NotesBoxKeys.h"
#include "app/common/ProgramClock.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/DisplayFormat.h"
#include "reports/RtfNotes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The year has four digits, so the text given to a date box leaves no doubt about the century.
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

// These are positions in m_lblLabels and in the constructor's vLabels, so all three must keep the
// same order.
enum LabelIndex { lbDescription, lbCreated, lbProject, lbAssigned, lbSource, lbStatus,
                  lbStart, lbComplete, lbPriority, lbScope, lbDetails };

QString TodayText()
{
    return ProgramClock::Today().toString(kDateForm);
}

// A stored creation date as the database client hands it: a date, a date and time, or
// "mm/dd/yyyy" text.
QDate DateOf(const QVariant& vValue)
{
    // Another type, a null value included, gives an invalid QDate.
    switch (vValue.typeId()) {
    case QMetaType::QDate: return vValue.toDate();
    case QMetaType::QDateTime: return vValue.toDateTime().date();
    case QMetaType::QString: return JetSyntax::ParseDateLiteral(vValue.toString());
    default: return {};
    }
}

}

// CustomizeWindowHint drops the default title bar buttons, so only the hints listed here apply: a
// title and a close button, on a frame that cannot be resized on Windows.
frmTask::frmTask(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTask"));
    setWindowTitle(tr("Task"));
    setAccessibleName(windowTitle());

    const QString vLabels[11] = {tr("Description"), tr("Created on:"),
                                 tr("Project"),     tr("Assigned"),
                                 tr("Source"),      tr("Status"),
                                 tr("Start"),       tr("Complete"),
                                 tr("Priority"),    tr("Scope Reference"),
                                 tr("Details")};
    for (int i = 0; i < 11; ++i) {
        m_lblLabels[i] = new QLabel(vLabels[i], this);
        m_lblLabels[i]->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
        m_lblLabels[i]->setAccessibleName(vLabels[i]);
    }

    m_txtDescription = new QTextEdit(this);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setAcceptRichText(false);
    // Tab moves on to the next control instead of putting a tab character in the description.
    m_txtDescription->setTabChangesFocus(true);
    m_txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_txtDescription, &QTextEdit::textChanged, this, &frmTask::txtDescription_Change);
    // A QTextEdit uses up Enter itself, so the default button would not hear of it; the filter
    // sees the key first.
    m_txtDescription->installEventFilter(this);

    m_lblCreated = new QLabel(this);
    m_lblCreated->setObjectName(QStringLiteral("lblCreated"));
    m_lblCreated->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lblCreated->setAlignment(Qt::AlignCenter);

    auto fnList = [this](const char* szName) {
        auto* cbo = new QComboBox(this);
        cbo->setObjectName(QLatin1String(szName));
        cbo->setEditable(false);
        return cbo;
    };
    m_cboProject = fnList("cboProject");
    m_cboResource = fnList("cboResource");
    m_cboSource = fnList("cboSource");
    m_cboStatus = fnList("cboStatus");
    // currentIndexChanged also fires when code changes the selection, so the date rules in
    // cboStatus_Click run for SetStatus as well as for the user.
    connect(m_cboStatus, &QComboBox::currentIndexChanged, this, &frmTask::cboStatus_Click);

    m_datStart = std::make_unique<DateBox>(this, QStringLiteral("datStart"));
    m_datComplete = std::make_unique<DateBox>(this, QStringLiteral("datComplete"));

    m_cboPriority = fnList("cboPriority");
    m_cboScope = new QComboBox(this);
    m_cboScope->setObjectName(QStringLiteral("cboScope"));
    m_cboScope->setEditable(true);
    m_cboScope->setInsertPolicy(QComboBox::NoInsert);
    // The line edit cuts text from setEditText at this length too, so SetScope is held to the
    // column width just as typing is.
    m_cboScope->lineEdit()->setMaxLength(ColumnWidth::TaskScope);
    m_cboScope->addItems({tr("Alpha Test DB"), tr("Beta Test DB")});
    // Adding items to an empty combo box selects the first one. Clearing the index and the text
    // makes the scope start blank.
    m_cboScope->setCurrentIndex(-1);
    m_cboScope->setEditText(QString());

    m_txtNotes = new QTextEdit(this);
    m_txtNotes->setObjectName(QStringLiteral("txtNotes"));
    m_txtNotes->setAcceptRichText(true);
    NotesBoxKeys::Apply(m_txtNotes);

    // Each control is known by its label.
    const std::pair<QWidget*, int> vNamed[] = {
        {m_txtDescription, lbDescription}, {m_lblCreated, lbCreated},   {m_cboProject, lbProject},
        {m_cboResource, lbAssigned},       {m_cboSource, lbSource},     {m_cboStatus, lbStatus},
        {m_datStart->Control(), lbStart},  {m_datComplete->Control(), lbComplete},
        {m_cboPriority, lbPriority},       {m_cboScope, lbScope},       {m_txtNotes, lbDetails}};
    for (const auto& [pControl, iLabel] : vNamed) {
        // A trailing colon belongs to the label only: "Created on:" gives the accessible name
        // "Created on".
        QString sName = vLabels[iLabel];
        if (sName.endsWith(QLatin1Char(':')))
            sName.chop(1);
        pControl->setAccessibleName(sName);
        m_lblLabels[iLabel]->setBuddy(pControl);
    }

    m_fraReport = new QGroupBox(tr("Report"), this);
    m_fraReport->setObjectName(QStringLiteral("fraReport"));
    m_fraReport->setAccessibleName(tr("Report"));
    // The position of each type is cast to tExpType in ExportTask, so this order has to match the
    // values of that enum.
    const QString vTypes[3] = {tr("Word"), QStringLiteral("RTF"), QStringLiteral("PDF")};
    auto* pTypes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_optExpType[i] = new QRadioButton(vTypes[i], m_fraReport);
        m_optExpType[i]->setObjectName(QStringLiteral("optExpType(%1)").arg(i));
        m_optExpType[i]->setAccessibleName(vTypes[i]);
        pTypes->addButton(m_optExpType[i], i);
    }
    m_optExpType[1]->setChecked(true);

    // "&&" shows one ampersand.
    const QString vButtons[5] = {tr("Save"), tr("Save && Close"), tr("Close"),
                                 tr("Export"), tr("Print")};
    for (int i = 0; i < 5; ++i) {
        QWidget* pParent = i >= 3 ? static_cast<QWidget*>(m_fraReport) : this;
        m_cmdAction[i] = basMain::Named(new QPushButton(vButtons[i], pParent), QStringLiteral("cmdAction(%1)").arg(i),
                                        vButtons[i]);
        // In a dialog, push buttons are auto-default, and the one with the focus would take over
        // Enter. With that off, Save & Close stays the default wherever the focus is.
        m_cmdAction[i]->setAutoDefault(false);
    }
    connect(m_cmdAction[0], &QPushButton::clicked, this, &frmTask::SaveTask);
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmTask::SaveAndClose);
    connect(m_cmdAction[2], &QPushButton::clicked, this, &frmTask::reject);
    connect(m_cmdAction[3], &QPushButton::clicked, this, &frmTask::ExportTask);
    connect(m_cmdAction[4], &QPushButton::clicked, this, &frmTask::PrintTask);
    // Enter saves and closes; Escape (the dialog's own handling) closes, as Close does.
    m_cmdAction[1]->setDefault(true);

    // The layout needs all the controls to exist, and it sets the final size that centring depends
    // on.
    BuildLayout();
    basMain::CenterForm(this);
}

// Defined here, where DateBox is a complete type, because the unique_ptr members must be able to
// delete it.
frmTask::~frmTask() = default;

void frmTask::BuildLayout()
{
    const int iDpi = logicalDpiX();
    // Sizes are given in twips so that they follow the screen resolution: 1800 twips are 120
    // pixels at 96 dpi and 180 at 144 dpi.
    auto fnPixels = [iDpi](int iTwips) { return Twips::ToPixels(iTwips, iDpi); };

    auto* pTop = new QHBoxLayout;
    pTop->addWidget(m_lblLabels[lbDescription], 0, Qt::AlignBottom);
    pTop->addStretch();
    pTop->addWidget(m_lblLabels[lbCreated]);
    m_lblCreated->setMinimumWidth(fnPixels(1300));
    pTop->addWidget(m_lblCreated);
    m_txtDescription->setFixedHeight(fnPixels(900));

    auto* pFields = new QGridLayout;
    pFields->setVerticalSpacing(2);
    pFields->setHorizontalSpacing(fnPixels(150));
    QWidget* const vRows[2][4] = {{m_cboProject, m_cboResource, m_cboSource, m_cboStatus},
                                  {m_datStart->Control(), m_datComplete->Control(), m_cboPriority, m_cboScope}};
    const int vRowLabels[2][4] = {{lbProject, lbAssigned, lbSource, lbStatus},
                                  {lbStart, lbComplete, lbPriority, lbScope}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Each row of fields takes two grid rows, labels above controls: r = 0 uses rows 0 and
            // 1, r = 1 uses rows 2 and 3.
            pFields->addWidget(m_lblLabels[vRowLabels[r][c]], r * 2, c);
            pFields->addWidget(vRows[r][c], r * 2 + 1, c);
            vRows[r][c]->setMinimumWidth(fnPixels(1800));
        }
        pFields->setRowMinimumHeight(r * 2 + 1, fnPixels(330));
    }
    // Row 2 holds the second line of labels; its extra height sets it apart from the controls
    // above.
    pFields->setRowMinimumHeight(2, fnPixels(300));

    m_txtNotes->setMinimumHeight(fnPixels(2600));

    auto* pMain = new QVBoxLayout;
    pMain->addLayout(pTop);
    pMain->addWidget(m_txtDescription);
    pMain->addSpacing(fnPixels(60));
    pMain->addLayout(pFields);
    pMain->addSpacing(fnPixels(60));
    pMain->addWidget(m_lblLabels[lbDetails]);
    pMain->addWidget(m_txtNotes, 1);

    auto* pReport = new QVBoxLayout(m_fraReport);
    for (QRadioButton* opt : m_optExpType)
        pReport->addWidget(opt);
    pReport->addSpacing(fnPixels(60));
    pReport->addWidget(m_cmdAction[3]);
    pReport->addWidget(m_cmdAction[4]);

    auto* pSide = new QVBoxLayout;
    // Skips the height of the description label, so that the report frame starts about level with
    // the description box.
    pSide->addSpacing(m_lblLabels[lbDescription]->sizeHint().height());
    pSide->addWidget(m_fraReport);
    pSide->addStretch();
    for (int i = 0; i < 3; ++i) {
        m_cmdAction[i]->setMinimumWidth(fnPixels(1400));
        pSide->addWidget(m_cmdAction[i]);
    }

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pMain, 1);
    pLayout->addSpacing(fnPixels(120));
    pLayout->addLayout(pSide);
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

// ---- properties -------------------------------------------------------------------------

QVariant frmTask::Created() const
{
    // Kept as the date it was set to: the label's short form may have lost the century.
    return m_dCreated;
}

// The value is kept twice: as a QDate for Created() and as formatted text for the label. The text
// is never read back.
void frmTask::SetCreated(const QVariant& vCreated)
{
    m_dCreated = DateOf(vCreated);
    m_lblCreated->setText(DisplayFormat::Format(vCreated, QStringLiteral("Short Date")));
}

// Mode 0 means a new task. The mode also decides whether choosing "Active" fills in today's date,
// so it should be set before the status.
void frmTask::SetMode(long tMode)
{
    m_Mode = tMode;
    setWindowTitle(tMode == 0 ? tr("New Task") : tr("Edit Task"));
    setAccessibleName(windowTitle());
}

QString frmTask::Assigned() const
{
    return m_cboResource->currentText();
}

void frmTask::SetAssigned(const QString& sAssigned)
{
    basMain::SelectComboItem(m_cboResource, sAssigned);
}

QString frmTask::Description() const
{
    return m_txtDescription->toPlainText();
}

void frmTask::SetDescription(const QString& sDescription)
{
    // Cutting the text beforehand means txtDescription_Change finds no excess and leaves it alone.
    m_txtDescription->setPlainText(sDescription.left(DescriptionMaxLength));
}

QVariant frmTask::Notes() const
{
    return RtfNotes::Read(*m_txtNotes);
}

void frmTask::SetNotes(const QVariant& vNotes)
{
    RtfNotes::Write(*m_txtNotes, vNotes);
}

QString frmTask::Priority() const
{
    return m_cboPriority->currentText();
}

void frmTask::SetPriority(const QString& sPriority)
{
    basMain::SelectComboItem(m_cboPriority, sPriority);
}

QString frmTask::Scope() const
{
    return m_cboScope->currentText();
}

void frmTask::SetScope(const QString& sScope)
{
    // The scope box is editable, so a text that is not in its list is shown as well.
    m_cboScope->setEditText(sScope);
}

QString frmTask::Source() const
{
    return m_cboSource->currentText();
}

void frmTask::SetSource(const QString& sSource)
{
    basMain::SelectComboItem(m_cboSource, sSource);
}

QVariant frmTask::Start() const
{
    return m_datStart->Read();
}

// An empty value leaves the box as it is and does not clear it. A date that a status rule has just
// written therefore stays, while a real date passed here replaces it.
void frmTask::SetStart(const QVariant& vStart)
{
    if (!DateBox::IsEmpty(vStart))
        m_datStart->Write(vStart);
}

QVariant frmTask::Complete() const
{
    return m_datComplete->Read();
}

// Follows the same rule as SetStart: a caller cannot empty the completion date this way.
void frmTask::SetComplete(const QVariant& vComplete)
{
    if (!DateBox::IsEmpty(vComplete))
        m_datComplete->Write(vComplete);
}

QString frmTask::Project() const
{
    return m_cboProject->currentText();
}

void frmTask::SetProject(const QString& sProject)
{
    basMain::SelectComboItem(m_cboProject, sProject);
}

QString frmTask::Status() const
{
    return m_cboStatus->currentText();
}

void frmTask::SetStatus(const QString& sStatus)
{
    basMain::SelectComboItem(m_cboStatus, sStatus);
}

QWidget* frmTask::datStart() const
{
    return m_datStart->Control();
}

QWidget* frmTask::datComplete() const
{
    return m_datComplete->Control();
}

QRadioButton* frmTask::optExpType(int iIndex) const
{
    // An index outside 0 to 2 gives null, so a caller has to check the result.
    return iIndex >= 0 && iIndex < 3 ? m_optExpType[iIndex] : nullptr;
}

QPushButton* frmTask::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 5 ? m_cmdAction[iIndex] : nullptr;
}

// ---- rules, checks and buttons ----------------------------------------------------------

bool frmTask::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // In the description, as in a multi-line box on a form with a default button, Enter
    // presses that button and Ctrl+Enter starts a new line.
    if (pWatched == m_txtDescription && pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) {
            // The new line goes in at the cursor and replaces a selection, as typing would.
            if (pKey->modifiers() & Qt::ControlModifier)
                m_txtDescription->textCursor().insertText(QStringLiteral("\n"));
            else
                m_cmdAction[1]->click();
            // Reporting the key as handled keeps the text box from adding a line break of its own.
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

// Keeps the dates in step with the status. "Pending" clears the start only, "Suspense" clears both
// dates, and "Terminated" fills in today only if there is no completion date yet, so an earlier
// one survives. Another status changes neither date. The comparison uses the English texts, so the
// list must hold exactly these words.
void frmTask::cboStatus_Click()
{
    const QString sStatus = m_cboStatus->currentText();
    if (sStatus == QLatin1String("Active")) {
        // Only a task not yet loaded or saved starts today.
        if (m_Mode == 0)
            m_datStart->Write(TodayText());
    } else if (sStatus == QLatin1String("Pending")) {
        m_datStart->Write(NullValue());
    } else if (sStatus == QLatin1String("Suspense")) {
        m_datStart->Write(NullValue());
        m_datComplete->Write(NullValue());
    } else if (sStatus == QLatin1String("Terminated")) {
        if (IsNull(Complete()))
            m_datComplete->Write(TodayText());
    }
}

// Holds the description to DescriptionMaxLength by removing the characters just before the cursor.
// If the limit were 100 and a paste left 103 characters with the cursor at 50, the excess is 3 and
// characters 47 to 50 go. With the cursor at 1 there is too little before it, so the first 3
// characters go instead.
void frmTask::txtDescription_Change()
{
    // Removing text raises textChanged again from inside this method; the flag makes that nested
    // call return at once.
    if (m_bTrimming)
        return;
    const QString sText = m_txtDescription->toPlainText();
    const int cExcess = int(sText.size()) - DescriptionMaxLength;
    if (cExcess <= 0)
        return;
    // Take back what was just typed or pasted, where the cursor is.
    m_bTrimming = true;
    QTextCursor oCursor = m_txtDescription->textCursor();
    const int iEnd = oCursor.position();
    const int iBegin = iEnd >= cExcess ? iEnd - cExcess : 0;
    oCursor.setPosition(iBegin);
    oCursor.setPosition(iEnd >= cExcess ? iEnd : cExcess, QTextCursor::KeepAnchor);
    oCursor.removeSelectedText();
    m_txtDescription->setTextCursor(oCursor);
    // A fallback that cuts at the end if the text is still too long. setPlainText moves the cursor
    // to the start, so it is not the first choice.
    if (m_txtDescription->toPlainText().size() > DescriptionMaxLength)
        m_txtDescription->setPlainText(m_txtDescription->toPlainText().left(DescriptionMaxLength));
    m_bTrimming = false;
}

// Asks for a save and tells whether it worked. A directly connected handler runs before Q_EMIT
// returns, so it can set m_bSaved in time. The flag is cleared first, so an earlier success is not
// taken for this one, and without a confirmation the answer is false.
bool frmTask::RaiseSave()
{
    m_bSaved = false;
    Q_EMIT Save();
    return m_bSaved;
}

// Stops at the first missing entry, so the user gets one message at a time, the project before the
// description.
bool frmTask::ValidateTask()
{
    if (m_cboProject->currentText().isEmpty()) {
        MsgBox::Show(tr("You must select a project."), MsgBox::Icon::Error);
        return false;
    }
    if (m_txtDescription->toPlainText().isEmpty()) {
        MsgBox::Show(tr("You must create a task description."), MsgBox::Icon::Error);
        return false;
    }
    return true;
}

// The window stays open whatever the outcome, so the result of the save is not asked for here.
void frmTask::SaveTask()
{
    if (ValidateTask())
        Q_EMIT Save();
}

void frmTask::SaveAndClose()
{
    // A save that failed leaves the window open with what was typed.
    if (ValidateTask() && RaiseSave())
        accept();
}

void frmTask::ExportTask()
{
    if (!ValidateTask())
        return;
    Q_EMIT Save();
    // Rich text is the fallback if no type is checked, and it matches the button checked when the
    // dialog opens.
    auto eExpType = etRichText;
    for (long i = 0; i < 3; ++i) {
        if (m_optExpType[i]->isChecked()) {
            eExpType = static_cast<tExpType>(i);
            break;
        }
    }
    // m_ID is read only after Save has returned, so an ID assigned during the save is the one that
    // is reported.
    Q_EMIT Report(m_ID, rmExport, eExpType);
}

// Printing takes PDF whatever export type is chosen; the radio buttons count for ExportTask only.
void frmTask::PrintTask()
{
    if (!ValidateTask())
        return;
    Q_EMIT Save();
    Q_EMIT Report(m_ID, rmPrint, etPdf);
}
