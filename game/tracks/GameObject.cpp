#include "game/tracks/GameObject.h"

// Pure, yet defined: every derived destructor ends here, which releases the
// event-tracking base and so cuts the object's event handlers.
GameObject::~GameObject() = default;
