/*
 * Builds effects from short texts and checks what ParticleEffectDefinition makes of them:
 * defaults, clamped and converted values, weights, lookups over a particle's life, and the words
 * logged when a text is refused. In most tests DefineBlock or Define loads the text, Component
 * gives the particle block or null if it was refused, and RedText gives the logged errors. RedText
 * also empties what it returns, so each load has to be followed by its own read, or one case's
 * errors would show up in the next. The test of rings and nesting loads files through
 * theEffectSystem instead, because a link between effects can only be judged once the files at
 * both ends are read.
 */
#include "ParticleTestSupport.h"

#include "animation/AnimSequence.h"
#include "core/QuilException.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ParticleTestSupport;

namespace
{
using ParticleDefinitionTest = ParticleTest;
using Types = ParticleEffectDefinition;

TEST_F(ParticleDefinitionTest, AnEmptyBlockHasTheDefaults)
{
    const auto effect = DefineBlock("{ }");
    const ParticleEffectDefinition* block = Component(*effect);
    // A refused block gives null, and the assertion then prints the logged errors, so a failure
    // shows why the text was refused rather than crashing on the lines below.
    ASSERT_NE(block, nullptr) << RedText(m_log);
    EXPECT_EQ(block->GetName(), "block");
    EXPECT_TRUE(block->GetParticleTypes().empty());
    EXPECT_EQ(block->GetParticleLifespan(), FloatInterval(3.0f));
    EXPECT_EQ(block->GetRepeatTime(), FloatInterval(0.0f));
    EXPECT_EQ(block->GetBlendMode(), Types::BLEND_MODE_ADD);
    EXPECT_FALSE(block->GetSpawnFromInitialEmissionPoint());
    EXPECT_EQ(block->GetRandomParticleType(), nullptr);
    EXPECT_EQ(RedText(m_log), "");
}

// The bound applies to the interval's smaller end, and 0 is exempt: 0.005 is read as [0.005,
// 0.005] and refused, while [0, 0.005] has a minimum of 0 and loads, although both reach only
// 0.005.
TEST_F(ParticleDefinitionTest, RepeatTimeBelowOneHundredthIsRefusedUnlessItsMinimumIsZero)
{
    // A null message marks a value that must load without any error. The accepted values stand
    // after the refused ones, so they also show that nothing is left in the log from the cases
    // before.
    const std::pair<const char*, const char*> cases[] = {
        {"0.005", "Illegal RepeatTime '[ 0.005, 0.005 ]', RepeatTime must be at least 0.01 seconds."},
        {"-1", "Illegal RepeatTime '[ -1, -1 ]', RepeatTime must be at least 0.01 seconds."},
        {"[0, 0.005]", nullptr},
        {"0", nullptr},
        {"0.01", nullptr},
    };
    for (const auto& [value, message] : cases) {
        const auto effect = DefineBlock(std::string("{ RepeatTime ") + value + " }");
        // Read once into a string, because a second call would find the log already emptied and
        // the failure text would have nothing to print.
        const std::string red = RedText(m_log);
        if (message) {
            EXPECT_EQ(Component(*effect), nullptr) << value;
            EXPECT_NE(red.find(message), std::string::npos) << value << " logged:\n" << red;
        } else {
            ASSERT_NE(Component(*effect), nullptr) << value << " logged:\n" << red;
            EXPECT_EQ(red, "") << value;
        }
    }
}

TEST_F(ParticleDefinitionTest, BlendWordsMatchInAnyCaseAndAnUnknownOneNamesItself)
{
    // Several words share a code: "Add" and "ADDITIVE" both give 0, "modulate" and "Multiply" both
    // give 4. The numbers are written out rather than taken from the enum, so reordering the enum
    // fails here.
    const std::pair<const char*, int> cases[] = {
        {"Add", 0},     {"ADDITIVE", 0}, {"alpha", 1},      {"Normal", 1},     {"burn", 2},
        {"overlay", 3}, {"modulate", 4}, {"Multiply", 4},   {"Modulate2x", 5}, {"Multiply2X", 5},
    };
    for (const auto& [word, code] : cases) {
        const auto effect = DefineBlock(std::string("{ BlendMode ") + word + " }");
        ASSERT_NE(Component(*effect), nullptr) << word;
        EXPECT_EQ(Component(*effect)->GetBlendMode(), code) << word;
    }

    // The unknown word is tested on a ParticleEffectDefinition constructed directly, since its
    // exception can then be caught and its message and title compared whole. The constructor wants
    // an owning effect, so an empty one is parsed first.
    m_data.Write("particles/Owner.effect", "Version 2 EffectDefinition { }");
    ParseFile ownerFile(QuilPath("GameDataPath", "particles/Owner.effect"), ParseBuffer::REPORT_EXCEPTION,
                        ParseFile::PREPROCESS_INCLUDES);
    const EffectDefinition owner("Owner", ownerFile);
    m_data.Write("particles/Glow.block", "\"glow\"\n{\n    BlendMode\n shiny\n}");
    ParseFile file(QuilPath("GameDataPath", "particles/Glow.block"), ParseBuffer::REPORT_EXCEPTION,
                   ParseFile::PREPROCESS_INCLUDES);
    try {
        ParticleEffectDefinition glow(owner, file);
        FAIL() << "no exception";
    } catch (const QuilException& error) {
        // The message names the owner, "Owner", while the title names the path of the file being
        // parsed, "particles/Glow.block". Giving the two different names here shows which one each
        // text uses.
        EXPECT_EQ(error.GetMessage(),
                  "Failed to load effect file \"Owner\"; Syntax error on line 4; unknown blend mode \"shiny\".\n\n"
                  "Allowed blend modes include: \"add\", \"alpha\", \"burn\", \"overlay\", \"modulate\", and "
                  "\"modulate2x\".\n\nThis effect file will not be loaded; playing this effect will do nothing.");
        EXPECT_EQ(error.GetTitle(), "Effect \"particles/Glow.block\" named an invalid blend mode");
    }
}

TEST_F(ParticleDefinitionTest, EachVersionHasItsOwnKeys)
{
    // Wraps a block in an effect of the given version, so the same key can be tried under both
    // sets of rules.
    const auto component = [this](int version, const std::string& block) {
        return Define("V" + std::to_string(version), "Version " + std::to_string(version) +
                                                         "\nEffectDefinition { EffectComponent ParticleEffect "
                                                         "\"v\" " +
                                                         block + " }");
    };
    // Version 1 states the setting the other way round: FollowEmitter true must turn
    // GetSpawnFromInitialEmissionPoint off. Its picture keys also carry no number, and each type
    // then gets the weight 1.
    const auto followTrue = component(1, "{ FollowEmitter true Texture \"gfx/dot\" AnimSequence \"gfx/dot\" }");
    ASSERT_NE(Component(*followTrue), nullptr) << RedText(m_log);
    EXPECT_FALSE(Component(*followTrue)->GetSpawnFromInitialEmissionPoint());
    ASSERT_EQ(Component(*followTrue)->GetParticleTypes().size(), 2u);
    EXPECT_EQ(Component(*followTrue)->GetParticleTypes()[0].m_weight, 1);
    const auto followFalse = component(1, "{ FollowEmitter false }");
    EXPECT_TRUE(Component(*followFalse)->GetSpawnFromInitialEmissionPoint());
    // With no key at all a version 1 block spawns from the initial emission point, the opposite of
    // the default that AnEmptyBlockHasTheDefaults checks.
    EXPECT_TRUE(Component(*component(1, "{ }"))->GetSpawnFromInitialEmissionPoint());
    const auto spawnPoint = component(2, "{ SpawnFromInitialEmissionPoint true Texture \"gfx/dot\" 4 }");
    ASSERT_NE(Component(*spawnPoint), nullptr) << RedText(m_log);
    EXPECT_TRUE(Component(*spawnPoint)->GetSpawnFromInitialEmissionPoint());
    EXPECT_EQ(Component(*spawnPoint)->GetParticleTypes()[0].m_weight, 4);
    // Called only to empty the log, so that the first refused key below is matched against its own
    // errors.
    RedText(m_log);

    // Each pair is a key tried under the version that does not know it. The version 2 keys are
    // given complete with their values, so the refusal comes from the key's name and not from a
    // missing argument.
    for (const auto& [version, key] : {std::pair{1, "SpawnFromInitialEmissionPoint true"},
                                       std::pair{1, "Anim \"gfx/dot\" 1"}, std::pair{1, "SubEffect \"x\" 1"},
                                       std::pair{1, "TextString \"a\" font=\"Engine\" size=(1,1) 1"},
                                       std::pair{2, "AnimSequence \"gfx/dot\""}, std::pair{2, "FollowEmitter true"}}) {
        EXPECT_EQ(Component(*component(version, std::string("{ ") + key + " }")), nullptr) << key;
        EXPECT_NE(RedText(m_log).find("Unknown key '"), std::string::npos) << key;
    }
}

// Expected angles are computed as the same float product of degrees and factor, because the
// comparisons are exact. The direction [90, 0] comes back ordered, with minimum 0 and maximum 90 *
// 0.017453292, about 1.5708.
TEST_F(ParticleDefinitionTest, SpawnAnglesAreRadiansSmallerFirstAndKeysAreClampedOrSpread)
{
    const auto effect = DefineBlock(R"({
        EmitterEvents {
            SpawnParticles { direction [90, 0] count 4 speed [10, 20] rotationalSpeed -180 }
            SpawnParticles { }
        }
        ParticleEvents {
            Alpha { age 0, alpha 300 age 0.5, alpha -5 }
            Scale { age 0, scale 2 age 1, scale (2, 3) }
            MoveWithEmitter { age 0, moveWithEmitter 1.5 }
            RGB { age 0, rgb (10, 20, 30) age 1, rgb 1 2 3 4 }
        }
    })");
    const ParticleEffectDefinition* block = Component(*effect);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    ASSERT_EQ(block->GetSpawnEvents().size(), 2u);
    const Types::EmitterSpawnEvent& spawn = block->GetSpawnEvents()[0];
    EXPECT_EQ(spawn.m_direction.GetMin(), 0.0f);
    EXPECT_EQ(spawn.m_direction.GetMax(), 90.0f * 0.017453292f);
    EXPECT_EQ(spawn.m_rotationalSpeed, FloatInterval(-180.0f * 0.017453292f));
    EXPECT_EQ(spawn.m_count, FloatInterval(4.0f));
    EXPECT_EQ(spawn.m_speed.GetMax(), 20.0f);
    // An empty SpawnParticles block still spawns: it counts as a burst of one particle, with a
    // count of 1 and a duration of 0.
    EXPECT_EQ(block->GetSpawnEvents()[1].m_count, FloatInterval(1.0f));
    EXPECT_EQ(block->GetSpawnEvents()[1].m_duration, FloatInterval(0.0f));

