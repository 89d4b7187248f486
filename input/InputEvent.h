#pragma once

// One input event as the input system offers it to its handlers.
class InputEvent
{
public:
    enum Type : int
    {
        PRESSED = 1,
        RELEASED = 2,
        // Sent again while a key stays held.
        REPEATED = 3,
        // A typed character: the data is the character's code. Only the
        // host's keyboard produces it.
        CHARACTER = 4,
    };

    InputEvent(Type type, int data, unsigned int deviceId) : m_type(type), m_data(data), m_deviceId(deviceId) {}

    bool IsType(Type type) const { return m_type == type; }
    Type GetType() const { return m_type; }
    // The InputDescription code for presses and releases.
    int GetData() const { return m_data; }
    unsigned int GetDeviceId() const { return m_deviceId; }

    bool operator==(const InputEvent& other) const = default;

private:
    Type m_type;
    int m_data;
    unsigned int m_deviceId;
};
