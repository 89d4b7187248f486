// Synthesises the sounds and music of the default data and encodes them as
// Ogg Vorbis:
//
//   soundmaker OUTPUT-FOLDER
//
// Everything is made from sines, plucked strings, noise, envelopes and
// simple filters, with a fixed random seed, so a second run writes the same
// bytes. No expression draws noise twice where C++ leaves the order to the
// compiler (among a call's arguments or an operator's operands), so the
// bytes don't depend on which compiler built the tool either. The music is
// written so that its end runs into its start: notes and echoes that ring
// past the end of the loop are folded back onto its beginning, and the loop
// has no seam.
#include "tools/soundmaker/Music.h"
#include "tools/soundmaker/OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr int EFFECT_RATE = 22050;
constexpr int MUSIC_RATE = 22050;

using namespace Synthesis;

Samples MakeEffect(double seconds, const std::function<float(double)>& voice)
{
    Samples out(static_cast<size_t>(seconds * EFFECT_RATE));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = voice(static_cast<double>(i) / EFFECT_RATE);
    // Every effect ends in silence without a click.
    const size_t fade = std::min<size_t>(out.size(), EFFECT_RATE / 100);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

// A soft wooden tick with a little air: the press of a button.
Samples MakeUIClick()
{
    Noise noise(11);
    BandPass air(3500.0, 2.0, EFFECT_RATE);
    Samples out = MakeEffect(0.06, [&](double t) {
        const float body = static_cast<float>(std::sin(TWO_PI * 1200.0 * t * (1.0 - 2.0 * t))) * Pluck(t, 0.001, 0.012);
        return 0.8f * body + 0.5f * air(noise.Next()) * Pluck(t, 0.0005, 0.006);
    });
    Normalise(out, 0.7f);
    return out;
}

// A faint glassy blip of two notes a fifth apart: the pointer over a button.
Samples MakeUIHover()
{
    Samples out = MakeEffect(0.12, [](double t) {
        return 0.6f * static_cast<float>(std::sin(TWO_PI * 1318.5 * t)) * Pluck(t, 0.004, 0.03) +
               0.4f * static_cast<float>(std::sin(TWO_PI * 1975.5 * t)) * Pluck(t - 0.03, 0.004, 0.03);
    });
    Normalise(out, 0.35f);
    return out;
}

// A rising arpeggio of bells in D with a breath of noise: something appears.
Samples MakeSpawn(double root, double seconds, uint32_t seed, float sparkle)
{
    const double notes[] = {0, 4, 7, 12, 16};
    Noise noise(seed);
    BandPass shimmer(6000.0, 1.5, EFFECT_RATE);
    Samples out = MakeEffect(seconds, [&](double t) {
        float sum = 0.0f;
        for (int i = 0; i < 5; ++i)
            sum += Bell(t - i * 0.07, MidiToHertz(root + notes[i]), 0.35) * (1.0f - 0.1f * static_cast<float>(i));
        const float breath = shimmer(noise.Next()) * Swell(t, 0.15, 0.05, 0.3) * sparkle;
        return sum + breath;
    });
    Normalise(out, 0.75f);
    return out;
}

// Pottery breaking: a dull knock, a burst of grit and falling shards.
Samples MakeJarExplode()
{
    Noise noise(23);
    BandPass grit(1800.0, 0.8, EFFECT_RATE);
    Noise shardNoise(29);
    std::vector<std::pair<double, double>> shards;
    for (int i = 0; i < 9; ++i)
        shards.push_back({0.04 + 0.05 * i + 0.02 * shardNoise.Next(), 2500.0 + 1500.0 * shardNoise.Next()});
    Samples out = MakeEffect(0.7, [&](double t) {
        const float knock = static_cast<float>(std::sin(TWO_PI * 140.0 * t * (1.0 - 0.8 * t))) * Pluck(t, 0.002, 0.06);
        const float burst = grit(noise.Next()) * Pluck(t, 0.001, 0.09);
        float tinkle = 0.0f;
        for (const auto& [start, hertz] : shards)
            tinkle += static_cast<float>(std::sin(TWO_PI * hertz * (t - start))) * Pluck(t - start, 0.0005, 0.015) * 0.3f;
        return knock + 1.2f * burst + tinkle;
    });
    Normalise(out, 0.8f);
    return out;
}

// A golden burst: a bright chord of bells and a scatter of coin chimes.
Samples MakeScarabExplode()
{
    Noise scatter(31);
    std::vector<std::pair<double, double>> coins;
    for (int i = 0; i < 12; ++i)
        coins.push_back({0.05 + 0.045 * i, MidiToHertz(86 + std::round(scatter.Next() * 5.0))});
    Noise noise(37);
    BandPass sizzle(7000.0, 1.0, EFFECT_RATE);
    Samples out = MakeEffect(1.0, [&](double t) {
        float sum = Bell(t, MidiToHertz(62), 0.5) + Bell(t, MidiToHertz(66), 0.5) + Bell(t, MidiToHertz(69), 0.5);
        for (const auto& [start, hertz] : coins)
            sum += 0.35f * Bell(t - start, hertz, 0.12);
        return sum + 0.4f * sizzle(noise.Next()) * Pluck(t, 0.002, 0.08);
    });
    Normalise(out, 0.8f);
    return out;
}

// A mushroom grows: a round bubbling rise.
Samples MakeMushroomForm()
{
    Samples out = MakeEffect(0.5, [](double t) {
        // The pitch rises from 180 Hz with a wobble of 40 Hz at 18 Hz.
        const double phase = TWO_PI * (180.0 * t + 250.0 * t * t) + 40.0 / 18.0 * (1.0 - std::cos(TWO_PI * 18.0 * t));
        return static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * Swell(t, 0.05, 0.25, 0.2);
    });
    Normalise(out, 0.7f);
    return out;
}

// A mushroom breaks: a soft thud and a squelchy crunch.
Samples MakeMushroomBreak()
{
    Noise noise(41);
    OnePoleLowPass muffle(1200.0, EFFECT_RATE);
    Samples out = MakeEffect(0.4, [&](double t) {
        const float thud = static_cast<float>(std::sin(TWO_PI * (110.0 * t - 90.0 * t * t))) * Pluck(t, 0.003, 0.08);
        const float crunch = muffle(noise.Next()) * Pluck(t - 0.01, 0.002, 0.05) * 2.0f;
        return thud + crunch;
    });
    Normalise(out, 0.75f);
    return out;
}

// The scorpion's scuttle: a loop of dry clicks of legs on stone, two
// groups of four per beat of the loop, made to repeat seamlessly.
Samples MakeScorpionMove()
{
    const double seconds = 0.48;
    Samples out(static_cast<size_t>(seconds * EFFECT_RATE));
    Noise noise(43);
    for (int step = 0; step < 12; ++step) {
        const double start = step * seconds / 12.0 + 0.004 * noise.Next();
        const double hertz = 2200.0 + 600.0 * noise.Next();
        BandPass click(hertz, 3.0, EFFECT_RATE);
        const float level = (step % 3 == 0) ? 1.0f : 0.6f;
        for (size_t i = 0; i < static_cast<size_t>(0.03 * EFFECT_RATE); ++i) {
            const double t = static_cast<double>(i) / EFFECT_RATE;
            const size_t at = (static_cast<size_t>(std::max(0.0, start) * EFFECT_RATE) + i) % out.size();
            out[at] += level * click(noise.Next()) * Pluck(t, 0.0005, 0.006);
        }
    }
    Normalise(out, 0.55f);
    return out;
}

// A ball eaten: a quick downward chomp.
Samples MakeCollapse()
{
    Noise noise(47);
    BandPass body(900.0, 1.2, EFFECT_RATE);
    Samples out = MakeEffect(0.16, [&](double t) {
        const float drop = static_cast<float>(std::sin(TWO_PI * (700.0 * t - 1800.0 * t * t))) * Pluck(t, 0.002, 0.04);
        return drop + 0.6f * body(noise.Next()) * Pluck(t, 0.001, 0.025);
    });
    Normalise(out, 0.7f);
    return out;
}

// A level won: a bright rising fanfare of bells in D ending on a held
// chord with a shimmer.
Samples MakeLevelComplete()
{
    const double notes[] = {62, 66, 69, 74, 78, 81};
    Noise noise(53);
    BandPass shimmer(7000.0, 1.2, EFFECT_RATE);
    Samples out = MakeEffect(2.2, [&](double t) {
        float sum = 0.0f;
        for (int i = 0; i < 6; ++i)
            sum += Bell(t - i * 0.11, MidiToHertz(notes[i]), 0.5) * (0.7f + 0.05f * static_cast<float>(i));
        for (double note : {74.0, 78.0, 81.0, 86.0})
            sum += 0.5f * Bell(t - 0.75, MidiToHertz(note), 1.1);
        return sum + 0.25f * shimmer(noise.Next()) * Swell(t - 0.7, 0.2, 0.4, 0.8);
    });
    Normalise(out, 0.8f);
    return out;
}

// A level lost: three falling notes of a muted lute over a low drone.
Samples MakeLevelFail()
{
    const double notes[] = {62, 61, 58};
    std::vector<Samples> plucks;
    for (int i = 0; i < 3; ++i)
        plucks.push_back(PluckedString(MidiToHertz(notes[i] - 12), 1.0, EFFECT_RATE, 61 + i, 0.3f));
    Samples out = MakeEffect(1.8, [&](double t) {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const auto at = static_cast<long>((t - i * 0.32) * EFFECT_RATE);
            if (at >= 0 && at < static_cast<long>(plucks[i].size()))
                sum += plucks[i][static_cast<size_t>(at)];
        }
        const float drone = static_cast<float>(std::sin(TWO_PI * MidiToHertz(38) * t)) * Swell(t, 0.3, 0.6, 0.8);
        return sum + 0.35f * drone;
    });
    Normalise(out, 0.75f);
    return out;
}

