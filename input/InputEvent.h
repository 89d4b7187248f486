#pragma once

// One input event as the input system offers it to its handlers.
//
// One physical press may arrive as several codes: the Wii Remote sends its
// own code for a button and then the keyboard or mouse codes it stands for
// (A as 136 and then 5). Every code of such a press names the button that
// made it, so that the input system can hand the press to one handler only.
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

    InputEvent(Type type, int data, unsigned int deviceId) : InputEvent(type, data, deviceId, data) {}
    // A further code of the press of the control `physicalInput`.
    InputEvent(Type type, int data, unsigned int deviceId, int physicalInput)
        : m_type(type), m_data(data), m_deviceId(deviceId), m_physicalInput(physicalInput)
    {
    }

    bool IsType(Type type) const { return m_type == type; }
    Type GetType() const { return m_type; }
    // The InputDescription code for presses and releases.
    int GetData() const { return m_data; }
    unsigned int GetDeviceId() const { return m_deviceId; }
    // The code of the control that was pressed: the data itself, unless
    // this event is a further code of that control's press.
    int GetPhysicalInput() const { return m_physicalInput; }

    bool operator==(const InputEvent& other) const = default;

private:
    Type m_type;
    int m_data;
    unsigned int m_deviceId;
    int m_physicalInput;
};
