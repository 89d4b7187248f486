/*
 * Turns the keys of a puzzle level file into the lists of a PuzzleLevelData, whose private members
 * it fills as a friend. ParseKey gets one key at a time and consumes the value behind it, so that
 * reading can go on at the next key. The ball count of finished trains is carried from one train
 * block to the next.
 */
#include "game/scenes/PuzzleLevelDataParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/PuzzleLevelData.h"

namespace
{
// The braced words, appended to the list.
void ParseWordBlock(ParseBuffer& buffer, std::vector<std::string>& words)
{
    buffer.ParseExpectedToken('{');
    // The end of the file stops the loop as well, so a block without its closing brace cannot keep
    // it running. Words are added behind those already there, so a second block extends the list.
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken())
        words.push_back(buffer.ParseWord());
    buffer.ParseExpectedToken('}');
}
} // namespace

PuzzleLevelDataParser::PuzzleLevelDataParser(PuzzleLevelData& levelData)
    : LevelDataParser(levelData), m_puzzleData(levelData)
{
}

bool PuzzleLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    if (ParseCommonKey(key, buffer))
        return true;
    if (stricmp(key, "Ammo") == 0) {
        ParseWordBlock(buffer, m_puzzleData.m_ammo);
        return true;
    }
    if (stricmp(key, "Train") == 0)
        return ParseTrainConstructionBlock(buffer);
    if (stricmp(key, "AllowableTreasureFlavors") == 0) {
        if (ParseWordListBlock(buffer, m_puzzleData.m_allowableTreasureFlavors, ALLOWABLE_TREASURE_FLAVORS_MESSAGES))
            return true;
        StopReading();
        return false;
    }
    theLog->Printf(Rgba::RED, "Error line %u, reading in puzzle data, unknown key %s.",
                   static_cast<unsigned>(buffer.GetLineNumForReport()), key.c_str());
    // The unknown key's value has to go too, or its words would be taken for keys: a braced block
    // is skipped whole, anything else up to the end of the line.
    if (buffer.AdvanceToNextToken() == '{')
        buffer.SkipPastBlock();
    else
        buffer.ParseStringToEndOfLine();
    return false;
}

bool PuzzleLevelDataParser::ParseTrainConstructionBlock(ParseBuffer& buffer)
{
    PuzzleLevelData::TrainConstructionData train;
    bool isRead = true;
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "TrackSegment") == 0) {
            train.m_trackSegment = buffer.ParseWord();
        } else if (stricmp(word, "TrackSegmentOffset") == 0) {
            // Taken before the number is read, since reading moves the buffer on.
            const unsigned line = static_cast<unsigned>(buffer.GetLineNumForReport());
            const float offset = buffer.ParseFloat();
            // A negative offset is not stored: after -2 the train keeps its earlier offset, 0 if
            // none was given. The train is still added, but the block returns false.
            if (offset < 0.0f) {
                theLog->Printf(
                    Rgba::RED, "Error line %u, puzzle train construction defintion, negative TrackSegmentOffset defined",
                    line);
                isRead = false;
            } else {
                train.m_trackSegmentOffset = offset;
            }
        } else if (stricmp(word, "FlavorList") == 0) {
            // Remembered before the list is read, so that a refusal names the line where the list
            // starts and not the one where it ends.
            const int line = buffer.GetLineNumForReport();
            ParseWordBlock(buffer, train.m_flavorList);
            // A gap is a ball too.
            const int balls = static_cast<int>(train.m_flavorList.size());
            CheckBallsInPlay(buffer, line, balls, "A train of " + std::to_string(balls) + " balls is");
            CheckBallsInPlay(buffer, line, m_ballsInTrains + balls,
                             "The trains' " + std::to_string(m_ballsInTrains + balls) + " balls together are");
        }
    }
    buffer.ParseExpectedToken('}');
    // Added only once the block is complete, because the check above adds the current train
    // itself. With 40 balls in earlier trains and lists of 10 and 5 in this one, it tests 50 and
    // then 55; counting the first list at once would make the second test 65.
    m_ballsInTrains += static_cast<int>(train.m_flavorList.size());
    m_puzzleData.m_trains.push_back(train);
    return isRead;
}
