/*
 * Declares a window that owns its agent but merely watches its data providers, and whose accessors
 * lend out the controls.
 */
#pragma once

#include "app/common/MdiChild.h"

#include <QPointer>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TextToSpeechControl;
class clsDataProvider;
class clsSystemAgent;

// The small window from which the assistant is asked to read the agenda aloud.
class frmAgent : public MdiChild
{
    Q_OBJECT

public:
    // Marked for translation here, translated where Form_Load has it spoken.
    static constexpr const char* Greeting = QT_TR_NOOP("Hello, I am Merlin.  I am here to assist you.");

    frmAgent();
    ~frmAgent() override;

    void Appts(clsDataProvider* oAppt);
    void MngTasks(clsDataProvider* oTasks);

    // Null when the agent could not be created, and after ReleaseSpeech.
    clsSystemAgent* Agent() const { return mo_Agent.get(); }
    QGroupBox* fraAgent() const { return m_fraAgent; }
    // Index 0 is appointments and 1 is tasks; the index is not checked.
    QRadioButton* optAgent(int iIndex) const { return m_optAgent[iIndex]; }
    QPushButton* cmdAction(int iIndex) const { return m_cmdAction[iIndex]; }
    QLabel* lblError() const { return m_lblError; }
    QLabel* picSpeaker() const { return m_picSpeaker; }
    TextToSpeechControl* ttsMouth() const { return m_ttsMouth; }

protected:
    void Unload() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private Q_SLOTS:
    void ttsMouth_AudioStart(long lHi, long lLo);
    void ttsMouth_AudioStop(long lHi, long lLo);

private:
    void Form_Load();
    void Introduce();
    void ReadAgenda();
    // Stops the mouth and lets the agent go.
    void ReleaseSpeech();

    std::unique_ptr<clsSystemAgent> mo_Agent;
    // Not owned: a QPointer turns null when its provider is destroyed, so ReadAgenda meets a
    // missing provider and not a dangling one.
    QPointer<clsDataProvider> m_ApptDP;
    QPointer<clsDataProvider> m_MngTasksDP;
    // Their Qt parents delete these controls, so the plain pointers need no cleanup.
    QGroupBox* m_fraAgent = nullptr;
    QRadioButton* m_optAgent[2] = {};
    QPushButton* m_cmdAction[2] = {};
    QLabel* m_lblError = nullptr;
    QLabel* m_picSpeaker = nullptr;
    TextToSpeechControl* m_ttsMouth = nullptr;
};
