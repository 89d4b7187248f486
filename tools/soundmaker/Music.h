#pragma once
// The game's music: the menu theme, the level pieces the stages draw from,
// and the bonus levels' piece. Each is a seamless loop, interleaved stereo.
#include "tools/soundmaker/Synthesis.h"

#include <vector>

namespace Music
{
struct Piece
{
    const char* file;
    Synthesis::Samples samples;
};

Synthesis::Samples MakeMenuTheme(int rate);
// The level pieces and the bonus levels' piece, in the order they are written.
std::vector<Piece> MakeLevelPieces(int rate);
}
