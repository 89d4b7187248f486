// Precompiled for the test programs only; every file still includes what it uses.
#pragma once
#include "core/Precompiled.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
