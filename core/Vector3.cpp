/*
 * Defines the two shared constants, ready before any dynamic initialiser runs.
 */
#include "core/Vector3.h"

constinit const Vector3 Vector3::ZERO(0.0f, 0.0f, 0.0f);
constinit const Vector3 Vector3::ONE(1.0f, 1.0f, 1.0f);
