#pragma once
// The SAX2 reader of the loader.
//
// It sees every parser message with its code before the error handler does, which is how the
// entity expansion limit is told apart from other fatal errors.
//
// Content events (start and end tags, character data, ignorable white space) go straight from
// the scanner to the loader's handlers: the handlers read each attribute from the parser's own
// list, and the SAX2 layer's per-element work (qualified names, prefix mappings, attribute list
// views, the calls through its interfaces) is skipped. The handlers receive the same names,
// attributes, texts and order of events as through SAX2 with namespace prefixes reported. The
// loader's advanced handler takes no content events, so it is not called for them. Every other
// event passes through SAX2 as usual.
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <string>

namespace velmark {

class SAX2CountHandlers;

class LoaderReader : public xercesc::SAX2XMLReaderImpl {
public:
    LoaderReader(xercesc::MemoryManager* memory, SAX2CountHandlers& handlers);

    bool expansionLimitHit = false;

    void error(const unsigned int errCode, const XMLCh* const msgDomain, const ErrTypes type,
               const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId,
               const XMLFileLoc lineNum, const XMLFileLoc colNum) override;

    void resetDocument() override;
    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int uriId, const XMLCh* const prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot,
                    const XMLCh* const prefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
    // Markup before the document element moves the place where its start tag begins.
    void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
                 const XMLCh* const autoEncodingStr) override;
    void doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId,
                     const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset) override;
    void endIntSubset() override;
    void endExtSubset() override;

private:
    SAX2CountHandlers& m_handlers;
    // Open elements; character data outside the root element is not reported.
    XMLSize_t m_depth = 0;
    std::u16string m_qname;  // an element's qualified name when the scanner gives it in parts
};

}  // namespace velmark
