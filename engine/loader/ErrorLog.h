#pragma once
// The log file of parser messages of one load: named after the XML file with ".log" appended,
// one line "<kind> at <location> : <message>" followed by CR LF per error or fatal error, in the
// current output encoding. The file is written, replacing an older one in one step, when the
// load ends and only when the load had at least one line: a clean load or one with warnings
// only creates no file.
#include "platform/Encoding.h"

#include <string>
#include <string_view>

namespace velmark {

class ErrorLog {
public:
    // Starts a load: `name` is the log's path, empty when logging is off. No file is touched.
    void Prepare(std::u16string name, const Encoding& encoding);
    // Adds one line to the load's log.
    void Write(std::u16string_view kind, std::u16string_view location, std::u16string_view message);
    // Ends the load: writes the file when there are lines. False when it could not be written
    // (nothing is logged then).
    bool Close();

    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    Encoding m_encoding;
    std::u16string m_text;
};

}  // namespace velmark
