/*
 * Builds a stereo loop by adding voices into two buffers, one for each side, as long as the loop.
 * Notes, Phrase and Shift only prepare lists of notes; the instrument methods turn these, or
 * chords and drum patterns, into mono voices, which Add pans and mixes in. AddEcho works on what
 * the buffers hold at that moment, so a voice added after it stays dry. Mix reads the buffers
 * without changing them.
 */
#include "tools/soundmaker/Song.h"

#include <sstream>
#include <stdexcept>

using namespace Synthesis;

// The right side takes its size from the left, so m_left must stay declared before m_right. Beats
// of 0.5 seconds and 8 bars at 22050 make 16 seconds, or 352800 frames.
Song::Song(double beatSeconds, int bars, int rate)
    : m_beat(beatSeconds), m_bars(bars), m_rate(rate),
      m_left(static_cast<size_t>(beatSeconds * 4 * bars * rate), 0.0f), m_right(m_left.size(), 0.0f)
{
}

// Each bar starts on its own multiple of four beats, so one whose lengths don't add up to four
// leaves the later bars in place. A rest still moves the beat on.
std::vector<Song::Note> Song::Notes(double firstBeat, const std::vector<Bar>& bars)
{
    std::vector<Note> notes;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        double beat = firstBeat + static_cast<double>(bar) * 4.0;
        for (const auto& [length, note] : bars[bar]) {
            if (note)
                notes.push_back({beat, length, note});
            beat += length;
        }
    }
    return notes;
}

// The scale lists half tones above the root and must not be empty. A degree or length that isn't a
// number makes std::stoi or std::stod throw.
std::vector<Song::Note> Song::Phrase(double firstBeat, int root, const std::vector<int>& scale,
                                     const std::vector<std::string>& bars)
{
    const int steps = static_cast<int>(scale.size());
    std::vector<Note> notes;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        double beat = firstBeat + static_cast<double>(bar) * 4.0;
        std::istringstream words(bars[bar]);
        std::string word;
        while (words >> word) {
            const size_t colon = word.find(':');
            if (colon == std::string::npos)
                throw std::invalid_argument("a phrase word without a length: " + word);
            const double length = std::stod(word.substr(colon + 1));
            std::string pitch = word.substr(0, colon);
            if (pitch != "r") {
                int bend = 0;
                // Signs are taken from the end only, and they add up: "4++" is two half tones up,
                // while the minus of "-1" stays part of the degree.
                while (!pitch.empty() && (pitch.back() == '+' || pitch.back() == '-')) {
                    bend += pitch.back() == '+' ? 1 : -1;
                    pitch.pop_back();
                }
                // Degree 1 is the root; 8 the octave above, 0 the step below.
                const int degree = std::stoi(pitch) - 1;
                // Rounds down, where plain division would round towards zero and leave a negative
                // step. With seven steps, a written 0 arrives as -1 and gives octave -1, step 6; a
                // written 8 arrives as 7 and gives octave 1, step 0.
                const int octave = degree >= 0 ? degree / steps : -((steps - 1 - degree) / steps);
                const int step = degree - octave * steps;
                notes.push_back({beat, length, root + 12 * octave + scale[static_cast<size_t>(step)] + bend});
            }
            beat += length;
        }
    }
    return notes;
}

std::vector<Song::Note> Song::Shift(const std::vector<Note>& notes, double beats, int halfTones)
{
    std::vector<Note> shifted = notes;
    for (Note& note : shifted) {
        note.beat += beats;
        note.note += halfTones;
    }
    return shifted;
}

// Seconds must not be negative, and pan runs from -1 (left) to 1 (right); beyond that a square
// root would get a negative number. The squares of the two gains add up to level squared, so
// panning keeps a voice's power: in the middle each side gets about 0.71 of level.
void Song::Add(double seconds, const Samples& voice, float level, float pan)
{
    const auto first = static_cast<size_t>(seconds * m_rate);
    const float left = level * std::sqrt(0.5f * (1.0f - pan));
    const float right = level * std::sqrt(0.5f * (1.0f + pan));
    for (size_t i = 0; i < voice.size(); ++i) {
        // With 352800 frames, a voice of 5000 that starts at 350000 puts 2800 at the end and 2200
        // at the start.
        const size_t at = (first + i) % m_left.size();
        m_left[at] += voice[i] * left;
        m_right[at] += voice[i] * right;
    }
}

void Song::AddPad(const std::vector<Chord>& chords, float level, double cutoff)
{
    for (int bar = 0; bar < m_bars; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar) % chords.size()];
        const int notes[] = {chord.root + 12, chord.third + 12, chord.fifth + 12};
        // The extra 1.2 seconds let a chord die away under the next one. The three times given to
        // Swell add up to this same length.
        const double length = 4 * m_beat + 1.2;
        for (int n = 0; n < 3; ++n) {
            Samples voice(static_cast<size_t>(length * m_rate));
            OnePoleLowPass warm(cutoff, m_rate);
            const double hertz = MidiToHertz(notes[n]);
            for (size_t i = 0; i < voice.size(); ++i) {
                const double t = static_cast<double>(i) / m_rate;
                double value = 0.0;
                for (int h = 1; h <= 6; ++h)
                    value += std::sin(TWO_PI * hertz * h * t * (1.0 + 0.0015 * (n - 1))) / h;
                voice[i] = warm(static_cast<float>(value)) * Swell(t, 0.6, 4 * m_beat - 0.6, 1.2);
            }
            Add(bar * 4 * m_beat, voice, level, -0.6f + 0.6f * static_cast<float>(n));
        }
    }
}

