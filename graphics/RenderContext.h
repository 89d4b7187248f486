#pragma once

// A drawing target of one window, on platforms that draw into windows. The
// console makes none: its renderer draws straight to the TV picture.
class RenderContext
{
public:
    virtual ~RenderContext() = default;

    virtual void MakeActive() = 0;
    virtual void BeginFrame() = 0;
    // Returns whether the frame was presented.
    virtual bool EndFrame() = 0;
};
