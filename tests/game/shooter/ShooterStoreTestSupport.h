#pragma once
// The store fixture: the shooter fixture plus the statistics, the profile
// data and the effect system made and started, and the store emptied after
// each test.
#include "animation/EffectSystem.h"
#include "core/QuilException.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/results/StatsManager.h"
#include "game/shooter/ShooterStore.h"
#include "profiles/Zarel3ProfileData.h"
#include "tests/game/shooter/ShooterTestSupport.h"
#include "tests/game/trains/ItemShopTestSupport.h"

#include <string>

namespace ShooterTestSupport
{
// A block of the required keys; extra lines go in front of them.
inline std::string ShooterBlock(const std::string& name, int points = 0, int cost = 0, const std::string& extra = "")
{
    return "Shooter " + name + "\n{\n" + extra + "  belowSpheresAnim Below\n  primaryAmmoOffset (0, -10)\n"
           "  secondaryAmmoOffset1 -20 12\n  secondaryAmmoOffset2 (20, 12)\n  DisplayName \"#" + name +
           "Name\"\n  Description \"The " + name + "\"\n  Cost " + std::to_string(cost) +
           "\n  PointsRequired " + std::to_string(points) + "\n}\n";
}

class ShooterStoreFixture : public ShooterFixture
{
protected:
    void SetUp() override
    {
        ShooterFixture::SetUp();
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        theEffectSystem.DoCreate();
    }

    void TearDown() override
    {
        theShooterStore.UnloadForTesting();
        GamePieceFlavor::UnloadForTesting();
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        ShooterFixture::TearDown();
    }

    void Load(const std::string& text)
    {
        m_data.Write("ShooterDefs.txt", text);
        theShooterStore.LoadShooterData("ShooterDefs.txt");
    }

    // The message of the error the load raised; "" when it loaded.
    std::string LoadError(const std::string& text)
    {
        try {
            Load(text);
        } catch (const QuilException& error) {
            return error.GetMessage();
        }
        return "";
    }

    static void ChangeShooter(const std::string& name) { ItemShopTestSupport::Fire("ChangeShooter", name); }
};
}
