#pragma once
// The HUD's view of a puzzle level's ammo queue: a small train rolling on a
// track of its own inside the widget, one piece per ammo left, the next one
// to be fired at the head, a pusher behind. The announced list builds it,
// each hand-out takes the head away, the game clock moves it, and a new
// scene's loading drops it (its pieces point at the old level's ammo).
#include "game/trains/TrainBuildingStrategy.h"
#include "game/trains/TrainPiece.h"
#include "ui/UIWidget.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ShooterAmmo;
class Track;
class Train;

class UIPuzzleAmmoQueue : public UIWidget
{
public:
    static constexpr const char* NAME = "PuzzleAmmoQueue";
    // The section whose start the train is laid from.
    static constexpr const char* START_SECTION = "Arc01";
    // The most ammo the train holds at once, from the front of the list: a
    // long list is built, moved and drawn every frame only as far as it can
    // be seen. Once half of them have been handed out, the train is laid
    // again from the new front.
    static constexpr std::size_t MOST_SHOWN = 256;

    // Pusher first, then the list from its back to its front, so the front
    // is the head.
    class UIPuzzleAmmoQueueTrainBuildingStrategy : public TrainBuildingStrategy
    {
    public:
        explicit UIPuzzleAmmoQueueTrainBuildingStrategy(std::vector<ShooterAmmo*> ammo);
        // The track must hold the start section.
        std::vector<TrainPiece*> CreatePieces(Track& track) const override;

    private:
        std::vector<ShooterAmmo*> m_ammo;
    };

    // An ammo that is no plain ball, shown with its own looks.
    class ShooterAmmoTrainPiece : public TrainPiece
    {
    public:
        explicit ShooterAmmoTrainPiece(ShooterAmmo& ammo);

        void EnqueueDraw(RenderQueue& queue) const override;
        float GetAnimationRadiusMovementModifier() const override;
        // Keeps the ammo's looks animating.
        void DoUpdate(double deltaSeconds) override;
        void DrawPiece() const;

        const ShooterAmmo& GetAmmo() const { return m_ammo; }

    private:
        ShooterAmmo& m_ammo;
    };

    UIPuzzleAmmoQueue();
    ~UIPuzzleAmmoQueue() override;

    std::string GetWidgetTypeString() const override { return NAME; }
    // Moves the train by the game clock.
    void Update() override;
    // The block, then the track from its path.
    void LoadFromParseBuffer(ParseBuffer& buffer) override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    // Only the train, at the widget's position.
    void DrawBody(UIWidgetState state) const override;

    // "AmmoQueue": the list, front first; without it the pusher comes alone.
    void PopulateAmmo(const NamedParams& params);
    // Takes the head away; nothing without an ammo piece.
    void PopFrontAmmo(const NamedParams& params);
    void DestroyTrain(const NamedParams& params);

    const Train* GetTrain() const { return m_train.get(); }

private:
    // The train of the list from its first ammo not yet handed out.
    void LayTrain();

    std::string m_trackPath;
    // Front first; those before m_numHandedOut belong to the shooter now.
    std::vector<ShooterAmmo*> m_ammoList;
    std::size_t m_numHandedOut = 0;
    std::unique_ptr<Track> m_track;
    std::unique_ptr<Train> m_train;
    // A track without the start section is reported once.
    bool m_hasReportedMissingStart = false;
};