void Song::AddBass(const std::vector<Chord>& chords, const std::vector<std::pair<double, int>>& hits, float level,
                   uint32_t seed)
{
    for (int bar = 0; bar < m_bars; ++bar) {
        const int root = chords[static_cast<size_t>(bar) % chords.size()].root - 12;
        for (const auto& [beat, interval] : hits)
            Add((bar * 4 + beat) * m_beat,
                PluckedString(MidiToHertz(root + interval), 1.2, m_rate, seed++, 0.2f, 0.995f), level, 0.0f);
    }
}

// A note of a beat or more uses two seeds, so lengthening a short note can shift the seeds after
// it. Its octave sits 0.5 further left, so pan must be at least -0.5.
void Song::AddLute(const std::vector<Note>& notes, float level, float pan, uint32_t seed, float brightness)
{
    for (const Note& note : notes) {
        const double ring = std::max(1.0, note.length * m_beat + 0.6);
        Add(note.beat * m_beat, PluckedString(MidiToHertz(note.note), ring, m_rate, seed++, brightness, 0.997f), level,
            pan);
        // A soft octave above on long notes, like a second string.
        if (note.length >= 1.0)
            Add(note.beat * m_beat + 0.01,
                PluckedString(MidiToHertz(note.note + 12), ring, m_rate, seed++, brightness - 0.05f, 0.995f),
                level * 0.12f / 0.45f, pan - 0.5f);
    }
}

void Song::AddReed(const std::vector<Note>& notes, float level, float pan, uint32_t seed)
{
    Noise noise(seed);
    for (const Note& note : notes) {
        const double seconds = note.length * m_beat;
        const double hertz = MidiToHertz(note.note);
        Samples voice(static_cast<size_t>((seconds + 0.3) * m_rate));
        OnePoleLowPass breath(2500.0, m_rate);
        double phase = 0.0;
        for (size_t i = 0; i < voice.size(); ++i) {
            const double t = static_cast<double>(i) / m_rate;
            const double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.4) * std::sin(TWO_PI * 5.0 * t);
            // The phase is summed sample by sample because the pitch varies; multiplying the
            // varying pitch by t would make the vibrato swing wider as the note goes on.
            phase += TWO_PI * hertz * vibrato / m_rate;
            const double tone = std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.08 * std::sin(3.0 * phase);
            voice[i] = (static_cast<float>(tone) + 0.15f * breath(noise.Next())) *
                       Swell(t, 0.08, std::max(0.0, seconds - 0.1), 0.3);
        }
        Add(note.beat * m_beat, voice, level, pan);
    }
}

void Song::AddBowed(const std::vector<Note>& notes, float level, float pan, double cutoff)
{
    for (const Note& note : notes) {
        const double seconds = note.length * m_beat;
        const double hertz = MidiToHertz(note.note);
        Samples voice(static_cast<size_t>((seconds + 0.5) * m_rate));
        OnePoleLowPass body(cutoff, m_rate);
        OnePoleLowPass smooth(cutoff, m_rate);
        double phase = 0.0;
        for (size_t i = 0; i < voice.size(); ++i) {
            const double t = static_cast<double>(i) / m_rate;
            const double vibrato = 1.0 + 0.003 * std::min(1.0, t / 0.6) * std::sin(TWO_PI * 5.5 * t);
            // Counted in cycles here, not radians, so the fraction gives the saw directly: 3.25
            // becomes -0.5.
            phase += hertz * vibrato / m_rate;
            const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
            voice[i] = smooth(body(static_cast<float>(saw))) * Swell(t, 0.25, std::max(0.0, seconds - 0.25), 0.5);
        }
        Add(note.beat * m_beat, voice, level, pan);
    }
}

