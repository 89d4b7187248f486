#include "animation/AnimSystem.h"

#include "animation/AnimInstance.h"
#include "animation/FrameFileLister.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/ParseFile.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <new>

template <>
void SubsystemBase<AnimSystem>::SetDependencies()
{
    AddStartupRequirement(theTextureManager);
    AddUseRequirement(theTimeSystem);
}

Subsystem<AnimSystem> theAnimSystem("Animation System", UPDATE_QUEUE_SERVICES);

const QuilPath AnimSystem::s_animSetDirectory("GameDataPath", "anims");
const std::string AnimSystem::s_animSetFileFilter = ".+\\.animset";

namespace
{
void RejectEmptySequenceName(const std::string& name)
{
    if (name.empty())
        throw GameDataParser::ValidationError("No sequence name specified for a sequence, skipping it.");
}

// After a refused entry: the rest of the block up to and including its
// closing brace, so that the next block reads from its start.
void SkipRestOfSequenceBlock(ParseBuffer& buffer)
{
    for (char next = buffer.AdvanceToNextToken(); next != '}'; next = buffer.AdvanceToNextToken()) {
        if (next == '\0')
            return;
        if (next == '{')
            buffer.SkipPastBlock();
        else
            buffer.ParseWord();
    }
    buffer.ParseExpectedToken('}');
}
}

AnimSystem::AnimSystem() = default;

AnimSystem::~AnimSystem() = default;

void AnimSystem::Shutdown()
{
    MutexLock lock(m_mutex);
    m_instances.clear();
    m_sequences.clear();
    m_setsNotReadInFull.clear();
    m_gameSetsNotReadInFull = 0;
    m_setsNotReadInFullCount = 0;
    m_sequencesWithoutFrame.clear();
}

void AnimSystem::Update()
{
    MutexLock lock(m_mutex);
    if (!theAnimSystem.IsDoneWithThreadedLoad())
        return;
    for (const std::unique_ptr<AnimInstance>& instance : m_instances) {
        const AnimSequence& sequence = *instance->GetSequence();
        if (sequence.IsLooping() && instance->IsPlaying() && sequence.IsCycleComplete(instance->GetTime())) {
            // A sequence played without being filed here has no variants; it
            // simply starts over.
            if (AnimSequence* variant = PickSequence(sequence.GetName()))
                instance->SetSequence(*variant);
            else
                instance->SetTime(0.0);
        }
        instance->Update();
    }
}

void AnimSystem::RegisterAnims()
{
    // Made anew: the files may have changed since the last time.
    m_frameLister = std::make_unique<FrameFileLister>();
    const QuilPath animDefs("GameDataPath", "AnimDefs.txt");
    if (theFileSystem->DoesFileExist(animDefs))
        ParseAnimSetFile(animDefs);
    for (const QuilPath& path : theFileSystem->GetFileList(s_animSetDirectory, s_animSetFileFilter, true,
                                                           PlatformFileSystem::SEARCH_FILES)) {
        if (theFileSystem->DoesFileExist(path))
            ParseAnimSetFile(path);
    }
    m_frameLister.reset();
}

void AnimSystem::ParseAnimSetFile(const QuilPath& path)
{
    std::string readFailure;
    m_isReadingSetCut = false;
    // The file is read within: a mod's file refused memory anywhere in its
    // reading has let go of all it took when it is named.
    try {
        ParseFile file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
        readFailure = file.GetReadFailure();
        // Memory running out while a block is read comes back from the
        // parser as that block's error, named with its place.
        if (file.IsValid()) {
            GameDataParser parser(file);
            parser.AddOptionalHandler("Sequence", [this, &path](ParseBuffer& buffer) { ParseSequence(buffer, path); });
            parser.ParseToEndOfFile();
        }
    } catch (const QuilException&) {
        // The parser has logged it with its place; the other files still load.
        m_isReadingSetCut = true;
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        readFailure = std::string("it is too big for the game: ") + why;
    }
    if (!readFailure.empty()) {
        // The game goes on without the set's animations, as without a set
        // whose block is broken.
        theLog->Printf(Rgba::RED, "ERROR: The animation set '%s' could not be read: %s.\n",
                       path.GetStringVersion().c_str(), readFailure.c_str());
        m_isReadingSetCut = true;
    }
    // Noted once the file is gone, outside its scope: a mod's set that its
    // part refused has no room left there for its name.
    if (m_isReadingSetCut)
        NoteSetNotReadInFull(path);
}

