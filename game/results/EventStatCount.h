/*
 * Raises the stored value by one per event and ignores the parameters.
 */
#pragma once
#include "game/results/EventStatValue.h"

// Counts its events.
class EventStatCount : public EventStatValue
{
public:
    using EventStatValue::EventStatValue;

private:
    void OnEvent(const NamedParams&) override { ++m_value; }
};
