/*
 * Builds the assistant's window, greets the user and reads the chosen agenda aloud. Two voices are
 * at work: mo_Agent says the greeting and the agenda, while m_ttsMouth speaks the introduction and
 * shows a drawn mouth through its audio signals. The constructor lays out the controls, then runs
 * Form_Load, which creates the agent or shows the error label. The data providers are set from
 * outside before Ask can read rows. Unload and the destructor both go through ReleaseSpeech.
 */
#include "assistant/frmAgent.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "assistant/TextToSpeechControl.h"
#include "assistant/clsSystemAgent.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A twip is 1/1440 inch, so the window is 4680 / 1440 = 3.25 inches wide and 2880 / 1440 = 2
// inches high.
constexpr int kWidthTwips = 4680;
constexpr int kHeightTwips = 2880;
constexpr int kSpeakerSize = 76;

}

frmAgent::frmAgent() : MdiChild(QStringLiteral("frmAgent"), tr("Agent"))
{
    // Closed is gone, as inside the main window: the next opening loads a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_picSpeaker = new QLabel(this);
    m_picSpeaker->setObjectName(QStringLiteral("picSpeaker"));
    m_picSpeaker->setAccessibleName(tr("Speaker"));
    m_picSpeaker->setFixedSize(kSpeakerSize, kSpeakerSize);
    m_picSpeaker->setPixmap(QIcon(QStringLiteral(":/assistant/speaker.svg")).pixmap(kSpeakerSize, kSpeakerSize));
    // A child of the picture, so its geometry counts from the picture's corner: (76 - 20) / 2 = 28
    // centres it across, and 50 + 12 = 62 keeps it within the 76 pixels of height.
    m_ttsMouth = new TextToSpeechControl(m_picSpeaker);
    m_ttsMouth->setObjectName(QStringLiteral("ttsMouth"));
    m_ttsMouth->setAccessibleName(tr("Mouth"));
    // The open mouth sits on the face's mouth in the picture.
    m_ttsMouth->setGeometry(28, 50, 20, 12);
    m_ttsMouth->setPixmap(QIcon(QStringLiteral(":/assistant/mouth.svg")).pixmap(20, 12));
    m_ttsMouth->setVisible(false);

    m_fraAgent = new QGroupBox(tr("Ask the Agent about..."), this);
    m_fraAgent->setObjectName(QStringLiteral("fraAgent"));
    m_fraAgent->setAccessibleName(m_fraAgent->title());
    auto* pOptions = new QVBoxLayout(m_fraAgent);
    // The order matters to ReadAgenda, which takes index 0 for appointments and otherwise reads
    // the tasks.
    const QString vOptions[] = {tr("Appointments"), tr("Manager Tasks")};
    for (int i = 0; i < 2; ++i) {
        m_optAgent[i] = new QRadioButton(vOptions[i], m_fraAgent);
        m_optAgent[i]->setObjectName(QStringLiteral("optAgent(%1)").arg(i));
        m_optAgent[i]->setAccessibleName(m_optAgent[i]->text());
        pOptions->addWidget(m_optAgent[i]);
    }
    m_optAgent[0]->setChecked(true);

    const QString vActions[] = {tr("About This Software"), tr("Ask")};
    for (int i = 0; i < 2; ++i) {
        m_cmdAction[i] = new QPushButton(vActions[i], this);
        m_cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        m_cmdAction[i]->setAccessibleName(m_cmdAction[i]->text());
    }
    connect(m_cmdAction[0], &QPushButton::clicked, this, &frmAgent::Introduce);
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmAgent::ReadAgenda);
    m_cmdAction[1]->setDefault(true);

    m_lblError = new QLabel(tr("Error display invisible at run time."), this);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    m_lblError->setAccessibleName(m_lblError->text());
    m_lblError->setWordWrap(true);
    m_lblError->setStyleSheet(QStringLiteral("color: #a01010;"));
    m_lblError->setVisible(false);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_picSpeaker, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    pLayout->addWidget(m_fraAgent, 0, 1);
    pLayout->addWidget(m_cmdAction[0], 1, 0);
    pLayout->addWidget(m_cmdAction[1], 1, 1);
    pLayout->addWidget(m_lblError, 2, 0, 1, 2);
    pLayout->setRowStretch(3, 1);

    connect(m_ttsMouth, &TextToSpeechControl::AudioStart, this, &frmAgent::ttsMouth_AudioStart);
    connect(m_ttsMouth, &TextToSpeechControl::AudioStop, this, &frmAgent::ttsMouth_AudioStop);

    // A fixed single border: no maximise box and no resizing.
    Place(kWidthTwips, kHeightTwips,
          Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
              | Qt::WindowCloseButtonHint);
    // Runs after Place, since it freezes the size the window has by then. Where there is a frame,
    // that is what the user would drag, so it is fixed instead of this widget.
    if (QWidget* pFrame = Frame())
        pFrame->setFixedSize(pFrame->size());
    else
        setFixedSize(size());
    // Comes last: Form_Load centres the window and may write to m_lblError, so size and controls
    // must be ready.
    Form_Load();
}

