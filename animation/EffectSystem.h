#pragma once
// The effect system loads every effect file ("effects/*.effect" under the
// game data, subfolders included, in path order) on the subsystem loading
// thread, and again on the console command "ReloadEffects". It owns the
// definitions; emitters own what plays.
//
// Threads: the definition list changes only while loading, and lookups take
// no lock, so a reload must not run while another thread plays effects.
// Emitters come and go on the main and loading threads; the mutex guards
// their register, and a reload holds it while it empties every emitter.
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "files/QuilPath.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class EffectDefinition;
class EffectEmitter;
class GameVarBool;

class EffectSystem : public SubsystemImplementation
{
public:
    EffectSystem();
    ~EffectSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    // Emitters still alive are emptied first: their effects point into the
    // definitions.
    void Shutdown() override;
    void Update() override {}
    void PrepareForShutdown() override {}
    bool IsSingleton() const override { return true; }

    // Adds a definition for every file of the folder whose name matches the
    // pattern; returns how many were added. Files that cannot be opened are
    // skipped; files that cannot be read are kept without components.
    unsigned LoadEffectDefinitions(const QuilPath& folder, const std::string& fileNamePattern);
    // The first definition loaded under the name, without regard to ASCII
    // case; null when there is none.
    EffectDefinition* GetEffectByName(const std::string& name) const;

    void RegisterEmitter(EffectEmitter* emitter);
    void UnregisterEmitter(EffectEmitter* emitter);

    // Every playing effect goes at once, from every emitter; the emitters
    // stay usable.
    void Command_ReloadEffects(const std::string& arguments);

private:
    void DestroyEveryPlayingEffect();

    QuilPath m_effectsPath;
    std::string m_fileNamePattern;
    std::vector<std::unique_ptr<EffectDefinition>> m_effectDefinitions;
    std::list<EffectEmitter*> m_emitters;
    // Lives as long as the system, not only until Shutdown: emitters that
    // outlive the shutdown still unregister under it.
    Mutex m_emitterMutex;
};

extern Subsystem<EffectSystem> theEffectSystem;
// Marks every drawn emitter with its position and orientation.
extern GameVarBool gv_DebugEffects;
