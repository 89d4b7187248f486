#pragma once
// The effect system loads every effect file ("effects/*.effect" under the
// game data, subfolders included, in path order) on the subsystem loading
// thread, and again on the console command "ReloadEffects". It owns the
// definitions; emitters own what plays.
//
// Threads: effects are played on the main thread and on loading threads
// (objects built while a level loads), and a reload on the main thread
// deletes every definition. A readers-writer lock keeps the two apart: a
// play holds it shared while it looks its definition up and builds the
// instance from it; changing the list holds it alone, and only for the
// change itself, never while files are read, so plays on the main thread
// wait for nothing slow. Emitters come and go on the main and loading
// threads; the emitter mutex guards their register, and a reload holds it
// while it empties every emitter.
#include "animation/ParticleFrameBudget.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "files/QuilPath.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <list>
#include <unordered_map>
#include <vector>

class EffectDefinition;
class EffectEmitter;
class GameVarBool;

class EffectSystem : public SubsystemImplementation
{
public:
    // Sub-effects nest at most this deep: an effect whose particles carry
    // effects whose particles carry effects and so on is refused past it.
    static constexpr std::size_t MAX_SUB_EFFECT_DEPTH = 16;
    // Of the first region, left free by the effect files for the menus read
    // after them (the game's own take 2.6 MiB) and what the menus leave
    // free; the file that would take it is named and left out.
    static constexpr long MEMORY_KEPT_FREE = 7L << 20;
    // Of the first region, left free by the effects as they play, for the
    // rest of the game: past the title the game's play takes at most about
    // 1 MiB more of it (the shops). An effect that would take it is stopped
    // (EffectEmitter).
    static constexpr long MEMORY_KEPT_FREE_WHILE_PLAYING = 4L << 20;

    EffectSystem();
    ~EffectSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    // Emitters still alive are emptied first: their effects point into the
    // definitions.
    void Shutdown() override;
    // Opens the frame's particle budget.
    void Update() override { m_particleFrameBudget.StartFrame(); }
    void PrepareForShutdown() override {}
    bool IsSingleton() const override { return true; }

    // Adds a definition for every file of the folder whose name matches the
    // pattern; returns how many were added. Files that cannot be opened are
    // skipped; files that cannot be read are kept without components; a
    // file too big for the memory the game has is left out.
    unsigned LoadEffectDefinitions(const QuilPath& folder, const std::string& fileNamePattern);
    // The first definition loaded under the name, without regard to ASCII
    // case; null when there is none. Another thread may change the list:
    // hold LockDefinitionsForPlay while the definition is used.
    EffectDefinition* GetEffectByName(const std::string& name) const;
    // Keeps every definition alive, and the list as it is, while held.
    std::shared_lock<std::shared_mutex> LockDefinitionsForPlay() const;

    // What particle effects may still spend in this frame; main thread only.
    ParticleFrameBudget& GetParticleFrameBudget() { return m_particleFrameBudget; }

    void RegisterEmitter(EffectEmitter* emitter);
    void UnregisterEmitter(EffectEmitter* emitter);

    // Every playing effect goes at once, from every emitter; the emitters
    // stay usable.
    void Command_ReloadEffects(const std::string& arguments);

private:
    using DefinitionList = std::vector<std::unique_ptr<EffectDefinition>>;

    DefinitionList ReadEffectDefinitions(const QuilPath& folder, const std::string& fileNamePattern) const;
    // Effects that play themselves as sub-effects, through any number of
    // others, or nest sub-effects past the bound, are named and kept without
    // components.
    static void RefuseEndlessSubEffects(DefinitionList& definitions);
    void DestroyEveryPlayingEffect();

    QuilPath m_effectsPath;
    std::string m_fileNamePattern;
    DefinitionList m_effectDefinitions;
    mutable std::shared_mutex m_definitionsMutex;
    // In the order they registered; each one's place is kept by its
    // address, as thousands of sub-effects' emitters may come and go in a
    // step.
    std::list<EffectEmitter*> m_emitters;
    std::unordered_map<EffectEmitter*, std::list<EffectEmitter*>::iterator> m_emitterPlaces;
    // Lives as long as the system, not only until Shutdown: emitters that
    // outlive the shutdown still unregister under it.
    Mutex m_emitterMutex;
    ParticleFrameBudget m_particleFrameBudget;
};

extern Subsystem<EffectSystem> theEffectSystem;
// Marks every drawn emitter with its position and orientation.
extern GameVarBool gv_DebugEffects;
