#include "engine/loader/LoaderReader.h"

#include "engine/loader/SAX2CountHandlers.h"

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/QName.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

namespace velmark {

LoaderReader::LoaderReader(xercesc::MemoryManager* memory, SAX2CountHandlers& handlers)
    : SAX2XMLReaderImpl(memory), m_handlers(handlers)
{
}

void LoaderReader::error(const unsigned int errCode, const XMLCh* const msgDomain, const ErrTypes type,
                         const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId,
                         const XMLFileLoc lineNum, const XMLFileLoc colNum)
{
    if (errCode == xercesc::XMLErrs::EntityExpansionLimitExceeded && msgDomain &&
        xercesc::XMLString::equals(msgDomain, xercesc::XMLUni::fgXMLErrDomain))
        expansionLimitHit = true;
    SAX2XMLReaderImpl::error(errCode, msgDomain, type, errorText, systemId, publicId, lineNum, colNum);
}

void LoaderReader::resetDocument()
{
    m_depth = 0;
    SAX2XMLReaderImpl::resetDocument();
}

void LoaderReader::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int, const XMLCh* const prefix,
                                const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                                const bool isEmpty, const bool)
{
    // The qualified name as SAX2 forms it: the prefix the tag was written with, then the local
    // part.
    const xercesc::QName* name = elemDecl.getElementName();
    const XMLCh* localName = name->getLocalPart();
    const XMLCh* qname = localName;
    if (prefix && *prefix) {
        if (xercesc::XMLString::equals(prefix, name->getPrefix())) {
            qname = name->getRawName();
        } else {
            m_qname.assign(prefix);
            m_qname.push_back(u':');
            m_qname.append(localName);
            qname = m_qname.c_str();
        }
    }
    if (!isEmpty)
        ++m_depth;
    m_handlers.StartElement(localName, qname, attrList, attrCount);
    if (isEmpty)
        m_handlers.EndElement();
}

void LoaderReader::endElement(const xercesc::XMLElementDecl&, const unsigned int, const bool, const XMLCh* const)
{
    m_handlers.EndElement();
    if (m_depth)
        --m_depth;
}

void LoaderReader::docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection)
{
    if (!m_depth)
        return m_handlers.MarkPosition();
    if (cdataSection)
        m_handlers.startCDATA();
    m_handlers.Characters(chars, length);
    if (cdataSection)
        m_handlers.endCDATA();
}

void LoaderReader::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool)
{
    if (m_depth)
        m_handlers.ignorableWhitespace(chars, length);
    else
        m_handlers.MarkPosition();
}

void LoaderReader::XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
                           const XMLCh* const standaloneStr, const XMLCh* const autoEncodingStr)
{
    SAX2XMLReaderImpl::XMLDecl(versionStr, encodingStr, standaloneStr, autoEncodingStr);
    m_handlers.MarkPosition();
}

// The parser reports a document type declaration that names only the root after its closing
// '>'; one with identifiers or an internal subset before that '>' (at it, or at the '[' that
// opens the subset, whose end is reported at its ']'). Unless white space follows the '>' (an
// event of its own), the document element begins right after it.
void LoaderReader::doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId,
                               const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset)
{
    SAX2XMLReaderImpl::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
    if (!publicId && !systemId && !hasIntSubset)
        m_handlers.MarkPosition();
    else
        m_handlers.MarkBeforeDoctypeEnd();
}

void LoaderReader::endIntSubset()
{
    SAX2XMLReaderImpl::endIntSubset();
    m_handlers.MarkBeforeDoctypeEnd();
}

void LoaderReader::endExtSubset()
{
    SAX2XMLReaderImpl::endExtSubset();
    m_handlers.MarkPosition();
}

}  // namespace velmark
