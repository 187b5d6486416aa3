#pragma once
// The messages of a load that runs beside another one, held back until the other has ended, so
// that they appear in the order of a load after the other: each is captured as the console
// would print it and as a box would show it, and later replayed through the call's own router.
#include "platform/MessageOutput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace velmark {

class HeldMessages : public MessageSink {
public:
    HeldMessages();
    ~HeldMessages() override;
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // The router a loader sends its messages to: it prints and shows everything, into here.
    MessageRouter& Router() { return m_router; }
    // Forgets what was held.
    void Clear();
    // Shows what was held through `router` as its switches say, printing on `console`. False
    // when a box that offered Cancel was answered with it (the rest is then dropped).
    bool Replay(MessageRouter& router, std::FILE* console);

    MessageAnswer Show(const Message& message) override;

private:
    struct Held {
        Message box;
        std::string console;  // what the console printed, line break included
    };
    MessageRouter m_router{this};
    std::FILE* m_capture = nullptr;  // the router's console stream, in memory
    char* m_buffer = nullptr;
    size_t m_size = 0;
    size_t m_taken = 0;  // bytes of the capture already given to a held message
    std::vector<Held> m_held;
};

}  // namespace velmark
