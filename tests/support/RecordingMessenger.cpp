/*
 * expect() appends answers, show() takes them from the front and the destructor checks that none
 * remain, so boxes are matched to answers by order alone, not by their text.
 */
#include "support/RecordingMessenger.h"

#include <gtest/gtest.h>

namespace support {

RecordingMessenger::~RecordingMessenger()
{
    // The messenger must be destroyed before its test ends for this failure to count against that
    // test.
    if (!answers.empty())
        ADD_FAILURE() << answers.size() << " message box(es) expected and never shown";
}

void RecordingMessenger::expect(core::Answer answer, int count)
{
    answers.insert(answers.end(), size_t(count), answer);
}

core::Answer RecordingMessenger::show(const core::Message &message)
{
    shown.push_back(message);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected message box: title \"" << message.title.toStdString() << "\", text \""
                      << message.text.toStdString() << '"';
        return message.buttons == core::Message::Buttons::YesNo ? core::Answer::No : core::Answer::Ok;
    }
    const core::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace support
