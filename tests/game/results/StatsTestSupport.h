#pragma once
// A game-data folder with the number format and "Ranks.txt" (A 0, B 1000,
// C 5000), and the statistics as a profile leaves them: lists built, the
// global, achievement and level lists registered.
//
// Records the events the statistics fire, and fires game events with one
// typed parameter.
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/FileSystem.h"
#include "files/LocalizedStringTable.h"
#include "game/results/RankInfo.h"
#include "game/results/StatsManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StatsTestSupport
{
// Every firing of the watched events, in order; "AchievementUnlocked" and
// "SetRankText" are recorded with their "Name" or "Text" appended after ':'.
class EventRecorder
{
public:
    explicit EventRecorder(const std::vector<std::string>& events)
    {
        for (const std::string& event : events)
            m_connections.push_back(theEventSystem->Register(event, [this, event](const NamedParams& params) {
                std::string detail;
                if (params.GetParam("Name", &detail) == NamedParams::PARAM_FOUND ||
                    (event == "SetRankText" && params.GetParam("Text", &detail) == NamedParams::PARAM_FOUND))
                    m_fired.push_back(event + ":" + detail);
                else
                    m_fired.push_back(event);
            }));
    }
    ~EventRecorder()
    {
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
    }

    // Returns what was recorded and starts afresh.
    std::vector<std::string> Take()
    {
        std::vector<std::string> fired;
        fired.swap(m_fired);
        return fired;
    }

private:
    std::vector<EventConnection> m_connections;
    std::vector<std::string> m_fired;
};

inline void Fire(const std::string& event)
{
    theEventSystem->Fire(event, nullptr);
}

template <class T>
void Fire(const std::string& event, const std::string& param, T value)
{
    NamedParams params;
    params.SetParam(param, value);
    theEventSystem->Fire(event, &params);
}

inline void FireTimes(const std::string& event, int times)
{
    for (int i = 0; i < times; ++i)
        Fire(event);
}

class StatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        m_data.Write("locale/strings/English.txt", "#ThousandDelimiter \",\"\n");
        m_data.Write("Ranks.txt", "0 A\n1000 B\n5000 C\n");
        theStats.DoCreate();
        theStats->Startup();
        theStats->GetRankInfo().LoadRanks();
        theStats->Reset();
    }

    void TearDown() override
    {
        theStats.DoDestroy();
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    FileTestSupport::TempFolder m_data;
};
}
