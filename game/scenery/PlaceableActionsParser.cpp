/*
 * Reads a block of scripted actions and hands the finished actions to a ScriptedPlaceable. The
 * constructor does all the work: Parse goes through the named blocks, ParseActionsBlock through
 * the lines of each, and one reader per keyword takes its "key = value" pairs up to the end of the
 * line. Unknown names and keys are logged with line and file; a reader that cannot build its
 * action returns null. Until a block is complete its actions are held by unique_ptr, then Release
 * gives them up as raw pointers.
 */
#include "game/scenery/PlaceableActionsParser.h"

#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenery/PlaceableActionMoveTrack.h"
#include "game/scenery/PlaceableActionPlayAnim.h"
#include "game/scenery/PlaceableActionPlayEffect.h"
#include "game/scenery/PlaceableActionRotate.h"
#include "game/scenery/PlaceableActionTranslate.h"
#include "game/scenery/PlaceableActionWait.h"
#include "game/scenery/ScriptedPlaceable.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"

#include <utility>

namespace
{
// Compares without regard to case, so "walkpath" in a file matches "WalkPath".
bool Is(const std::string& word, const char* expected)
{
    return stricmp(word, expected) == 0;
}

// Gives up ownership: after this nothing here deletes the actions, so the vector must go straight
// to an owner. Clearing the list removes the null pointers left behind.
std::vector<PlaceableAction*> Release(std::vector<std::unique_ptr<PlaceableAction>>& actions)
{
    std::vector<PlaceableAction*> released;
    for (std::unique_ptr<PlaceableAction>& action : actions)
        released.push_back(action.release());
    actions.clear();
    return released;
}
}

PlaceableActionsParser::PlaceableActionsParser(ParseBuffer& file, const Track& track,
                                               const std::map<std::string, Vector2>& namedPoints,
                                               ScriptedPlaceable& placeable)
    : m_file(file), m_track(track), m_namedPoints(namedPoints), m_placeable(placeable)
{
    Parse();
}

// The message is itself a format, taking the line and then the word; one without %s leaves the
// word unused. The finished text goes to the log as an argument, so a percent sign in the word is
// not read as a format there.
void PlaceableActionsParser::Report(const Rgba& colour, int line, const std::string& message, const std::string& word)
{
    std::string text;
    Sprintf(text, message.c_str(), static_cast<unsigned>(line), word.c_str());
    theLog->Printf(colour, "%s In file '%s'.", text.c_str(), m_file.GetName().c_str());
}

void PlaceableActionsParser::Parse()
{
    m_file.ParseExpectedToken('{');
    // The end-of-file test ends the loop when the closing brace is missing.
    while (m_file.AdvanceToNextToken() != '}' && !m_file.IsAtEndOfFile()) {
        const int line = m_file.GetLineNum();
        const std::string word = m_file.ParseWord();
        if (Is(word, "Main")) {
            ActionList actions = ParseActionsBlock();
            m_placeable.AddMainActions(Release(actions));
        } else if (IsValidScriptedPlaceableEventName(word)) {
            ActionList actions = ParseActionsBlock();
            m_placeable.AddEventActions(word, Release(actions));
        } else {
            Report(Rgba::RED, line, "Error line %u, unexpected parseable action token %s.", word);
            // The unknown block is skipped whole, so its actions are not mistaken for block names.
            m_file.SkipPastBlock();
        }
    }
    m_file.ParseExpectedToken('}');
}

// Each action is one line: a keyword followed by its keys. The table maps the keyword to its
// reader, so a new kind of action needs a row here and a reader.
PlaceableActionsParser::ActionList PlaceableActionsParser::ParseActionsBlock()
{
    using Reader = PlaceableAction* (PlaceableActionsParser::*)();
    static const std::pair<const char*, Reader> READERS[] = {
        {"WalkPath", &PlaceableActionsParser::ParseWalkPath},   {"Wait", &PlaceableActionsParser::ParseWait},
        {"Rotate", &PlaceableActionsParser::ParseRotate},       {"Translate", &PlaceableActionsParser::ParseTranslate},
        {"PlayAnim", &PlaceableActionsParser::ParsePlayAnim},   {"PlayEffect", &PlaceableActionsParser::ParsePlayEffect},
    };
    m_file.ParseExpectedToken('{');
    ActionList actions;
    while (m_file.AdvanceToNextToken() != '}' && !m_file.IsAtEndOfFile()) {
        const int line = m_file.GetLineNum();
        const std::string keyword = m_file.ParseWord();
        Reader reader = nullptr;
        for (const auto& [name, candidate] : READERS)
            if (Is(keyword, name))
                reader = candidate;
        if (!reader) {
            Report(Rgba::RED, line, "Error line %u, unexpected parseable action token %s.", keyword);
            m_file.ParseStringToEndOfLine();
            continue;
        }
        // A null result follows an error already reported; the block just goes without that
        // action.
        if (PlaceableAction* action = (this->*reader)())
            actions.emplace_back(action);
    }
    m_file.ParseExpectedToken('}');
    return actions;
}