// One stroke of a small temple bell: the last seconds of a survival level.
Samples MakeTimerBell()
{
    Samples out = MakeEffect(0.8, [](double t) { return Bell(t, MidiToHertz(84), 0.25); });
    Normalise(out, 0.7f);
    return out;
}

bool Write(const std::string& folder, const std::string& name, const Samples& samples, int channels, int rate,
           float quality, int serial)
{
    const std::string path = folder + "/" + name + ".ogg";
    std::ofstream file(path, std::ios::binary);
    file << OggVorbisWriter::Encode(samples, channels, rate, quality, serial);
    if (!file) {
        std::fprintf(stderr, "soundmaker: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
}

// A caught power-up: a motif of bells over a breath of filtered noise; the
// bells may glide (a positive glide rises, a negative one falls) so each
// kind has a voice of its own.
struct CatchVoice
{
    double root;
    std::vector<double> notes;
    double step;
    double glide;
    float noise;
    double noiseHertz;
};

Samples MakePowerupCatch(const CatchVoice& voice, uint32_t seed)
{
    Noise noise(seed);
    BandPass breath(voice.noiseHertz, 1.2, EFFECT_RATE);
    const double seconds = 0.45 + voice.step * static_cast<double>(voice.notes.size());
    Samples out = MakeEffect(seconds, [&](double t) {
        float sum = 0.0f;
        for (size_t i = 0; i < voice.notes.size(); ++i) {
            const double start = voice.step * static_cast<double>(i);
            const double bend = std::pow(2.0, voice.glide * std::max(0.0, t - start));
            sum += Bell(t - start, MidiToHertz(voice.root + voice.notes[i]) * bend, 0.3) *
                   (1.0f - 0.08f * static_cast<float>(i));
        }
        return sum + breath(noise.Next()) * Swell(t, 0.03, 0.05, 0.25) * voice.noise;
    });
    Normalise(out, 0.7f);
    return out;
}

// A chain of matches: one, two or three bells climbing, brighter at each
// step, so the third of a row rings out.
Samples MakeMatch(int count)
{
    const double notes[] = {67, 71, 74, 79};
    Samples out = MakeEffect(0.35 + 0.06 * count, [&](double t) {
        float sum = 0.0f;
        for (int i = 0; i <= count; ++i)
            sum += Bell(t - i * 0.05, MidiToHertz(notes[i] + 5 * (count - 1)), 0.22) * (0.6f + 0.15f * i);
        return sum;
    });
    Normalise(out, 0.5f + 0.1f * static_cast<float>(count));
    return out;
}

// The fireball's blast: a low boom with a roar of noise that dies away.
Samples MakeFireballBlast()
{
    Noise noise(83);
    OnePoleLowPass roar(1400.0, EFFECT_RATE);
    Samples out = MakeEffect(0.9, [&](double t) {
        const float boom = static_cast<float>(std::sin(TWO_PI * (70.0 * t - 25.0 * t * t))) * Pluck(t, 0.004, 0.25);
        return boom + 1.4f * roar(noise.Next()) * Pluck(t, 0.01, 0.3);
    });
    Normalise(out, 0.85f);
    return out;
}

// The colour cloud bursting: a soft puff and a wash of glassy notes.
Samples MakeColorCloudBurst()
{
    Noise noise(89);
    BandPass puff(2500.0, 0.7, EFFECT_RATE);
    Samples out = MakeEffect(0.9, [&](double t) {
        float sum = 0.8f * puff(noise.Next()) * Swell(t, 0.02, 0.05, 0.3);
        for (int i = 0; i < 4; ++i)
            sum += 0.4f * Bell(t - 0.04 * i, MidiToHertz(76 + 3 * i), 0.4);
        return sum;
    });
    Normalise(out, 0.7f);
    return out;
}

// A train cleared: a heavy crumble of stone with golden chimes falling
// after it.
Samples MakeBonusCollapse()
{
    Noise noise(97);
    BandPass crumble(600.0, 0.9, EFFECT_RATE);
    Samples out = MakeEffect(1.2, [&](double t) {
        float sum = 1.2f * crumble(noise.Next()) * Pluck(t, 0.005, 0.25);
        for (int i = 0; i < 6; ++i)
            sum += 0.3f * Bell(t - 0.15 - 0.08 * i, MidiToHertz(86 - 2 * i), 0.2);
        return sum;
    });
    Normalise(out, 0.8f);
    return out;
}

// The bonus level unlocked: a triumphant arpeggio held under a shimmer.
Samples MakeBonusUnlocked()
{
    Noise noise(101);
    BandPass shimmer(8000.0, 1.0, EFFECT_RATE);
    Samples out = MakeEffect(1.8, [&](double t) {
        float sum = 0.0f;
        for (int i = 0; i < 8; ++i)
            sum += Bell(t - 0.07 * i, MidiToHertz(62 + (i % 4) * 4 + (i / 4) * 12), 0.6) * 0.6f;
        return sum + 0.3f * shimmer(noise.Next()) * Swell(t, 0.3, 0.5, 0.8);
    });
    Normalise(out, 0.8f);
    return out;
}

// A ball dropping into the shooter, or a canopic jar set down in its niche:
// a stone knock and a short clack on top of it.
Samples MakeShooterReload()
{
    Noise noise(151);
    BandPass stone(2400.0, 1.5, EFFECT_RATE);
    Samples out = MakeEffect(0.22, [&](double t) {
        const float knock = static_cast<float>(std::sin(TWO_PI * 220.0 * t * (1.0 - 1.2 * t))) * Pluck(t, 0.001, 0.05);
        const float clack = stone(noise.Next()) * (Pluck(t, 0.0005, 0.012) + 0.6f * Pluck(t - 0.045, 0.0005, 0.01));
        return knock + 0.9f * clack;
    });
    Normalise(out, 0.6f);
    return out;
}

// The stage's bonus chest stays shut: a hollow thud under four bells
// falling through a minor key, the last one left to ring out.
Samples MakeBonusChestFail()
{
    const double notes[] = {74, 70, 67, 62};
    Samples out = MakeEffect(1.6, [&](double t) {
        const float thud = static_cast<float>(std::sin(TWO_PI * 70.0 * t)) * Pluck(t, 0.004, 0.2);
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
            sum += Bell(t - 0.12 - 0.16 * i, MidiToHertz(notes[i]), i == 3 ? 0.8 : 0.3) * 0.7f;
        return 0.9f * thud + sum;
    });
    Normalise(out, 0.75f);
    return out;
}

// A train rolling in: a low rumble of stone balls on stone that loops; the
// jewels ring above it.
Samples MakeSpheresRoll(bool jewels, uint32_t seed)
{
    const double seconds = 1.0;
    Noise noise(seed);
    OnePoleLowPass rumble(300.0, EFFECT_RATE);
    Samples out(static_cast<size_t>(seconds * EFFECT_RATE));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / EFFECT_RATE;
        // Whole cycles in the loop's second, so the ends meet.
        const float wobble = 0.7f + 0.3f * static_cast<float>(std::sin(TWO_PI * 6.0 * t));
        out[i] = 2.0f * rumble(noise.Next()) * wobble;
        if (jewels)
            out[i] += 0.08f * static_cast<float>(std::sin(TWO_PI * 2093.0 * t) * std::sin(TWO_PI * 3.0 * t));
    }
    Normalise(out, 0.5f);
    return out;
}

// A heart beating, two thumps in a loop of 0.8 seconds.
Samples MakeHeartbeat()
{
    const double seconds = 0.8;
    Samples out(static_cast<size_t>(seconds * EFFECT_RATE));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / EFFECT_RATE;
        float sum = 0.0f;
        for (const auto& [start, level] : {std::pair(0.0, 1.0f), std::pair(0.22, 0.7f)})
            sum += level * static_cast<float>(std::sin(TWO_PI * 55.0 * (t - start))) * Pluck(t - start, 0.01, 0.07);
        out[i] = sum;
    }
    Normalise(out, 0.8f);
    return out;
}

