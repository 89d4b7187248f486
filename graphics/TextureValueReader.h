#pragma once
// Definition files name textures by image path without extension, under
// "GameDataPath"; a parser that has Texture* values includes this.
#include "files/GameDataParser.h"

class Texture;

template <>
struct GameDataParser::ValueReader<Texture*>
{
    static void Read(ParseBuffer& buffer, Texture*& value);
};
