#pragma once
// Reads one track file into the objects a Track is built from: vertices,
// sections joined to their neighbours, switches where two sections meet one,
// reflectors, the starting and ending sections, and the named points. The
// parser makes those objects but does not delete them: the Track built from
// it takes them over.
//
// Two forms, chosen by the extension: "obj" (any case) is a subset of the
// Wavefront OBJ text format whose vertices count from 1 and whose sections
// have no name; every other extension is the block form ("Verts",
// "Sections", "Reflectors", "NamedPoints") whose vertices count from 0.
// Every y read is negated, so the files hold y pointing up.
//
// Syntax errors, vertex indices outside the file's vertices, a track past
// the bounds below and memory running out while it is read (a track too big
// for the game) raise a SyntaxErrorException naming the file and line;
// nothing made is left behind.
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"

#include <map>
#include <string>
#include <vector>

class SyntaxErrorException;
class TrackReflector;
class TrackSection;
class TrackSwitch;
class TrackVert;

class TrackParser
{
public:
    // What one track may hold, refused as soon as the reading passes it: some
    // fifty times the game's largest track (1,342 points, two reflectors,
    // 32 sections) and within what the first heap has left while a level
    // loads. At the load's peak a point takes about 43 bytes, a reflector
    // 2.5 KiB and a named point 100 bytes; a track of 300,000 points ran the
    // heap out, and so did one of 10,000 sections within the point bound.
    static constexpr int MOST_POINTS = 65536;
    static constexpr int MOST_REFLECTORS = 1024;
    static constexpr int MOST_NAMED_POINTS = 4096;
    static constexpr int MOST_SECTIONS = 1024;

    explicit TrackParser(const QuilPath& path);
    ~TrackParser();
    TrackParser(const TrackParser&) = delete;
    TrackParser& operator=(const TrackParser&) = delete;

    // False, with a red line, when the file cannot be read.
    bool Parse();
    // Whether the constructor's parse could read the file, and if not, why
    // ("it could not be opened"; empty when not known).
    bool IsRead() const { return m_isRead; }
    const std::string& GetReadFailure() const { return m_file.GetReadFailure(); }

    const std::vector<TrackVert*>& GetTrackVerts() const { return m_trackVerts; }
    const std::vector<TrackSection*>& GetTrackSections() const { return m_trackSections; }
    const std::vector<TrackSwitch*>& GetTrackSwitches() const { return m_trackSwitches; }
    const std::vector<TrackReflector*>& GetTrackReflectors() const { return m_trackReflectors; }
    const std::vector<TrackSection*>& GetStartingTrackSections() const { return m_startingSections; }
    const std::vector<TrackSection*>& GetEndingTrackSections() const { return m_endingSections; }
    const std::map<std::string, Vector2>& GetNamedPoints() const { return m_namedPoints; }
    QuilPath GetFileName() const { return m_file.GetFileNameWithPath(); }

private:
    void Parse_Zarel2();
    void Parse_Zarel3();
    void Parse_Zarel3Verts();
    void Parse_Zarel3Sections();
    void Parse_Zarel3Reflectors();
    void Parse_Zarel3NamedPoints();
    // Vertices and section points together.
    void CountPoint();
    void CountSection();
    void AddSectionIndexList(const std::string& name, std::vector<unsigned int> indices, int line);
    void CheckVertexIndices();
    void ConvertParsedVertsIntoTrackVerts();
    void ConvertLineListIntoTrackSection(const std::string& name, const std::vector<unsigned int>& indices);
    void FixPrevAndNextTrackSectionPointers();
    void CreateTrackSwitch(TrackSection& section, const std::vector<TrackSection*>& joined);
    // Names the file and the line (-1: its end) in the error and raises it.
    [[noreturn]] void Refuse(SyntaxErrorException& error, int line);
    // Everything made so far, for a track that is refused.
    void DeleteMadeObjects();

    ParseFile m_file;
    bool m_isRead = false;
    std::vector<Vector3> m_parsedVerts;
    std::vector<std::string> m_sectionNames;
    std::vector<std::vector<unsigned int>> m_sectionIndexLists;
    // Where each index list begins, for messages.
    std::vector<int> m_sectionLines;
    // Vertex numbers as written are the indices plus this.
    unsigned int m_indexBase = 0;
    int m_pointCount = 0;
    int m_sectionCount = 0;
    // The line being read when it is no longer the reader's position.
    int m_errorLine = -1;
    std::vector<TrackVert*> m_trackVerts;
    std::vector<TrackSection*> m_trackSections;
    std::vector<TrackSwitch*> m_trackSwitches;
    std::vector<TrackReflector*> m_trackReflectors;
    std::vector<TrackSection*> m_startingSections;
    std::vector<TrackSection*> m_endingSections;
    std::map<std::string, Vector2> m_namedPoints;
};
