/*
 * Shows the coming puzzle ammo as a train on a small display-only track. One event delivers the
 * ammo list, from which a strategy builds a pusher and one piece per shown ammo; another event
 * removes the head piece each time one is used. The list is never shortened on a pop: a counter
 * marks how many were handed out, and a fresh train is laid from that point when few pieces are
 * left. Train pieces may refer to the ammo itself, which therefore has to outlive the train.
 */
#include "game/results/UIPuzzleAmmoQueue.h"

#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/BasicPath.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "game/flow/TheGame.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/tracks/MemberRenderCommand.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/Train.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusher.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>

namespace
{
UIWidget* UIPuzzleAmmoQueueFactoryFunc() { return new UIPuzzleAmmoQueue; }
FactoryRegistrator<UIWidget> s_puzzleAmmoQueueRegistrator(UIPuzzleAmmoQueue::NAME, UIPuzzleAmmoQueueFactoryFunc);

constexpr float AMMO_PIECE_RADIUS = 16.0f;

// Lets the render queue call DrawPiece later. It is built from a reference to the piece, so the
// piece must still exist when the queue renders.
class ShooterAmmoTrainPieceDrawPieceRenderCommand
    : public MemberRenderCommand<UIPuzzleAmmoQueue::ShooterAmmoTrainPiece>
{
public:
    explicit ShooterAmmoTrainPieceDrawPieceRenderCommand(const UIPuzzleAmmoQueue::ShooterAmmoTrainPiece& piece)
        : MemberRenderCommand(piece, &UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::DrawPiece, 0, 0.0f, "Pieces")
    {
    }
};
}

UIPuzzleAmmoQueue::UIPuzzleAmmoQueueTrainBuildingStrategy::UIPuzzleAmmoQueueTrainBuildingStrategy(
    std::vector<ShooterAmmo*> ammo)
    : m_ammo(std::move(ammo))
{
}

// Builds from tail to head: the pusher first, then the ammo in reverse, so ammo A, B, C becomes
// pusher, C, B, A. The next ammo is thus the last piece, the one a pop takes off the head.
std::vector<TrainPiece*> UIPuzzleAmmoQueue::UIPuzzleAmmoQueueTrainBuildingStrategy::CreatePieces(Track& track) const
{
    m_scratchPieces.clear();
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    for (auto ammo = m_ammo.rbegin(); ammo != m_ammo.rend(); ++ammo) {
        // Compares the exact type: a class derived from BallProjectile takes the other branch and
        // draws itself through its own ammo object.
        if (typeid(**ammo) == typeid(BallProjectile))
            m_scratchPieces.push_back(new TrainBall((*ammo)->GetFlavor()));
        else
            m_scratchPieces.push_back(new ShooterAmmoTrainPiece(**ammo));
    }
    const TrackPos start(track.GetTrackSectionByName(START_SECTION));
    for (TrainPiece* piece : m_scratchPieces)
        piece->SetTrackPos(start);
    TrackPos pos = start;
    // The pusher is in the list even when there is no ammo, so the end iterator can be stepped
    // back here.
    MovePieceChain(m_scratchPieces.begin(), m_scratchPieces.end() - 1, pos);
    // Runs after the chain has been moved, because the track's direction depends on where each
    // piece ended up.
    for (TrainPiece* piece : m_scratchPieces)
        piece->ForceAlignToTrackOrientation();
    std::vector<TrainPiece*> pieces;
    // The swap leaves the scratch list empty, so the raw pointers are held only by the returned
    // list and pass to the caller.
    pieces.swap(m_scratchPieces);
    return pieces;
}

// Keeps a reference, not a copy, and does not own the ammo.
UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::ShooterAmmoTrainPiece(ShooterAmmo& ammo) : m_ammo(ammo)
{
    m_radius = AMMO_PIECE_RADIUS;
}

void UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<ShooterAmmoTrainPieceDrawPieceRenderCommand>(*this);
}

float UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::GetAnimationRadiusMovementModifier() const
{
    return 3.1415927f;
}

void UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::DoUpdate(double deltaSeconds)
{
    m_ammo.Update(deltaSeconds);
}

void UIPuzzleAmmoQueue::ShooterAmmoTrainPiece::DrawPiece() const
{
    m_ammo.DrawAt(GetPos() + GetDrawOffset(), ShooterAmmo::DRAW_PASS_PRIMARY);
}

UIPuzzleAmmoQueue::UIPuzzleAmmoQueue()
{
    theEventSystem->Register("BeginLoadingScene", EventSlot(this, &UIPuzzleAmmoQueue::DestroyTrain));
}