    // Alpha is clamped to the range of a byte, 300 to 255 and -5 to 0, while the moveWithEmitter
    // factor of 1.5 further down is kept although it is above 1.
    ASSERT_EQ(block->GetAlphaKeys().size(), 2u);
    EXPECT_EQ(block->GetAlphaKeys()[0].m_alpha, 255);
    EXPECT_EQ(block->GetAlphaKeys()[1].m_alpha, 0);
    EXPECT_EQ(block->GetAlphaKeys()[1].m_age, 0.5f);
    ASSERT_EQ(block->GetScaleKeys().size(), 2u);
    // A single number is spread over both axes, so scale 2 becomes (2, 2), while (2, 3) sets them
    // apart.
    EXPECT_EQ(block->GetScaleKeys()[0].m_scale, Vector2(2, 2));
    EXPECT_EQ(block->GetScaleKeys()[1].m_scale, Vector2(2, 3));
    EXPECT_EQ(block->GetMoveWithEmitterKeys()[0].m_moveWithEmitter, 1.5f);
    ASSERT_EQ(block->GetRGBKeys().size(), 2u);
    // Three numbers leave the colour opaque, with alpha 255, and a fourth sets the alpha. The
    // second key also shows that the parentheses may be left out.
    EXPECT_EQ(block->GetRGBKeys()[0].m_color, Rgba(10, 20, 30, 255));
    EXPECT_EQ(block->GetRGBKeys()[1].m_color, Rgba(1, 2, 3, 4));
}

