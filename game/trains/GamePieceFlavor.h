#pragma once
// The colour or kind of a ball: a one-pointer handle to a definition that
// lives inside a ball set. The sets are read once at start-up and never
// change afterwards, so a handle never dangles; a handle keeps the looks of
// the set it was looked up in, while lookups made after "ChangeBallSet"
// resolve against the new current set.
//
// Equality is the match rule, not identity: red of one set == red of another
// (and a wild flavour == anything), while operator< orders by definition, so
// the two reds are two keys of an ordered container. Definitions order as
// they were read, not by where they lie in memory: a random pick among the
// keys of such a container must deal the same balls whatever the allocator,
// or a recorded play would not replay.
//
// The statics are written only while the game loads; the current-set pointer
// is then the one thing that changes, through "ChangeBallSet". Until a set is
// current every lookup answers the invalid flavour and the postfix is "".
#include "core/Rgba.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

class NamedParams;

class GamePieceFlavor
{
public:
    enum Animation_t
    {
        BallRoll = 0,
    };

    class GamePieceFlavorDef
    {
    public:
        explicit GamePieceFlavorDef(const std::string& name) : m_name(name), m_order(++s_lastOrder) {}

        std::string m_name;
        // Unique, rising in the order the definitions were made.
        int m_order;
        bool m_isWild = false;
        Rgba m_tint = Rgba::WHITE;
        std::map<Animation_t, std::string> m_animNames;

    private:
        static std::atomic<int> s_lastOrder;
    };

    class BallSet
    {
    public:
        explicit BallSet(const std::string& name) : m_name(name) {}

        std::string m_name;
        std::string m_displayName;
        std::string m_description;
        std::string m_soundPostfix;
        int m_cost = 0;
        int m_pointsRequired = 0;
        std::map<std::string, GamePieceFlavorDef> m_flavors;
    };

    GamePieceFlavor() = default;

    bool IsValid() const { return m_def != nullptr; }
    bool IsWild() const { return m_def && m_def->m_isWild; }
    bool DoesMatch(const GamePieceFlavor& other) const;
    std::string GetName() const;
    Rgba GetTint() const;
    std::string GetAnimName(Animation_t kind) const;

    // The current set's flavour of that name, in any case; invalid when the
    // set has none.
    static GamePieceFlavor GetSpecificFlavor(const std::string& name);
    // Draws among the listed names that the current set has; each listed name
    // it lacks is reported once per draw that hits it. Invalid, reported
    // once, when the set has none of them.
    static GamePieceFlavor GetRandomFlavor(const std::vector<std::string>& names);
    static const std::string& GetCurrentSetSoundPostfix();

    // Hooks up the ball-set events, reads the file under "GameDataPath" and
    // makes the set whose name sorts first current. Errors of the file are
    // raised on (after the parser has logged them) and leave no current set.
    static void LoadFlavors(const std::string& fileName);

    static void OnChangeBallSet(const NamedParams& params);
    static void OnSelectBallSetForPurchase(const NamedParams& params);
    static void OnPurchaseSelectedBallSet(const NamedParams& params);
    static void OnUseSelectedBallSet(const NamedParams& params);

    static int GetNumberOfUnlockedBallSetsAtScore(int score);

    // Forgets every set, the shop's selection and the event hooks, so that a
    // test can load another file. Handles taken before then dangle.
    static void UnloadForTesting();

    friend bool operator<(const GamePieceFlavor& first, const GamePieceFlavor& second)
    {
        // The invalid flavour first.
        if (!first.m_def || !second.m_def)
            return !first.m_def && second.m_def;
        return first.m_def->m_order < second.m_def->m_order;
    }

private:
    friend class GamePieceFlavorParser;

    explicit GamePieceFlavor(const GamePieceFlavorDef* def) : m_def(def) {}

    static const BallSet* FindBallSet(const std::string& name);

    const GamePieceFlavorDef* m_def = nullptr;

    static std::map<std::string, BallSet> s_ballSets;
    // Lookups run on the level-loading thread while the main thread may
    // switch sets.
    static std::atomic<const BallSet*> s_currentBallSet;
    // The names a ball set's flavours may take; each flavour is looked up.
    static std::set<std::string> s_fullFlavorList;
};

inline bool operator==(const GamePieceFlavor& first, const GamePieceFlavor& second)
{
    return first.DoesMatch(second);
}

inline bool operator!=(const GamePieceFlavor& first, const GamePieceFlavor& second)
{
    return !first.DoesMatch(second);
}
