#include "reports/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

// Fonts and layout need a GUI application; one lives for the whole run.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int iArgc = 1;
    static QGuiApplication* pApp = new QGuiApplication(iArgc, *pArgv);
    Q_UNUSED(pArgc);
    Q_UNUSED(pApp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    QByteArray baInput(reinterpret_cast<const char*>(pData), qsizetype(iSize));
    // Most mutations lose the signature; without it the reader would only ever see plain text.
    if (!RtfReader::LooksLikeRtf(baInput))
        baInput.prepend("{\\rtf1 ");

    QTextDocument oDocument;
    RtfReader::Read(baInput, &oDocument);
    oDocument.toPlainText();
    RtfReader::PlainText(baInput);

    // Notes arrive as text too, where characters above 127 are Unicode.
    QTextDocument oFromText;
    RtfReader::Read(QString::fromUtf8(baInput), &oFromText);
    return 0;
}
