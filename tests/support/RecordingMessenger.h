#pragma once

#include "core/messages/Messenger.h"

#include <deque>
#include <vector>

namespace support {

// Records every message box and answers it from a queue given in advance. A test declares each box
// it expects by queueing its answer; a box that arrives with none queued fails the test (it is still
// recorded and answered Ok/No, so the test goes on), and so does an answer left over at the end.
class RecordingMessenger : public core::Messenger {
public:
    RecordingMessenger() = default;
    RecordingMessenger(const RecordingMessenger &) = delete;
    RecordingMessenger &operator=(const RecordingMessenger &) = delete;
    ~RecordingMessenger() override;

    core::Answer show(const core::Message &message) override;

    // Declares `count` boxes to come, each answered `answer`.
    void expect(core::Answer answer = core::Answer::Ok, int count = 1);
    // Forgets the boxes declared and not shown: for a test that stops waiting for them.
    void forgetExpected() { answers.clear(); }

    std::vector<core::Message> shown;
    std::deque<core::Answer> answers;
};

} // namespace support
