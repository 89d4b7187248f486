/*
 * Keeps the latest and the previous value of one input and passes forced values out through the
 * callback.
 */
#include "input/InputChannel.h"

const std::shared_ptr<InputChannel> InputChannel::NULL_PTR;

InputChannel::InputChannel(InputDescription inputDescription, OutputCallback outputCallback)
    : m_inputDescription(inputDescription), m_outputCallback(std::move(outputCallback))
{
}

void InputChannel::ForceSetValue(int value)
{
    if (!m_outputCallback)
        return;
    // While the callback runs, GetValue still gives the old value.
    m_outputCallback(value);
    StoreValue(value);
}

void InputChannel::StoreValue(int value)
{
    m_previousValue = m_value;
    m_value = value;
}
