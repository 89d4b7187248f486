/*
 * Turns the text of a rules file into field values of existing rules, all within the constructor.
 * The outer parser hands each "Powerup" block to ParsePowerup, which finds the rule by name and
 * sets up a second parser on the same buffer for the block's entries. Plain values go through
 * pointers straight into the rule, while the flavour and the levels have methods of their own.
 * Failures travel as exceptions, apart from an unreadable file, which leaves its reason in
 * m_readFailure.
 */
#include "game/powerups/PowerupRuleParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/Powerups.h"
#include "graphics/Texture.h"
#include "graphics/TextureValueReader.h"

#include <cmath>
#include <memory>

namespace
{
// A weight that is no number would spoil every pick among its colour.
void ValidateSpawnWeight(float weight)
{
    // The negated comparison also catches NaN, for which "> 0" is false; isfinite then stops
    // positive infinity, which would pass it.
    if (!(weight > 0.0f) || !std::isfinite(weight))
        throw GameDataParser::ValidationError("Weight must be bigger than 0");
}
}

PowerupRuleParser::PowerupRuleParser(const std::string& path, Powerups& powerups) : m_powerups(powerups)
{
    ParseFile file(QuilPath("GameDataPath", path), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    // A file that is invalid but gives no reason is not caught here and goes on to the parser.
    if (!file.IsValid() && !file.GetReadFailure().empty()) {
        m_readFailure = file.GetReadFailure();
        return;
    }
    GameDataParser parser(file);
    ParseBuffer& buffer = parser.GetParseBuffer();
    // The handler uses the captured buffer, which belongs to parser; both live until
    // ParseToEndOfFile has returned.
    parser.AddRequiredHandler("Powerup", [this, &buffer](ParseBuffer&) { ParsePowerup(buffer); });
    parser.ParseToEndOfFile();
}

void PowerupRuleParser::ParsePowerup(ParseBuffer& buffer)
{
    const std::string typeName = buffer.ParseWord();
    PowerupRule* rule = m_powerups.GetPowerupRuleByName(typeName);
    if (!rule) {
        theLog->Printf(Rgba::YELLOW, "Can't find powerup for rule definition '%s'", typeName.c_str());
        // Without the skip the outer parser would carry on inside this block and take its entries
        // for top-level words.
        buffer.SkipPastBlock();
        return;
    }
    GameDataParser block(buffer);
    block.AddRequiredHandler("AssociatedFlavor",
                             [this, rule](ParseBuffer& inner) { ParsePowerupAssociatedFlavor(inner, rule); })
        .AddOptionalHandler("Level", [this, rule](ParseBuffer& inner) { ParsePowerupLevel(inner, rule); })
        .AddOptionalHandler("OnlySpawnWhenTrainsInDanger",
                            [rule](ParseBuffer&) { rule->SetOnlySpawnWhenTrainsInDanger(true); })
        .AddRequiredValue("SpawnWeight", &rule->m_spawnWeight, ValidateSpawnWeight)
        .AddRequiredValue("CatchText", &rule->m_catchText)
        .AddRequiredValue("CatchTextColor", &rule->m_catchTextColor)
        .AddRequiredValue("Icon", &rule->m_icon)
        .AddOptionalValue("UnderlayIcon", &rule->m_underlayIcon)
        .AddOptionalValue("DisplayName", &rule->m_displayName)
        .AddOptionalValue("Description", &rule->m_description);
    block.ParseBlock();
    // Has to follow ParseBlock, which fills both pictures. The underlay is optional, so it alone
    // is tested for null.
    rule->m_icon->SetToAlwaysLoad();
    if (rule->m_underlayIcon)
        rule->m_underlayIcon->SetToAlwaysLoad();
}

void PowerupRuleParser::ParsePowerupAssociatedFlavor(ParseBuffer& buffer, PowerupRule* rule)
{
    const std::string name = buffer.ParseWord();
    const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(name);
    // The test comes before the assignment, so an unknown name leaves the rule's earlier flavour
    // in place.
    if (!flavor.IsValid())
        throw GameDataParser::ValidationError("Tried to assign unknown game piece flavor '" + name + "' to powerup '" +
                                              rule->GetTypeName() + "'.");
    rule->m_associatedFlavor = flavor;
}

void PowerupRuleParser::ParsePowerupLevel(ParseBuffer& buffer, PowerupRule* rule)
{
    // Held by a unique_ptr so that an exception from any parse call below frees the half-read
    // level.
    auto level = std::make_unique<PowerupRuleLevel>();
    buffer.ParseExpectedToken('{');
    // A file that ends inside the block fails on the missing "}".
    for (char next = buffer.AdvanceToNextToken(); next != '}' && next != '\0'; next = buffer.AdvanceToNextToken()) {
        const std::string word = buffer.ParseWord();
        // Words other than "cost" and "description" become level variables: "duration 8" ends as
        // SetVariable("duration", 8), which the rules later ask for through
        // GetCurrentLevelVariable.
        if (stricmp(word, "cost") == 0)
            level->m_cost = buffer.ParseInt();
        else if (stricmp(word, "description") == 0)
            level->m_description = buffer.ParseQuotedString(false);
        else
            level->SetVariable(word, buffer.ParseFloat());
    }
    buffer.ParseExpectedToken('}');
    rule->m_levels.push_back(level.release());
}
