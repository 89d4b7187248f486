#pragma once
// What the targets over the game's definition files (the ball sets, the
// treasures, the shooters and the power-up rules, read once at start-up)
// share: the level files' folder and subsystems (FuzzLevelFiles.h), and the
// roll animations the game's ball sets name, each of one picture, so that a
// read gets past the check of its animation names. Each input replaces one
// file and is read as the game's start-up reads it.
#include "FuzzLevelFiles.h"

#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"

#include <string>

namespace FuzzDefinitions
{
inline void StartUp(const char* name)
{
    FuzzLevelFiles::StartUp(name);
    FuzzLevelFiles::WritePicture("balls/roll0001.tpl");
    for (const char* kind : {"BallRoll_", "JewelRoll_"}) {
        for (const char* colour : {"red", "green", "blue", "yellow", "purple", "wild"}) {
            AnimSequence::Info info;
            info.m_name = std::string(kind) + colour;
            info.m_files.push_back({FuzzLevelFiles::Data("balls/roll"), false});
            theAnimSystem->AddAnimSequence(info);
        }
    }
}
}
