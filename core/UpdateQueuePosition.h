#pragma once

// Where a subsystem stands in each frame's update: the highest position is
// updated first, the time system (0) last.
enum UpdateQueuePosition : int
{
    UPDATE_QUEUE_TIME = 0,
    UPDATE_QUEUE_INPUT = 2,
    UPDATE_QUEUE_CURSOR = 3,
    UPDATE_QUEUE_SERVICES = 4,
    UPDATE_QUEUE_GAME = 5,
    UPDATE_QUEUE_VIDEO = 8,
};