// The net power-up at work: a soft electric hum with a slow shimmer that
// loops for as long as the net is out.
Samples MakeNetHum()
{
    const double seconds = 1.0;
    Samples out(static_cast<size_t>(seconds * EFFECT_RATE));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / EFFECT_RATE;
        // Whole cycles in the loop's second, so the ends meet.
        const double hum = std::sin(TWO_PI * 110.0 * t) + 0.5 * std::sin(TWO_PI * 220.0 * t) +
                           0.2 * std::sin(TWO_PI * 330.0 * t);
        const double shimmer = 0.15 * std::sin(TWO_PI * 1320.0 * t) * (0.5 + 0.5 * std::sin(TWO_PI * 2.0 * t));
        const double tremolo = 0.8 + 0.2 * std::sin(TWO_PI * 4.0 * t);
        out[i] = static_cast<float>((hum + shimmer) * tremolo);
    }
    Normalise(out, 0.4f);
    return out;
}

// The danger music: a tense loop of eight seconds in D at 120 beats a
// minute, a low drone, a driving drum and a bass pulse.
Samples MakeDangerMusic()
{
    const double beat = 0.5;
    const double seconds = 16 * beat;
    Samples left(static_cast<size_t>(seconds * MUSIC_RATE)), right(left.size());
    Noise noise(103);
    // The drone is tuned to whole cycles over the loop, so it runs through the seam.
    const double low = std::round(MidiToHertz(38) * seconds) / seconds;
    const double high = std::round(MidiToHertz(45) * seconds) / seconds;
    for (size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / MUSIC_RATE;
        const double inBeat = std::fmod(t, beat);
        const double inHalf = std::fmod(t, beat / 2.0);
        const float drone = 0.25f * static_cast<float>(std::sin(TWO_PI * low * t) + 0.5 * std::sin(TWO_PI * high * t));
        const float drum = static_cast<float>(std::sin(TWO_PI * (90.0 * inBeat - 60.0 * inBeat * inBeat))) *
                           Pluck(inBeat, 0.002, 0.08);
        const int bassNote = (static_cast<int>(t / (4 * beat)) % 2 == 0) ? 38 : 39;
        const float bass = 0.4f * static_cast<float>(std::sin(TWO_PI * MidiToHertz(bassNote) * t)) * Pluck(inHalf, 0.005, 0.1);
        const float tick = 0.15f * noise.Next() * Pluck(inHalf, 0.0005, 0.01);
        left[i] = drone + drum + bass + tick;
        right[i] = drone + drum + bass - tick;
    }
    Samples stereo(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        stereo[i * 2] = std::tanh(left[i]);
        stereo[i * 2 + 1] = std::tanh(right[i]);
    }
    Normalise(stereo, 0.7f);
    return stereo;
}

