/*
 * Keeps two separate logs, calls and primitives, each in order of arrival until cleared, with
 * vertices going to the primitive begun last. Nothing records how calls and primitives interleave.
 */
#include "platform/host/GXRecorder.h"

#include <algorithm>

void GXRecorder::Clear()
{
    m_calls.clear();
    m_primitives.clear();
}

void GXRecorder::RecordCall(std::string_view name, std::initializer_list<double> args)
{
    m_calls.push_back(Call{std::string(name), std::vector<double>(args)});
}

void GXRecorder::BeginPrimitive(GXPrimitive type, GXVtxFmt format)
{
    m_primitives.push_back(Primitive{type, format, {}});
}

void GXRecorder::RecordVertex(const Vertex& vertex)
{
    // A vertex that arrives before the first primitive, or straight after Clear, is dropped, since
    // back() on an empty vector is undefined.
    if (!m_primitives.empty())
        m_primitives.back().vertices.push_back(vertex);
}

std::vector<GXRecorder::Call> GXRecorder::GetCalls(std::string_view name) const
{
    std::vector<Call> found;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(found),
                 [&](const Call& call) { return call.name == name; });
    return found;
}

size_t GXRecorder::CountCalls(std::string_view name) const
{
    return size_t(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.name == name; }));
}