// The sigil is part of the declaration: % introduces a colour and $ a text. A name declared with
// one sigil is unknown under the other, which the refused cases show by swapping Score and Tint.
TEST_F(ParticleDefinitionTest, VariablesMustBeDeclaredWithTheirOwnSigil)
{
    const std::string variables = "%Tint (200, 100, 50) $Score \"#NoSuchKey\"";
    const auto known = DefineBlock(
        "{ ParticleEvents { RGB { age 0, rgb %Tint } } TextString $Score font=\"Engine\" size=(40, 10) 2 }",
        variables);
    const ParticleEffectDefinition* block = Component(*known);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    // The key keeps both the declared colour and the variable's name without its sigil. The colour
    // is the default, and the name is what lets the parameters given at play time replace it.
    EXPECT_EQ(block->GetRGBKeys()[0].m_color, Rgba(200, 100, 50, 255));
    EXPECT_EQ(block->GetRGBKeys()[0].m_variableName, "Tint");
    const Types::ParticleTypeDescriptor& text = block->GetParticleTypes()[0];
    EXPECT_EQ(text.m_type, Types::PARTICLE_TYPE_TEXT);
    EXPECT_EQ(text.m_weight, 2);
    ASSERT_NE(text.m_textData, nullptr);
    EXPECT_EQ(text.m_textData->m_variableName, "Score");
    EXPECT_EQ(text.m_textData->m_font, theFontSystem->GetFont(FontDescriptor("Engine", 0)));
    EXPECT_EQ(text.m_textData->m_size, Vector2(40, 10));
    // The default is compared as a LocalizedString built from the same key, so the test does not
    // depend on what text an unknown key turns into.
    EXPECT_EQ(text.m_textData->m_text, LocalizedString("#NoSuchKey"));

    const std::pair<const char*, const char*> refused[] = {
        {"{ ParticleEvents { RGB { age 0, rgb %Score } } }",
         "RGB key was assigned to an unknown variable name '%Score' - variables must be declared in a \"Variables\" "
         "section at the top of the file."},
        {"{ TextString $Tint font=\"Engine\" size=(1, 1) 1 }",
         "TextString particle referenced an unknown variable name '$Tint' - variables must be declared in a "
         "\"Variables\" section at the top of the file."},
    };
    for (const auto& [block, message] : refused) {
        EXPECT_EQ(Component(*DefineBlock(block, variables)), nullptr) << block;
        EXPECT_NE(RedText(m_log).find(message), std::string::npos) << block;
    }
}

