/*
 * Nests two keyed readers on one buffer: the outer one finds "Shooter" blocks and calls back here
 * for each, the inner one fills a local record through pointers to its fields.
 */
#include "game/shooter/ShooterDataParser.h"

#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"

void ShooterDataParser::Parse(const std::string& fileName)
{
    GameDataParser parser(QuilPath("GameDataPath", fileName));
    parser.AddRequiredHandler("Shooter", [this](ParseBuffer& buffer) { ParseShooterBlock(buffer); });
    parser.ParseToEndOfFile();
}

void ShooterDataParser::ParseShooterBlock(ParseBuffer& buffer)
{
    ShooterData shooter;
    // The name is a bare word ahead of the block, so it has to be taken before the inner reader
    // starts on the same buffer.
    shooter.m_name = buffer.ParseWord();
    GameDataParser block(buffer);
    block.AddRequiredValue("belowSpheresAnim", &shooter.m_belowSpheresAnim)
        .AddOptionalValue("aboveSpheresAnim", &shooter.m_aboveSpheresAnim)
        .AddOptionalValue("aboveEverythingTintedAnim", &shooter.m_aboveEverythingTintedAnim)
        .AddOptionalValue("shadowTexture", &shooter.m_shadowTexture)
        .AddOptionalValue("shadowOffset", &shooter.m_shadowOffset)
        .AddRequiredValue("primaryAmmoOffset", &shooter.m_primaryAmmoOffset)
        .AddRequiredValue("secondaryAmmoOffset1", &shooter.m_secondaryAmmoOffsetOne)
        .AddRequiredValue("secondaryAmmoOffset2", &shooter.m_secondaryAmmoOffsetTwo)
        .AddRequiredValue("DisplayName", &shooter.m_displayName)
        .AddRequiredValue("Description", &shooter.m_description)
        .AddRequiredValue("Cost", &shooter.m_cost)
        .AddRequiredValue("PointsRequired", &shooter.m_pointsRequired);
    block.ParseBlock();
    // The record joins the list only once its block is read, so an error inside the block leaves
    // no half-filled entry.
    m_shooters.push_back(std::move(shooter));
}
