// The creatures that push the trains, and the glow under a highlighted ball:
//   gfx/pusher/{normal,final}/walkNN        12 frames  a scarab walking up the
//                                                      picture, tripod gait
//   gfx/pusher/{normal,final}/pushback1_NN   8 frames  thrown back by the
//                                                      train (last frame =
//                                                      the walk's first)
//   gfx/pusher/{normal,final}/pushback2_NN   8 frames  sliding backwards,
//                                                      legs scrabbling, dust
//   gfx/pusher/{normal,final}/pushback3_NN   8 frames  finding its feet again
//   gfx/pusher/{normal,final}/deathNN       16 frames  spins, curls up and
//                                                      crumbles into dust
//   gfx/pusher/hover/hoverNN                 8 frames  flying, shell open,
//                                                      wings beating
//   gfx/pusher/grunt/walk_NN                12 frames  the walk turned to the
//                                                      right: the loading
//                                                      screen's pusher
//   gfx/powerups/effects/ballhighlight      64 x 64    a white ring of light
//                                                      (grey, tinted by the game)
// Pushers are 64 x 64 with the creature's centre (its place on the track) at
// the picture's centre and its head up: the game turns the picture along
// the track, and the train's last ball touches the head 16 units ahead.
// The normal pusher is an emerald scarab; the final train's is gold with
// lapis inlay. Frame counts and rates are in data/anims/Pushers.animset.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace TrainsFamily
{
constexpr int SIZE = 64;
constexpr double CENTRE = SIZE / 2.0;

struct Look
{
    const char* folder;
    ArtColour shell;
    ArtColour shellLight;
    ArtColour shellDark;
    ArtColour legs;
    ArtColour inlay;
};

const Look NORMAL{"normal", ArtColour::Hex(0x1F8A62), ArtColour::Hex(0x8CF5CF), ArtColour::Hex(0x07281D),
                  ArtColour::Hex(0x1C211D), ArtColour::Hex(0xC4973F)};
const Look FINAL{"final", ArtColour::Hex(0xDDA726), ArtColour::Hex(0xFFF3B0), ArtColour::Hex(0x5E3F08),
                 ArtColour::Hex(0x1B2A66), ArtColour::Hex(0x2F62E0)};

struct Point
{
    double x, y;
};

// How the creature stands in one frame.
struct Pose
{
    double walk = 0.0;       // the gait's phase, 0 to 1
    double lean = 0.0;       // thrown back by the train, 0 to 1
    double scrabble = -1.0;  // sliding: the legs' fast phase, or below 0
    double curl = 0.0;       // legs drawn in, 0 to 1
    double spin = 0.0;       // turned about its centre, radians
    double scale = 1.0;
};

// Legs: where each of the right side's three joins the body, and where its
// foot rests in the middle of the stride (the left side mirrors them).
struct Leg
{
    Point hip;
    Point foot;
    double stride;
    double width;
};
constexpr Leg LEGS[] = {
    {{5.5, -9.0}, {11.5, -19.5}, 2.5, 2.2},  // front: the rakes that push the ball
    {{8.0, -1.0}, {21.5, -3.0}, 4.0, 2.0},
    {{8.0, 5.0}, {19.0, 20.0}, 4.0, 2.2},
};

ArtShape Path(std::initializer_list<Point> points)
{
    const std::vector<Point> list(points);
    return [list](cairo_t* c) {
        cairo_move_to(c, list.front().x, list.front().y);
        for (std::size_t i = 1; i < list.size(); ++i)
            cairo_line_to(c, list[i].x, list[i].y);
    };
}

Point Mix(Point a, Point b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The foot of a right-side leg in the pose, and how high it is lifted (0 to 1).
Point Foot(int index, int side, const Pose& pose, double* lift)
{
    const Leg& leg = LEGS[index];
    Point foot = leg.foot;
    // Tripod gait: front and hind of one side step with the middle of the other.
    const double phase = pose.walk + ((index + (side < 0 ? 1 : 0)) % 2) * 0.5;
    const double angle = 2.0 * M_PI * phase;
    foot.y += leg.stride * std::cos(angle);
    *lift = std::max(0.0, std::sin(angle)) * (1.0 - pose.lean);

    // Thrown back: the rakes fly up and out, the middle legs reach forward
    // and the hind legs brace behind.
    static constexpr Point THROWN[] = {{16.0, -22.0}, {22.5, -10.0}, {16.5, 23.5}};
    foot = Mix(foot, THROWN[index], pose.lean);
    if (pose.scrabble >= 0.0) {
        const double a = 2.0 * M_PI * (pose.scrabble + index * 0.37 + (side < 0 ? 0.5 : 0.0));
        foot.x += 1.2 * std::sin(a);
        foot.y += 2.2 * std::cos(a);
    }
    // Curled: the feet draw in towards the hips.
    return Mix(foot, Mix(leg.hip, foot, 0.3), pose.curl);
}

void DrawLegs(ArtCanvas& canvas, const Look& look, const Pose& pose)
{
    for (int index = 0; index < 3; ++index) {
        for (int side : {1, -1}) {
            double lift = 0.0;
            Point foot = Foot(index, side, pose, &lift);
            const Leg& leg = LEGS[index];
            const Point hip{leg.hip.x * side, leg.hip.y};
            foot.x *= side;
            // The knee bends outwards, away from the body.
            const Point middle = Mix(hip, foot, 0.45);
            const double dx = foot.x - hip.x, dy = foot.y - hip.y;
            const double length = std::max(1.0, std::hypot(dx, dy));
            double nx = -dy / length, ny = dx / length;
            if (nx * side < 0.0) {
                nx = -nx;
                ny = -ny;
            }
            const double bend = 3.0 + 1.5 * pose.curl;
            const Point knee{middle.x + nx * bend, middle.y + ny * bend};
            const ArtColour colour = look.legs.Lighter(0.25 * lift);
            const double width = leg.width * (1.0 - 0.25 * lift);
            canvas.Stroke(Path({hip, knee}), width + 0.8, look.legs.Lighter(-0.6).WithAlpha(0.6));
            canvas.Stroke(Path({hip, knee}), width, colour);
            canvas.Stroke(Path({knee, foot}), width * 0.75, colour);
            // A glint along the thigh.
            canvas.Stroke(Path({Mix(hip, knee, 0.25), Mix(hip, knee, 0.8)}), 0.6, look.legs.Lighter(0.45));
            // The rakes' teeth.
            if (index == 0) {
                for (double t : {0.35, 0.6, 0.85}) {
                    const Point base = Mix(knee, foot, t);
                    canvas.Stroke(Path({base, {base.x + side * 1.6, base.y - 0.6}}), 0.8, colour);
                }
            }
        }
    }
}

// The head's toothed front edge, a half moon facing up.
ArtShape Head()
{
    return [](cairo_t* c) {
        cairo_move_to(c, -7.0, -12.5);
        constexpr int TEETH = 6;
        for (int i = 0; i <= 2 * TEETH; ++i) {
            const double a = M_PI + M_PI * i / (2.0 * TEETH);
            const double r = i % 2 ? 7.6 : 6.6;
            cairo_line_to(c, r * std::cos(a), -12.5 + 0.95 * r * std::sin(a));
        }
        cairo_close_path(c);
    };
}

// One wing case: the right one, from the shoulders to the tail.
ArtShape WingCase()
{
    return [](cairo_t* c) {
        cairo_move_to(c, 0.3, -1.0);
        cairo_curve_to(c, 6.0, -2.2, 12.0, -0.5, 11.8, 7.0);
        cairo_curve_to(c, 11.6, 15.0, 6.0, 21.5, 0.3, 22.0);
        cairo_close_path(c);
    };
}

void DrawShell(ArtCanvas& canvas, const Look& look, double openAngle)
{
    const ArtColour rim = look.shellDark.Lighter(-0.4);
    for (int side : {1, -1}) {
        cairo_t* c = canvas.Cairo();
        cairo_save(c);
        // A flying beetle lifts its wing cases, turning them out at the shoulder.
        cairo_translate(c, 0.3 * side, -1.0);
        cairo_rotate(c, side * openAngle);
        cairo_translate(c, -0.3 * side, 1.0);
        cairo_scale(c, side, 1.0);
        const ArtShape wing = WingCase();
        canvas.FillRadial(wing, 3.0, 3.0, 22.0,
                          {{0.0, look.shellLight}, {0.3, look.shell}, {0.75, look.shellDark}, {1.0, rim}});
        // Grooves along the case, and the inlay's stripe.
        for (double x : {3.5, 7.0}) {
            canvas.Stroke(
                [x](cairo_t* c) {
                    cairo_move_to(c, x, 0.5);
                    cairo_curve_to(c, x + 1.0, 8.0, x, 14.0, x * 0.6, 19.0);
                },
                0.6, look.shellDark.WithAlpha(0.55));
        }
        canvas.Stroke(
            [](cairo_t* c) {
                cairo_move_to(c, 9.8, 3.0);
                cairo_curve_to(c, 10.4, 9.0, 8.5, 14.0, 5.5, 17.5);
            },
            1.1, look.inlay.WithAlpha(0.8));
        canvas.Stroke(wing, 0.8, rim);
        canvas.Highlight(4.2, 5.0, 2.4, 6.0, 0.75);
        cairo_restore(c);
    }
}

void DrawFront(ArtCanvas& canvas, const Look& look)
{
    const ArtColour rim = look.shellDark.Lighter(-0.4);
    // Antennae: short stalks ending in fanned clubs.
    for (int side : {1, -1}) {
        canvas.Stroke(Path({{4.5 * side, -13.0}, {8.5 * side, -17.0}}), 0.9, look.legs);
        canvas.Fill(ArtShapes::Ellipse(9.5 * side, -18.0, 1.6, 1.2), look.inlay.Lighter(-0.2));
    }
    const ArtShape head = Head();
    canvas.FillRadial(head, -2.0, -17.0, 9.0, {{0.0, look.shell}, {0.6, look.shellDark}, {1.0, rim}});
    canvas.Stroke(head, 0.7, rim);
    canvas.Highlight(-2.0, -16.0, 2.2, 1.2, 0.6);

    const ArtShape shield = ArtShapes::Ellipse(0.0, -6.5, 10.2, 6.4);
    canvas.FillRadial(shield, -3.5, -10.0, 13.0,
                      {{0.0, look.shellLight}, {0.3, look.shell}, {0.8, look.shellDark}, {1.0, rim}});
    canvas.Stroke(ArtShapes::Ellipse(0.0, -6.5, 7.0, 4.0), 0.9, look.inlay.WithAlpha(0.7));
    canvas.Stroke(shield, 0.8, rim);
    canvas.Highlight(-3.5, -9.0, 3.8, 1.8, 0.8);
}

void Shadow(ArtCanvas& canvas, double dx, double dy, double rx, double ry, double alpha)
{
    canvas.SoftShadow(ArtShapes::Ellipse(CENTRE + dx, CENTRE + dy, rx, ry), 0.0, 0.0, 2.5,
                      ArtColour::Grey(0.0, alpha));
}

// Places the creature's own coordinates (centre at 0, head up) on the picture.
void BeginBody(ArtCanvas& canvas, const Pose& pose, double dy)
{
    cairo_t* c = canvas.Cairo();
    cairo_save(c);
    cairo_translate(c, CENTRE, CENTRE + dy);
    cairo_rotate(c, pose.spin);
    cairo_scale(c, pose.scale, pose.scale * (1.0 - 0.08 * pose.lean));
}

void EndBody(ArtCanvas& canvas)
{
    cairo_restore(canvas.Cairo());
}

void DrawWalker(ArtCanvas& canvas, const Look& look, const Pose& pose)
{
    const double back = 4.5 * pose.lean;
    Shadow(canvas, 1.5, 4.0 + back, 13.0 * pose.scale, 17.0 * pose.scale, 0.4);
    BeginBody(canvas, pose, back);
    DrawLegs(canvas, look, pose);
    DrawShell(canvas, look, 0.0);
    DrawFront(canvas, look);
    EndBody(canvas);
}

void Dust(ArtCanvas& canvas, double x, double y, double radius, double alpha)
{
    if (alpha <= 0.0)
        return;
    const ArtColour dust = ArtColour::Hex(0xD8C49A);
    canvas.FillRadial(ArtShapes::Circle(x, y, radius), x - radius * 0.3, y - radius * 0.3, radius * 1.3,
                      {{0.0, dust.WithAlpha(alpha)}, {0.6, dust.WithAlpha(alpha * 0.6)}, {1.0, dust.WithAlpha(0.0)}});
}

void WriteFrame(ArtOutput& output, const Look& look, const char* name, int frame, const ArtCanvas& canvas)
{
    char path[96];
    std::snprintf(path, sizeof path, "gfx/pusher/%s/%s%02d", look.folder, name, frame);
    output.WriteTexture(path, canvas, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
}

void DrawWalk(ArtOutput& output, const Look& look)
{
    constexpr int FRAMES = 12;
    for (int i = 0; i < FRAMES; ++i) {
        ArtCanvas canvas(SIZE, SIZE);
        Pose pose;
        pose.walk = double(i) / FRAMES;
        // The body rocks a little with each step.
        pose.spin = 0.035 * std::sin(4.0 * M_PI * pose.walk);
        DrawWalker(canvas, look, pose);
        WriteFrame(output, look, "walk", i, canvas);
    }
}

void DrawLoadingWalk(ArtOutput& output)
{
    constexpr int FRAMES = 12;
    for (int i = 0; i < FRAMES; ++i) {
        ArtCanvas canvas(SIZE, SIZE);
        Pose pose;
        pose.walk = double(i) / FRAMES;
        pose.spin = M_PI / 2.0 + 0.035 * std::sin(4.0 * M_PI * pose.walk);
        DrawWalker(canvas, NORMAL, pose);
        char path[64];
        std::snprintf(path, sizeof path, "gfx/pusher/grunt/walk_%02d", i);
        output.WriteTexture(path, canvas, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
    }
}

double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

constexpr int PUSH_FRAMES = 8;

// The first push-back is played backwards from its last frame, the walk's
// first; its first frame is the most thrown-back pose, where the slide starts.
void DrawLosingControl(ArtOutput& output, const Look& look)
{
    for (int i = 0; i < PUSH_FRAMES; ++i) {
        ArtCanvas canvas(SIZE, SIZE);
        Pose pose;
        pose.lean = Smooth(1.0 - double(i) / (PUSH_FRAMES - 1));
        pose.spin = 0.12 * std::sin(M_PI * pose.lean);
        DrawWalker(canvas, look, pose);
        WriteFrame(output, look, "pushback1_", i, canvas);
    }
}

void DrawSliding(ArtOutput& output, const Look& look)
{
    for (int i = 0; i < PUSH_FRAMES; ++i) {
        ArtCanvas canvas(SIZE, SIZE);
        const double phase = double(i) / PUSH_FRAMES;
        // Dust kicked up behind the braced hind feet, puff after puff.
        for (int side : {1, -1}) {
            for (int puff = 0; puff < 2; ++puff) {
                const double age = std::fmod(phase + puff * 0.5 + (side < 0 ? 0.25 : 0.0), 1.0);
                Dust(canvas, CENTRE + side * (15.0 + 5.0 * age), CENTRE + 25.0 + 3.0 * age, 3.0 + 4.5 * age,
                     0.9 * (1.0 - age));
            }
        }
        Pose pose;
        pose.lean = 1.0;
        pose.scrabble = phase;
        pose.spin = 0.04 * std::sin(2.0 * M_PI * phase);
        DrawWalker(canvas, look, pose);
        WriteFrame(output, look, "pushback2_", i, canvas);
    }
}

// From the slide back onto its feet; the legs step through half a stride so
// that the last frame is the walk's first.
void DrawRecovering(ArtOutput& output, const Look& look)
{
    for (int i = 0; i < PUSH_FRAMES; ++i) {
        ArtCanvas canvas(SIZE, SIZE);
        const double t = double(i) / (PUSH_FRAMES - 1);
        Pose pose;
        pose.lean = 1.0 - Smooth(t);
        pose.walk = 0.5 + 0.5 * t;
        pose.spin = -0.06 * std::sin(M_PI * t);
        DrawWalker(canvas, look, pose);
        WriteFrame(output, look, "pushback3_", i, canvas);
    }
}

void DrawDeath(ArtOutput& output, const Look& look)
{
    constexpr int FRAMES = 16;
    for (int i = 0; i < FRAMES; ++i) {
        const double t = double(i) / (FRAMES - 1);
        ArtCanvas canvas(SIZE, SIZE);
        // The dust cloud it crumbles into.
        const double cloud = std::clamp((t - 0.35) / 0.65, 0.0, 1.0);
        if (t > 0.35) {
            static constexpr Point PUFFS[] = {{0, 0}, {-9, -5}, {8, -6}, {-6, 8}, {9, 7}, {0, -11}, {1, 11}};
            for (const Point& puff : PUFFS)
                Dust(canvas, CENTRE + puff.x * (0.6 + cloud), CENTRE + puff.y * (0.6 + cloud), 5.0 + 7.0 * cloud,
                     0.6 * std::sin(M_PI * std::min(1.0, cloud * 1.15)));
        }
        ArtCanvas body(SIZE, SIZE);
        Pose pose;
        pose.curl = Smooth(t / 0.45);
        pose.spin = 3.0 * M_PI * Smooth(t / 0.6);
        pose.scale = 1.0 - 0.4 * Smooth(t);
        DrawWalker(body, look, pose);
        const double fade = 1.0 - Smooth((t - 0.4) / 0.5);
        if (fade > 0.0)
            canvas.Paint(body, 0.0, 0.0, fade);
        WriteFrame(output, look, "death", i, canvas);
    }
}

void DrawPusher(ArtOutput& output, const Look& look)
{
    DrawWalk(output, look);
    DrawLosingControl(output, look);
    DrawSliding(output, look);
    DrawRecovering(output, look);
    DrawDeath(output, look);
}

// A hind wing: a long veined membrane from the shoulder, swept out by the angle
// (0 along the body towards the tail, pi/2 straight out to the right).
void DrawWing(ArtCanvas& canvas, double angle, double alpha)
{
    cairo_t* c = canvas.Cairo();
    cairo_save(c);
    cairo_translate(c, 2.0, -1.0);
    cairo_rotate(c, -angle);
    const ArtShape membrane = [](cairo_t* c) {
        cairo_move_to(c, 0.0, 0.0);
        cairo_curve_to(c, 5.0, 7.0, 6.0, 21.0, 1.0, 29.0);
        cairo_curve_to(c, -3.5, 23.0, -3.5, 9.0, 0.0, 0.0);
        cairo_close_path(c);
    };
    canvas.FillVertical(membrane, 0.0, 29.0, ArtColour::Hex(0xE8F4FF, 0.55 * alpha),
                        ArtColour::Hex(0xB8D8F0, 0.3 * alpha));
    canvas.Stroke(Path({{0.0, 0.5}, {1.5, 26.0}}), 0.5, ArtColour::Hex(0x46504A, 0.6 * alpha));
    canvas.Stroke(membrane, 0.5, ArtColour::Hex(0x46504A, 0.45 * alpha));
    cairo_restore(c);
}

void DrawHover(ArtOutput& output)
{
    constexpr int FRAMES = 8;
    for (int i = 0; i < FRAMES; ++i) {
        const double phase = double(i) / FRAMES;
        const double beat = std::sin(2.0 * M_PI * phase);
        ArtCanvas canvas(SIZE, SIZE);
        // High above the ground: a small, soft shadow far below.
        Shadow(canvas, 5.0, 12.0, 8.0 - beat * 0.5, 10.0 - beat * 0.5, 0.25);
        Pose pose;
        pose.scale = 0.95 + 0.03 * beat;
        pose.curl = 0.75;
        BeginBody(canvas, pose, -2.0 - 1.5 * beat);
        // The beating wings, with a blur of where they just were.
        const double sweep = 1.35 + 0.45 * beat;
        for (int side : {1, -1}) {
            cairo_save(canvas.Cairo());
            cairo_scale(canvas.Cairo(), side, 1.0);
            DrawWing(canvas, sweep + 0.22, 0.35);
            DrawWing(canvas, sweep + 0.11, 0.6);
            DrawWing(canvas, sweep, 1.0);
            cairo_restore(canvas.Cairo());
        }
        DrawLegs(canvas, NORMAL, pose);
        DrawShell(canvas, NORMAL, 0.32);
        // The soft back between the lifted cases.
        canvas.Fill(ArtShapes::Ellipse(0.0, 9.0, 3.5, 11.0), NORMAL.shellDark.Lighter(-0.3).WithAlpha(0.85));
        DrawFront(canvas, NORMAL);
        EndBody(canvas);
        char path[64];
        std::snprintf(path, sizeof path, "gfx/pusher/hover/hover%02d", i);
        output.WriteTexture(path, canvas, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
    }
}

// Drawn under the ball, so only the ring outside a ball of radius 16 shows.
void DrawBallHighlight(ArtOutput& output)
{
    ArtCanvas glow(SIZE, SIZE);
    const ArtColour white = ArtColour::Grey(1.0);
    glow.FillRadial(ArtShapes::Circle(CENTRE, CENTRE, 31.5), CENTRE, CENTRE, 31.5,
                    {{0.0, white.WithAlpha(0.35)},
                     {0.42, white.WithAlpha(0.7)},
                     {0.55, white},
                     {0.7, white.WithAlpha(0.55)},
                     {0.85, white.WithAlpha(0.18)},
                     {1.0, white.WithAlpha(0.0)}});
    output.WriteTexture("gfx/powerups/effects/ballhighlight", glow,
                        {TPL_FORMAT_I8, ArtTexture::Alpha::Companion, TPL_FORMAT_I8});
}

void DrawTrains(ArtOutput& output)
{
    DrawPusher(output, NORMAL);
    DrawPusher(output, FINAL);
    DrawHover(output);
    DrawLoadingWalk(output);
    DrawBallHighlight(output);
}

const ArtFamily g_trains("trains", "the pushers of the trains and the glow of a highlighted ball", DrawTrains);
}
