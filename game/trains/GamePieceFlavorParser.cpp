/*
 * Turns the ball-set file into registry entries through nested data parsers, one each for the
 * file, a set and a flavour. Flavour names are collected first, and each flavour definition is
 * checked against them. A definition is built as a local and moved into its set, and the set is
 * moved into the registry, only once its block has been read, so an error never leaves a half-read
 * set behind.
 */
#include "game/trains/GamePieceFlavorParser.h"

#include "animation/AnimSystem.h"
#include "core/StringUtils.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"

namespace
{
// Throws when the sequence is unknown, adding whatever causes the animation system can name. Two
// causes are joined as "first; second"; with none the message ends after the name.
void ValidateBallRollAnim(const std::string& name)
{
    if (theAnimSystem->HasSequence(name))
        return;
    // A sequence left with no frame, or a set cut short, is more likely at
    // fault than this file.
    std::string why = theAnimSystem->DescribeSequenceWithoutFrame(name);
    const std::string sets = theAnimSystem->DescribeSetsNotReadInFull();
    if (!sets.empty())
        why += (why.empty() ? "" : "; ") + sets;
    throw GameDataParser::ValidationError("Could not find ball roll anim name '" + name + "'" +
                                          (why.empty() ? "" : ": " + why) + ".");
}
}

void GamePieceFlavorParser::Parse(const std::string& fileName)
{
    GameDataParser parser(QuilPath("GameDataPath", fileName));
    parser.AddRequiredHandler("AvailableFlavors", ParseAvailableFlavors).AddRequiredHandler("Set", ParseBallSet);
    parser.ParseToEndOfFile();
}

void GamePieceFlavorParser::ParseAvailableFlavors(ParseBuffer& buffer)
{
    // The names are lowered before they are stored, and since they go into a std::set, repeating
    // one does no harm.
    buffer.ParseExpectedToken('{');
    // A file that ends inside the block fails on the missing "}".
    for (char next = buffer.AdvanceToNextToken(); next != '}' && next != '\0'; next = buffer.AdvanceToNextToken())
        GamePieceFlavor::s_fullFlavorList.insert(LowerCase(buffer.ParseWord()));
    buffer.ParseExpectedToken('}');
}

void GamePieceFlavorParser::ParseBallSet(ParseBuffer& buffer)
{
    GamePieceFlavor::BallSet ballSet(LowerCase(buffer.ParseQuotedString(false)));
    GameDataParser block(buffer);
    block.AddRequiredValue("DisplayName", &ballSet.m_displayName)
        .AddRequiredValue("Description", &ballSet.m_description)
        .AddRequiredValue("Cost", &ballSet.m_cost)
        .AddRequiredValue("PointsRequired", &ballSet.m_pointsRequired)
        .AddOptionalValue("SetSoundsPostfix", &ballSet.m_soundPostfix)
        .AddRequiredHandler("Flavor", [&ballSet](ParseBuffer& flavorBuffer) { ParseFlavorDef(flavorBuffer, ballSet); });
    block.ParseBlock();
    GamePieceFlavor::s_ballSets.emplace(ballSet.m_name, std::move(ballSet));
}

void GamePieceFlavorParser::ParseFlavorDef(ParseBuffer& buffer, GamePieceFlavor::BallSet& ballSet)
{
    const std::string name = LowerCase(buffer.ParseWord());
    // Both sides are lower case, so a flavour may be written in another case than in the list.
    if (GamePieceFlavor::s_fullFlavorList.count(name) == 0)
        throw GameDataParser::ValidationError("Error while parsing ball set description, unknown flavor '" + name +
                                              "' found.");

    // Making the definition uses up an order number even if a duplicate is dropped below, so the
    // numbers may have gaps but still rise.
    GamePieceFlavor::GamePieceFlavorDef def(name);
    std::string rollAnim;
    GameDataParser block(buffer);
    // The validator needs the roll sequence to be known to the animation system by the time this
    // file is parsed.
    block.AddRequiredValue("Tint", &def.m_tint).AddRequiredValue("BallRollAnim", &rollAnim, ValidateBallRollAnim);
    block.ParseBlock();
    def.m_animNames[GamePieceFlavor::BallRoll] = rollAnim;
    // Wildness comes from the name alone; no value in the block sets it.
    def.m_isWild = name == "wild";
    ballSet.m_flavors.emplace(name, std::move(def));
}
