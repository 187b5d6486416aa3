/*
 * Copies the encoding the parser reports into the document that SetDocument set, if both are
 * present.
 */
#include "engine/loader/AdvancedHandler.h"

#include "engine/model/XMLTree.h"

namespace velmark {

void AdvancedHandler::XMLDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                              const XMLCh* const actualEncodingStr)
{
    if (m_document && actualEncodingStr)
        m_document->encoding = actualEncodingStr;
}

}  // namespace velmark
