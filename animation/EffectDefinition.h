#pragma once
// One effect, read from one file of "effects/": its format version, the
// defaults of the variables the file declares, and its components in file
// order. The name is the file name without its extension.
//
// The file, after optional "Version <n>" and "Variables { ... }" lines, holds
//     EffectDefinition { EffectComponent <kind> <the kind's own text> ... }
// Each component kind registers a reader for its text under its kind word.
//
// A file that cannot be read (a refused version, a missing definition block,
// a fault inside a component) is reported in red with its file and line and
// still gives a definition, without components: playing it shows nothing.
#include "core/NamedParams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EffectComponentDefinition;
class ParseFile;
struct EffectFileShare;

class EffectDefinition
{
public:
    static constexpr int OLDEST_SUPPORTED_VERSION = 1;
    static constexpr int CURRENT_VERSION = 2;
    // Every playing copy makes each of them and steps them all.
    static constexpr std::size_t MAX_COMPONENTS = 64;

    // Reads the kind's text after its kind word, for the definition being
    // read; raises QuilException for text it refuses.
    using ComponentReader = std::function<EffectComponentDefinition*(EffectDefinition&, ParseFile&)>;

    // Kind words compare without regard to ASCII case. Kinds register from
    // static initialisers, before any file is read.
    static void RegisterComponentKind(const std::string& kind, ComponentReader reader);

    // Never raises.
    EffectDefinition(const std::string& name, ParseFile& file);
    ~EffectDefinition();
    EffectDefinition(const EffectDefinition&) = delete;
    EffectDefinition& operator=(const EffectDefinition&) = delete;

    const std::string& GetName() const { return m_name; }
    // The file as the game data names it, for messages.
    const std::string& GetFileName() const { return m_fileName; }
    // A mod's effect takes from the mods' part of the memory as it plays.
    bool IsModFile() const { return m_isModFile; }
    int GetVersionNumber() const { return m_versionNumber; }
    const NamedParams& GetVariables() const { return m_variables; }
    const std::vector<std::unique_ptr<EffectComponentDefinition>>& GetComponents() const { return m_components; }
    // For a fault found once every file is read: the effect is kept, as a
    // file that cannot be read is, without components.
    void DropComponents();
    // What this file's playing copies hold and spend; they keep it.
    const std::shared_ptr<EffectFileShare>& GetShare() const { return m_share; }

private:
    void PopulateFromFileBuffer(ParseFile& file);
    void CheckVersion(ParseFile& file) const;
    void ParseVariables(ParseFile& file);
    void ParseVariableDeclaration(ParseFile& file);
    void ParseComponents(ParseFile& file);

    int m_versionNumber = 1;
    std::vector<std::unique_ptr<EffectComponentDefinition>> m_components;
    std::string m_name;
    std::string m_fileName;
    bool m_isModFile;
    NamedParams m_variables;
    std::shared_ptr<EffectFileShare> m_share;
};