// The train was built on the track by reference, so it has to go first.
UIPuzzleAmmoQueue::~UIPuzzleAmmoQueue()
{
    m_train.reset();
    m_track.reset();
}

void UIPuzzleAmmoQueue::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("EventToPopFrontAmmoOn"))
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIPuzzleAmmoQueue::PopFrontAmmo));
    else if (is("EventToPopulateAmmoFrom"))
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIPuzzleAmmoQueue::PopulateAmmo));
    else if (is("TrackPath"))
        m_trackPath = buffer.ParseQuotedString(false);
    else
        UIWidget::ParseParameter(keyword, buffer);
}

// The path is known only after the base parse. Without one there is no track, and PopulateAmmo
// then shows no train.
void UIPuzzleAmmoQueue::LoadFromParseBuffer(ParseBuffer& buffer)
{
    UIWidget::LoadFromParseBuffer(buffer);
    if (m_trackPath.empty())
        return;
    const TrackParser parser(QuilPath("GameDataPath", BasicPath<std::string>::GroomSlashes(m_trackPath)));
    m_track = std::make_unique<Track>(parser, Track::CREATION_MODE_DISPLAY_ONLY);
}

void UIPuzzleAmmoQueue::PopulateAmmo(const NamedParams& params)
{
    // Cleared before the lookup, so an event without the parameter does not leave the previous
    // puzzle's ammo in the list.
    m_ammoList.clear();
    m_numHandedOut = 0;
    params.GetParam("AmmoQueue", &m_ammoList);
    m_train.reset();
    if (!m_track || !m_track->GetTrackSectionByName(START_SECTION)) {
        // Reported once per widget, as each later populate event would meet the same track.
        if (!m_hasReportedMissingStart)
            theLog->Printf(Rgba::RED, "The puzzle ammo queue's track \"%s\" has no section \"%s\"; no train is shown.",
                           m_trackPath.c_str(), START_SECTION);
        m_hasReportedMissingStart = true;
        return;
    }
    LayTrain();
}

// Shows at most MOST_SHOWN pieces from the first ammo not handed out. The counter must not exceed
// the list's size, or the unsigned subtraction would wrap; PopFrontAmmo keeps to this by counting
// only when the train still has an ammo piece.
void UIPuzzleAmmoQueue::LayTrain()
{
    const auto first = m_ammoList.begin() + static_cast<std::ptrdiff_t>(m_numHandedOut);
    const auto end = first + static_cast<std::ptrdiff_t>(std::min(MOST_SHOWN, m_ammoList.size() - m_numHandedOut));
    UIPuzzleAmmoQueueTrainBuildingStrategy strategy(std::vector<ShooterAmmo*>(first, end));
    // Set before the train is made, since CreatePieces passes it to the pusher.
    strategy.SetTrainAsFinal(true);
    m_train = std::make_unique<Train>(*m_track, strategy);
}

void UIPuzzleAmmoQueue::PopFrontAmmo(const NamedParams&)
{
    // The pusher alone has no ammo to give up.
    if (!m_train || m_train->GetPieces().size() <= 1)
        return;
    m_train->DestroyHeadPiece();
    ++m_numHandedOut;
    const std::size_t shown = m_train->GetPieces().size() - 1;
    // Lays a new train when fewer than half are left and the list holds more than is shown. If
    // MOST_SHOWN were 20, a list of 30 would be laid again after 11 pops: 9 are shown, and 11 + 9
    // is below 30. A list of 20 would not, as 11 + 9 reaches its end.
    if (shown < MOST_SHOWN / 2 && m_numHandedOut + shown < m_ammoList.size())
        LayTrain();
}

// Drops the train and the ammo pointers together when a scene starts loading. Until the next
// populate event, pops, updates and draws find no train and do nothing.
void UIPuzzleAmmoQueue::DestroyTrain(const NamedParams&)
{
    m_train.reset();
    m_ammoList.clear();
    m_numHandedOut = 0;
}

void UIPuzzleAmmoQueue::Update()
{
    if (m_train)
        m_train->Move(static_cast<float>(theGame->GetGameClock().GetLastDeltaSeconds()));
}

void UIPuzzleAmmoQueue::DrawBody(UIWidgetState) const
{
    if (!m_train)
        return;
    // A queue of its own, filled and rendered within this call, so the pieces are sorted among
    // themselves and drawn at the widget's place in the screen's order.
    RenderQueue queue;
    m_train->Draw(queue, GetMinsCurrent());
    queue.Sort();
    queue.Render();
    queue.Clear();
}
