/*
 * Composes the music in code and renders each tune to samples. A tune builds a Song from the
 * seconds in a beat, a count of bars and the sample rate, lays down one chord a bar, then adds
 * voices whose notes are placed by their beat from the start of the loop; the echo goes in last
 * and Mix returns the result. Bars have four beats, so start beats, chord list and bar count must
 * change together when a section is added or cut. The tunes share only the constant scales and
 * chords; MakeMenuTheme and MakeLevelPieces are the ways in.
 */
#include "tools/soundmaker/Music.h"

#include "tools/soundmaker/Song.h"

#include <string>

using Synthesis::Samples;
using Chord = Song::Chord;

namespace
{
// A scale is seven steps in semitones above the tonic that Phrase is given as a MIDI note: tonic
// 62 and step 9 make 71, a B. Unlike the constexpr chords these vectors are filled during
// start-up, so no static initialiser of another file may render a tune that uses them.
const std::vector<int> DORIAN = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> PHRYGIAN = {0, 1, 3, 5, 7, 8, 10};
// The step from 1 to 4 is three semitones wide, and the 4 is a major third: the home chord of a
// hijaz tune is therefore major, as E_MAJOR is in PyramidHalls.
const std::vector<int> HIJAZ = {0, 1, 4, 5, 7, 8, 10};
const std::vector<int> MAJOR = {0, 2, 4, 5, 7, 9, 11};
// The 11 is the raised seventh. Above A at 45 it gives 56, the middle note of E_MAJOR, which is
// why that chord fits StoneAndSun.
const std::vector<int> HARMONIC_MINOR = {0, 2, 3, 5, 7, 8, 11};

// Chords are MIDI notes in the order root, third, fifth. The third lies 4 semitones above the root
// in a major chord and 3 in a minor one: 45 and 49 here, 45 and 48 below.
constexpr Chord A_MAJOR = {45, 49, 52};
constexpr Chord A_MINOR = {45, 48, 52};
constexpr Chord B_MINOR = {47, 50, 54};
constexpr Chord C_MAJOR = {48, 52, 55};
constexpr Chord C_MINOR = {48, 51, 55};
constexpr Chord D_MAJOR = {50, 54, 57};
constexpr Chord D_MINOR = {50, 53, 57};
constexpr Chord E_FLAT = {51, 55, 58};
constexpr Chord E_MAJOR = {52, 56, 59};
constexpr Chord E_MINOR = {52, 55, 59};
constexpr Chord F_MAJOR = {53, 57, 60};
constexpr Chord G_MAJOR = {55, 59, 62};
constexpr Chord G_MINOR = {55, 58, 62};

// Joins lists of bars' chords into one list for the whole loop.
std::vector<Chord> Join(std::initializer_list<std::vector<Chord>> parts)
{
    // Order is playing order and repeats are kept: three sections of eight bars, joined as a, b,
    // a, give the 24 chords of a 24-bar Song.
    std::vector<Chord> all;
    for (const std::vector<Chord>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Song::Note> Join(std::initializer_list<std::vector<Song::Note>> parts)
{
    // Nothing is moved in time here. A part that is to sound later must be shifted before it is
    // joined, or it would sound on top of the first.
    std::vector<Song::Note> all;
    for (const std::vector<Song::Note>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Only the notes of a beat or longer: a slower voice that follows a melody.
std::vector<Song::Note> LongNotes(const std::vector<Song::Note>& notes)
{
    // Shorter notes are dropped, not merged into their neighbours, and the rest are copied
    // unchanged. A bar of lengths 1, .5, .5, 1, 1 keeps three notes; a note of exactly one beat
    // stays.
    std::vector<Song::Note> longer;
    for (const Song::Note& note : notes)
        if (note.length >= 1.0)
            longer.push_back(note);
    return longer;
}

// Morning on the sand: D dorian at 90 beats a minute, a lute and a reed
// flute taking turns over a pad, for the first stages.
Samples MorningSands(int rate)
{
    // 24 bars are 96 beats, or 64 seconds. The lute has beats 0 to 32, the flute 32 to 64 and the
    // lute again 64 to 96, in step with the chord sections a, b, a.
    Song song(60.0 / 90.0, 24, rate);
    // Each string is one bar of degree:beats pairs, r being a rest, and its lengths must add up to
    // four. Degree 1 is the tonic, 8 the tonic an octave up, and 0 the step below the tonic.
    const std::vector<std::string> lute = {
        "5:1 4:.5 3:.5 1:1 2:1",   "3:1.5 4:.5 5:2", "6:1 5:.5 4:.5 3:1 4:1", "5:3 r:1",
        "8:1 7:.5 6:.5 5:1 6:.5 5:.5", "4:1 3:1 2:1 3:1", "4:.5 3:.5 2:.5 1:.5 0:1 r:1", "1:3 r:1"};
    const std::vector<std::string> reed = {"8:2 7:1 6:1", "5:1.5 6:.5 5:2", "4:1 5:1 6:1 4:1", "5:4",
                                           "6:1 7:1 8:1 9:1", "8:2 7:1 5:1", "6:1 5:1 4:1 3:1", "2:2 1:2"};
    const std::vector<Chord> a = {D_MINOR, C_MAJOR, D_MINOR, A_MINOR, G_MAJOR, C_MAJOR, A_MINOR, D_MINOR};
    const std::vector<Chord> b = {D_MINOR, A_MINOR, G_MAJOR, A_MINOR, G_MAJOR, D_MINOR, G_MAJOR, D_MINOR};
    const std::vector<Chord> chords = Join({a, b, a});
    song.AddPad(chords, 0.07f);
    // Each pair is a beat within the bar and an interval in semitones: 7 is a fifth, 12 an octave.
    song.AddBass(chords, {{0.0, 0}, {2.0, 7}, {3.5, 0}}, 0.5f, 1100);
    const auto first = Song::Phrase(0.0, 62, DORIAN, lute);
    song.AddLute(first, 0.42f, 0.3f, 1200);
    song.AddReed(Song::Phrase(32.0, 62, DORIAN, reed), 0.2f, -0.2f, 1300);
    // 64 beats are the sixteen bars of a and b, so the same phrase returns where the second a
    // begins.
    song.AddLute(Song::Shift(first, 64.0), 0.42f, 0.3f, 1400);
    song.AddBells(Song::Shift(LongNotes(first), 64.0, 12), 0.12f, -0.4f, 0.5);
    song.AddDrums("D..TD.T.", "D.TTDTTT", 0.4f, 1500);
    song.AddEcho(0.75, 0.3f, 0.7f);
    return song.Mix(0.8f);
}

// On the caravan road: E phrygian at 108 beats a minute, a steady march of
// drums and bass, a lute's tune answered by bowed strings and bells.
Samples CaravanRoad(int rate)
{
    // 28 bars, 4 + 8 + 8 + 8 as joined below, are 112 beats or about 62 seconds.
    Song song(60.0 / 108.0, 28, rate);
    const std::vector<std::string> lute = {
        "1:.5 2:.5 3:1 2:.5 1:.5 2:1", "3:1 4:1 5:2", "4:.5 3:.5 2:1 3:.5 2:.5 1:1", "2:2 0:1 1:1",
        "5:.5 6:.5 5:.5 4:.5 3:1 5:1", "6:1 5:.5 4:.5 3:2", "4:1 3:.5 2:.5 3:1 2:1", "1:3 r:1"};
    const std::vector<std::string> strings = {"8:3 7:1", "6:2 5:2", "6:2 7:1 6:1", "5:4",
                                              "4:2 5:1 6:1", "5:2 4:1 3:1", "2:2 3:1 2:1", "1:4"};
    const std::vector<Chord> intro = {E_MINOR, F_MAJOR, E_MINOR, F_MAJOR};
    const std::vector<Chord> a = {E_MINOR, G_MAJOR, A_MINOR, D_MINOR, A_MINOR, C_MAJOR, D_MINOR, E_MINOR};
    const std::vector<Chord> b = {E_MINOR, C_MAJOR, F_MAJOR, G_MAJOR, A_MINOR, G_MAJOR, D_MINOR, E_MINOR};
    const std::vector<Chord> chords = Join({intro, a, b, a});
    song.AddPad(chords, 0.06f, 700.0);
    song.AddBass(chords, {{0.0, 0}, {1.0, 0}, {2.0, 7}, {3.0, 0}, {3.5, 7}}, 0.45f, 2100);
    // Beat 16 is the end of the four intro bars, which stay without a melody. The answer follows
    // eight bars later, at 48.
    const auto tune = Song::Phrase(16.0, 64, PHRYGIAN, lute);
    song.AddLute(tune, 0.42f, 0.25f, 2200, 0.6f);
    const auto answer = Song::Phrase(48.0, 64, PHRYGIAN, strings);
    song.AddBowed(answer, 0.11f, -0.3f);
    // A shift of 0 beats only transposes: the bells double the strings an octave higher.
    song.AddBells(Song::Shift(answer, 0.0, 12), 0.1f, 0.4f, 0.4);
    song.AddLute(Song::Shift(tune, 64.0), 0.42f, 0.25f, 2300, 0.6f);
    // The strings follow the lute's return an octave lower, on its longer notes alone.
    song.AddBowed(Song::Shift(LongNotes(tune), 64.0, -12), 0.08f, -0.3f);
    song.AddDrums("DSTSD.TS", "DTDTDTTT", 0.45f, 2400);
    song.AddEcho(0.75, 0.25f, 0.6f);
    return song.Mix(0.8f);
}

// In the shade of the palms: G major at 79 beats a minute, unhurried; a reed
// flute sings, the lute answers, bells fall like drops of water.
Samples PalmShade(int rate)
{
    // 0.76 seconds a beat is 78.9 beats a minute; 20 bars are 80 beats, or 60.8 seconds.
    Song song(0.76, 20, rate);
    const std::vector<std::string> reed = {"3:1.5 2:.5 1:1 2:1", "3:1 5:1 6:2",   "5:1 3:1 2:1 1:1",
                                           "2:4",                "3:1.5 5:.5 6:1 8:1", "7:1 6:1 5:2",
                                           "6:.5 5:.5 3:1 2:1 3:1", "1:4"};
    const std::vector<std::string> lute = {
        "5:.5 6:.5 8:1 6:1 5:1", "6:.5 5:.5 3:1 2:2", "3:.5 5:.5 6:1 5:1 3:1", "2:3 r:1",
        "8:1 7:.5 6:.5 5:1 6:1", "5:2 3:2",           "2:1 3:1 5:1 6:1",       "8:4"};
    // Four bars, one for each intro chord. The first, 8 5 10 8, is G D B G, the notes of G major.
    const std::vector<std::string> drops = {"8:1 5:1 10:1 8:1", "8:1 4:1 9:1 8:1", "8:1 5:1 10:1 8:1",
                                            "9:1 5:1 12:1 9:1"};
    const std::vector<Chord> intro = {G_MAJOR, C_MAJOR, G_MAJOR, D_MAJOR};
    const std::vector<Chord> a = {G_MAJOR, E_MINOR, G_MAJOR, D_MAJOR, C_MAJOR, D_MAJOR, E_MINOR, G_MAJOR};
    const std::vector<Chord> b = {G_MAJOR, A_MINOR, E_MINOR, D_MAJOR, C_MAJOR, G_MAJOR, D_MAJOR, G_MAJOR};
    const std::vector<Chord> chords = Join({intro, a, b});
    song.AddPad(chords, 0.08f, 1100.0);
    song.AddBass(chords, {{0.0, 0}, {2.5, 7}}, 0.45f, 3100);
    // The tonic 55 is an octave below the melodies' 67, but the drops mostly use degrees from 8 up
    // and so sound in the melodies' range.
    song.AddBells(Song::Phrase(0.0, 55, MAJOR, drops), 0.14f, 0.4f, 0.6);
    song.AddReed(Song::Phrase(16.0, 67, MAJOR, reed), 0.22f, -0.15f, 3200);
    song.AddLute(Song::Phrase(48.0, 67, MAJOR, lute), 0.4f, 0.3f, 3300, 0.5f);
    // The drops return for beats 64 to 80, under the second half of the lute's phrase, and end
    // with the loop.
    song.AddBells(Song::Shift(Song::Phrase(0.0, 55, MAJOR, drops), 64.0), 0.1f, -0.4f, 0.6);
    song.AddDrums("D...D.T.", "D.T.DTTT", 0.3f, 3400);
    song.AddEcho(0.75, 0.35f, 0.75f);
    return song.Mix(0.8f);
}

// Stone and sun: A harmonic minor at 120 beats a minute over a drone, for
// the quarries and temples; the lute runs, strings and bells hold.
Samples StoneAndSun(int rate)
{
    // 32 bars are 128 beats, or 64 seconds.
    Song song(0.5, 32, rate);
    const std::vector<std::string> lute = {
        "1:.5 2:.5 3:.5 2:.5 1:1 0:1", "1:1 3:1 5:2", "6:.5 5:.5 4:.5 3:.5 2:1 3:1", "7:2 5:2",
        "8:.5 7:.5 6:.5 5:.5 6:1 5:1", "4:1 3:.5 2:.5 3:2", "2:.5 3:.5 4:.5 3:.5 2:1 0:1", "1:3 r:1"};
    const std::vector<std::string> strings = {"5:2 6:1 5:1", "4:2 3:2", "3:1 4:1 5:1 6:1", "5:4",
                                              "8:2 7:1 6:1", "5:2 4:1 3:1", "2:2 0:2",     "1:4"};
    const std::vector<Chord> intro = {A_MINOR, A_MINOR, E_MAJOR, E_MAJOR};
    const std::vector<Chord> a = {A_MINOR, A_MINOR, D_MINOR, E_MAJOR, F_MAJOR, D_MINOR, E_MAJOR, A_MINOR};
    const std::vector<Chord> b = {A_MINOR, D_MINOR, F_MAJOR, E_MAJOR, D_MINOR, A_MINOR, E_MAJOR, A_MINOR};
    // The intro also closes the tune: no melody plays from beat 112 to 128, so with the opening
    // four bars the repeat passes through eight bars without one.
    const std::vector<Chord> chords = Join({intro, a, b, a, intro});
    // 33 is an A, an octave below the root of A_MINOR.
    song.AddDrone(33, 0.12f);
    song.AddPad(chords, 0.05f, 800.0);
    song.AddBass(chords, {{0.0, 0}, {0.5, 0}, {1.5, 0}, {2.0, 7}, {3.0, 0}, {3.5, 12}}, 0.4f, 4100);
    const auto tune = Song::Phrase(16.0, 69, HARMONIC_MINOR, lute);
    song.AddLute(tune, 0.4f, 0.3f, 4200, 0.65f);
    // The strings' tonic is an octave below the lute's 69. The bells, 24 semitones above the
    // strings, therefore lie an octave above the lute's.
    const auto held = Song::Phrase(48.0, 57, HARMONIC_MINOR, strings);
    song.AddBowed(held, 0.13f, -0.35f);
    song.AddBells(Song::Shift(held, 0.0, 24), 0.09f, 0.4f, 0.35);
    song.AddLute(Song::Shift(tune, 64.0), 0.4f, 0.3f, 4300, 0.65f);
    song.AddBowed(Song::Shift(LongNotes(tune), 64.0, -12), 0.09f, -0.35f);
    song.AddDrums("D.TDD.TS", "DTDTDTTT", 0.5f, 4400);
    song.AddEcho(0.75, 0.25f, 0.6f);
    return song.Mix(0.8f);
}

// The halls of the pyramid: E hijaz at 96 beats a minute, a low drone and
// sparse drums under a reed flute, then a lute with bells, for the last
// stages of the journey.
Samples PyramidHalls(int rate)
{
    // 26 bars are 104 beats, or 65 seconds. The intro has only two bars, so the sections start at
    // beats 8, 40 and 72.
    Song song(0.625, 26, rate);
    const std::vector<std::string> reed = {"1:1 2:.5 3:.5 4:2", "5:1 4:.5 3:.5 2:2", "6:1 5:1 4:1 3:1",
                                           "2:3 r:1",           "4:1 5:.5 6:.5 7:2", "6:1 5:.5 4:.5 3:2",
                                           "4:1 3:.5 2:.5 3:1 2:1", "1:4"};
    const std::vector<std::string> lute = {
        "8:.5 7:.5 6:.5 5:.5 6:1 5:1", "4:.5 5:.5 6:1 5:2", "5:.5 4:.5 3:.5 2:.5 3:1 4:1", "5:3 r:1",
        "6:1 7:1 8:2",                 "7:.5 6:.5 5:.5 4:.5 5:2", "4:1 3:1 2:1 3:1",      "1:4"};
    const std::vector<Chord> intro = {E_MAJOR, F_MAJOR};
    const std::vector<Chord> a = {E_MAJOR, E_MAJOR, A_MINOR, F_MAJOR, D_MINOR, A_MINOR, F_MAJOR, E_MAJOR};
    const std::vector<Chord> b = {A_MINOR, A_MINOR, E_MAJOR, E_MAJOR, A_MINOR, D_MINOR, F_MAJOR, E_MAJOR};
    const std::vector<Chord> chords = Join({intro, a, b, a});
    // 40 is an E, an octave below the root of E_MAJOR.
    song.AddDrone(40, 0.14f);
    song.AddPad(chords, 0.06f, 650.0);
    song.AddBass(chords, {{0.0, 0}, {3.0, 7}}, 0.45f, 5100);
    const auto tune = Song::Phrase(8.0, 64, HIJAZ, reed);
    song.AddReed(tune, 0.22f, -0.2f, 5200);
    const auto answer = Song::Phrase(40.0, 64, HIJAZ, lute);
    song.AddLute(answer, 0.4f, 0.3f, 5300, 0.45f);
    // The bells pick out the lute's longer notes as it plays them, an octave higher.
    song.AddBells(Song::Shift(LongNotes(answer), 0.0, 12), 0.1f, -0.4f, 0.7);
    song.AddReed(Song::Shift(tune, 64.0), 0.22f, -0.2f, 5400);
    song.AddBowed(Song::Shift(LongNotes(tune), 64.0, -12), 0.09f, 0.35f, 1200.0);
    song.AddDrums("D...D.T.", "D.T.DTTT", 0.4f, 5500);
    song.AddEcho(1.5, 0.3f, 0.7f);
    return song.Mix(0.8f);
}

// The treasure chamber of a bonus level: D major at 132 beats a minute,
// bright bells and a quick lute, a reed flute for the bridge.
Samples GoldenChamber(int rate)
{
    // 36 bars, an intro of four and four sections of eight, are 144 beats or about 65 seconds.
    Song song(60.0 / 132.0, 36, rate);
    const std::vector<std::string> bells = {
        "1:.5 3:.5 5:.5 8:.5 5:1 3:1", "4:.5 6:.5 8:.5 6:.5 4:1 2:1", "5:.5 7:.5 9:.5 7:.5 5:1 4:1",
        "3:1 2:1 1:2",                 "6:.5 5:.5 6:.5 8:.5 6:1 5:1", "3:.5 4:.5 5:1 8:2",
        "7:.5 6:.5 5:.5 4:.5 3:1 2:1", "1:3 r:1"};
    const std::vector<std::string> reed = {"5:2 6:1 5:1", "4:2 3:2", "2:1 3:1 4:1 5:1", "6:4",
                                           "8:2 7:1 6:1", "5:2 3:2", "2:2 5:2",         "8:4"};
    const std::vector<Chord> intro = {D_MAJOR, G_MAJOR, A_MAJOR, D_MAJOR};
    const std::vector<Chord> a = {D_MAJOR, G_MAJOR, A_MAJOR, D_MAJOR, G_MAJOR, D_MAJOR, A_MAJOR, D_MAJOR};
    const std::vector<Chord> b = {D_MAJOR, G_MAJOR, A_MAJOR, B_MINOR, G_MAJOR, D_MAJOR, A_MAJOR, D_MAJOR};
    const std::vector<Chord> chords = Join({intro, a, b, a, b});
    song.AddPad(chords, 0.05f, 1200.0);
    song.AddBass(chords, {{0.0, 0}, {1.0, 7}, {2.0, 12}, {3.0, 7}}, 0.42f, 6100);
    const auto tune = Song::Phrase(16.0, 74, MAJOR, bells);
    const auto bridge = Song::Phrase(48.0, 74, MAJOR, reed);
    // Tune and bridge each play twice, 64 beats apart: the tune at 16 and 80, the bridge at 48 and
    // 112. Joining both turns lets one call add the whole voice.
    song.AddBells(Join({tune, Song::Shift(tune, 64.0)}), 0.2f, 0.3f, 0.3);
    // The lute doubles the bells an octave lower in both turns.
    song.AddLute(Join({Song::Shift(tune, 0.0, -12), Song::Shift(tune, 64.0, -12)}), 0.3f, -0.3f, 6200, 0.6f);
    song.AddReed(Join({bridge, Song::Shift(bridge, 64.0)}), 0.2f, -0.1f, 6300);
    song.AddDrums("DSTSDSTS", "DTDTDTTT", 0.45f, 6400);
    song.AddEcho(0.75, 0.25f, 0.6f);
    return song.Mix(0.8f);
}
}

namespace Music
{
// A calm tune in D hijaz at 100 beats a minute, sixteen bars that repeat:
// eight of a plucked lute, eight of a reed flute that answers it, over a
// soft pad, a bass and a hand drum.
Samples MakeMenuTheme(int rate)
{
    // 16 bars are 64 beats, or 38.4 seconds; the chord list needs one entry for each bar.
    Song song(0.6, 16, rate);
    const std::vector<Chord> chords = {D_MAJOR, G_MINOR, C_MINOR, D_MAJOR, D_MAJOR, G_MINOR, E_FLAT, D_MAJOR,
                                       G_MINOR, G_MINOR, E_FLAT,  D_MAJOR, C_MINOR, G_MINOR, E_FLAT, D_MAJOR};
    song.AddPad(chords, 0.07f);
    song.AddBass(chords, {{0.0, 0}, {1.5, 0}, {2.0, 7}, {3.0, 0}}, 0.55f, 100);
    // Each inner list is a bar of {beats, MIDI note} pairs adding up to four beats; note 0 is a
    // rest. The pitches are written out, so a change of key means editing every note and the
    // chords too.
    song.AddLute(Song::Notes(0.0,
                             {
                                 {{0.5, 69}, {0.5, 70}, {1, 69}, {0.5, 66}, {0.5, 67}, {1, 69}},
                                 {{1, 70}, {0.5, 69}, {0.5, 67}, {1, 66}, {1, 67}},
                                 {{0.5, 72}, {0.5, 70}, {0.5, 69}, {0.5, 67}, {1, 67}, {1, 63}},
                                 {{0.5, 66}, {0.5, 67}, {2, 69}, {1, 0}},
                                 {{1, 74}, {0.5, 72}, {0.5, 70}, {1, 69}, {0.5, 70}, {0.5, 69}},
                                 {{1, 67}, {1, 70}, {0.5, 69}, {0.5, 67}, {1, 66}},
                                 {{0.5, 67}, {0.5, 66}, {1, 63}, {0.5, 66}, {0.5, 67}, {1, 69}},
                                 {{1, 66}, {2, 62}, {1, 0}},
                             }),
                 0.45f, 0.3f, 200);
    // Beat 32 is the end of the lute's eight bars, so the two voices don't overlap.
    song.AddReed(Song::Notes(32.0,
                             {
                                 {{2, 74}, {1, 72}, {1, 70}},
                                 {{1, 69}, {1, 70}, {2, 67}},
                                 {{1, 67}, {1, 70}, {2, 75}},
                                 {{1.5, 74}, {0.5, 72}, {2, 69}},
                                 {{1, 72}, {1, 75}, {1, 74}, {1, 72}},
                                 {{2, 70}, {1, 69}, {1, 67}},
                                 {{1, 67}, {1, 66}, {1, 63}, {1, 66}},
                                 {{2.5, 69}, {1.5, 0}},
                             }),
                 0.2f, -0.15f, 400);
    song.AddDrums("DT.TD.T.", "DT.TDTTT", 0.5f, 300);
    song.AddEcho(0.75, 0.35f, 0.8f);
    return song.Mix(0.8f);
}

std::vector<Piece> MakeLevelPieces(int rate)
{
    // Every piece is rendered in full before the list is returned, so a call costs the time of all
    // six tunes and holds their samples together.
    std::vector<Piece> pieces;
    pieces.push_back({"music_morning_sands", MorningSands(rate)});
    pieces.push_back({"music_caravan_road", CaravanRoad(rate)});
    pieces.push_back({"music_palm_shade", PalmShade(rate)});
    pieces.push_back({"music_stone_and_sun", StoneAndSun(rate)});
    pieces.push_back({"music_pyramid_halls", PyramidHalls(rate)});
    pieces.push_back({"music_golden_chamber", GoldenChamber(rate)});
    return pieces;
}
}