// In these lists a comma joins the parts of one entry and its absence ends it. "OnSparkle" has no
// comma after it, so the delay that follows belongs to "OnBang", and the list holds two events.
TEST_F(ParticleDefinitionTest, DynamicsAndSignalEventsReadTheirEntriesAndNameWhatTheyExpected)
{
    const auto effect = DefineBlock(R"({
        EmitterEvents {
            Dynamics { absoluteAcceleration (0, 10) delay [1, 2], absoluteAcceleration 5 -5 }
            SignalEvents {
                event "OnSparkle"
                delay 0.5, event "OnBang", int "Count" -3, uint "Mask" 7, float "Size" 1.5, double "Long" 2.25,
                    string "Name" "boom", rgb "Tint" (1, 2, 3), rgba "Glow" 4 5 6 7, vector2 "At" (8, 9),
                    vector3 "Up" 1 2 3, vector4 "Box" 1 2 3 4, int "Count" 12
            }
        }
    })");
    const ParticleEffectDefinition* block = Component(*effect);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    ASSERT_EQ(block->GetDynamics().size(), 2u);
    EXPECT_EQ(block->GetDynamics()[0].m_dynamicType, Types::DYNAMIC_ABSOLUTE_ACCELERATION);
    EXPECT_EQ(block->GetDynamics()[0].m_acceleration, Vector2(0, 10));
    // The delay stands in front of the effect it belongs to, so it goes to the second entry. That
    // entry's acceleration is also written without parentheses, as 5 -5.
    EXPECT_EQ(block->GetDynamics()[1].m_delay.GetMax(), 2.0f);
    EXPECT_EQ(block->GetDynamics()[1].m_acceleration, Vector2(5, -5));
    ASSERT_EQ(block->GetSignalEvents().size(), 2u);
    EXPECT_EQ(block->GetSignalEvents()[0].m_eventName, "OnSparkle");
    EXPECT_TRUE(block->GetSignalEvents()[0].m_params.IsEmpty());
    const NamedParams& params = block->GetSignalEvents()[1].m_params;
    EXPECT_EQ(block->GetSignalEvents()[1].m_delay, FloatInterval(0.5f));
    int count = 0;
    unsigned int mask = 0;
    float size = 0;
    double longer = 0;
    std::string name;
    Rgba tint, glow;
    Vector2 at;
    Vector3 up;
    Vector4 box;
    EXPECT_EQ(params.GetParam("Count", &count), NamedParams::PARAM_FOUND);
    // "Count" is given twice in the same event, first as -3 and at the end as 12. The later value
    // replaces the earlier one.
    EXPECT_EQ(count, 12);
    EXPECT_EQ(params.GetParam("Mask", &mask), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Size", &size), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Long", &longer), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Name", &name), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Tint", &tint), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Glow", &glow), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("At", &at), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Up", &up), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam("Box", &box), NamedParams::PARAM_FOUND);
    // Exact comparison works here because 1.5 and 2.25 have exact binary forms, so widening the
    // float to a double changes nothing.
    EXPECT_EQ((std::vector<double>{double(mask), size, longer}), (std::vector<double>{7, 1.5, 2.25}));
    EXPECT_EQ(name, "boom");
    EXPECT_EQ(tint, Rgba(1, 2, 3, 255));
    EXPECT_EQ(glow, Rgba(4, 5, 6, 7));
    EXPECT_EQ(at, Vector2(8, 9));
    EXPECT_EQ(box.w, 4.0f);

    // Each text breaks off at a different place: an unknown dynamic after the delay, a wrong word
    // where the event should be named, and an unknown type in front of a parameter. Each message
    // must list the words expected at that place.
    const std::pair<const char*, const char*> refused[] = {
        {"Dynamics { delay 1, gravity (0, 1) }",
         "Couldn't find expected token-word \"absoluteAcceleration\" or other dynamic effect name."},
        {"SignalEvents { delay 1, fire \"OnBang\" }", "Couldn't find expected token-word \"event\"."},
        {"SignalEvents { event \"OnBang\", colour \"Tint\" 1 }",
         "Couldn't find expected token-word \"int\" or \"float\" or other event parameter data type."},
    };
    for (const auto& [events, message] : refused) {
        EXPECT_EQ(Component(*DefineBlock(std::string("{ EmitterEvents { ") + events + " } }")), nullptr) << events;
        EXPECT_NE(RedText(m_log).find(message), std::string::npos) << events;
    }
}