void AnimSystem::NoteSetNotReadInFull(const QuilPath& path)
{
    const bool isGameFile = theFileSystem->IsGameFile(path);
    MutexLock lock(m_mutex);
    ++m_setsNotReadInFullCount;
    // A sequence the game's data names and the system lacks was in one of
    // the game's own sets: those are named first, a mod's in the room left.
    if (isGameFile && m_gameSetsNotReadInFull < SHOWN_SETS) {
        if (m_setsNotReadInFull.size() == SHOWN_SETS)
            m_setsNotReadInFull.pop_back();
        m_setsNotReadInFull.insert(m_setsNotReadInFull.begin() + m_gameSetsNotReadInFull++, path.GetStringVersion());
    } else if (!isGameFile && m_setsNotReadInFull.size() < SHOWN_SETS) {
        m_setsNotReadInFull.push_back(path.GetStringVersion());
    }
}

std::string AnimSystem::DescribeSetsNotReadInFull()
{
    MutexLock lock(m_mutex);
    if (m_setsNotReadInFullCount == 0)
        return std::string();
    std::string names;
    for (const std::string& name : m_setsNotReadInFull)
        names += (names.empty() ? "'" : ", '") + name + "'";
    if (m_setsNotReadInFullCount > m_setsNotReadInFull.size())
        names += " and " + std::to_string(m_setsNotReadInFullCount - m_setsNotReadInFull.size()) + " more";
    return m_setsNotReadInFullCount == 1
               ? "the animation set " + names + " was not read in full (its error is logged above)"
               : "the animation sets " + names + " were not read in full (their errors are logged above)";
}

std::string AnimSystem::DescribeSequenceWithoutFrame(const std::string& name)
{
    MutexLock lock(m_mutex);
    for (const SequenceWithoutFrame& sequence : m_sequencesWithoutFrame) {
        if (stricmp(sequence.m_name, name) == 0)
            return sequence.m_said;
    }
    return std::string();
}

void AnimSystem::NoteSequenceWithoutFrame(const AnimSequence::Info& info, const QuilPath& set,
                                          bool wereModsFramesRefused)
{
    // A mod's set is told by its name among those not read in full.
    if (!theFileSystem->IsGameFile(set))
        return;
    const QuilPath& frames = info.m_files.front().m_path;
    const std::string folder = frames.GetDirectoryPart().GetStringVersion() + "/";
    std::string said = "its sequence in '" + set.GetStringVersion() + "' has no frame: ";
    if (wereModsFramesRefused) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        said += "the mods' frames in '" + folder + "' were left out: " + why;
    } else {
        said += "no file in '" + folder + "' starts with '" + frames.GetFileNamePart() + "'";
    }
    MutexLock lock(m_mutex);
    if (m_sequencesWithoutFrame.size() < SHOWN_SETS)
        m_sequencesWithoutFrame.push_back({info.m_name, std::move(said)});
}

void AnimSystem::ParseSequence(ParseBuffer& buffer, const QuilPath& set)
{
    const int line = buffer.GetLineNumForReport();
    AnimSequence::Info info;
    info.m_frameLister = m_frameLister.get();
    auto appendFile = [&info](ParseBuffer& fileBuffer, bool playBackwards) {
        info.m_files.push_back({QuilPath("GameDataPath", fileBuffer.ParseWord()), playBackwards});
    };

    GameDataParser block(buffer);
    block.AddRequiredValue<std::string>("name", &info.m_name, RejectEmptySequenceName)
        .AddOptionalHandler("fileName", [&](ParseBuffer& fileBuffer) { appendFile(fileBuffer, false); })
        .AddOptionalHandler("fileNamePlayBackwards", [&](ParseBuffer& fileBuffer) { appendFile(fileBuffer, true); })
        .AddOptionalValue("playbackRate", &info.m_playbackRate)
        .AddOptionalValue("isLooping", &info.m_isLooping)
        .AddOptionalValue("weight", &info.m_weight)
        .AddOptionalHandler("alwaysLoad", [&info](ParseBuffer&) { info.SetAlwaysLoad(true); })
        .AddOptionalValue("shouldLoadOnCreation", &info.m_shouldLoadOnCreation);

    // The block is read entry by entry rather than with ParseBlock, so that
    // a refused entry (already logged with its place by the parser) skips
    // only this block and the file reads on.
    buffer.ParseExpectedToken('{');
    try {
        while (buffer.AdvanceToNextToken() != '}')
            block.ParseNextKey();
    } catch (const GameDataParser::ValidationError&) {
        m_isReadingSetCut = true;
        SkipRestOfSequenceBlock(buffer);
        return;
    }
    buffer.ParseExpectedToken('}');
    try {
        block.CheckRequiredValues();
    } catch (const GameDataParser::ValidationError&) {
        m_isReadingSetCut = true;
        return;
    }

    if (info.m_files.empty()) {
        GameDataParser::ValidationError error("Validation error occured on line number " + std::to_string(line) +
                                              " in file '" + buffer.GetName() + "' on key 'Sequence': \n" +
                                              "No file name(s) specified for sequence '" + info.m_name +
                                              "', skipping it.");
        error.LogToConsole();
        m_isReadingSetCut = true;
        return;
    }
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    auto sequence = std::make_unique<AnimSequence>(info);
    if (sequence->IsValidSequence()) {
        AddValidSequence(std::move(sequence));
        return;
    }
    // A mod's frames that the memory left out can leave a game's sequence
    // with none: its set is told as not read in full, and its frames' folder.
    theLog->Printf(Rgba::RED, "Could not load animations for sequence '%s'\n", info.m_name.c_str());
    m_isReadingSetCut = true;
    NoteSequenceWithoutFrame(info, set, DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore);
}