// The keys of an action have no closing mark: the readers loop on this test, so a key on a later
// line is not taken as theirs.
bool PlaceableActionsParser::IsOnLine(int line)
{
    return !m_file.IsAtEndOfFile() && m_file.GetLineNum() == line;
}

std::string PlaceableActionsParser::ParseActionKey()
{
    // Taken verbatim: whatever stands before the "=" belongs to the key.
    const std::string key = m_file.ParseStringToToken("=", ParseBuffer::SKIP_WHITESPACE);
    m_file.ParseExpectedToken('=');
    return key;
}

// Takes one word as the unknown key's value, so that the reader's loop goes on with the next key.
void PlaceableActionsParser::SkipUnknownKey(int line, const char* message, const std::string& key)
{
    Report(Rgba::RED, line, message, key);
    m_file.ParseWord();
}

// A quote announces a named point, anything else a literal vector. The map lookup is
// case-sensitive, unlike the keywords. An unknown name is reported and gives (0, 0), and the
// action is still built.
Vector2 PlaceableActionsParser::GetPositionFromNextToken()
{
    if (m_file.AdvanceToNextToken() != '"')
        return m_file.ParseVector2();
    const int line = m_file.GetLineNum();
    const std::string name = m_file.ParseQuotedString(false);
    const auto found = m_namedPoints.find(name);
    if (found != m_namedPoints.end())
        return found->second;
    Report(Rgba::RED, line, "Error line %u, could not find named point %s.", name);
    return Vector2(0.0f, 0.0f);
}

PlaceableAction* PlaceableActionsParser::ParseWalkPath()
{
    PlaceableActionMoveTrack::Data data;
    const TrackSection* section = nullptr;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "path")) {
            const std::string name = m_file.ParseWord();
            section = m_track.GetTrackSectionByName(name);
            if (!section) {
                Report(Rgba::RED, line, "Error line %u, in placeable action walkpath, no path found named %s.", name);
                // The remaining keys are read away so that the block resumes at the next line.
                m_file.ParseStringToEndOfLine();
                return nullptr;
            }
            data.m_startPos = TrackPos(section);
        } else if (Is(key, "dir")) {
            data.m_isBackward = Is(m_file.ParseWord(), "backward");
        } else if (Is(key, "randomOffset")) {
            data.m_randomOffset = m_file.ParseFloat();
        } else if (Is(key, "minSpeedModifier")) {
            // A bound not given stays 1.0: maxSpeedModifier = 1.5 alone draws between 1.0 and 1.5.
            data.m_minimumSpeedModifier = m_file.ParseFloat();
        } else if (Is(key, "maxSpeedModifier")) {
            data.m_maximumSpeedModifier = m_file.ParseFloat();
        } else {
            SkipUnknownKey(line, "Error line %u, in placeable 'WalkPath' action, unkown key found %s.", key);
        }
    }
    // Left until the loop is over because the keys come in any order: "path" replaces the start
    // position, so moving it to the section's end any earlier could be undone.
    if (!section) {
        Report(Rgba::RED, line, "Error line %u, in placeable action walkpath, no path given.");
        return nullptr;
    }
    // A backward walk sets out from the section's end.
    if (data.m_isBackward)
        data.m_startPos.MoveAlongSection(section->GetLength());
    return new PlaceableActionMoveTrack(m_placeable, data);
}

PlaceableAction* PlaceableActionsParser::ParseWait()
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "time")) {
            // Later keys override earlier ones: "time = 5 minTime = 2" waits 2 to 5 seconds, the
            // reverse order exactly 5.
            minimum = maximum = m_file.ParseFloat();
        } else if (Is(key, "minTime")) {
            minimum = m_file.ParseFloat();
        } else if (Is(key, "maxTime")) {
            maximum = m_file.ParseFloat();
        } else {
            SkipUnknownKey(line, "Error line %u, in placeable 'Wait' action, unkown key found %s.", key);
        }
    }
    // minTime = 5 alone leaves the maximum at 0, so it is reported and swapped into 0 to 5
    // seconds.
    if (minimum > maximum) {
        Report(Rgba::ORANGE, line,
               "Error line %u, in placeable action wait, min wait time is more than max wait time.  Swapping them.");
        std::swap(minimum, maximum);
    } else if (minimum == 0.0f && maximum == 0.0f) {
        // Only a warning: the action is still built and completes at its first update.
        Report(Rgba::ORANGE, line, "Error line %u, in placeable action wait, no min or max time specified.");
    }
    return new PlaceableActionWait(m_placeable, minimum, maximum);
}