frmAgent::~frmAgent()
{
    // While the window is still whole, before its controls go.
    ReleaseSpeech();
}

// When the agent cannot be created, mo_Agent stays empty, the window opens with the error label
// and ReadAgenda later finds no agent. When just the greeting fails, mo_Agent stays set and Ask
// can still try it. The caption is set after both have succeeded.
void frmAgent::Form_Load()
{
    try {
        mo_Agent = std::make_unique<clsSystemAgent>();
        basMain::CenterForm(this);
        mo_Agent->ReadText(tr(Greeting));
        SetCaption(tr("Software version %1.%2.%3")
                       .arg(PLANWRIGHT_VERSION_MAJOR)
                       .arg(PLANWRIGHT_VERSION_MINOR)
                       .arg(PLANWRIGHT_VERSION_PATCH));
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("Error loading Merlin system agent: ") + e.Description());
        m_lblError->setText(tr("Error loading Merlin system agent."));
        m_lblError->setAccessibleName(m_lblError->text());
        m_lblError->setVisible(true);
    }
}

void frmAgent::Appts(clsDataProvider* oAppt)
{
    m_ApptDP = oAppt;
}

void frmAgent::MngTasks(clsDataProvider* oTasks)
{
    m_MngTasksDP = oTasks;
}

void frmAgent::Unload()
{
    ReleaseSpeech();
}

void frmAgent::ReleaseSpeech()
{
    // A closed window says no more.
    m_ttsMouth->Stop();
    // On a second call, from the destructor after Unload, mo_Agent is already empty and this does
    // nothing.
    mo_Agent.reset();
}

void frmAgent::keyPressEvent(QKeyEvent* pEvent)
{
    // "Ask" is the default button: Enter presses it, unless the other button has the focus.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        (m_cmdAction[0]->hasFocus() ? m_cmdAction[0] : m_cmdAction[1])->click();
        return;
    }
    MdiChild::keyPressEvent(pEvent);
}

// Speaks through the mouth, so it does not depend on Form_Load having created an agent.
void frmAgent::Introduce()
{
    try {
        m_ttsMouth->Speak(tr("Hello, I am the creator of this fine piece of software, and my agent will help you."));
    } catch (const AppError&) {
        MsgBox::Show(tr("Unable to speak, sorry."), MsgBox::Icon::Information);
    }
}

void frmAgent::ReadAgenda()
{
    try {
        const bool bAppointments = m_optAgent[0]->isChecked();
        clsDataProvider* pProvider = bAppointments ? m_ApptDP.data() : m_MngTasksDP.data();
        const QString sField = bAppointments ? QStringLiteral("Appointment") : QStringLiteral("Description");
        // Covers a missing agent, an unset or destroyed provider and a provider without a record
        // set. The handler below swallows it, so Ask then does nothing.
        if (!mo_Agent || !pProvider || !pProvider->PrimaryRecordSet())
            throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("frmAgent"), tr("Object variable not set"));
        RecordSet& oSet = *pProvider->PrimaryRecordSet();
        if (oSet.RecordCount() == 0) {
            // Without rows there would be no sentences to read, so an empty agenda gets a sentence
            // of its own.
            mo_Agent->Speak(bAppointments ? tr("No appointments today") : tr("No tasks for today"), true);
            return;
        }
        QString sText;
        // The stop before each value parts the rows for an agent that reads by sentence: Dentist,
        // a null and Lunch give ".Dentist..Lunch", the null adding just its stop.
        for (oSet.MoveFirst(); !oSet.Eof(); oSet.MoveNext()) {
            const QVariant vValue = oSet.Value(sField);
            sText += QLatin1Char('.') + (IsNull(vValue) ? QString() : vValue.toString());
        }
        mo_Agent->ReadText(sText);
    } catch (const AppError&) {
        // Asking fails quietly: the window has nothing to add.
    }
}

// The mouth has a single picture, so showing it is what opens it, and AudioStop closes it by
// hiding it.
void frmAgent::ttsMouth_AudioStart(long lHi, long lLo)
{
    Q_UNUSED(lHi);
    Q_UNUSED(lLo);
    m_ttsMouth->setVisible(true);
}

void frmAgent::ttsMouth_AudioStop(long lHi, long lLo)
{
    Q_UNUSED(lHi);
    Q_UNUSED(lLo);
    m_ttsMouth->setVisible(false);
}
