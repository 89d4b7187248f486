#pragma once
// Records the events the statistics fire, and fires game events with one
// typed parameter.
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StatsTestSupport {
// Every firing of the watched events, in order; "AchievementUnlocked" and
// "SetRankText" are recorded with their "Name" or "Text" appended after ':'.
class EventRecorder {
public:
  explicit EventRecorder(const std::vector<std::string> &events) {
    for (const std::string &event : events)
      m_connections.push_back(theEventSystem->Register(
          event, [this, event](const NamedParams &params) {
            std::string detail;
            if (params.GetParam("Name", &detail) == NamedParams::PARAM_FOUND ||
                (event == "SetRankText" &&
                 params.GetParam("Text", &detail) == NamedParams::PARAM_FOUND))
              m_fired.push_back(event + ":" + detail);
            else
              m_fired.push_back(event);
          }));
  }
  ~EventRecorder() {
    for (const EventConnection &connection : m_connections)
      connection.Disconnect();
  }

  // Returns what was recorded and starts afresh.
  std::vector<std::string> Take() {
    std::vector<std::string> fired;
    fired.swap(m_fired);
    return fired;
  }

private:
  std::vector<EventConnection> m_connections;
  std::vector<std::string> m_fired;
};

inline void Fire(const std::string &event) {
  theEventSystem->Fire(event, nullptr);
}

template <class T>
void Fire(const std::string &event, const std::string &param, T value) {
  NamedParams params;
  params.SetParam(param, value);
  theEventSystem->Fire(event, &params);
}

inline void FireTimes(const std::string &event, int times) {
  for (int i = 0; i < times; ++i)
    Fire(event);
}
} // namespace StatsTestSupport