PlaceableAction* PlaceableActionsParser::ParseRotate()
{
    PlaceableActionRotate::Data data;
    // Held back until the bounds are known, as "type" may stand before or after the degrees.
    bool isCounterclockwise = false;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "type")) {
            const std::string type = m_file.ParseWord();
            if (Is(type, "oscillate")) {
                data.m_isOscillating = true;
            } else if (Is(type, "counterclockwise")) {
                isCounterclockwise = true;
            } else if (!Is(type, "clockwise")) {
                Report(Rgba::RED, line, "Error line %u, in placeable rotate action, unkown type of rotation %s.",
                       type);
                return nullptr;
            }
        } else if (Is(key, "degrees")) {
            data.m_minimumDegrees = data.m_maximumDegrees = m_file.ParseFloat();
        } else if (Is(key, "minDegrees")) {
            data.m_minimumDegrees = m_file.ParseFloat();
        } else if (Is(key, "maxDegrees")) {
            data.m_maximumDegrees = m_file.ParseFloat();
        } else if (Is(key, "degreesPerSecond")) {
            data.m_degreesPerSecond = m_file.ParseFloat();
        } else {
            SkipUnknownKey(line, "Error line %u, in placeable rotate action, unkown key found %s.", key);
        }
    }
    // Must come before the negation, which turns 30 to 90 into -30 to -90 and so leaves the
    // minimum the larger; PickDegrees draws from bounds in either order.
    if (data.m_minimumDegrees > data.m_maximumDegrees) {
        Report(Rgba::ORANGE, line,
               "Error line %u, in placeable action rotation, min rotation is more than max rotation.  Swapping them.");
        std::swap(data.m_minimumDegrees, data.m_maximumDegrees);
    }
    if (isCounterclockwise) {
        data.m_minimumDegrees *= -1.0f;
        data.m_maximumDegrees *= -1.0f;
    }
    return new PlaceableActionRotate(m_placeable, data);
}

PlaceableAction* PlaceableActionsParser::ParseTranslate()
{
    // With no travel time given both bounds stay 0, and the first update puts the placeable at its
    // target. The bounds are not ordered here; the draw in Begin works either way round.
    PlaceableActionTranslate::Data data;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "destination")) {
            data.m_destination = GetPositionFromNextToken();
        } else if (Is(key, "randomOffset")) {
            data.m_randomOffset = m_file.ParseFloat();
        } else if (Is(key, "travelTime")) {
            data.m_minimumTravelSeconds = data.m_maximumTravelSeconds = m_file.ParseFloat();
        } else if (Is(key, "minTravelTime")) {
            data.m_minimumTravelSeconds = m_file.ParseFloat();
        } else if (Is(key, "maxTravelTime")) {
            data.m_maximumTravelSeconds = m_file.ParseFloat();
        } else {
            SkipUnknownKey(line, "Error line %u, in placeable 'Translate' action, unkown key found %s.", key);
        }
    }
    return new PlaceableActionTranslate(m_placeable, data);
}

// "name" may be given more than once: the last one decides, and if it is unknown no action is made
// even when an earlier one was found.
PlaceableAction* PlaceableActionsParser::ParsePlayAnim()
{
    std::vector<const AnimSequence*> found;
    const AnimSequence* last = nullptr;
    // Tells a missing name from an unknown one, which has its own message.
    bool isNamed = false;
    float maximumSeconds = -1.0f;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "name")) {
            const std::string name = m_file.ParseWord();
            isNamed = true;
            last = theAnimSystem->PickSequence(name);
            if (last)
                found.push_back(last);
            else
                Report(Rgba::RED, line, "Error line %u, in placeable 'PlayAnim' name, unkown sequence found %s.", name);
        } else if (Is(key, "maxSecondsToPlay")) {
            maximumSeconds = m_file.ParseFloat();
        } else {
            SkipUnknownKey(line, "Error line %u, in placeable 'PlayAnim' action, unkown key found %s.", key);
        }
    }
    if (!isNamed)
        Report(Rgba::RED, line, "Error line %u, in placeable 'PlayAnim' action, no sequence name given.");
    if (!last)
        return nullptr;
    // Reached only when there is an action to make; every sequence found on the line is marked,
    // not just the one played.
    for (const AnimSequence* sequence : found)
        sequence->MarkRegistered();
    // The action keeps a reference, so the sequence must outlive it.
    return new PlaceableActionPlayAnim(m_placeable, *last, maximumSeconds);
}

// The name is not looked up here; it travels as text until the event is fired. A later "name"
// replaces an earlier one.
PlaceableAction* PlaceableActionsParser::ParsePlayEffect()
{
    std::string name;
    const int line = m_file.GetLineNum();
    while (IsOnLine(line)) {
        const std::string key = ParseActionKey();
        if (Is(key, "name"))
            name = m_file.ParseWord();
        else
            SkipUnknownKey(line, "Error line %u, in placeable 'PlayEffect' action, unkown key found %s.", key);
    }
    if (name.empty()) {
        Report(Rgba::RED, line, "Error line %u, in placeable 'PlayEffect' action, no effect name specified.");
        return nullptr;
    }
    return new PlaceableActionPlayEffect(m_placeable, name);
}
