#pragma once
#include "platform/host/GXTypes.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the host graphics layer was asked to do: every call with its
// arguments as numbers, and every primitive with its vertices as written
// (before any transform). Tests attach one to check what the renderer asked
// for besides what it drew.
class GXRecorder
{
public:
    struct Call
    {
        std::string name;
        std::vector<double> args;
    };

    struct Vertex
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        GXColor colour0, colour1;
        float s = 0.0f, t = 0.0f;
    };

    struct Primitive
    {
        GXPrimitive type = GXPrimitive::Points;
        GXVtxFmt format = 0;
        std::vector<Vertex> vertices;
    };

    void Clear();
    void RecordCall(std::string_view name, std::initializer_list<double> args);
    void BeginPrimitive(GXPrimitive type, GXVtxFmt format);
    void RecordVertex(const Vertex& vertex);

    const std::vector<Call>& GetCalls() const { return m_calls; }
    // The calls of one name, in order.
    std::vector<Call> GetCalls(std::string_view name) const;
    size_t CountCalls(std::string_view name) const;
    const std::vector<Primitive>& GetPrimitives() const { return m_primitives; }

private:
    std::vector<Call> m_calls;
    std::vector<Primitive> m_primitives;
};
