/*
 * Finds control factories in the Qt plugins of one folder and creates widgets through them by
 * identifier. The folder is scanned once, at the first CreateControl. Load failures do not stop
 * the scan; their texts are kept and appear only in the error thrown when a control cannot be
 * created.
 */
#include "app/common/ControlRegistry.h"

#include "app/common/AppError.h"
#include "app/common/ProgramFolder.h"
#include "dayglass/ControlFactory.h"

#include <QDir>
#include <QPluginLoader>
#include <QCoreApplication>

ControlRegistry::ControlRegistry(QString sPluginFolder) : m_Folder(std::move(sPluginFolder))
{
}

QString ControlRegistry::DefaultFolder()
{
    return PartFolder(QStringLiteral("plugins"));
}

ControlRegistry& ControlRegistry::Program()
{
    static ControlRegistry oRegistry;
    return oRegistry;
}

void ControlRegistry::LoadLibraries()
{
    // Set before the scan, so even an empty folder is read once and libraries added later go
    // unnoticed.
    m_Loaded = true;
    const QDir oFolder(m_Folder);
    for (const QString& sFile : oFolder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        // A loader that goes leaves its plugin loaded: the controls live until the program ends.
        QPluginLoader oLoader(oFolder.filePath(sFile));
        auto* pFactory = qobject_cast<ControlFactory*>(oLoader.instance());
        if (!pFactory) {
            m_Problems << oLoader.errorString();
            continue;
        }
        for (const QString& sProgId : pFactory->ProgIds())
            m_Factories.insert(sProgId.toLower(), pFactory);
    }
}

QWidget* ControlRegistry::CreateControl(const QString& sProgId, QWidget* pParent)
{
    if (!m_Loaded)
        LoadLibraries();
    // The lookup uses lower case like the stored keys, but the factory receives the caller's
    // spelling.
    ControlFactory* pFactory = m_Factories.value(sProgId.toLower());
    QWidget* pControl = pFactory ? pFactory->CreateControl(sProgId, pParent) : nullptr;
    // An unknown identifier and a factory that returns null both end here.
    if (!pControl) {
        QString sDescription = QCoreApplication::translate("ControlRegistry", "Cannot create the control \"%1\": no control library in %2 offers it.")
                                   .arg(sProgId, QDir::toNativeSeparators(m_Folder));
        if (!m_Problems.isEmpty())
            sDescription += QStringLiteral(" ") + m_Problems.join(QStringLiteral(" "));
        throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("ControlRegistry"), sDescription);
    }
    return pControl;
}
