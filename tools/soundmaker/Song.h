#pragma once
// A looping piece of music in four beats a bar. Voices are placed at beats;
// whatever rings past the end of the loop (a long note, an echo) is folded
// back onto its start, so the loop has no seam wherever the player hears it
// come round.
#include "tools/soundmaker/Synthesis.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Song
{
public:
    struct Chord
    {
        int root;
        int third;
        int fifth;
    };
    // A note: where it starts and how long it is, in beats, and its MIDI number.
    struct Note
    {
        double beat;
        double length;
        int note;
    };
    using Bar = std::vector<std::pair<double, int>>;

    Song(double beatSeconds, int bars, int rate);

    // A melody given as bars of (length in beats, note), 0 resting, that
    // starts at a beat of the song.
    static std::vector<Note> Notes(double firstBeat, const std::vector<Bar>& bars);
    // A melody in a scale: each bar a string of "degree:beats" words, the
    // degree counted from 1 on the root (8 is the octave, 0 and below go
    // down), "r" a rest; a trailing "+" or "-" raises or lowers a half tone.
    static std::vector<Note> Phrase(double firstBeat, int root, const std::vector<int>& scale,
                                    const std::vector<std::string>& bars);
    // The same notes a number of beats later, and a number of half tones higher.
    static std::vector<Note> Shift(const std::vector<Note>& notes, double beats, int halfTones = 0);

    // A soft pad holding each bar's chord an octave up (the chords repeat
    // over the bars).
    void AddPad(const std::vector<Chord>& chords, float level, double cutoff = 900.0);
    // A plucked bass: hits at beats of each bar, on the root plus an interval.
    void AddBass(const std::vector<Chord>& chords, const std::vector<std::pair<double, int>>& hits, float level,
                 uint32_t seed);
    // A lute: plucked strings, with a soft octave above on notes of a beat or more.
    void AddLute(const std::vector<Note>& notes, float level, float pan, uint32_t seed, float brightness = 0.55f);
    // A breathy reed flute with a slow vibrato.
    void AddReed(const std::vector<Note>& notes, float level, float pan, uint32_t seed);
    // A bowed string: a soft saw with a slow swell, for long notes.
    void AddBowed(const std::vector<Note>& notes, float level, float pan, double cutoff = 1800.0);
    // Struck bells or a dulcimer.
    void AddBells(const std::vector<Note>& notes, float level, float pan, double decay);
    // A hand drum in eighths of a bar: 'D' the deep stroke, 'T' the rim,
    // 'S' a shaker, '.' a ghost stroke on every second bar; the fill is the
    // loop's last bar, rolling into the repeat.
    void AddDrums(const std::string& pattern, const std::string& fill, float level, uint32_t seed);
    // A low drone on a note, tuned to a whole number of cycles over the loop.
    void AddDrone(int note, float level);
    // A dotted-eighth echo that crosses the sides.
    void AddEcho(double beats, float level, float feedback);

    // The two sides, interleaved, softly saturated and brought to the peak.
    Synthesis::Samples Mix(float peak) const;

    double BeatSeconds() const { return m_beat; }
    int Bars() const { return m_bars; }

private:
    void Add(double seconds, const Synthesis::Samples& voice, float level, float pan);

    double m_beat;
    int m_bars;
    int m_rate;
    Synthesis::Samples m_left;
    Synthesis::Samples m_right;
};
