/*
 * Holds an object's collision discs, sweeps them against a box or another disc, and reads them
 * from text. A trace places each disc at the owner's position plus its offset and keeps the
 * smallest contact fraction. Position and velocity come from virtual calls made anew for each
 * query, so the stored discs need no change when the object moves.
 */
#include "game/tracks/GameObjectCollideable.h"

#include "core/Collision2d.h"
#include "core/LineSegment2.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "graphics/RendererSubsystem.h"

#include <limits>

GameObjectCollideable::~GameObjectCollideable() = default;

void GameObjectCollideable::AddCollisionDisc(float radius, const Vector2& offset)
{
    // Disc takes the offset first, the reverse of this method's parameters.
    m_collisionDiscs.emplace_back(offset, radius);
}

// Replaces the discs added so far, where AddCollisionDisc appends. An empty list leaves the object
// without collision, and both traces then answer 1.
void GameObjectCollideable::SetCollision(const std::vector<Disc>& discs)
{
    m_collisionDiscs = discs;
}

float GameObjectCollideable::TraceCollisionWith(const AABB2& box, float deltaSeconds) const
{
    const Vector2 move = GetVelocity() * deltaSeconds;
    const Vector2 a(box.mins.x, box.mins.y);
    const Vector2 b(box.maxs.x, box.mins.y);
    const Vector2 c(box.mins.x, box.maxs.y);
    const Vector2 d(box.maxs.x, box.maxs.y);
    // The edges lie at minimum y, minimum x, maximum y and maximum x, in that order. Each is given
    // as a start point and a displacement, hence the subtractions.
    const LineSegment2 edges[] = {
        LineSegment2(a, b - a),
        LineSegment2(a, c - a),
        LineSegment2(d, c - d),
        LineSegment2(d, b - d),
    };

    const Vector2 position = GetPosition();
    // 1 doubles as the answer for no contact, so a touch at the very end of the step counts as
    // none.
    float earliest = 1.0f;
    for (const Disc& disc : m_collisionDiscs) {
        const Vector2 centre = position + disc.offset;
        for (const LineSegment2& edge : edges) {
            const float fraction = TraceMovingDiscAndLineSegmentCollide2d(centre, move, disc.radius, edge);
            if (fraction < earliest)
                earliest = fraction;
        }
    }
    if (earliest < 1.0f)
        return earliest;

    // No edge was touched, but a disc may lie wholly inside the box.
    for (const Disc& disc : m_collisionDiscs) {
        // Tests the centres where they stand at the start of the step, which is why the answer is
        // 0. A disc that comes in from outside during the step meets an edge and has been answered
        // above.
        if (box.IsPointInsideBounds(position + disc.offset))
            return 0.0f;
    }
    return earliest;
}

float GameObjectCollideable::TraceCollisionWith(const Disc& other, const Vector2& otherVelocity,
                                                float deltaSeconds) const
{
    const Vector2 ownMove = GetVelocity() * deltaSeconds;
    const Vector2 otherMove = otherVelocity * deltaSeconds;
    const Vector2 position = GetPosition();
    float earliest = 1.0f;
    for (const Disc& disc : m_collisionDiscs) {
        // Both discs move. With radii of 1, centres 10 apart and each moving 8 towards the other,
        // the gap of 8 closes at 16 a step, so contact comes at 0.5.
        const float fraction = TraceMovingDiscsCollide2d(position + disc.offset, ownMove, disc.radius, other.offset,
                                                         otherMove, other.radius);
        if (fraction < earliest)
            earliest = fraction;
    }
    return earliest;
}

AABB2 GameObjectCollideable::GetAABB2FromBounds() const
{
    const float largest = std::numeric_limits<float>::max();
    // Starts inside out so that the first disc replaces all four sides: one of radius 5 centred at
    // (10, 20) gives (5, 15) to (15, 25). Velocity is left out, so the box covers the discs only
    // where they stand now.
    AABB2 bounds(largest, largest, -largest, -largest);
    const Vector2 position = GetPosition();
    for (const Disc& disc : m_collisionDiscs) {
        const Vector2 centre = position + disc.offset;
        if (centre.x + disc.radius > bounds.maxs.x)
            bounds.maxs.x = centre.x + disc.radius;
        if (centre.x - disc.radius < bounds.mins.x)
            bounds.mins.x = centre.x - disc.radius;
        if (centre.y + disc.radius > bounds.maxs.y)
            bounds.maxs.y = centre.y + disc.radius;
        if (centre.y - disc.radius < bounds.mins.y)
            bounds.mins.y = centre.y - disc.radius;
    }
    return bounds;
}

void GameObjectCollideable::DrawCollision() const
{
    const Vector2 position = GetPosition();
    for (const Disc& disc : m_collisionDiscs)
        theRenderer->DrawCircle2d(position + disc.offset, disc.radius, Rgba::RED, -1);
}

namespace
{
// The settings of one disc: key=value pairs while the tokens stay on the
// line noted after the word "disc". A closing brace ends the line's settings
// too, so a block written on one line reads as it looks.
GameObjectCollideable::Disc ParseCollisionDiscSettings(ParseBuffer& buffer)
{
    // A key that is not given keeps its value from here, so a bare "disc" is a point at the
    // owner's position.
    GameObjectCollideable::Disc disc(Vector2::ZERO, 0.0f);
    const int discLine = buffer.GetLineNum();
    while (!buffer.IsAtEndOfFile() && buffer.GetLineNum() == discLine && buffer.AdvanceToNextToken() != '}') {
        // Taken verbatim: a blank before the "=" belongs to the key.
        const std::string key = buffer.ParseStringToToken("=", ParseBuffer::SKIP_WHITESPACE);
        buffer.ParseExpectedToken('=');
        if (stricmp(key, "offset") == 0) {
            disc.offset = buffer.ParseVector2();
        } else if (stricmp(key, "radius") == 0) {
            disc.radius = buffer.ParseFloat();
        } else {
            theLog->Printf(Rgba::RED,
                           "Error line %u, reading in collision data for collideable, unkown disc key %s. In file "
                           "'%s'.",
                           static_cast<unsigned>(discLine), key.c_str(), buffer.GetName().c_str());
            // Drops the unknown key's value as one word, so that it is not read as the start of
            // the next key.
            buffer.ParseWord();
        }
    }
    return disc;
}
}

std::vector<GameObjectCollideable::Disc> ParseCollisionBlock(ParseBuffer& buffer)
{
    buffer.ParseExpectedToken('{');
    std::vector<GameObjectCollideable::Disc> discs;
    while (buffer.AdvanceToNextToken() != '}' && !buffer.IsAtEndOfFile()) {
        // Noted before the word is parsed, so the message names the line the word stands on
        // wherever parsing leaves the buffer.
        const int wordLine = buffer.GetLineNum();
        const std::string volume = buffer.ParseWord();
        if (stricmp(volume, "disc") != 0) {
            theLog->Printf(Rgba::RED,
                           "Error line %u, reading in collision data for collideable, unkown bounding volume %s. In "
                           "file '%s'.",
                           static_cast<unsigned>(wordLine), volume.c_str(), buffer.GetName().c_str());
            // Straight after the word, so that only the rest of its own line goes.
            buffer.ParseStringToEndOfLine();
            continue;
        }
        discs.push_back(ParseCollisionDiscSettings(buffer));
    }
    // Also reached when the text ends early, where the absent brace raises the syntax error.
    buffer.ParseExpectedToken('}');
    return discs;
}
