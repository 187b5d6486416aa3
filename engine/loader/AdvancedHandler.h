#pragma once
// The parser's advanced document handler: of all its events only the XML declaration matters,
// whose actual encoding becomes the document's encoding. The loader's reader does not pass it the
// content events (tags, character data, ignorable white space) at all.
#include <xercesc/framework/XMLDocumentHandler.hpp>

namespace velmark {

class XMLTree;

class AdvancedHandler : public xercesc::XMLDocumentHandler {
public:
    void SetDocument(XMLTree& document) { m_document = &document; }

    void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
                 const XMLCh* const actualEncodingStr) override;

    void docCharacters(const XMLCh* const, const XMLSize_t, const bool) override {}
    void docComment(const XMLCh* const) override {}
    void docPI(const XMLCh* const, const XMLCh* const) override {}
    void endDocument() override {}
    void endElement(const xercesc::XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override {}
    void endEntityReference(const xercesc::XMLEntityDecl&) override {}
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}
    void resetDocument() override {}
    void startDocument() override {}
    void startElement(const xercesc::XMLElementDecl&, const unsigned int, const XMLCh* const,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>&, const XMLSize_t, const bool, const bool) override
    {
    }
    void startEntityReference(const xercesc::XMLEntityDecl&) override {}

private:
    XMLTree* m_document = nullptr;
};

}  // namespace velmark