// Before the first key the line through the first two keys is carried on backwards, and after the
// last key its value is held. With keys (0.2, 1) and (1.0, 2) the slope is 1.25, so age 0.1 gives
// 1 - 0.1 * 1.25 = 0.875, and age 1.5 still gives 2.
TEST_F(ParticleDefinitionTest, ScaleLookupsInterpolateHoldAndExtrapolateBeforeTheFirstKey)
{
    const auto effect = DefineBlock("{ ParticleEvents { Scale { age 0.2, scale 1 age 1.0, scale 2 } "
                                    "MoveWithEmitter { age 0, moveWithEmitter 0 age 0.5, moveWithEmitter 1 } } }");
    const ParticleEffectDefinition* block = Component(*effect);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    const std::pair<float, float> scales[] = {{0.1f, 0.875f}, {0.2f, 1.0f}, {0.6f, 1.5f}, {1.0f, 2.0f}, {1.5f, 2.0f}};
    for (const auto& [age, scale] : scales) {
        EXPECT_FLOAT_EQ(block->GetScaleForLifespanFraction(age).x, scale) << age;
        EXPECT_FLOAT_EQ(block->GetScaleForLifespanFraction(age).y, scale) << age;
    }
    EXPECT_FLOAT_EQ(block->GetMoveWithEmitterForLifespanFraction(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(block->GetMoveWithEmitterForLifespanFraction(0.75f), 1.0f);

    // Before keys that share one age there is no line to extrapolate along.
    const auto jump = DefineBlock("{ ParticleEvents { Scale { age 0.5, scale 1 age 0.5, scale 3 } } }");
    // Both keys sit at 0.5, so a slope would divide by an age difference of 0. The last key's
    // scale of 3 is expected on either side of the jump.
    EXPECT_EQ(Component(*jump)->GetScaleForLifespanFraction(0.2f), Vector2(3, 3));
    EXPECT_EQ(Component(*jump)->GetScaleForLifespanFraction(0.7f), Vector2(3, 3));

    // With no keys the lookups must give neutral values: full size, and no following of the
    // emitter.
    const auto bare = DefineBlock("{ }");
    EXPECT_EQ(Component(*bare)->GetScaleForLifespanFraction(0.5f), Vector2(1, 1));
    EXPECT_EQ(Component(*bare)->GetMoveWithEmitterForLifespanFraction(0.5f), 0.0f);
}

// The weights 3, 1 and 0 add up to 4, and the picks agree with the random number's remainder by 4:
// 0 to 2 choose the first type and 3 the second. 4 wraps to 0, and 32767 = 4 * 8191 + 3 chooses
// the second again. The type of weight 0 is never picked, though its block loads.
TEST_F(ParticleDefinitionTest, TypesAreChosenByWeightAndNegativeWeightsAreRefused)
{
    const auto effect = DefineBlock("{ Texture \"gfx/dot\" 3 SubEffect \"Elsewhere\" 1 Anim \"gfx/none\" 0 }");
    const ParticleEffectDefinition* block = Component(*effect);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    // The picks are compared by address, so two types with equal contents could not be mistaken
    // for each other. The pointers stay valid only while effect lives.
    const Types::ParticleTypeDescriptor* types = block->GetParticleTypes().data();
    const std::pair<int, const Types::ParticleTypeDescriptor*> picks[] = {
        {0, &types[0]}, {1, &types[0]}, {2, &types[0]}, {3, &types[1]}, {4, &types[0]}, {32767, &types[1]}};
    for (const auto& [random, type] : picks) {
        m_random = random;
        EXPECT_EQ(block->GetRandomParticleType(), type) << random;
    }

    // When the weights add up to 0 there is nothing to choose from, and null is returned.
    EXPECT_EQ(Component(*DefineBlock("{ Texture \"gfx/dot\" 0 }"))->GetRandomParticleType(), nullptr);
    EXPECT_EQ(Component(*DefineBlock("{\n Texture \"gfx/dot\" 1\n SubEffect \"Elsewhere\" -1 }")), nullptr);
    const std::string red = RedText(m_log);
    EXPECT_NE(red.find("line number 7"), std::string::npos) << red;
    // The file's number counts the DefineBlock calls of this test, and this was the third. A call
    // added above would change the name.
    EXPECT_NE(red.find("particles/Block3.effect"), std::string::npos) << red;
    EXPECT_NE(red.find("A particle type's weight must be 0 or more, not -1."), std::string::npos) << red;
}

// The path is written with backslashes, also at its front, and the stored name comes out as
// gfx/dot. The same name then finds a sequence in theAnimSystem, which is how a plain picture can
// be drawn like an animation.
TEST_F(ParticleDefinitionTest, PicturesBecomeSingleFrameSequencesThatStayInMemory)
{
    const auto effect = DefineBlock("{ Texture \"\\\\gfx\\\\dot\" 1 }");
    const ParticleEffectDefinition* block = Component(*effect);
    ASSERT_NE(block, nullptr) << RedText(m_log);
    EXPECT_EQ(block->GetParticleTypes()[0].m_name, "gfx/dot");
    const AnimSequence* sequence = theAnimSystem->PickSequence("gfx/dot");
    ASSERT_NE(sequence, nullptr);
    const Texture* texture = sequence->GetTexture(0.0);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsAlwaysLoad());
    EXPECT_EQ(texture->GetSize(), Vector2(16, 16));
    EXPECT_EQ(RedText(m_log), "");
}
}

