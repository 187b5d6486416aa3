#pragma once
// The external schema location (`PathToExternalSchema`) parsed into a small record, and the
// redirection of the parser's entity, DTD and schema lookups to it.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

class ExternalSchemaLocation {
public:
    enum Kind : uint32_t {
        IsUrl = 1,      // scheme ftp, http or https followed by "://"
        IsFile = 2,     // a "." follows the last separator
        IsFolder = 4,
        IsXsd = 8,      // the file's extension starts with "xsd", any case
    };
    static constexpr size_t kMaxLength = 259;

    // Parses the text: leading and trailing characters up to U+0020 are cut; a folder gets the last
    // separator it used appended ("/" when it used none).
    void Parse(std::u16string_view text);
    // The full text as configured; restarts the count of lookups.
    std::u16string Get();

    bool Empty() const { return m_path.empty(); }
    uint32_t KindBits() const { return m_kind; }
    bool IsSchemaFile() const { return (m_kind & (IsFile | IsXsd)) == (IsFile | IsXsd); }

    struct Redirect {
        std::u16string location;
        bool url = false;
    };
    // Where a lookup of `systemId` goes: inside the folder, or for a file the file itself on the
    // first lookup of a document and the requested name inside the file's folder afterwards.
    Redirect Lookup(std::u16string_view systemId);
    // Called at the start of every document.
    void RestartDocument() { m_useCount = 0; }

private:
    std::u16string m_path;
    size_t m_namePos = 0;
    uint32_t m_kind = 0;
    uint32_t m_useCount = 0;
};

}  // namespace velmark
