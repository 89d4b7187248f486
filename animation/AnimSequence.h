#pragma once
// A named flip-book: frame textures shown at a fixed rate, looping or not.
// The frame for a time comes from the rate alone, with no state, so any
// number of instances share one sequence and sample it at any time.
//
// Frames come from image files listed on disk: a file named "walk" stands
// for every "walk*" image of its folder, in path order, so an animation grows
// by putting more numbered images beside it. "_alpha" images are the alpha
// planes of frames, not frames. The textures belong to the texture manager;
// the sequence only lists them.
#include "files/QuilPath.h"
#include "graphics/TextureConfiguration.h"

#include <string>
#include <vector>

class FrameFileLister;
class Texture;

class AnimSequence
{
public:
    // One source of frames: a path without extension.
    struct FileInfo
    {
        QuilPath m_path;
        bool m_playBackwards = false;
    };

    struct Info
    {
        // The configuration starts as the texture manager's default.
        Info();

        void SetAlwaysLoad(bool alwaysLoad) { m_alwaysLoad = alwaysLoad; }

        std::vector<FileInfo> m_files;
        std::string m_name;
        float m_playbackRate = 24.0f;
        bool m_isLooping = false;
        // The first file names one texture instead of a set of frame files.
        bool m_isSingleFrame = false;
        bool m_alwaysLoad = false;
        bool m_shouldLoadOnCreation = true;
        // The chance among the sequences of the same name, relative to theirs.
        float m_weight = 1.0f;
        TextureConfiguration m_textureConfiguration;
        // Shared by the sequences read together; null: the sequence lists
        // its files itself.
        FrameFileLister* m_frameLister = nullptr;
    };

    // Gathers the frames at once; a sequence without any is not valid.
    explicit AnimSequence(const Info& info);
    ~AnimSequence();
    AnimSequence(const AnimSequence&) = delete;
    AnimSequence& operator=(const AnimSequence&) = delete;

    bool IsValidSequence() const { return !m_frames.empty(); }
    float GetWeight() const { return m_weight; }
    const std::string& GetName() const { return m_name; }
    bool IsLooping() const { return m_isLooping; }
    float GetPlaybackRate() const { return m_playbackRate; }
    unsigned GetFrameCount() const { return static_cast<unsigned>(m_frames.size()); }
    // The first file's path; empty when the sequence has no file.
    const QuilPath& GetFileName() const;

    // A negative time runs a looping sequence backwards from its last frame
    // and shows the first frame of any other.
    unsigned GetFrame(double time) const;
    // Only for a valid sequence.
    Texture* GetTexture(double time) const;
    // Never for a looping sequence: it holds its last frame otherwise.
    bool HasFinishedPlaying(double time) const;
    // Whether a whole cycle has elapsed; true without frames.
    bool IsCycleComplete(double time) const;

    void SetToAlwaysLoad();
    // Tags every frame with the texture manager's open registration batch.
    void MarkRegistered() const;
    // Puts every frame on the device now, so none is read while it plays.
    void ForceLoadTextures();

private:
    // rate x |time| truncated toward zero; 0 for a rate or time that gives
    // no number.
    double GetElapsedFrames(double time) const;
    bool GetTexturesForFiles(const QuilPath& path, const TextureConfiguration& configuration, bool playBackwards,
                             bool shouldLoad, FrameFileLister& lister);
    bool GetSingleFrameTexture(std::vector<Texture*>& textures, const QuilPath& path,
                               const TextureConfiguration& configuration, bool shouldLoad);

    float m_playbackRate;
    bool m_isLooping;
    bool m_isSingleFrame;
    float m_weight;
    std::string m_name;
    std::vector<FileInfo> m_files;
    std::vector<Texture*> m_frames;
    TextureConfiguration m_textureConfiguration;
};
