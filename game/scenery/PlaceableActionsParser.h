#pragma once
// Reads the braced "Actions" block of a placeable from an open placeables
// file and fills the scripted placeable with what it makes: each "Main"
// list becomes a looping queue, each list named after an accepted event a
// one-shot list of that event.
//
//     {
//         Main
//         {
//             WalkPath path=River dir=backward randomOffset=4
//             Wait minTime=1 maxTime=3
//         }
//         OnShotMatch
//         {
//             PlayEffect name=Splash
//         }
//     }
//
// An action is a keyword followed by key=value parameters, all on the line
// of the first token after the keyword (so a keyword with nothing after it
// takes the next line as its parameters, and a list's closing brace needs a
// line of its own). The key runs to the "=", blanks included.
//
// The reader is forgiving: a problem is logged with its line and file (red
// for an error, orange for a warning), an action with a fatal problem is
// left out and reading goes on. Malformed text (a missing brace or "=", a
// number that is not one) raises SyntaxErrorException, which ends the file.
#include "core/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ParseBuffer;
class PlaceableAction;
class Rgba;
class ScriptedPlaceable;
class Track;

class PlaceableActionsParser
{
public:
    // Reads the block at once. The buffer stands before the block's "{".
    PlaceableActionsParser(ParseBuffer& file, const Track& track, const std::map<std::string, Vector2>& namedPoints,
                           ScriptedPlaceable& placeable);

private:
    using ActionList = std::vector<std::unique_ptr<PlaceableAction>>;

    void Parse();
    ActionList ParseActionsBlock();
    // The key and its "=".
    std::string ParseActionKey();
    // A named point in double quotes, or a vector.
    Vector2 GetPositionFromNextToken();
    // Each null when no action is made.
    PlaceableAction* ParseWalkPath();
    PlaceableAction* ParseWait();
    PlaceableAction* ParseRotate();
    PlaceableAction* ParseTranslate();
    PlaceableAction* ParsePlayAnim();
    PlaceableAction* ParsePlayEffect();

    // While the next token stands on the parameter line.
    bool IsOnLine(int line);
    void Report(const Rgba& colour, int line, const std::string& message, const std::string& word = "");
    // Logs the key in red and skips its value.
    void SkipUnknownKey(int line, const char* message, const std::string& key);

    ParseBuffer& m_file;
    const Track& m_track;
    const std::map<std::string, Vector2>& m_namedPoints;
    ScriptedPlaceable& m_placeable;
};
