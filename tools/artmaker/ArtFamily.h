#pragma once
#include <string>
#include <vector>

class ArtOutput;

// One family of pictures the art tool draws (cursors, banner, particles...).
// A family registers itself with a global of this type in its own source
// file, so adding a family never touches another file:
//
//   void DrawParticles(ArtOutput& output) { ... }
//   const ArtFamily g_particles("particles", "soft sprites that effects tint", DrawParticles);
class ArtFamily
{
public:
    using DrawFunction = void (*)(ArtOutput& output);

    ArtFamily(const char* name, const char* summary, DrawFunction draw);

    const std::string& GetName() const { return m_name; }
    const std::string& GetSummary() const { return m_summary; }
    void Draw(ArtOutput& output) const { m_draw(output); }

    // Every registered family, by name.
    static std::vector<const ArtFamily*> All();
    static const ArtFamily* Find(const std::string& name);

private:
    std::string m_name;
    std::string m_summary;
    DrawFunction m_draw;
};
