#pragma once
// The animation system owns every AnimSequence, filed by name, and every
// instance it hands out. Several sequences may share a name: they are
// variants of one animation, and each request for the name picks one at
// random by weight. Names match without regard to ASCII case.
//
// The animation sets ("AnimDefs.txt" and every "*.animset" under "anims")
// load on the subsystem loading thread. Sequences may be added later on any
// thread; they are built outside the lock (building reads the file system
// and the texture manager) and filed under it. Instances advance once a
// frame, and not at all while the holder is not done with a threaded load:
// that is how a level-loading thread, which makes sequences and instances,
// is kept out of the main thread's way.
//
// Instances from Play belong to the system: hand each back with
// DestroyInstance before the system shuts down.
#include "animation/AnimSequence.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimInstance;
class Clock;
class ParseBuffer;

class AnimSystem : public SubsystemImplementation
{
public:
    enum LoadType
    {
        // The frame textures never unload.
        LOAD_ALWAYS_IN_MEMORY = 0,
        // The frame textures follow the texture manager's registration batches.
        LOAD_WITH_REGISTRATION = 1,
    };

    static const QuilPath s_animSetDirectory;
    // Whole file names of the animation sets under that folder.
    static const std::string s_animSetFileFilter;

    AnimSystem();
    ~AnimSystem() override;

    void Startup() override {}
    void PreThreadedLoadAfterStartup() override {}
    void ThreadedLoadAfterStartup() override { RegisterAnims(); }
    void PostThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    // Deletes every instance and sequence; no instance may be handed back after it.
    void Shutdown() override;
    // Restarts each looping instance that completed a cycle on a variant
    // picked anew, then advances every instance.
    void Update() override;

    // Reads every animation set. A broken block or file is reported in the
    // log with its place and left out, as is the rest of a set too big for
    // the memory the game has, or a set that cannot be read; the rest still
    // loads.
    void RegisterAnims();
    // For the report of a sequence that the data names and the system
    // lacks: "the animation set 'anims/Balls.animset' was not read in full
    // (its error is logged above)" for the sets that may have held it, the
    // game's own first, and "and 325 more" past the first few; empty when
    // every set was read in full.
    std::string DescribeSetsNotReadInFull();
    // For the same report, when the name's sequence in one of the game's
    // own sets was left with no frame: "its sequence in
    // 'anims/Balls.animset' has no frame: the mods' frames in
    // 'gfx/balls/normal/blue/' were left out: the mods' part of MEM1 is
    // full: ...", or "...: no file in 'gfx/balls/normal/blue/' starts with
    // 'roll'"; empty for any other name.
    std::string DescribeSequenceWithoutFrame(const std::string& name);
    // False when the sequence has no frame or its name already has a
    // sequence with the same first file.
    bool AddAnimSequence(const AnimSequence::Info& info);
    // Null for an unknown name.
    AnimSequence* PickSequence(const std::string& name);
    // Whether the name has a sequence. Unlike PickSequence it draws nothing
    // from the random source, so checking the data as it loads leaves the
    // game's sequence of draws as it was.
    bool HasSequence(const std::string& name);
    // A new instance at time 0, playing; a null clock means the application
    // clock. Null for an unknown name.
    AnimInstance* Play(const std::string& name, Clock* clock);
    AnimInstance* Play(const AnimSequence& sequence, Clock* clock);
    // Deletes the instance, whether or not it came from Play, and nulls the
    // caller's pointer.
    void DestroyInstance(AnimInstance*& instance);
    // A one-texture looping animation named after the path's relative text;
    // true, changing nothing, when that name is already known.
    bool CreateSingleFrameAnim(const QuilPath& path, LoadType loadType, const TextureConfiguration& configuration,
                               bool shouldLoad);
    void SetSequenceToAlwaysInMemory(const std::string& name);
    // The campaign brackets a level's loading with these; nothing needs doing.
    void BeginRegistration() {}
    void EndRegistration() {}

private:
    struct SequenceEntry
    {
        float m_totalWeight = 0.0f;
        std::vector<std::unique_ptr<AnimSequence>> m_sequences;
    };

    void ParseAnimSetFile(const QuilPath& path);
    void ParseSequence(ParseBuffer& buffer, const QuilPath& set);
    void NoteSetNotReadInFull(const QuilPath& path);
    void NoteSequenceWithoutFrame(const AnimSequence::Info& info, const QuilPath& set, bool wereModsFramesRefused);
    // Files a sequence that has frames; false when its name already has one
    // with the same first file.
    bool AddValidSequence(std::unique_ptr<AnimSequence> sequence);

    std::map<BasicCaseInsensitiveString<>, SequenceEntry, CaseInsensitiveLess> m_sequences;
    std::vector<std::unique_ptr<AnimInstance>> m_instances;
    // The animation sets that a block or the rest was left out of: the
    // first few by name, the game's own before the mods', each whole, and a
    // count of them all, so that a mod's thousands of sets cost the game no
    // more than the report's line.
    static constexpr std::size_t SHOWN_SETS = 8;
    std::vector<std::string> m_setsNotReadInFull;
    std::size_t m_gameSetsNotReadInFull = 0;
    std::size_t m_setsNotReadInFullCount = 0;
    // The sequences of the game's own sets left with no frame, the first
    // few, each with what the report of its name says.
    struct SequenceWithoutFrame
    {
        std::string m_name;
        std::string m_said;
    };
    std::vector<SequenceWithoutFrame> m_sequencesWithoutFrame;
    // Set while a set is read once a block of it is left out.
    bool m_isReadingSetCut = false;
    // The frame lists of the sets being registered, for their sequences.
    std::unique_ptr<FrameFileLister> m_frameLister;
    // Re-entrant: Play by name holds it while PickSequence takes it again.
    Mutex m_mutex;
};

extern Subsystem<AnimSystem> theAnimSystem;
