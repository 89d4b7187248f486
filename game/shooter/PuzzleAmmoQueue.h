#pragma once
// A puzzle level's fixed run of shots, made from the level's words when it
// loads and handed out front first. The HUD learns the whole run at the
// queue's first step, on the main thread before play, and is told each time
// the front leaves. The queue owns what it still holds; an ammo handed out
// belongs to the caller.
#include "game/tracks/GameObject.h"

#include <cstddef>
#include <string>
#include <vector>

class ShooterAmmo;

class PuzzleAmmoQueue : public GameObject
{
public:
    explicit PuzzleAmmoQueue(const std::vector<std::string>& words);
    ~PuzzleAmmoQueue() override;
    PuzzleAmmoQueue(const PuzzleAmmoQueue&) = delete;
    PuzzleAmmoQueue& operator=(const PuzzleAmmoQueue&) = delete;

    void EnqueueDraw(RenderQueue&) const override {}
    // The first step tells the HUD the queue.
    void Update(double deltaSeconds) override;

    // A word is, in this order: a power-up rule's type name; "ColorCloud"
    // or "ColorReplacer" and a flavour name; a flavour name. Null for none.
    static ShooterAmmo* CreateAmmoFromString(const std::string& word);

    // Null, and no event, once empty.
    ShooterAmmo* GetNextAmmo();
    bool IsQueueEmpty() const { return m_ammo.empty(); }
    std::size_t GetSize() const { return m_ammo.size(); }
    bool GetContainsWildBall() const;
    bool GetContainsColorReplacer() const;

private:
    void GenerateShooterAmmo(const std::vector<std::string>& words);
    void PushQueueToHud();

    std::vector<ShooterAmmo*> m_ammo;
    bool m_hasPushedQueue = false;
};
