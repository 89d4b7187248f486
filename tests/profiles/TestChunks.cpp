/*
 * Two subsystems, "Alpha" and "Beta", are defined here, and a text chunk is registered for each
 * under the same name, with versions 1 and 2. The chunks hold no state of their own and work on
 * the subsystem's TextData. A test can therefore steer a save through m_text and follow it through
 * m_reads and m_writes.
 */
#include "ProfileTestSupport.h"

#include "core/FactoryRegistrator.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/QuilFileBinary.h"
#include "profiles/ProfileChunk.h"

#include <ios>

namespace ProfileTestSupport
{
Subsystem<AlphaData> g_alpha("Alpha", UPDATE_QUEUE_SERVICES);
Subsystem<BetaData> g_beta("Beta", UPDATE_QUEUE_SERVICES);
}

namespace
{
using namespace ProfileTestSupport;

// Payload: the text as a counted string; an empty text writes nothing, and
// the text "throw" cannot be written, and "fail" leaves the stream failed.
template <unsigned int VERSION>
class TextChunk : public ProfileChunk
{
public:
    void Initialize(SubsystemImplementation& implementation) override
    {
        CastSubsystem<TextData>(implementation).m_text = "default";
    }
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override
    {
        TextData& data = CastSubsystem<TextData>(implementation);
        ++data.m_reads;
        std::string text;
        file >> text;
        // A payload that cannot be read leaves m_text as it was, so "default" survives if
        // Initialize ran first. The read has been counted either way.
        if (!file.GetStream().fail())
            data.m_text = text;
    }
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override
    {
        TextData& data = CastSubsystem<TextData>(implementation);
        // Counted before the throw below, so a refused write still shows in the count.
        ++data.m_writes;
        if (data.m_text == "throw")
            throw QuilException("the text cannot be written", "Test");
        if (data.m_text == "fail")
            file.GetStream().setstate(std::ios_base::badbit);
        if (!data.m_text.empty())
            WriteBinary(file.GetStream(), data.m_text);
    }
    unsigned int GetVersionNumber() const override { return VERSION; }
};

FactoryRegistrator<ProfileChunk> g_alphaChunk("Alpha", [] { return new TextChunk<1>; });
FactoryRegistrator<ProfileChunk> g_betaChunk("Beta", [] { return new TextChunk<2>; });
}
