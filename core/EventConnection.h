#pragma once
#include <memory>

namespace boost::signals2
{
class connection;
}

// The handle of one registered handler. Copies refer to the same handler;
// dropping every copy leaves the handler connected. Disconnect may be called
// from any thread, also from inside a fire of the same event, and ends the
// handler's calls from then on.
class EventConnection
{
public:
    EventConnection() = default;

    void Disconnect() const;
    bool IsConnected() const;

private:
    friend class EventSystem;
    explicit EventConnection(const boost::signals2::connection& connection);

    std::shared_ptr<const boost::signals2::connection> m_connection;
};
