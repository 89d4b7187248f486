/*
 * Sizes the animation name list up front, so that any real Animation_t value can index it.
 */
#include "game/powerups/TreasureFlavor.h"

TreasureFlavor::TreasureFlavor(const std::string& name) : m_name(name), m_animNames(NUM_ANIMATIONS)
{
}
