/*
 * Defines the two shared constants, initialised before any dynamic initialiser runs.
 */
#include "core/IntVector3.h"

constinit const IntVector3 IntVector3::ZERO(0, 0, 0);
constinit const IntVector3 IntVector3::ONE(1, 1, 1);
