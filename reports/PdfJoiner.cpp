/*
 * Parses the given PDFs in memory, appends the pages of the later ones to the first and writes
 * that one out as the result. Exceptions from qpdf end here as false and a message.
 */
#include "reports/PdfJoiner.h"

// Only std::shared_ptr here, none of qpdf's old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

bool PdfJoiner::Join(const std::vector<QByteArray>& aParts, QByteArray& baJoined, QString& sError)
{
    try {
        // The parts are read where they lie; the first takes the pages of the others.
        std::vector<std::unique_ptr<QPDF>> aDocuments;
        // The documents and the bytes they read must last until the write, since qpdf may fetch
        // the contents of copied pages only then.
        for (const QByteArray& baPart : aParts) {
            aDocuments.push_back(std::make_unique<QPDF>());
            aDocuments.back()->processMemoryFile("part", baPart.constData(), size_t(baPart.size()));
        }
        if (aDocuments.empty())
            return false;
        QPDFPageDocumentHelper oJoined(*aDocuments.front());
        // False appends the page at the end, which keeps the order of aParts.
        for (size_t i = 1; i < aDocuments.size(); ++i)
            for (QPDFPageObjectHelper& oPage : QPDFPageDocumentHelper(*aDocuments[i]).getAllPages())
                oJoined.addPage(oPage, false);
        QPDFWriter oWriter(*aDocuments.front());
        oWriter.setOutputMemory();
        oWriter.setDeterministicID(true);
        oWriter.write();
        const std::shared_ptr<Buffer> pBuffer = oWriter.getBufferSharedPointer();
        // Makes a copy, so the result outlives pBuffer.
        baJoined = QByteArray(reinterpret_cast<const char*>(pBuffer->getBuffer()), qsizetype(pBuffer->getSize()));
        return true;
    } catch (const std::exception& e) {
        sError = QString::fromLocal8Bit(e.what());
        return false;
    }
}