bool AnimSystem::AddAnimSequence(const AnimSequence::Info& info)
{
    auto sequence = std::make_unique<AnimSequence>(info);
    if (!sequence->IsValidSequence()) {
        theLog->Printf(Rgba::RED, "Could not load animations for sequence '%s'\n", info.m_name.c_str());
        return false;
    }
    return AddValidSequence(std::move(sequence));
}

bool AnimSystem::AddValidSequence(std::unique_ptr<AnimSequence> sequence)
{
    const std::string& name = sequence->GetName();
    MutexLock lock(m_mutex);
    SequenceEntry& entry = m_sequences[name];
    for (const std::unique_ptr<AnimSequence>& existing : entry.m_sequences) {
        // The same block read again (from another set, say): its textures
        // stay with the texture manager, the sequence goes.
        if (existing->GetFileName() == sequence->GetFileName())
            return false;
    }
    entry.m_totalWeight += sequence->GetWeight();
    entry.m_sequences.push_back(std::move(sequence));
    return true;
}

bool AnimSystem::HasSequence(const std::string& name)
{
    MutexLock lock(m_mutex);
    return m_sequences.find(name) != m_sequences.end();
}

AnimSequence* AnimSystem::PickSequence(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto found = m_sequences.find(name);
    if (found == m_sequences.end())
        return nullptr;
    const SequenceEntry& entry = found->second;
    const float pick = RandomFloat(entry.m_totalWeight);
    float runningWeight = 0.0f;
    for (const std::unique_ptr<AnimSequence>& sequence : entry.m_sequences) {
        runningWeight += sequence->GetWeight();
        if (pick <= runningWeight)
            return sequence.get();
    }
    return nullptr;
}

AnimInstance* AnimSystem::Play(const std::string& name, Clock* clock)
{
    MutexLock lock(m_mutex);
    const AnimSequence* sequence = PickSequence(name);
    return sequence ? Play(*sequence, clock) : nullptr;
}

AnimInstance* AnimSystem::Play(const AnimSequence& sequence, Clock* clock)
{
    MutexLock lock(m_mutex);
    m_instances.push_back(std::make_unique<AnimInstance>(sequence, clock));
    return m_instances.back().get();
}

void AnimSystem::DestroyInstance(AnimInstance*& instance)
{
    if (!instance)
        return;
    MutexLock lock(m_mutex);
    const auto found = std::find_if(m_instances.begin(), m_instances.end(),
                                    [instance](const std::unique_ptr<AnimInstance>& live) { return live.get() == instance; });
    if (found != m_instances.end())
        m_instances.erase(found);
    else
        delete instance;
    instance = nullptr;
}

bool AnimSystem::CreateSingleFrameAnim(const QuilPath& path, LoadType loadType,
                                       const TextureConfiguration& configuration, bool shouldLoad)
{
    const std::string& name = path.GetStringVersion();
    {
        MutexLock lock(m_mutex);
        if (m_sequences.count(name))
            return true;
    }
    AnimSequence::Info info;
    info.m_files.push_back({path, false});
    info.m_name = name;
    info.m_playbackRate = 0.0f;
    info.m_isLooping = true;
    info.m_isSingleFrame = true;
    info.m_weight = 1.0f;
    info.m_textureConfiguration = configuration;
    info.m_shouldLoadOnCreation = shouldLoad;
    info.SetAlwaysLoad(loadType == LOAD_ALWAYS_IN_MEMORY);
    return AddAnimSequence(info);
}

void AnimSystem::SetSequenceToAlwaysInMemory(const std::string& name)
{
    std::vector<AnimSequence*> variants;
    {
        MutexLock lock(m_mutex);
        const auto found = m_sequences.find(name);
        if (found == m_sequences.end())
            return;
        for (const std::unique_ptr<AnimSequence>& sequence : found->second.m_sequences)
            variants.push_back(sequence.get());
    }
    // Sequences live until Shutdown, so they are safe to use outside the lock.
    for (AnimSequence* sequence : variants)
        sequence->SetToAlwaysLoad();
}
