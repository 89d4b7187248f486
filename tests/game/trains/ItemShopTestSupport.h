#pragma once
// What the ball-set and shooter shop tests share: a record of the shop's
// events and the score and coins that the shop reads, set through their
// events.
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "graphics/Texture.h"

#include <string>
#include <vector>

namespace ItemShopTestSupport
{
using Events = std::vector<std::string>;

// Records the display events, the coin events and the shop's change request
// as "Event" or "Event:Text", with a text of either type the UI takes
// written out, a "Texture" by its name ("null" for none), and an
// "AnkhCoins" or "Params" value.
class ShopEventRecorder
{
public:
    explicit ShopEventRecorder(const std::string& changeEvent)
        : ShopEventRecorder(std::vector<std::string>{
              "UIDisplayItemName",      "UIDisplayItemDescription", "UIDisplayItemPointRequirement",
              "UIDisplayItemCost",      "EnablePurchaseItemButton", "DisablePurchaseItemButton",
              "EnableUseItemButton",    "DisableUseItemButton",     "UISetItemIsInUse",
              "UISetItemIsOwned",       "UISetItemIsLocked",        "UISetItemIsUnlocked",
              "UIDisplayAnkhCoinCount", "AddToAnkhCoins",           changeEvent,
          })
    {
    }

    // Any other shop's events.
    explicit ShopEventRecorder(const std::vector<std::string>& events)
    {
        for (const std::string& event : events)
            m_connections.push_back(theEventSystem->Register(event, [this, event](const NamedParams& params) {
                std::string text;
                LocalizedString localized;
                const Texture* texture = nullptr;
                int coins = 0;
                std::string entry = event;
                if (params.GetParam("Text", &text) == NamedParams::PARAM_FOUND)
                    entry += ":" + text;
                else if (params.GetParam("Text", &localized) == NamedParams::PARAM_FOUND)
                    entry += ":" + localized.GetStringVersion() + " (localized)";
                else if (params.GetParam("Texture", &texture) == NamedParams::PARAM_FOUND)
                    entry += ":" + (texture ? texture->GetName().GetStringVersion() : std::string("null"));
                else if (params.GetParam("AnkhCoins", &coins) == NamedParams::PARAM_FOUND)
                    entry += ":" + std::to_string(coins);
                else if (params.GetParam("Params", &text) == NamedParams::PARAM_FOUND)
                    entry += ":" + text;
                m_events.push_back(entry);
            }));
    }

    ~ShopEventRecorder()
    {
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
    }

    ShopEventRecorder(const ShopEventRecorder&) = delete;
    ShopEventRecorder& operator=(const ShopEventRecorder&) = delete;

    Events Take()
    {
        Events events;
        events.swap(m_events);
        return events;
    }

private:
    std::vector<EventConnection> m_connections;
    Events m_events;
};

// A shop request, with "Params" unless it is empty.
inline void Fire(const std::string& event, const std::string& params = "")
{
    NamedParams bag;
    if (!params.empty())
        bag.SetParam("Params", params);
    theEventSystem->Fire(event, &bag);
}

inline void AddInt(const std::string& event, const std::string& name, int value)
{
    NamedParams bag;
    bag.SetParam(name, value);
    theEventSystem->Fire(event, &bag);
}

// Level score plus total score, and coins, from their events.
inline void SetScoreAndCoins(int levelScore, int totalScore, int coins)
{
    AddInt("AddToLevelScore", "Score", levelScore);
    AddInt("AddToScore", "Score", totalScore);
    AddInt("AddToAnkhCoins", "AnkhCoins", coins);
}

inline Events Concat(Events first, const Events& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
}
