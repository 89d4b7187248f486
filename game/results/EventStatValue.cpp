/*
 * Loads the number of a plain stat from a binary file.
 */
#include "game/results/EventStatValue.h"

#include "files/QuilFileBinary.h"

void EventStatValue::Read(QuilFileBinary& file)
{
    file >> m_value;
}
