/*
 * Checks the powerups that fall towards the shooter, from the spawn by their rule to the catch,
 * the drawing and the end of the game. A test changes a rule and the scene's random colour first
 * and spawns afterwards, so that the powerup is built from the changed values. A catch is set off
 * by hand through OnShooterCollision; the event listeners turn what they hear into lines of a
 * journal shared with the fixture, and Take hands those lines over for comparison. Rules are
 * reached through the static Powerups table, so a change made through one lookup is seen by the
 * next spawn.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/FallingCatchablePowerupColorBomb.h"
#include "game/powerups/FallingCatchablePowerupColorCloud.h"
#include "game/powerups/FallingCatchablePowerupColorReplacer.h"
#include "game/powerups/FallingCatchablePowerupColorSort.h"
#include "game/powerups/FallingCatchablePowerupFireball.h"
#include "game/powerups/FallingCatchablePowerupLightningBolt.h"
#include "game/powerups/FallingCatchablePowerupMatchHighlighter.h"
#include "game/powerups/FallingCatchablePowerupNet.h"
#include "game/powerups/FallingCatchablePowerupReverse.h"
#include "game/powerups/FallingCatchablePowerupSandstorm.h"
#include "game/powerups/FallingCatchablePowerupScorpion.h"
#include "game/powerups/FallingCatchablePowerupSlow.h"
#include "game/powerups/FallingCatchablePowerupSpeedShot.h"
#include "game/powerups/FallingCatchablePowerupStop.h"
#include "game/powerups/FallingCatchablePowerupTrainBlocker.h"
#include "game/powerups/FallingCatchablePowerupWild.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/Powerups.h"
#include "game/shooter/ShooterAmmo.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
class FallingPowerupTest : public PowerupTestSupport::PowerupFixture
{
protected:
    // Hands out the table's own rule by reference, so tests can write to its fields. The lookup's
    // result is dereferenced unchecked: the name has to be one of a loaded rule.
    static PowerupRule& Rule(const std::string& name) { return *Powerups::GetPowerupRuleByName(name); }

    // The caller owns the spawned powerup, which is deleted when the returned pointer goes out of
    // scope.
    std::unique_ptr<FallingCatchable> Make(const std::string& name, const Vector2& position = Vector2(300, 200))
    {
        return std::unique_ptr<FallingCatchable>(Rule(name).SpawnFallingCatchable(TheScene(), position, Vector2::ZERO));
    }

    // Each parameter the catch events carry, with the value read as the
    // type the listeners read it as.
    static std::string Describe(const NamedParams& bag)
    {
        // The bag's count is one higher than the parameters of interest: a bag that carries only
        // Rule counts 2 and prints "(1) Rule=slow". The number also gives away a parameter that
        // none of the lookups below asks for.
        std::string text = "(" + std::to_string(bag.GetParamCount() - 1) + ")";
        GamePieceFlavor flavor;
        if (bag.GetParam("Flavor", &flavor) == NamedParams::PARAM_FOUND)
            text += " Flavor=" + flavor.GetName();
        // The order of the text comes from these lookups, not from the bag, so expected strings
        // name Flavor first, then counts, then sizes and times, and Rule last.
        for (const char* name : {"NumTrainsToEffect", "NumBalls"}) {
            int value = 0;
            if (bag.GetParam(name, &value) == NamedParams::PARAM_FOUND)
                text += std::string(" ") + name + "=" + std::to_string(value);
        }
        for (const char* name : {"EffectRadius", "ExplosionRadius", "BoltWidth", "Duration"}) {
            float value = 0.0f;
            // The fraction is cut off to keep the text short: 50.0 prints as 50. A test that cares
            // about fractions can't use this text.
            if (bag.GetParam(name, &value) == NamedParams::PARAM_FOUND)
                text += std::string(" ") + name + "=" + std::to_string(static_cast<int>(value));
        }
        const PowerupRule* rule = nullptr;
        if (bag.GetParam("Rule", &rule) == NamedParams::PARAM_FOUND) {
            text += " Rule=" + rule->GetTypeName();
            // The shot the scene would now give carries the caught colour.
            std::unique_ptr<ShooterAmmo> shot(rule->SpawnShooterAmmo());
            // A rule may give no shot, or one without a valid colour; both leave the text at the
            // rule's name. Of the kinds below, wild, colorcloud and colorreplacer print a shot.
            if (shot && shot->GetFlavor().IsValid())
                text += " shot " + shot->GetFlavor().GetName();
        }
        return text;
    }
};

TEST_F(FallingPowerupTest, StandsOnTheBaseOfItsRulesLevelRaisedByItsHeight)
{
    // Eight levels make the indices 0 to 7 valid, so the case of 7 below is the last real level
    // and not one past the end.
    for (int i = 0; i < 8; ++i)
        Rule("slow").m_levels.push_back(new PowerupRuleLevel);
    struct Case
    {
        int level;
        const char* base;
    };
    // The picture's number is the level plus one, held between 1 and 4: level 2 gives base_03,
    // level 7 would give 8 and stays at base_04, and -1 gives base_01. Level 1 is left to the
    // second half of the test.
    for (const Case& c :
         {Case{-1, "base_01"}, Case{0, "base_01"}, Case{2, "base_03"}, Case{3, "base_04"}, Case{7, "base_04"}}) {
        Rule("slow").m_level = c.level;
        std::unique_ptr<FallingCatchable> powerup = Make("slow");
        const Texture* base = static_cast<FallingCatchablePowerup&>(*powerup).GetBaseTexture();
        EXPECT_EQ(base->GetColourPath().GetStringVersion(), std::string("gfx/powerups/fall/") + c.base) << c.level;
    }

    // The loop above skips level 1, so base_02 is first asked for here, with its file already
    // written. Width and height differ to show which of them the numbers below come from.
    WriteTexture("gfx/powerups/fall/base_02", 40, 64);
    Rule("slow").m_level = 1;
    std::unique_ptr<FallingCatchable> powerup = Make("slow");
    // 0.45 * 64 = 28.8, and 200 - 28.8 = 171.2. Taking the width of 40 instead would give 182.
    // Smaller y is higher up.
    EXPECT_EQ(powerup->GetPosition(), Vector2(300.0f, 200.0f - 0.45f * 64.0f));
    EXPECT_NEAR(powerup->GetPosition().y, 171.2f, 1e-4f);
    const AABB2 box = powerup->GetAABB2FromBounds();
    // Half the box is 0.48 * 64 = 30.72 on both axes, so the box is square and follows the height
    // even though the picture is only 40 wide.
    EXPECT_NEAR((box.maxs.x - box.mins.x) / 2.0f, 30.72f, 1e-4f);
    EXPECT_NEAR((box.maxs.y - box.mins.y) / 2.0f, 30.72f, 1e-4f);
}

TEST_F(FallingPowerupTest, EachKindAnnouncesItsCatchAsTheTableSays)
{
    // Every rule gets all five variables, so a kind that announced one it has no use for would
    // show up in the text or the count. The fractions of 2.9 trains and 12.5 balls must be cut,
    // not rounded: 2 and 12 are expected.
    for (PowerupRule* rule : Powerups::GetRules()) {
        rule->m_associatedFlavor = Flavor("red");
        auto* level = new PowerupRuleLevel;
        for (const auto& [name, value] : {std::pair{"numTrains", 2.9f},
                                          {"radius", 50.0f},
                                          {"width", 30.0f},
                                          {"duration", 7.0f},
                                          {"numBalls", 12.5f}})
            level->SetVariable(name, value);
        rule->m_levels.push_back(level);
    }
    // Blue differs from the rules' red, so the expected texts tell the scene's colour from the
    // rule's.
    TheScene().SetRandomFlavor(Flavor("blue"));
    // Only events listed here reach the journal, and names are compared as strings, so each has to
    // be spelled exactly as it is fired.
    const std::vector<std::string> events = {"DisplayFloatingText",
                                             "PlayShooterCatchEffect",
                                             "OnCatchPowerup",
                                             "OnCatchPowerupColorBomb",
                                             "OnCatchPowerupColorSort",
                                             "OnCatchPowerupColorCloud",
                                             "OnCatchPowerupColorReplacer",
                                             "OnCatchPowerupFireball",
                                             "OnCatchPowerupLightningBolt",
                                             "OnCatchPowerupMatchHiglighter",
                                             "OnCatchPowerupNet",
                                             "OnCatchPowerupReverse",
                                             "OnCatchPowerupSandstorm",
                                             "OnCatchPowerupScorpion",
                                             "OnCatchPowerupSlow",
                                             "OnCatchPowerupSpeedShot",
                                             "OnCatchPowerupStop",
                                             "OnCatchPowerupTrainBlocker",
                                             "OnCatchPowerupWild",
                                             "OnCatchPowerupColorred",
                                             "CatchableCaught"};
    // Given no names, the recorder subscribes to nothing itself; it serves as the listener the
    // slots below are tied to.
    PowerupTestSupport::EventRecorder listener({});
    for (const std::string& name : events)
        theEventSystem->Register(name, EventSlot(listener, [this, name](const NamedParams& bag) {
                                     // These three are noted by name alone; what they carry is not
                                     // checked here.
                                     if (name == "DisplayFloatingText" || name == "PlayShooterCatchEffect" ||
                                         name == "CatchableCaught")
                                         m_journal.push_back(name);
                                     else
                                         m_journal.push_back(name + Describe(bag));
                                 }));
    struct Case
    {
        const char* name;
        // A type_info can't be copied, so the case keeps a reference; the object behind typeid
        // lives as long as the program.
        const std::type_info& type;
        std::vector<std::string> announced;
    };
    const std::string start = "DisplayFloatingText PlayShooterCatchEffect";
    // Most kinds fire the general OnCatchPowerup and then their own event; colorbomb, colorsort
    // and scorpion fire only their own. Where the kind's own event has parameters and a general
    // one came before it, both carry the same ones. The sound follows the events.
    const std::vector<Case> cases = {
        {"reverse",
         typeid(FallingCatchablePowerupReverse),
         {"OnCatchPowerup(1) Rule=reverse", "OnCatchPowerupReverse(0)", "sound CatchPowerupReverse"}},
        {"slow",
         typeid(FallingCatchablePowerupSlow),
         {"OnCatchPowerup(1) Rule=slow", "OnCatchPowerupSlow(0)", "sound CatchPowerupSlow"}},
        {"stop",
         typeid(FallingCatchablePowerupStop),
         {"OnCatchPowerup(1) Rule=stop", "OnCatchPowerupStop(0)", "sound CatchPowerupStop"}},
        {"wild",
         typeid(FallingCatchablePowerupWild),
         {"OnCatchPowerup(1) Rule=wild shot wild", "OnCatchPowerupWild(0)", "sound CatchPowerupWild"}},
        {"colorbomb",
         typeid(FallingCatchablePowerupColorBomb),
         {"OnCatchPowerupColorBomb(2) Flavor=blue NumTrainsToEffect=2", "sound CatchPowerupColorBomb"}},
        {"colorsort",
         typeid(FallingCatchablePowerupColorSort),
         {"OnCatchPowerupColorSort(1) NumTrainsToEffect=2", "sound CatchPowerupColorSort"}},
        {"fireball",
         typeid(FallingCatchablePowerupFireball),
         {"OnCatchPowerup(2) ExplosionRadius=50 Rule=fireball",
          "OnCatchPowerupFireball(2) ExplosionRadius=50 Rule=fireball", "sound CatchPowerupFireball"}},
        {"colorcloud",
         typeid(FallingCatchablePowerupColorCloud),
         {"OnCatchPowerup(3) Flavor=blue EffectRadius=50 Rule=colorcloud shot blue",
          "OnCatchPowerupColorCloud(3) Flavor=blue EffectRadius=50 Rule=colorcloud shot blue",
          "sound CatchPowerupColorCloud"}},
        {"speedshot",
         typeid(FallingCatchablePowerupSpeedShot),
         {"OnCatchPowerup(1) Rule=speedshot", "OnCatchPowerupSpeedShot(0)", "sound CatchPowerupSpeedShot"}},
        {"lightningbolt",
         typeid(FallingCatchablePowerupLightningBolt),
         {"OnCatchPowerup(2) BoltWidth=30 Rule=lightningbolt",
          "OnCatchPowerupLightningBolt(2) BoltWidth=30 Rule=lightningbolt", "sound CatchPowerupLightning"}},
        {"matchhighlighter",
         typeid(FallingCatchablePowerupMatchHighlighter),
         {"OnCatchPowerup(2) Duration=7 Rule=matchhighlighter",
          "OnCatchPowerupMatchHiglighter(2) Duration=7 Rule=matchhighlighter", "sound CatchPowerupMatchHighlighter"}},
        {"net",
         typeid(FallingCatchablePowerupNet),
         {"OnCatchPowerup(2) Duration=7 Rule=net", "OnCatchPowerupNet(2) Duration=7 Rule=net",
          "sound CatchPowerupNet"}},
        {"scorpion",
         typeid(FallingCatchablePowerupScorpion),
         {"OnCatchPowerupScorpion(1) NumBalls=12", "sound CatchPowerupScorpion"}},
        {"colorreplacer",
         typeid(FallingCatchablePowerupColorReplacer),
         {"OnCatchPowerup(2) Flavor=blue Rule=colorreplacer shot blue",
          "OnCatchPowerupColorReplacer(2) Flavor=blue Rule=colorreplacer shot blue",
          "sound CatchPowerupColorReplacer"}},
        {"sandstorm",
         typeid(FallingCatchablePowerupSandstorm),
         {"OnCatchPowerup(1) Rule=sandstorm", "OnCatchPowerupSandstorm(0)", "sound CatchPowerupSandstorm"}},
        {"trainblocker",
         typeid(FallingCatchablePowerupTrainBlocker),
         {"OnCatchPowerup(1) Rule=trainblocker", "OnCatchPowerupTrainBlocker(0)", "sound CatchPowerupTrainBlocker"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FallingCatchable> powerup = Make(c.name);
        // typeid looks at the object behind the base pointer, so this checks which class the
        // rule's name led to.
        EXPECT_TRUE(typeid(*powerup) == c.type) << c.name;
        // Drops whatever the spawn has put in the journal, so that only the catch is compared.
        Take();
        powerup->OnShooterCollision();
        std::vector<std::string> expected = {"DisplayFloatingText", "PlayShooterCatchEffect"};
        expected.insert(expected.end(), c.announced.begin(), c.announced.end());
        // Red is the associated colour set on every rule above, and it is used even by the kinds
        // whose own event says blue.
        expected.push_back("OnCatchPowerupColorred(0)");
        expected.push_back("CatchableCaught");
        // Comparing whole vectors checks the order as well, and that nothing extra was fired.
        EXPECT_EQ(Take(), expected) << c.name;
    }
}

// The rules file writes counts as floats; past the int's range a catch
// counts the int's end on that side, and no number counts none.
TEST_F(FallingPowerupTest, CountsPastTheIntsRangeCatchAsTheIntsEnds)
{
    TheScene().SetRandomFlavor(Flavor("blue"));
    PowerupTestSupport::EventRecorder listener({});
    for (const char* event : {"OnCatchPowerupColorBomb", "OnCatchPowerupColorSort", "OnCatchPowerupScorpion"})
        theEventSystem->Register(event, EventSlot(listener, [this, event](const NamedParams& bag) {
                                     m_journal.push_back(event + Describe(bag));
                                 }));
    struct Case
    {
        float value;
        const char* count;
    };
    const float top = std::numeric_limits<float>::max();
    // As a float, 2147483647 rounds up to 2147483648, one past the int's range, so it has to be
    // held at the end. 2147483520 is the largest float below that and must come through unchanged.
    // Casting a float outside the range, or a NaN, to int is undefined in C++, so the limits have
    // to be applied before the cast.
    for (const Case& c : {Case{2147483647.0f, "2147483647"}, Case{-3.4e38f, "-2147483648"}, Case{top, "2147483647"},
                          Case{std::numeric_limits<float>::infinity(), "2147483647"},
                          Case{std::numeric_limits<float>::quiet_NaN(), "0"}, Case{2147483520.0f, "2147483520"}}) {
        for (const char* name : {"colorbomb", "colorsort", "scorpion"}) {
            // Both variables are set, so one loop serves the kinds that count trains and the one
            // that counts balls.
            auto* level = new PowerupRuleLevel;
            level->SetVariable("numTrains", c.value);
            level->SetVariable("numBalls", c.value);
            Rule(name).m_levels.push_back(level);
            // Levels pile up on the rule from case to case; picking the last one makes the spawn
            // read this case's value and not an earlier one.
            Rule(name).m_level = static_cast<int>(Rule(name).m_levels.size()) - 1;
            std::unique_ptr<FallingCatchable> powerup = Make(name);
            Take();
            powerup->OnShooterCollision();
            const std::vector<std::string> caught = Take();
            const std::string count = std::string(name) == "scorpion" ? " NumBalls=" : " NumTrainsToEffect=";
            ASSERT_FALSE(caught.empty()) << name;
            // These kinds send no general OnCatchPowerup and the opening events aren't listened to
            // here, so the first line is the kind's own event. The search text begins at the
            // parameter's name, so a missing minus sign would fail.
            EXPECT_NE(caught.front().find(count + c.count), std::string::npos)
                << name << " " << c.value << ": " << caught.front();
        }
    }
}

TEST_F(FallingPowerupTest, AColourKindShowsItsOwnColourWhateverTheRuleNames)
{
    // Three colours compete: the rule's red, its catch text colour and the scene's blue. The bomb
    // must show blue for both text and icon, while slow takes the rule's text colour and leaves
    // its icon white.
    Rule("colorbomb").m_associatedFlavor = Flavor("red");
    Rule("colorbomb").m_catchTextColor = Rgba(1, 2, 3, 4);
    Rule("slow").m_catchTextColor = Rgba(1, 2, 3, 4);
    TheScene().SetRandomFlavor(Flavor("blue"));
    std::unique_ptr<FallingCatchable> bomb = Make("colorbomb");
    std::unique_ptr<FallingCatchable> slow = Make("slow");
    EXPECT_EQ(bomb->GetCatchTextColor(), Flavor("blue").GetTint());
    EXPECT_EQ(static_cast<FallingCatchablePowerup&>(*bomb).GetIconTint(), Flavor("blue").GetTint());
    EXPECT_EQ(slow->GetCatchTextColor(), Rgba(1, 2, 3, 4));
    EXPECT_EQ(static_cast<FallingCatchablePowerup&>(*slow).GetIconTint(), Rgba::WHITE);
}

TEST_F(FallingPowerupTest, DrawsBaseUnderlayAndIconAndNoIconItDoesNotHave)
{
    WriteTexture("gfx/powerups/fall/base_01", 64, 64);
    WriteTexture("icon", 40, 40);
    WriteTexture("under", 48, 48);
    // The spawn height undoes the raise: 228.8 - 0.45 * 64 = 200, so the 64 by 64 base is centred
    // on (300, 200). With no icon or underlay on the rule, it is the only quad.
    std::unique_ptr<FallingCatchable> bare = Make("stop", Vector2(300, 228.8f));
    m_recorder.Clear();
    bare->RenderQueueCallback();
    EXPECT_EQ(DrawnQuads(), std::vector<std::string>{"(268,168)-(332,232)"});

    Rule("stop").m_icon = theTextureManager->GetTextureForName(TextureTestSupport::Data("icon"), nullptr, true);
    Rule("stop").m_underlayIcon =
        theTextureManager->GetTextureForName(TextureTestSupport::Data("under"), nullptr, true);
    // A new powerup is spawned after the rule has been given its pictures.
    std::unique_ptr<FallingCatchable> full = Make("stop", Vector2(300, 228.8f));
    m_recorder.Clear();
    full->RenderQueueCallback();
    // In drawing order: base, underlay, icon, each at its own picture's size. The last two are
    // centred on (300, 205), 5 below the base's centre.
    EXPECT_EQ(DrawnQuads(),
              (std::vector<std::string>{"(268,168)-(332,232)", "(276,181)-(324,229)", "(280,185)-(320,225)"}));
}

TEST_F(FallingPowerupTest, AskForTreasureWhenTheLevelIsWonWhileStillFalling)
{
    PowerupTestSupport::EventRecorder recorder({"SpawnTreasure"});
    // All three hear both events; they differ in being caught or not and in when they are asked
    // ShouldDestroy.
    std::unique_ptr<FallingCatchable> lost = Make("slow");
    std::unique_ptr<FallingCatchable> both = Make("slow", Vector2(100, 100));
    std::unique_ptr<FallingCatchable> caught = Make("slow");
    caught->OnShooterCollision();
    EXPECT_FALSE(lost->ShouldDestroy());
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    EXPECT_TRUE(lost->ShouldDestroy());
    EXPECT_TRUE(recorder.m_events.empty());

    // The treasure is asked for inside ShouldDestroy, not when the win is fired: the list is still
    // empty after the event and fills once the falling powerup is polled. The caught one is
    // finished too but asks for nothing. Polling "both" any earlier after the win would break the
    // empty check.
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    EXPECT_TRUE(caught->ShouldDestroy());
    EXPECT_TRUE(recorder.m_events.empty());
    EXPECT_TRUE(both->ShouldDestroy());
    // One treasure only: "lost" isn't polled again after the win. "both" was never polled between
    // the two events, and the earlier loss doesn't keep it from asking. The assertion also guards
    // the index below.
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"SpawnTreasure"});
    Vector2 position;
    ASSERT_EQ(recorder.m_events[0].second.GetParam("Position", &position), NamedParams::PARAM_FOUND);
    EXPECT_EQ(position, both->GetPosition());
}
} // namespace