namespace
{
// Rings of sub-effects (an effect whose particles carry itself, through any
// number of others) never end: they are refused once every file is read,
// each effect on the ring named with its file and the line of the link, as
// are effects nesting sub-effects too deep. The rest load and play.
TEST_F(ParticleDefinitionTest, SubEffectRingsAndNestingPastTheBoundAreRefusedAtLoad)
{
    const auto write = [this](const std::string& name, const std::string& subEffect) {
        m_data.Write("effects/nest/" + name + ".effect",
                     "Version 2\nEffectDefinition {\nEffectComponent ParticleEffect \"p\" {\n" +
                         (subEffect.empty() ? "Texture \"gfx/dot\" 1\n" : "SubEffect \"" + subEffect + "\" 1\n") +
                         "EmitterEvents { SpawnParticles { count 2 } } } }\n");
    };
    // The link is written "self" while the file is Self, so the ring is only found if effect names
    // match in any case.
    write("Self", "self");
    write("Ping", "Pong");
    write("Pong", "Ping");
    write("IntoRing", "Ping");
    // The bound is 16, so chain is 17 and the files run from Deep0 to Deep17, the last one a plain
    // picture. Deep0 has 17 links below it and is refused, while Deep1 has 16 and is kept.
    const int chain = static_cast<int>(EffectSystem::MAX_SUB_EFFECT_DEPTH) + 1;
    for (int i = 0; i <= chain; ++i)
        write("Deep" + std::to_string(i), i < chain ? "Deep" + std::to_string(i + 1) : "");
    theEffectSystem->ThreadedLoadAfterStartup();
    const std::string red = RedText(m_log);
    for (const char* message :
         {"ERROR: Effects play each other as sub-effects without end: effects/nest/Self.effect (line 4) plays "
          "'Self'. These effect files will not be loaded; playing these effects will do nothing.",
          "ERROR: Effects play each other as sub-effects without end: effects/nest/Ping.effect (line 4) plays "
          "'Pong', effects/nest/Pong.effect (line 4) plays 'Ping'.",
          "ERROR: Effect file effects/nest/Deep0.effect nests sub-effects more than 16 deep "
          "(effects/nest/Deep0.effect (line 4) plays 'Deep1', and so on)."})
        EXPECT_NE(red.find(message), std::string::npos) << message << " in:\n" << red;
    // Only the effect past the bound may be named. Deep1 is exactly at it, and IntoRing leads into
    // a ring without being part of it.
    EXPECT_EQ(red.find("Deep1.effect nests"), std::string::npos) << red;
    EXPECT_EQ(red.find("IntoRing.effect nests"), std::string::npos) << red;

    // A refused effect can still be looked up by its name, but it has no components, so playing it
    // does nothing.
    const auto componentsOf = [](const char* name) {
        return theEffectSystem->GetEffectByName(name)->GetComponents().size();
    };
    for (const char* refused : {"Self", "Ping", "Pong", "Deep0"})
        EXPECT_EQ(componentsOf(refused), 0u) << refused;
    for (const char* kept : {"IntoRing", "Deep1"})
        EXPECT_EQ(componentsOf(kept), 1u) << kept;

    // Played, they end: the ring's effects show nothing, and the deepest
    // chain kept fans out only as far as the particles alive allow.
    EffectEmitter emitter(Vector2(0, 0), 0.0);
    for (const char* name : {"Self", "Ping", "IntoRing", "Deep1"})
        emitter.PlayEffect(name, nullptr);
    // Unbounded, the levels from Deep1 to Deep16 would carry 2 + 4 + ... + 65536 = 131070
    // sub-effects. The 20 steps cover one second, less than the default lifespan of 3, so nothing
    // has died and the count must stand exactly at its bound.
    for (int step = 0; step < 20; ++step)
        emitter.AdvanceTime(0.05);
    EXPECT_EQ(ParticleEffectInstance::GetLiveSubEffectCount(), ParticleEffectInstance::MAX_LIVE_SUB_EFFECTS);
    EXPECT_LE(ParticleEffectInstance::GetLiveParticleCount(), ParticleEffectInstance::MAX_LIVE_PARTICLES);
    emitter.DestroyAllEffects();
    EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), 0);
}

