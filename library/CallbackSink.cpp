/*
 * Hands message boxes to a host's C callback, passing strings as UTF-8 and icon and button kinds
 * as the tarvex.h codes.
 */
#include "library/CallbackSink.h"

#include "platform/Utf.h"

#include <string>

namespace velmark {
namespace {

int IconCode(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop: return TARVEX_ICON_STOP;
    case MessageIcon::Warning: return TARVEX_ICON_WARNING;
    case MessageIcon::Information: return TARVEX_ICON_INFORMATION;
    case MessageIcon::Question: return TARVEX_ICON_QUESTION;
    }
    // This is reached only for an icon value outside the four cases, which is shown as
    // information.
    return TARVEX_ICON_INFORMATION;
}

}  // namespace

void CallbackSink::Install(TarvexMessageSink callback, void* user)
{
    m_callback = callback;
    // Clearing the user pointer along with the callback leaves no stale context behind the default
    // sink.
    m_user = callback ? user : nullptr;
}

MessageAnswer CallbackSink::Show(const Message& message)
{
    if (!m_callback)
        return DefaultMessageSink().Show(message);
    const std::string caption = ToUtf8(message.caption);
    const std::string text = ToUtf8(message.text);
    const int buttons = message.buttons == MessageButtons::OkCancel ? TARVEX_BUTTONS_OK_CANCEL : TARVEX_BUTTONS_OK;
    const int answer = m_callback(m_user, caption.c_str(), text.c_str(), IconCode(message.icon), buttons);
    // Any answer other than the cancel code, an unexpected one included, counts as Ok.
    return answer == TARVEX_ANSWER_CANCEL ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

}  // namespace velmark
