#pragma once

#include "core/messages/Messenger.h"

#include <deque>
#include <vector>

namespace support {

// Records every message box; answers from a queue given in advance. A message box that arrives
// with no answer queued is answered Ok/No and still recorded, so a test asserts on `shown`.
class RecordingMessenger : public core::Messenger {
public:
    core::Answer show(const core::Message &message) override;

    std::vector<core::Message> shown;
    std::deque<core::Answer> answers;
};

}  // namespace support
