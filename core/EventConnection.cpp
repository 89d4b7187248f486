/*
 * Wraps a Boost connection in a handle whose copies share it.
 */
#include "core/EventConnection.h"

#include <boost/signals2/connection.hpp>

EventConnection::EventConnection(const boost::signals2::connection& connection)
    : m_connection(std::make_shared<const boost::signals2::connection>(connection))
{
}

void EventConnection::Disconnect() const
{
    // A default-constructed handle holds no connection, so this does nothing.
    if (m_connection)
        m_connection->disconnect();
}

bool EventConnection::IsConnected() const
{
    return m_connection && m_connection->connected();
}
