/*
 * The router prints each message's console form into an in-memory stream and then calls Show,
 * which slices off the bytes written since the previous message. Replay later sends both forms
 * through the caller's router.
 */
#include "library/HeldMessages.h"

#include <cstdlib>

namespace velmark {

HeldMessages::HeldMessages()
{
    m_capture = open_memstream(&m_buffer, &m_size);
    m_router.SetConsoleStream(m_capture);
    // Without a memory stream nothing is printed, and the held messages carry empty console text.
    m_router.SetConsoleOutput(m_capture != nullptr);
    m_router.SetMessageBoxOutput(true);
}

HeldMessages::~HeldMessages()
{
    if (m_capture)
        std::fclose(m_capture);
    std::free(m_buffer);
}

void HeldMessages::Clear()
{
    m_held.clear();
    if (m_capture) {
        std::fflush(m_capture);
        // Marks everything captured so far as taken, so the next message does not inherit text
        // printed before the clear.
        m_taken = m_size;
    }
}

MessageAnswer HeldMessages::Show(const Message& message)
{
    // The router has printed the console form (and flushed it) before it shows the box.
    Held held{message, {}};
    if (m_capture) {
        // open_memstream updates m_buffer and m_size only on fflush or fclose, so the flush must
        // come before they are read.
        std::fflush(m_capture);
        held.console.assign(m_buffer + m_taken, m_size - m_taken);
        m_taken = m_size;
    }
    m_held.push_back(std::move(held));
    return MessageAnswer::Ok;
}

bool HeldMessages::Replay(MessageRouter& router, std::FILE* console)
{
    for (const Held& held : m_held) {
        if (router.ConsoleOutput() && console) {
            std::fwrite(held.console.data(), 1, held.console.size(), console);
            std::fflush(console);
        }
        if (router.MessageBoxOutput() && router.Sink().Show(held.box) == MessageAnswer::Cancel &&
            held.box.buttons == MessageButtons::OkCancel) {
            Clear();
            return false;
        }
    }
    Clear();
    return true;
}

}  // namespace velmark
