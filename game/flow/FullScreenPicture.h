#pragma once
// The start, splash and loading screens are whole pictures drawn straight
// through the renderer, before the UI has loaded; both of their managers
// read and draw them the same way.
#include <vector>

class QuilPath;
class Rgba;
class Texture;

namespace FullScreenPicture
{
// The pictures of the folder, in path order, each loaded now. A file's name
// without its extension names the texture: "_alpha" files are the alpha
// planes of their colour pictures, and a second file of a name already
// loaded ("a.png" beside "a.tpl") adds nothing. A texture that cannot be
// made at all is deleted and left out. The textures stay the texture
// manager's until a caller deletes them.
std::vector<Texture*> LoadFolder(const QuilPath& folder);

// Centred on the render window's viewport, as high as it, as wide as the
// picture's aspect makes it.
void Draw(const Texture& picture, const Rgba& colour);

// The application clock's last step: the boot's screens run on it.
double GetApplicationStep();

// The pause after each drawn frame of these screens, which leaves the
// loading thread the time to read the game's data.
void PauseAfterDrawing();
}