// A ball leaving the shooter: a breath of air rising over a short tone.
Samples MakeLaunch(double hertz, uint32_t seed, float sparkle)
{
    Noise noise(seed);
    BandPass air(2200.0, 0.8, EFFECT_RATE);
    BandPass glitter(7500.0, 1.5, EFFECT_RATE);
    Samples out = MakeEffect(0.22, [&](double t) {
        const float tone = static_cast<float>(std::sin(TWO_PI * (hertz * t + 2.0 * hertz * t * t))) *
                           Pluck(t, 0.003, 0.05);
        const float breath = air(noise.Next());
        const float glint = glitter(noise.Next());
        return 0.5f * tone + breath * Swell(t, 0.02, 0.03, 0.1) + sparkle * glint * Pluck(t, 0.01, 0.08);
    });
    Normalise(out, 0.6f);
    return out;
}

// Stone on stone: a short knock; the jewels ring above it.
Samples MakeClack(double hertz, double decay, uint32_t seed, bool jewels)
{
    Noise noise(seed);
    BandPass knock(hertz * 2.5, 1.4, EFFECT_RATE);
    Samples out = MakeEffect(0.12 + decay * 2.0, [&](double t) {
        const float body = static_cast<float>(std::sin(TWO_PI * hertz * t)) * Pluck(t, 0.001, decay);
        float sum = body + 1.2f * knock(noise.Next()) * Pluck(t, 0.0005, decay * 0.5);
        if (jewels)
            sum += 0.35f * Bell(t, hertz * 6.0, 0.12);
        return sum;
    });
    Normalise(out, 0.6f);
    return out;
}