// The length of a note has no effect: the decay alone sets how long it rings.
void Song::AddBells(const std::vector<Note>& notes, float level, float pan, double decay)
{
    for (const Note& note : notes) {
        const double hertz = MidiToHertz(note.note);
        Samples voice(static_cast<size_t>((decay * 4.0 + 0.1) * m_rate));
        for (size_t i = 0; i < voice.size(); ++i)
            voice[i] = Bell(static_cast<double>(i) / m_rate, hertz, decay);
        // The tail dies into silence rather than stopping.
        const size_t fade = std::min<size_t>(voice.size(), static_cast<size_t>(0.05 * m_rate));
        for (size_t i = 0; i < fade; ++i)
            voice[voice.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        Add(note.beat * m_beat, voice, level, pan);
    }
}

// A character lasts half a beat, and one without a stroke of its own is a rest. The noisy strokes
// share one source, so a changed pattern also alters the noise of later strokes.
void Song::AddDrums(const std::string& pattern, const std::string& fill, float level, uint32_t seed)
{
    Noise noise(seed);
    for (int bar = 0; bar < m_bars; ++bar) {
        const std::string& strokes = bar == m_bars - 1 ? fill : pattern;
        for (size_t eighth = 0; eighth < strokes.size(); ++eighth) {
            const double start = (bar * 4 + static_cast<double>(eighth) * 0.5) * m_beat;
            const char stroke = strokes[eighth];
            if (stroke == 'D') {
                Samples deep(static_cast<size_t>(0.35 * m_rate));
                for (size_t i = 0; i < deep.size(); ++i) {
                    const double t = static_cast<double>(i) / m_rate;
                    // The sine's bracket is the phase in cycles; its slope, 95 - 80t, is the
                    // pitch, falling from 95 Hz to 67 Hz over the 0.35 seconds.
                    deep[i] = static_cast<float>(std::sin(TWO_PI * (95.0 * t - 40.0 * t * t))) * Pluck(t, 0.002, 0.09);
                }
                Add(start, deep, level, 0.0f);
            } else if (stroke == 'S') {
                BandPass hiss(7000.0, 1.5, m_rate);
                Samples shake(static_cast<size_t>(0.1 * m_rate));
                for (size_t i = 0; i < shake.size(); ++i) {
                    const double t = static_cast<double>(i) / m_rate;
                    shake[i] = hiss(noise.Next()) * Swell(t, 0.015, 0.01, 0.06);
                }
                Add(start, shake, level * 0.35f, 0.35f);
            } else if (stroke == 'T' || (stroke == '.' && bar % 2 == 1)) {
                BandPass rim(stroke == 'T' ? 3200.0 : 4200.0, 2.5, m_rate);
                Samples tek(static_cast<size_t>(0.08 * m_rate));
                for (size_t i = 0; i < tek.size(); ++i) {
                    const double t = static_cast<double>(i) / m_rate;
                    tek[i] = rim(noise.Next()) * Pluck(t, 0.0005, 0.02);
                }
                Add(start, tek, stroke == 'T' ? level : level * 0.4f, -0.25f);
            }
        }
    }
}

void Song::AddDrone(int note, float level)
{
    // Taken from the real frame count, which the constructor rounded down. Over 16 seconds, 73.4
    // Hz makes 1174.4 cycles; 1174 whole ones give 73.375 Hz.
    const double loop = static_cast<double>(m_left.size()) / m_rate;
    // Whole cycles over the loop, so the drone runs through the seam.
    const double hertz = std::round(MidiToHertz(note) * loop) / loop;
    const double fifth = std::round(MidiToHertz(note + 7) * loop) / loop;
    const double swell = std::round(loop / (8 * m_beat)) / loop;
    Samples voice(m_left.size());
    for (size_t i = 0; i < voice.size(); ++i) {
        const double t = static_cast<double>(i) / m_rate;
        const double breathe = 0.8 + 0.2 * std::sin(TWO_PI * swell * t);
        voice[i] = static_cast<float>((std::sin(TWO_PI * hertz * t) + 0.4 * std::sin(TWO_PI * fifth * t) +
                                       0.15 * std::sin(TWO_PI * 2.0 * hertz * t)) *
                                      breathe);
    }
    Add(0.0, voice, level, 0.0f);
}

// The delay must be no longer than the loop, or the unsigned subtraction would wrap. Each repeat
// changes sides and is level times feedback of the one before: with 0.3 and 0.5, a 1 on the left
// comes back as 0.3 on the right, then 0.045 on the left.
void Song::AddEcho(double beats, float level, float feedback)
{
    const auto delay = static_cast<size_t>(beats * m_beat * m_rate);
    const size_t size = m_left.size();
    const Samples left(m_left), right(m_right);
    Samples echoLeft(size, 0.0f), echoRight(size, 0.0f);
    // Twice round the loop, so the echoes of its end fall onto its start.
    for (int pass = 0; pass < 2; ++pass) {
        // In the first pass the opening frames read echoes from the loop's end that are still
        // zero; the second pass overwrites them using the echoes now there.
        for (size_t i = 0; i < size; ++i) {
            const size_t from = (i + size - delay) % size;
            echoLeft[i] = level * (right[from] + echoRight[from] * feedback);
            echoRight[i] = level * (left[from] + echoLeft[from] * feedback);
        }
    }
    for (size_t i = 0; i < size; ++i) {
        m_left[i] += echoLeft[i];
        m_right[i] += echoRight[i];
    }
}

// Saturation comes before Normalise, so how hard it bites depends on the voices' levels and not on
// the peak. Both sides are scaled together, which keeps their balance.
Samples Song::Mix(float peak) const
{
    Samples stereo(m_left.size() * 2);
    for (size_t i = 0; i < m_left.size(); ++i) {
        stereo[i * 2] = std::tanh(m_left[i]);
        stereo[i * 2 + 1] = std::tanh(m_right[i]);
    }
    Normalise(stereo, peak);
    return stereo;
}
