#include "support/RecordingMessenger.h"

namespace support {

core::Answer RecordingMessenger::show(const core::Message &message)
{
    shown.push_back(message);
    if (answers.empty())
        return message.buttons == core::Message::Buttons::YesNo ? core::Answer::No : core::Answer::Ok;
    const core::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace support
