#pragma once

#include "remote/controller/ControllerMapping.h"
#include "remote/controller/ControllerModule.h"

namespace core {
class Operator;
}

// A controller as one more client of the operator interface: a press acts as the control panel's
// button its action stands for. Behind a modal dialog it is dropped, as a click on the panel would
// be; during a wait it runs after the wait, in order; when that button is disabled it does nothing.
namespace remote {

class ControllerClient {
public:
    ControllerClient(core::Operator &op, ControllerMapping mapping);

    void press(const ControllerSource::Device &device, const ControllerInput &input);
    // The mapping file was saved again.
    void setMapping(ControllerMapping mapping) { m_mapping = std::move(mapping); }
    // Says on the standard error which controller came or went, and in which words it speaks.
    void plugged(const ControllerSource::Device &device, bool plugged);

    // Whether the button the action stands for takes a press now.
    bool accepts(ControllerAction action) const;

private:
    void perform(const ControllerCommand &command);

    core::Operator &m_op;
    ControllerMapping m_mapping;
};

} // namespace remote
