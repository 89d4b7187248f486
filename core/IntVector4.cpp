/*
 * Defines the two shared constants, initialised before any dynamic initialiser runs.
 */
#include "core/IntVector4.h"

constinit const IntVector4 IntVector4::ZERO(0, 0, 0, 0);
constinit const IntVector4 IntVector4::ONE(1, 1, 1, 1);
