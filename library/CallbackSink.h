#pragma once
// The library's message-box sink: hands each box to the callback a host program installed, or
// to the default sink (standard error) while none is installed.
#include "library/tarvex.h"
#include "platform/MessageOutput.h"

namespace velmark {

class CallbackSink : public MessageSink {
public:
    // A null callback brings the default sink back.
    void Install(TarvexMessageSink callback, void* user);
    MessageAnswer Show(const Message& message) override;

private:
    TarvexMessageSink m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace velmark