// A group of balls vanishing: a puff and bells, more of them and higher
// for a bigger group.
Samples MakeGroupCollapse(int size, uint32_t seed)
{
    Noise noise(seed);
    BandPass puff(1800.0 + 300.0 * size, 0.9, EFFECT_RATE);
    Samples out = MakeEffect(0.4 + 0.05 * size, [&](double t) {
        float sum = 0.7f * puff(noise.Next()) * Pluck(t, 0.003, 0.08);
        for (int i = 0; i < size + 2; ++i)
            sum += 0.35f * Bell(t - 0.03 * i, MidiToHertz(64 + 2 * size + 3 * i), 0.18);
        return sum;
    });
    Normalise(out, 0.55f + 0.05f * static_cast<float>(size));
    return out;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundmaker OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Effect
    {
        const char* name;
        Samples samples;
    };
    const std::vector<Effect> effects = {
        {"ui_click", MakeUIClick()},
        {"ui_hover", MakeUIHover()},
        {"jar_spawn", MakeSpawn(74, 0.9, 51, 0.3f)},
        {"scarab_spawn", MakeSpawn(81, 1.0, 53, 0.8f)},
        {"jar_explode", MakeJarExplode()},
        {"scarab_explode", MakeScarabExplode()},
        {"mushroom_form", MakeMushroomForm()},
        {"mushroom_break", MakeMushroomBreak()},
        {"scorpion_move", MakeScorpionMove()},
        {"ball_eaten", MakeCollapse()},
    };
    bool ok = true;
    int serial = 1;
    for (const Effect& effect : effects)
        ok = Write(folder, effect.name, effect.samples, 1, EFFECT_RATE, 0.3f, serial++) && ok;
    ok = Write(folder, "menu_theme", Music::MakeMenuTheme(MUSIC_RATE), 2, MUSIC_RATE, 0.1f, serial++) && ok;
    // After the music, so that the files made before keep their serials.
    const std::vector<Effect> levelEffects = {
        {"level_complete", MakeLevelComplete()},
        {"level_fail", MakeLevelFail()},
        {"timer_bell", MakeTimerBell()},
    };
    for (const Effect& effect : levelEffects)
        ok = Write(folder, effect.name, effect.samples, 1, EFFECT_RATE, 0.3f, serial++) && ok;
    // The power-ups' sounds have stream numbers of their own, so sounds
    // added to the lists above never change their bytes.
    const std::vector<std::pair<const char*, CatchVoice>> powerups = {
        {"powerup_reverse", {79, {12, 7, 4, 0}, 0.06, 0.0, 0.2f, 3000}},
        {"powerup_slow", {72, {7, 0}, 0.12, -0.8, 0.1f, 1500}},
        {"powerup_stop", {60, {0, 0}, 0.16, 0.0, 0.3f, 800}},
        {"powerup_wild", {84, {0, 4, 7, 12, 16, 19}, 0.04, 0.0, 0.5f, 7000}},
        {"powerup_colorbomb", {48, {0, 12, 24}, 0.05, -0.3, 1.0f, 500}},
        {"powerup_colorsort", {76, {0, 2, 4, 5, 7}, 0.05, 0.0, 0.1f, 3000}},
        {"powerup_fireball", {55, {0, 7}, 0.08, 0.4, 0.9f, 1200}},
        {"powerup_colorcloud", {72, {0, 4, 7}, 0.02, 0.0, 0.6f, 4000}},
        {"powerup_speedshot", {76, {0, 7, 12}, 0.03, 1.2, 0.3f, 5000}},
        {"powerup_lightning", {88, {0, 1}, 0.03, -0.5, 1.0f, 6000}},
        {"powerup_matchhighlighter", {91, {0, 7, 12, 7}, 0.07, 0.0, 0.3f, 8000}},
        {"powerup_net", {67, {0, 5, 9, 12}, 0.06, 0.0, 0.2f, 2500}},
        {"powerup_scorpion", {52, {0, 3, 6}, 0.07, -0.2, 0.4f, 1800}},
        {"powerup_colorreplacer", {74, {0, 5, 0, 5}, 0.05, 0.0, 0.3f, 3500}},
        {"powerup_sandstorm", {62, {0}, 0.3, -0.2, 1.2f, 2200}},
        {"powerup_trainblocker", {57, {0, 6}, 0.1, 0.0, 0.5f, 900}},
    };
    int powerupSerial = 101;
    ok = Write(folder, "powerup_spawn", MakeSpawn(84, 0.6, 61, 0.5f), 1, EFFECT_RATE, 0.3f, powerupSerial++) && ok;
    uint32_t seed = 71;
    for (const auto& [name, voice] : powerups)
        ok = Write(folder, name, MakePowerupCatch(voice, seed++), 1, EFFECT_RATE, 0.3f, powerupSerial++) && ok;
    // The Classic level's sounds, numbered on from the level sounds.
    const std::vector<Effect> classicEffects = {
        {"match_one", MakeMatch(1)},
        {"match_two", MakeMatch(2)},
        {"match_three", MakeMatch(3)},
        {"collapse_fireball", MakeFireballBlast()},
        {"collapse_colorcloud", MakeColorCloudBurst()},
        {"collapse_bonus_scarab", MakeBonusCollapse()},
        {"unlocked_bonus_level", MakeBonusUnlocked()},
        {"train_spawn", MakeSpawn(50, 0.8, 107, 0.2f)},
        {"spheres_roll", MakeSpheresRoll(false, 109)},
        {"spheres_roll_jewels", MakeSpheresRoll(true, 113)},
        {"warning_heartbeat", MakeHeartbeat()},
    };
    for (const Effect& effect : classicEffects)
        ok = Write(folder, effect.name, effect.samples, 1, EFFECT_RATE, 0.3f, serial++) && ok;
    ok = Write(folder, "danger_music", MakeDangerMusic(), 2, MUSIC_RATE, 0.1f, serial++) && ok;
    // The falling rewards: a coin drops, a coin or a treasure is caught.
    ok = Write(folder, "coin_spawn", MakeSpawn(88, 0.45, 131, 0.7f), 1, EFFECT_RATE, 0.3f, serial++) && ok;
    ok = Write(folder, "coin_catch", MakePowerupCatch({88, {0, 7, 12}, 0.04, 0.0, 0.2f, 6000}, 137), 1, EFFECT_RATE,
               0.3f, serial++) &&
         ok;
    ok = Write(folder, "treasure_catch", MakePowerupCatch({81, {0, 4, 7, 11, 14}, 0.045, 0.0, 0.4f, 7000}, 139), 1,
               EFFECT_RATE, 0.3f, serial++) &&
         ok;
    ok = Write(folder, "net_powerup_active", MakeNetHum(), 1, EFFECT_RATE, 0.3f, serial++) && ok;
    // The shooter's reload, and the end of a stage whose bonus level stays shut.
    ok = Write(folder, "shooter_reload", MakeShooterReload(), 1, EFFECT_RATE, 0.3f, serial++) && ok;
    ok = Write(folder, "bonus_chest_fail", MakeBonusChestFail(), 1, EFFECT_RATE, 0.3f, serial++) && ok;
    // The shooter and the balls: swapping, launching, the shots
    // striking or slipping between balls, the trains closing up, groups
    // vanishing; the reflectors; the colour replacer's change; the power-up
    // shots launched.
    const std::vector<Effect> ballEffects = {
        {"shooter_swap", MakePowerupCatch({64, {5, 0}, 0.04, 0.0, 0.3f, 1800}, 157)},
        {"launch_sphere", MakeLaunch(330.0, 163, 0.0f)},
        {"launch_wild", MakeLaunch(440.0, 167, 0.6f)},
        {"collide_shot_hit", MakeClack(220.0, 0.05, 173, false)},
        {"collide_shot_hit_jewels", MakeClack(220.0, 0.05, 179, true)},
        {"collide_shot_missed", MakeClack(150.0, 0.08, 181, false)},
        {"collide_shot_missed_jewels", MakeClack(150.0, 0.08, 191, true)},
        {"collide_path", MakeClack(110.0, 0.1, 193, false)},
        {"collide_path_jewels", MakeClack(110.0, 0.1, 197, true)},
        {"collapse_1", MakeGroupCollapse(1, 199)},
        {"collapse_2", MakeGroupCollapse(2, 211)},
        {"collapse_3", MakeGroupCollapse(3, 223)},
        {"collapse_4", MakeGroupCollapse(4, 227)},
        {"collapse_5", MakeGroupCollapse(5, 229)},
        {"reflector_spawn", MakeSpawn(69, 0.7, 233, 0.6f)},
        {"reflector_bounce", MakePowerupCatch({83, {0}, 0.02, 0.0, 0.2f, 4000}, 239)},
        {"collapse_colorreplacer", MakePowerupCatch({74, {5, 0, 5, 0}, 0.04, 0.0, 0.6f, 3500}, 241)},
        {"launch_fireball", MakeLaunch(180.0, 251, 0.3f)},
        {"launch_lightning", MakeLaunch(600.0, 257, 1.0f)},
        {"launch_colorcloud", MakeLaunch(392.0, 263, 0.8f)},
        {"launch_colorreplacer", MakeLaunch(494.0, 269, 0.5f)},
    };
    for (const Effect& effect : ballEffects)
        ok = Write(folder, effect.name, effect.samples, 1, EFFECT_RATE, 0.3f, serial++) && ok;
    // The stages' music and the bonus levels' piece.
    for (const Music::Piece& piece : Music::MakeLevelPieces(MUSIC_RATE))
        ok = Write(folder, piece.file, piece.samples, 2, MUSIC_RATE, 0.1f, serial++) && ok;
    return ok ? 0 : 1;
}