// Each list of a particle block, and an effect's components, are bounded:
// every particle looks through its keys in each step, and every playing
// copy makes each component and looks through its events. Weights may not
// add up past the int's top (the weighted choice would wrap).
TEST_F(ParticleDefinitionTest, BlocksPastTheirBoundsAndWeightsPastTheIntAreRefused)
{
    // Writes an entry the given number of times, so a list can be filled to its bound or one past
    // it.
    const auto repeat = [](const std::string& entry, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += entry;
        return text;
    };
    const std::size_t most = ParticleEffectDefinition::MAX_BLOCK_ENTRIES;
    const struct
    {
        std::string block;
        // Null marks a block at its bound that must load: 64 keys, or weights of 2147483646 + 1,
        // which reach the int's top without passing it.
        const char* message;
    } cases[] = {
        {"{ ParticleEvents { Alpha {" + repeat(" age 0.5, alpha 9", most) + " } } }", nullptr},
        {"{ ParticleEvents { Alpha {" + repeat(" age 0.5, alpha 9", most + 1) + " } } }",
         "its particle effect \"block\" has 65 Alpha keys, more than the 64 it may have."},
        {"{ ParticleEvents { RGB {" + repeat(" age 0, rgb (1, 2, 3)", most + 1) + " } } }", "has 65 RGB keys"},
        {"{ EmitterEvents {" + repeat(" SpawnParticles { count 1 }", most + 1) + " } }",
         "has 65 SpawnParticles blocks"},
        {"{ EmitterEvents { Dynamics {" + repeat(" absoluteAcceleration (0, 1)", most + 1) + " } } }",
         "has 65 Dynamics entries"},
        {"{" + repeat(" Texture \"gfx/dot\" 1", most + 1) + " }", "has 65 particle types"},
        {"{ Texture \"gfx/dot\" 2147483647 Texture \"gfx/dot\" 1 }",
         "The particle types' weights add up to more than 2147483647."},
        {"{ Texture \"gfx/dot\" 2147483646 Texture \"gfx/dot\" 1 }", nullptr},
    };
    for (const auto& c : cases) {
        const auto effect = DefineBlock(c.block);
        const std::string red = RedText(m_log);
        if (c.message) {
            EXPECT_EQ(Component(*effect), nullptr) << c.message;
            EXPECT_NE(red.find(c.message), std::string::npos) << c.message << " in:\n" << red;
            EXPECT_NE(red.find("particles/Block"), std::string::npos) << red;
        } else {
            EXPECT_NE(Component(*effect), nullptr) << red;
        }
    }

    std::string components;
    for (std::size_t i = 0; i <= EffectDefinition::MAX_COMPONENTS; ++i)
        components += "EffectComponent ParticleEffect \"c" + std::to_string(i) + "\" { }\n";
    const auto crowded = Define("Crowded", "Version 2\nEffectDefinition {\n" + components + "}\n");
    // Going past the bound refuses the whole effect; the first 64 components are not kept.
    EXPECT_TRUE(crowded->GetComponents().empty());
    const std::string red = RedText(m_log);
    EXPECT_NE(red.find("Failed to load effect file \"particles/Crowded.effect\"; line 67 starts its component "
                       "number 65, more than the 64 an effect may have."),
              std::string::npos)
        << red;
}
}
