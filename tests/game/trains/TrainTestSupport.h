#pragma once
// Trains for tests: the piece fixture on a straight track whose entry merges
// with a side branch, every section running at 100; a strategy that lays a
// hovering pusher and balls of the named colours out from a place on the
// entry; and a sound system that notes what is played.
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/trains/Train.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainBuildingStrategy.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/trains/PieceTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace TrainTestSupport
{
// "Start" and "In" run along the x axis to 4000, "SideStart" and "Side"
// come down from above; "In" and "Side" merge into "M", which runs on to
// 4200, and "Out" ends the track at 5100. A train holds the merge from
// entering its leg until its pusher leaves the junction "M".
const std::string MERGE =
    TrackTestSupport::Verts({"0 0 0", "3800 0 0", "4000 0 0", "4000 500 0", "4000 400 0", "4200 0 0", "5100 0 0"}) +
    TrackTestSupport::Sections({{"Start", "0 1"},
                                {"In", "1 2"},
                                {"SideStart", "3 4"},
                                {"Side", "4 2"},
                                {"M", "2 5"},
                                {"Out", "5 6"}});

constexpr float TRACK_SPEED = 100.0f;
// The time step, in seconds, of the tests that move trains frame by frame.
constexpr float STEP = 0.02f;

class RecordingSound : public SoundSystem2D
{
public:
    bool Play(const std::string& name) override
    {
        m_played.push_back(name);
        return true;
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> played;
        played.swap(m_played);
        return played;
    }

private:
    std::vector<std::string> m_played;
};

// Keeps the coins a crush drops, as a scene's pending list would.
struct CoinTaker
{
    void operator()(GameObjectCollideable& coin) { m_added.emplace_back(&coin); }

    std::vector<std::unique_ptr<GameObjectCollideable>> m_added;
};

// A hovering pusher and the named balls, the pusher at the place.
class TestStrategy : public TrainBuildingStrategy
{
public:
    TestStrategy(std::vector<std::string> flavors, std::string section, float offset)
        : m_flavors(std::move(flavors)), m_section(std::move(section)), m_offset(offset)
    {
    }

    std::vector<TrainPiece*> CreatePieces(Track& track) const override
    {
        m_scratchPieces.push_back(new TrainPusherThatHovers);
        for (const std::string& name : m_flavors)
            m_scratchPieces.push_back(new TrainBall(GamePieceFlavor::GetSpecificFlavor(name)));
        TrackPos start(track.GetTrackSectionByName(m_section));
        start.Move(m_offset);
        return PlaceScratchPieces(track, start);
    }

private:
    std::vector<std::string> m_flavors;
    std::string m_section;
    float m_offset;
};

class TrainTest : public PieceTestSupport::PieceTest
{
protected:
    using SoundHolder = MoverTestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>;

    void SetUp() override
    {
        PieceTest::SetUp();
        SoundHolder::Install(theSoundSystem2D, &m_sound);
        BuildTrack();
    }

    // A fresh track; the trains on the old one go first.
    void BuildTrack()
    {
        m_trains.clear();
        Build(MERGE);
        for (const char* name : {"Start", "In", "SideStart", "Side", "M", "Out"})
            m_track->SetTrackSectionConstantSpeed(name, TRACK_SPEED);
    }

    void TearDown() override
    {
        m_trains.clear();
        SoundHolder::Install(theSoundSystem2D, nullptr);
        PieceTest::TearDown();
    }

    Train& MakeTrain(const std::vector<std::string>& flavors, float offset = 200.0f, const std::string& section = "Start")
    {
        m_trains.push_back(std::make_unique<Train>(*m_track, TestStrategy(flavors, section, offset)));
        return *m_trains.back();
    }

    static std::vector<std::string> Balls(int count, const std::string& flavor = "red")
    {
        return std::vector<std::string>(count, flavor);
    }

    // Uncouples the piece and moves it and every piece ahead by the distance.
    static void OpenGap(Train& train, std::size_t index, float distance)
    {
        train.GetPieces()[index]->SetIsCoupledToPrevious(false);
        for (std::size_t i = index; i < train.GetPieces().size(); ++i) {
            TrackPos pos = train.GetPieces()[i]->GetTrackPos();
            pos.Move(distance);
            train.GetPieces()[i]->SetTrackPos(pos);
        }
    }

    static void SetVelocity(Train& train, float velocity)
    {
        for (TrainPiece* piece : train.GetPieces())
            piece->SetVelocity(velocity);
    }

    static float V(const Train& train, std::size_t index) { return train.GetPieces()[index]->GetVelocity(); }

    // Along the x axis: the distance from the track's start.
    static float X(const Train& train, std::size_t index) { return train.GetPieces()[index]->GetPos().x; }

    TrackSwitch& Merge() { return *Section("In").GetTrackSwitch(); }

    // Another locker takes the merge for "Side" (true) or is refused.
    bool OtherEnters(const TrackSwitchLocker& other)
    {
        TrackPos target = At("Side", 10.0f);
        return m_track->SweepPosThroughSwitches(other, At("SideStart", 50.0f), target, Track::SWEEP_TRY_LOCK);
    }

    RecordingSound m_sound;
    std::vector<std::unique_ptr<Train>> m_trains;
};
}
