/*
 * Splits the console's words into a request, starting from the defaults and overwriting only what
 * was given, and checks names for plain characters. Parse does not call IsBareLevelName; that
 * check is the caller's to make.
 */
#include "game/flow/LevelLoadRequest.h"

#include "core/LogSystem.h"
#include "files/ParseBuffer.h"
#include "game/flow/GameDifficulty.h"

#include <cctype>

LevelLoadRequest LevelLoadRequest::Parse(const std::string& arguments)
{
    LevelLoadRequest request;
    ParseBuffer buffer(arguments, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    request.levelName = buffer.ParseContiguousString();
    const std::string second = buffer.ParseContiguousString();
    if (!second.empty()) {
        if (GameDifficulty::IsValid(second))
            request.difficulty = second;
        else
            request.levelType = second;
    }
    // A third word wins over a difficulty in second place: "temple hard easy" is played at easy,
    // in classic mode.
    const std::string third = buffer.ParseContiguousString();
    if (!third.empty()) {
        if (GameDifficulty::IsValid(third)) {
            request.difficulty = third;
        } else {
            theLog->Printf(Rgba::RED, "Invalid level difficulty %s specified, defaulting to medium.", third.c_str());
            request.difficulty = "medium";
        }
    }
    return request;
}

bool LevelLoadRequest::IsBareLevelName(const std::string& name)
{
    // The loop below would pass an empty name, having no character to refuse.
    if (name.empty())
        return false;
    for (const char c : name) {
        // std::isalnum is undefined for negative values, which a plain char above 127 may have,
        // hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    }
    return true;
}
