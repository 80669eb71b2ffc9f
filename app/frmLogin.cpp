/*
 * Runs the login as one modal step: Display fills the list of data sources and blocks in exec
 * until Finish or reject hides the window. Each press of OK connects anew through Connect and then
 * lets the user profile check name and password. The outcome stays in m_OK and in the shared
 * profile and data service, which the caller reads after Display returns.
 */
#include "app/frmLogin.h"

#include "app/common/MsgBox.h"
#include "app/PasswordMaskStyle.h"
#include "app/common/ProgramFolder.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "app/clsUser.h"
#include "data/DatabaseFault.h"
#include "data/clsDataService.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* pParent)
    : QDialog(pParent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // A tool window stays out of the task bar; the login is a step, not a window to return to.
    setWindowTitle(tr("Please Login..."));
    setAccessibleName(windowTitle());
    setObjectName(QStringLiteral("frmLogin"));

    const int iFieldWidth = Twips::ToPixels(2900, logicalDpiX());
    const QString vCaptions[3] = {tr("User:"), tr("Password:"), tr("Database:")};
    for (int i = 0; i < 3; ++i) {
        m_lblStatic[i] = new QLabel(vCaptions[i], this);
        m_lblStatic[i]->setObjectName(QStringLiteral("lblStatic(%1)").arg(i));
        m_lblStatic[i]->setAccessibleName(vCaptions[i]);
    }

    m_txtUser = new QLineEdit(this);
    m_txtUser->setObjectName(QStringLiteral("txtUser"));
    m_txtUser->setAccessibleName(tr("User"));

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setAccessibleName(tr("Password"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    // setStyle does not take ownership of a style, so the field is made its parent and deletes it.
    auto* pMask = new PasswordMaskStyle;
    pMask->setParent(m_txtPassword);
    m_txtPassword->setStyle(pMask);

    m_cboDSN = new QComboBox(this);
    m_cboDSN->setObjectName(QStringLiteral("cboDSN"));
    m_cboDSN->setAccessibleName(tr("Database"));
    m_cboDSN->setEditable(false);

    // The empty third place stands for the combo box, which is no QLineEdit; the loop puts it in
    // there, so row i pairs caption i with its field.
    QLineEdit* vFields[3] = {m_txtUser, m_txtPassword, nullptr};
    auto* pGrid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        QWidget* pField = vFields[i] ? static_cast<QWidget*>(vFields[i]) : m_cboDSN;
        pField->setMinimumWidth(iFieldWidth);
        m_lblStatic[i]->setBuddy(pField);
        pGrid->addWidget(m_lblStatic[i], i, 0);
        pGrid->addWidget(pField, i, 1);
    }

    const QString vButtons[2] = {tr("OK"), tr("Cancel")};
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    for (int i = 0; i < 2; ++i) {
        m_cmdAction[i] = new QPushButton(vButtons[i], this);
        m_cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        m_cmdAction[i]->setAccessibleName(vButtons[i]);
        m_cmdAction[i]->setMinimumWidth(Twips::ToPixels(1100, logicalDpiX()));
        pButtons->addWidget(m_cmdAction[i]);
    }
    connect(m_cmdAction[0], &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmLogin::reject);
    // Enter presses OK; Escape (QDialog's own handling) rejects, as Cancel does.
    m_cmdAction[0]->setDefault(true);
    // An auto-default button becomes the default when it gets the focus; Enter on Cancel would
    // then no longer press OK.
    m_cmdAction[1]->setAutoDefault(false);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addLayout(pButtons);
    // The window keeps to its layout's size hint and follows it when the list of data sources
    // changes; the user cannot resize it.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
}

frmLogin::~frmLogin() = default;

QLabel* frmLogin::lblStatic(int iIndex) const
{
    return iIndex >= 0 && iIndex < 3 ? m_lblStatic[iIndex] : nullptr;
}

QPushButton* frmLogin::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_cmdAction[iIndex] : nullptr;
}

void frmLogin::FillDsnList()
{
    m_cboDSN->clear();
    const QDir oFolder(ProgramFolder());
    // Unsorted: the folder's own listing order.
    m_cboDSN->addItems(oFolder.entryList({QStringLiteral("*.DSN")}, QDir::Files, QDir::Unsorted));
    if (m_cboDSN->count() > 0)
        m_cboDSN->setCurrentIndex(0);
}

void frmLogin::Display()
{
    // The order matters: the entries can widen the combo box, so the list is filled before the
    // size is settled, and CenterForm needs the final size.
    FillDsnList();
    adjustSize();
    basMain::CenterForm(this);
    m_txtUser->setFocus();
    exec();
}

void frmLogin::reject()
{
    // Cancel, Escape and the close box all end up here.
    m_OK = false;
    QDialog::reject();
}

void frmLogin::Finish(bool bOK)
{
    // done does not pass through reject, so the result has to be stored here as well.
    m_OK = bOK;
    done(bOK ? Accepted : Rejected);
}

bool frmLogin::Connect()
{
    // Every try starts from nothing: the service and profile of an earlier try go first,
    // and with them that try's connections.
    m_UserProfile.reset();
    // The profile was given this service in Init, so the profile is let go first.
    m_DataService.reset();
    m_UserProfile = std::make_shared<clsUser>();
    m_DataService = std::make_shared<clsDataService>();
    QString sMsg;
    if (!m_DataService->Init(ProgramFolder() + QLatin1Char('/') + m_cboDSN->currentText(), sMsg)) {
        basMain::Trace(QStringLiteral("Unable to connect to the database of %1: %2").arg(m_cboDSN->currentText(), sMsg));
        return false;
    }
    m_UserProfile->Init(m_DataService);
    return true;
}

void frmLogin::cmdOK_Click()
{
    basMain::Hourglass oBusy;
    // Compared after a failed try, so that Last is quoted only when this try recorded a fault, not
    // one left from earlier.
    const quint64 cFaults = DatabaseFault::Count();
    if (!Connect()) {
        // The message box waits for the user, so the busy pointer goes first; the guard then has
        // nothing left to undo.
        oBusy.Off();
        QString sText = tr("Unable to connect to the database.");
        // What the user can act on is named: a missing database file, a server that did not answer.
        if (DatabaseFault::Count() != cFaults)
            sText += QStringLiteral("\n\n") + DatabaseFault::Last().Description();
        MsgBox::Show(sText, MsgBox::Icon::Error);
        // A failed connection ends the login at once; only a refused user gets another try.
        Finish(false);
        return;
    }
    QString sMsg;
    if (m_UserProfile->ValidateUser(m_txtUser->text(), m_txtPassword->text(), sMsg)) {
        // The hub takes the pointer off once the main window is ready.
        oBusy.KeepOn();
        Finish(true);
        return;
    }
    oBusy.Off();
    // The count starts at 0: the first and second refusals show the reason and raise it to 1 and
    // 2, the third finds 2 and ends the login. It is not reset, so a second Display of the same
    // object goes on counting.
    if (m_cFailures <= 1) {
        MsgBox::Show(sMsg, MsgBox::Icon::Information);
        ++m_cFailures;
        return;
    }
    MsgBox::Show(tr("User validation attempts have exceeded the tolerance of the programmer."),
                 MsgBox::Icon::Error);
    Finish(false);
}
