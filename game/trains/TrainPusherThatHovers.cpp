/*
 * Gives the hovering pusher its single animation, set once at construction.
 */
#include "game/trains/TrainPusherThatHovers.h"

TrainPusherThatHovers::TrainPusherThatHovers()
{
    SetAnimation("PusherHover");
}
