/*
 * Collects one load's error lines in memory and writes them to the named file when the load ends.
 */
#include "engine/loader/ErrorLog.h"

#include "platform/ByteSink.h"
#include "platform/TextWriter.h"
#include "platform/Utf.h"

namespace velmark {

void ErrorLog::Prepare(std::u16string name, const Encoding& encoding)
{
    m_name = std::move(name);
    m_encoding = encoding;
    m_text.clear();
}

void ErrorLog::Write(std::u16string_view kind, std::u16string_view location, std::u16string_view message)
{
    // With logging off, lines are dropped.
    if (m_name.empty())
        return;
    m_text.append(kind).append(u" at ").append(location).append(u" : ").append(message).append(u"\r\n");
}

bool ErrorLog::Close()
{
    // Nothing to write counts as success and creates no file.
    if (m_name.empty() || m_text.empty())
        return true;
    AtomicFileSink sink(NativeFromPath(m_name));
    TextWriter writer(sink, m_encoding);
    writer.Write(m_text);
    // The text is cleared whether or not the write succeeds; the result is false if either the
    // writer or the commit failed.
    m_text.clear();
    return writer.Ok() && sink.Commit().Ok();
}

}  // namespace velmark
