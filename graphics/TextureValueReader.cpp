/*
 * Reads one word from a definition file and sets the value to the texture that the texture manager
 * gives for that name.
 */
#include "graphics/TextureValueReader.h"

#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "graphics/TextureManager.h"

void GameDataParser::ValueReader<Texture*>::Read(ParseBuffer& buffer, Texture*& value)
{
    const std::string word = buffer.ParseWord();
    value = theTextureManager->GetTextureForName(QuilPath("GameDataPath", BasicPath<>(word)), nullptr, true);
}
