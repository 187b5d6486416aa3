// velmark_bare_parse [--loader-settings] FILE: the baseline of the loading benchmark. Parses FILE
// with a Xerces-C SAX2 reader whose content handler does nothing (namespaces on, no validation,
// no external DTD) and prints "seconds: S", the wall time of the parse alone. With
// --loader-settings the reader is set up as the loader sets it up by default (namespace
// prefixes, schema processing, validation when a grammar is found, external DTDs, the entity
// expansion limit), which tells the parser's own cost under those settings from the loader's.
// Exit status 0 when the document is well-formed, 1 when the parser reported an error, 2 on a bad
// command line.

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace velmark {
namespace {

using namespace xercesc;

std::string ToUtf8(const XMLCh* text)
{
    char* bytes = XMLString::transcode(text);
    std::string result = bytes ? bytes : "";
    XMLString::release(&bytes);
    return result;
}

// Reports every parser message on standard error and stops at the first fatal error.
class ReportingErrorHandler : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override
    {
        ++m_errors;
        Report("error", e);
    }
    void fatalError(const SAXParseException& e) override
    {
        ++m_errors;
        Report("fatal error", e);
        throw e;
    }
    void resetErrors() override {}
    int Errors() const { return m_errors; }

private:
    static void Report(const char* kind, const SAXParseException& e)
    {
        std::fprintf(stderr, "velmark_bare_parse: %s at line %llu column %llu: %s\n", kind,
                     static_cast<unsigned long long>(e.getLineNumber()),
                     static_cast<unsigned long long>(e.getColumnNumber()), ToUtf8(e.getMessage()).c_str());
    }

    int m_errors = 0;
};

std::unique_ptr<SAX2XMLReader> MakeReader(bool loaderSettings)
{
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, loaderSettings);
    reader->setFeature(XMLUni::fgXercesSchema, loaderSettings);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, loaderSettings);
    if (loaderSettings) {
        static SecurityManager security;
        security.setEntityExpansionLimit(50000);
        reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
        reader->setFeature(XMLUni::fgXercesDynamic, true);
        reader->setFeature(XMLUni::fgXercesLoadSchema, true);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
    }
    return reader;
}

// Returns the exit status.
int ParseFile(const char* path, bool loaderSettings)
{
    std::unique_ptr<SAX2XMLReader> reader = MakeReader(loaderSettings);
    DefaultHandler content;
    ReportingErrorHandler errors;
    reader->setContentHandler(&content);
    reader->setErrorHandler(&errors);
    XMLCh* systemId = XMLString::transcode(path);
    LocalFileInputSource source(systemId);
    XMLString::release(&systemId);
    auto start = std::chrono::steady_clock::now();
    try {
        reader->parse(source);
    } catch (const SAXParseException&) {
        // Already reported by the error handler.
    } catch (const XMLException& e) {
        std::fprintf(stderr, "velmark_bare_parse: %s\n", ToUtf8(e.getMessage()).c_str());
        return 1;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("seconds: %.6f\n", elapsed.count());
    return errors.Errors() == 0 ? 0 : 1;
}

int Run(int argc, char** argv)
{
    const bool loaderSettings = argc == 3 && std::string(argv[1]) == "--loader-settings";
    if (argc != 2 && !loaderSettings) {
        std::fputs("usage: velmark_bare_parse [--loader-settings] FILE\n", stderr);
        return 2;
    }
    int status = 1;
    try {
        XMLPlatformUtils::Initialize();
        status = ParseFile(argv[argc - 1], loaderSettings);
    } catch (const XMLException& e) {
        std::fprintf(stderr, "velmark_bare_parse: %s\n", ToUtf8(e.getMessage()).c_str());
    } catch (const OutOfMemoryException&) {
        std::fputs("velmark_bare_parse: out of memory\n", stderr);
    }
    XMLPlatformUtils::Terminate();
    return status;
}

} // namespace
} // namespace velmark

int main(int argc, char** argv)
{
    return velmark::Run(argc, argv);
}
