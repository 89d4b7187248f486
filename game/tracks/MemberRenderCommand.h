#pragma once
#include "game/tracks/RenderQueue.h"

// A draw command that runs one const drawing operation of a track object
// when the queue draws it. The object must outlive the frame's queue, and
// the group is a name that lives as long as the program (a literal): scenes
// make thousands of these a frame, and held this small they fill little of
// the queue's storage.
template <class Owner>
class MemberRenderCommand : public RenderQueue::RenderCommand
{
public:
    using Operation = void (Owner::*)() const;

    MemberRenderCommand(const Owner& owner, Operation operation, int pass, float depth, const char* group)
        : m_owner(owner), m_operation(operation), m_pass(pass), m_depth(depth), m_group(group)
    {
    }

    void Draw() const override { (m_owner.*m_operation)(); }
    SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
    float GetDepth() const override { return m_depth; }
    const char* GetGroup() const override { return m_group; }

private:
    const Owner& m_owner;
    Operation m_operation;
    int m_pass;
    float m_depth;
    const char* m_group;
};
