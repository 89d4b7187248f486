/*
 * Turns the text of one particle effect component into the lists and settings that its playing
 * copies read. A factory registered at start-up calls the constructor, which does all the reading:
 * ParseBlock passes the block's keys to handlers that append to lists or set values,
 * CheckBlockSize then bounds the lists, and PrepareAnimationTypes readies the pictures last.
 * Particle types of all kinds go through AddParticleType, which keeps the weight sum that
 * GetRandomParticleType draws against. Bad input leaves by exception, so no half-read definition
 * comes out. Afterwards the const getters pick types and blend between keys without changing the
 * definition.
 */
#include "animation/ParticleEffectDefinition.h"

#include "animation/AnimSystem.h"
#include "animation/EffectDefinition.h"
#include "animation/ParticleEffectInstance.h"
#include "animation/ParticleKeySpan.h"
#include "core/QuilException.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "files/BasicPath.h"
#include "files/GameDataParser.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "graphics/FontDescriptor.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "core/Angles.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>

namespace
{
// The initialiser runs while the program's static objects are set up, so the kind word is
// registered without anyone calling into this code. The bool is there only to have something to
// initialise. The factory returns a plain new object, which its caller has to take over.
const bool s_particleEffectKindRegistered = [] {
    EffectDefinition::RegisterComponentKind("ParticleEffect", [](EffectDefinition& owner, ParseFile& file) {
        return new ParticleEffectDefinition(owner, file);
    });
    return true;
}();

// One accepted spelling and the code it stands for. Several words may share a code, as "add" and
// "additive" do.
struct BlendModeName
{
    const char* m_word;
    int m_code;
};

// ParseBlendMode searches this from the top, ignoring case. A new word needs a row here; a new
// code also needs a case where the instance chooses its blend factors, or it draws as alpha.
const BlendModeName BLEND_MODE_NAMES[] = {
    {"add", ParticleEffectDefinition::BLEND_MODE_ADD},
    {"additive", ParticleEffectDefinition::BLEND_MODE_ADD},
    {"alpha", ParticleEffectDefinition::BLEND_MODE_ALPHA},
    {"normal", ParticleEffectDefinition::BLEND_MODE_ALPHA},
    {"burn", ParticleEffectDefinition::BLEND_MODE_BURN},
    {"overlay", ParticleEffectDefinition::BLEND_MODE_OVERLAY},
    {"modulate", ParticleEffectDefinition::BLEND_MODE_MODULATE},
    {"multiply", ParticleEffectDefinition::BLEND_MODE_MODULATE},
    {"modulate2x", ParticleEffectDefinition::BLEND_MODE_MODULATE_2X},
    {"multiply2x", ParticleEffectDefinition::BLEND_MODE_MODULATE_2X},
};

// The expected-token error of the parse buffer, for a choice of words that
// has already been read.
[[noreturn]] void RaiseParticleExpectedToken(ParseBuffer& buffer, const std::string& expected)
{
    // SyntaxError has to raise, which is what lets this function be [[noreturn]]: callers carry on
    // below the call as if the word had matched.
    buffer.SyntaxError("Couldn't find expected token-word " + expected + ".");
}

// Ignores case, so "Delay" and "delay" are the same keyword. stricmp answers 0 for equal words.
bool IsParticleKeyword(const std::string& word, const char* expected)
{
    return stricmp(word, expected) == 0;
}

// "{", entries until "}", "}"; each entry is read by the function.
template <class ReadEntry>
void ParseParticleEntryBlock(ParseBuffer& buffer, ReadEntry readEntry)
{
    // AdvanceToNextToken only looks ahead: the character it returns is still unread. That is why
    // readEntry finds its entry whole, and why the closing brace must still be consumed after the
    // loop. An empty block "{ }" runs the loop no times.
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '}'; next = buffer.AdvanceToNextToken()) {
        // A zero character means the text ended inside the block. Asking for the missing brace
        // here raises the usual error in place of handing the end of the text to readEntry.
        if (next == '\0')
            buffer.ParseExpectedToken('}');
        readEntry();
    }
    buffer.ParseExpectedToken('}');
}

// "age <fraction>, <word>" in front of every particle key; the word is
// given in lower case, as the buffer compares.
float ParseKeyStart(ParseBuffer& buffer, const char* word)
{
    // For "age 0.5, scale 2" this consumes everything up to and including "scale" and returns 0.5;
    // the caller reads the 2. The age is returned as written, with no clamping to 0..1 and no
    // check against the key before it.
    buffer.ParseExpectedToken("age");
    const float age = buffer.ParseFloat();
    buffer.ParseExpectedToken(',');
    buffer.ParseExpectedToken(word);
    return age;
}

// An optional "delay <interval>," in front of a dynamic or a signal event;
// returns the word after it.
std::string ParseOptionalDelay(ParseBuffer& buffer, FloatInterval& delay)
{
    // The first word decides: "delay 1, event" fills the interval and returns "event", while a
    // bare "event" is returned at once and the interval keeps the value the caller gave it.
    std::string word = buffer.ParseAlphaNumericUnderscore();
    if (IsParticleKeyword(word, "delay")) {
        delay = buffer.ParseFloatInterval();
        buffer.ParseExpectedToken(',');
        word = buffer.ParseAlphaNumericUnderscore();
    }
    return word;
}

// Both ends are scaled by the same positive factor, so the minimum stays the minimum: 90 to 180
// degrees becomes about 1.571 to 3.142.
FloatInterval DegreesToRadians(const FloatInterval& degrees)
{
    FloatInterval radians;
    radians.SetMinMax(degrees.GetMin() * DEGREES_TO_RADIANS, degrees.GetMax() * DEGREES_TO_RADIANS);
    return radians;
}

// Looks at the minimum only. 0 passes whatever the maximum is, 0.01 and above pass, and 0.005 or a
// negative minimum is refused. Since 0 to 5 passes, the instance still has to raise small periods
// after drawing them.
void ValidateRepeatTime(const FloatInterval& repeatTime)
{
    if (repeatTime.GetMin() == 0.0f || repeatTime.GetMin() >= ParticleEffectDefinition::SHORTEST_REPEAT_TIME)
        return;
    std::ostringstream message;
    message << "Illegal RepeatTime '" << repeatTime << "', RepeatTime must be at least 0.01 seconds.";
    throw GameDataParser::ValidationError(message.str());
}

void ParseSignalParameter(ParseBuffer& buffer, NamedParams& params)
{
    // A parameter is written as type, quoted name, value, for example: float "speed" 1.5. The type
    // word is kept until the name has been read, because it decides which reader takes the value
    // and as which type the bag stores it.
    const std::string type = buffer.ParseAlphaNumericUnderscore();
    const std::string name = buffer.ParseQuotedString(false);
    if (IsParticleKeyword(type, "int"))
        params.SetParam(name, buffer.ParseInt());
    else if (IsParticleKeyword(type, "uint"))
        params.SetParam(name, static_cast<unsigned int>(buffer.ParseInt()));
    else if (IsParticleKeyword(type, "float"))
        params.SetParam(name, buffer.ParseFloat());
    else if (IsParticleKeyword(type, "double"))
        params.SetParam(name, buffer.ParseDouble());
    else if (IsParticleKeyword(type, "string"))
        params.SetParam(name, buffer.ParseQuotedString(false));
    else if (IsParticleKeyword(type, "rgb") || IsParticleKeyword(type, "rgba"))
        params.SetParam(name, buffer.ParseRgbaBytes());
    else if (IsParticleKeyword(type, "vector2"))
        params.SetParam(name, buffer.ParseVector2());
    else if (IsParticleKeyword(type, "vector3"))
        params.SetParam(name, buffer.ParseVector3());
    else if (IsParticleKeyword(type, "vector4"))
        params.SetParam(name, buffer.ParseVector4());
    else
        RaiseParticleExpectedToken(buffer, "\"int\" or \"float\" or other event parameter data type");
}
}

// The base class is initialised first, so the quoted name is consumed before ParseBlock meets the
// brace. The starting value of m_spawnFromInitialEmissionPoint depends on the version: older files
// spawn from the initial point unless a key says otherwise, current ones from the moving emitter.
// The size check comes before PrepareAnimationTypes so that an oversized block is refused before
// its pictures are put into memory for good.
ParticleEffectDefinition::ParticleEffectDefinition(const EffectDefinition& owner, ParseFile& file)
    : EffectComponentDefinition(file.ParseQuotedString(false), owner),
      m_spawnFromInitialEmissionPoint(owner.GetVersionNumber() < EffectDefinition::CURRENT_VERSION)
{
    ParseBlock(file);
    CheckBlockSize();
    PrepareAnimationTypes();
}

ParticleEffectDefinition::~ParticleEffectDefinition() = default;

// The new instance keeps pointers to this definition and to the events in its lists, so the
// definition has to stay in place while the copy plays.
EffectComponentInstance* ParticleEffectDefinition::CreateComponentInstance(EffectEmitter* emitter,
                                                                           const NamedParams* params) const
{
    return new ParticleEffectInstance(emitter, this, params);
}

// The Add calls only describe the keys; nothing is read until ParseBlock runs at the end. The
// lambdas capture this and write straight into the members, which is why a key that is absent
// leaves the member's default.
void ParticleEffectDefinition::ParseBlock(ParseFile& file)
{
    GameDataParser parser(file);
    parser.AddOptionalValue("RepeatTime", &m_repeatTime, ValidateRepeatTime)
        .AddOptionalValue("ParticleLifespan", &m_particleLifespan)
        .AddOptionalHandler("BlendMode", [this](ParseBuffer& buffer) { ParseBlendMode(buffer); })
        .AddOptionalHandler("Texture", [this](ParseBuffer& buffer) { ParseTexture(buffer); })
        .AddOptionalHandler("EmitterEvents", [this](ParseBuffer& buffer) { ParseEmitterEvents(buffer); })
        .AddOptionalHandler("ParticleEvents", [this](ParseBuffer& buffer) { ParseParticleEvents(buffer); });
    // Only the keys of the file's own version are added to the parser. A key meant for both
    // versions belongs in the chain above, not in one of the branches.
    if (m_effectDefinition.GetVersionNumber() < EffectDefinition::CURRENT_VERSION) {
        parser
            .AddOptionalHandler("AnimSequence",
                                [this](ParseBuffer& buffer) {
                                    // Old files give no weight, so each of these types counts 1
                                    // and all are equally likely.
                                    AddParticleType(PARTICLE_TYPE_ANIMATION, buffer.ParseQuotedString(false), 1,
                                                    nullptr);
                                })
            .AddOptionalHandler("FollowEmitter", [this](ParseBuffer& buffer) {
                // The old key states the opposite of the member: following the emitter means not
                // spawning from the point where the effect began, hence the negation.
                m_spawnFromInitialEmissionPoint = !buffer.ParseBool();
            });
    } else {
        parser
            .AddOptionalHandler("Anim",
                                [this](ParseBuffer& buffer) { ParseNamedType(buffer, PARTICLE_TYPE_ANIMATION); })
            .AddOptionalHandler("SubEffect",
                                [this](ParseBuffer& buffer) { ParseNamedType(buffer, PARTICLE_TYPE_SUB_EFFECT); })
            .AddOptionalHandler("TextString", [this](ParseBuffer& buffer) { ParseTextString(buffer); })
            .AddOptionalValue("SpawnFromInitialEmissionPoint", &m_spawnFromInitialEmissionPoint);
    }
    parser.ParseBlock();
}

// Takes the first table row that matches and returns at once; falling out of the loop means the
// word is unknown. An unknown word stops the whole load with a QuilException whose text is written
// for the effect's maker.
void ParticleEffectDefinition::ParseBlendMode(ParseBuffer& buffer)
{
    // Noted before the word is read, since reading can move the buffer on to a later line than the
    // one the message should name.
    const int line = buffer.GetLineNum();
    const std::string word = buffer.ParseWord();
    for (const BlendModeName& name : BLEND_MODE_NAMES) {
        if (IsParticleKeyword(word, name.m_word)) {
            m_blendMode = name.m_code;
            return;
        }
    }
    std::string message;
    Sprintf(message,
            "Failed to load effect file \"%s\"; Syntax error on line %d; unknown blend mode \"%s\".\n\nAllowed "
            "blend modes include: \"add\", \"alpha\", \"burn\", \"overlay\", \"modulate\", and \"modulate2x\".\n\n"
            "This effect file will not be loaded; playing this effect will do nothing.",
            m_effectDefinition.GetName().c_str(), line, word.c_str());
    std::string title;
    Sprintf(title, "Effect \"%s\" named an invalid blend mode", buffer.GetName().c_str());
    throw QuilException(message, title);
}

// The groomed name is used later both as the name of the animation sequence and as the picture's
// path, so it has to be stored in the form that both lookups are given.
void ParticleEffectDefinition::ParseTexture(ParseBuffer& buffer)
{
    const std::string name = BasicPath<>::GroomSlashes(buffer.ParseQuotedString(false));
    const bool isWeighted = m_effectDefinition.GetVersionNumber() >= EffectDefinition::CURRENT_VERSION;
    AddParticleType(PARTICLE_TYPE_ANIMATION, name, isWeighted ? buffer.ParseInt() : 1, nullptr);
}

void ParticleEffectDefinition::ParseNamedType(ParseBuffer& buffer, int type)
{
    const int line = buffer.GetLineNum();
    // The name is read in a statement of its own. C++ does not fix the order in which call
    // arguments are evaluated, so two reads inside one call could take the weight before the name.
    const std::string name = buffer.ParseQuotedString(false);
    AddParticleType(type, name, buffer.ParseInt(), nullptr);
    // Sub-effects are also listed with the line that names them, for GetPlayedEffects. This
    // follows AddParticleType, so a type with a refused weight is not listed.
    if (type == PARTICLE_TYPE_SUB_EFFECT)
        m_subEffects.push_back({name, line});
}

// Reads either a quoted text or "$" and a variable name, then font, size and weight in that fixed
// order. For a variable, the declared value is stored as the text and the name is kept beside it,
// so that each playing copy can put its own parameter in place.
void ParticleEffectDefinition::ParseTextString(ParseBuffer& buffer)
{
    auto data = std::make_unique<ParticleTextStringData>();
    if (buffer.AdvanceToNextToken() == '$') {
        buffer.ParseExpectedToken('$');
        data->m_variableName = buffer.ParseAlphaNumericUnderscore();
        // The variable must already be known when the block is read, so the "Variables" section
        // has to come earlier in the file.
        if (m_effectDefinition.GetVariables().GetParam(data->m_variableName, &data->m_text) !=
            NamedParams::PARAM_FOUND)
            throw GameDataParser::ValidationError(
                "TextString particle referenced an unknown variable name '$" + data->m_variableName +
                "' - variables must be declared in a \"Variables\" section at the top of the file.");
    } else {
        data->m_text = LocalizedString(buffer.ParseQuotedString(false));
    }
    buffer.ParseExpectedToken("font=");
    const std::string fontName = buffer.ParseQuotedString(false);
    buffer.ParseExpectedToken("size=");
    data->m_size = buffer.ParseVector2();
    const int weight = buffer.ParseInt();
    data->m_font = theFontSystem->GetFont(FontDescriptor(fontName, 0));
    // The descriptor gets a plain pointer, and the owning pointer moves into m_textData
    // afterwards. The data itself stays at the same address through the move and through later
    // growth of that vector. If the weight is refused, the local owner frees the data and no
    // descriptor has been added.
    AddParticleType(PARTICLE_TYPE_TEXT, std::string(), weight, data.get());
    m_textData.push_back(std::move(data));
}

// The one place that adds a particle type, which keeps m_totalWeight equal to the sum of the
// weights in the list. Both checks come before any change. A weight of 0 is accepted.
void ParticleEffectDefinition::AddParticleType(int type, const std::string& name, int weight,
                                               const ParticleTextStringData* textData)
{
    // A negative weight would walk the weighted choice off the list, and a
    // sum past the int's top would leave it.
    if (weight < 0)
        throw GameDataParser::ValidationError("A particle type's weight must be 0 or more, not " +
                                              std::to_string(weight) + ".");
    // Compares against the room left, because adding first could overflow the int. With a total of
    // 2147483600 there is room for 47: a weight of 47 passes and 48 is refused.
    if (weight > std::numeric_limits<int>::max() - m_totalWeight)
        throw GameDataParser::ValidationError("The particle types' weights add up to more than " +
                                              std::to_string(std::numeric_limits<int>::max()) + ".");
    m_particleTypes.push_back({type, name, weight, textData});
    m_totalWeight += weight;
}

// A nested parser over the same buffer: each section's handler reads its own braces and appends to
// its own list, so the sections do not depend on their order.
void ParticleEffectDefinition::ParseEmitterEvents(ParseBuffer& buffer)
{
    GameDataParser(buffer)
        .AddOptionalHandler("SpawnParticles", [this](ParseBuffer& inner) { ParseSpawnParticles(inner); })
        .AddOptionalHandler("Dynamics", [this](ParseBuffer& inner) { ParseDynamics(inner); })
        .AddOptionalHandler("SignalEvents", [this](ParseBuffer& inner) { ParseSignalEvents(inner); })
        .ParseBlock();
}

// Fills a local event first and appends it only when its block has been read whole. Keys left out
// keep the defaults of EmitterSpawnEvent, such as a count of 1.
void ParticleEffectDefinition::ParseSpawnParticles(ParseBuffer& buffer)
{
    EmitterSpawnEvent event;
    GameDataParser(buffer)
        .AddOptionalValue("delay", &event.m_delay)
        .AddOptionalValue("duration", &event.m_duration)
        .AddOptionalValue("count", &event.m_count)
        .AddOptionalValue("speed", &event.m_speed)
        .AddOptionalValue("direction", &event.m_direction)
        .AddOptionalValue("orientation", &event.m_orientation)
        .AddOptionalValue("rotationalSpeed", &event.m_rotationalSpeed)
        .AddOptionalValue("spawnOffsetAbsX", &event.m_spawnOffsetAbsX)
        .AddOptionalValue("spawnOffsetAbsY", &event.m_spawnOffsetAbsY)
        .ParseBlock();
    // The file gives angles in degrees. The conversion has to follow ParseBlock, which fills the
    // intervals, and must happen once only, since the instance uses the values as radians.
    event.m_direction = DegreesToRadians(event.m_direction);
    event.m_orientation = DegreesToRadians(event.m_orientation);
    event.m_rotationalSpeed = DegreesToRadians(event.m_rotationalSpeed);
    m_spawnEvents.push_back(event);
}

// Entries keep the order of the file, and that order matters: GetAbsoluteAccelerationForParticle
// stops at the first entry whose delay has not yet passed, so delays are expected to rise from
// entry to entry.
void ParticleEffectDefinition::ParseDynamics(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        EmitterDynamic dynamic;
        const std::string word = ParseOptionalDelay(buffer, dynamic.m_delay);
        if (!IsParticleKeyword(word, "absoluteAcceleration"))
            RaiseParticleExpectedToken(buffer, "\"absoluteAcceleration\" or other dynamic effect name");
        dynamic.m_dynamicType = DYNAMIC_ABSOLUTE_ACCELERATION;
        dynamic.m_acceleration = buffer.ParseVector2();
        m_dynamics.push_back(dynamic);
    });
}

void ParticleEffectDefinition::ParseSignalEvents(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        EmitterSignalEvent event;
        const std::string word = ParseOptionalDelay(buffer, event.m_delay);
        if (!IsParticleKeyword(word, "event"))
            RaiseParticleExpectedToken(buffer, "\"event\"");
        event.m_eventName = buffer.ParseQuotedString(false);
        // A comma after the event's name or after a parameter announces one more parameter; any
        // other token ends the entry and is left for the block loop to look at.
        while (buffer.AdvanceToNextToken() == ',') {
            buffer.ParseExpectedToken(',');
            ParseSignalParameter(buffer, event.m_params);
        }
        m_signalEvents.push_back(std::move(event));
    });
}

// The four kinds of key are separate lists with ages of their own, so a colour key needs no
// matching alpha or scale key.
void ParticleEffectDefinition::ParseParticleEvents(ParseBuffer& buffer)
{
    GameDataParser(buffer)
        .AddOptionalHandler("RGB", [this](ParseBuffer& inner) { ParseRGBKeys(inner); })
        .AddOptionalHandler("Alpha", [this](ParseBuffer& inner) { ParseAlphaKeys(inner); })
        .AddOptionalHandler("Scale", [this](ParseBuffer& inner) { ParseScaleKeys(inner); })
        .AddOptionalHandler("MoveWithEmitter", [this](ParseBuffer& inner) { ParseMoveWithEmitterKeys(inner); })
        .ParseBlock();
}

void ParticleEffectDefinition::ParseRGBKeys(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        ParticleRGBControlKey key;
        key.m_age = ParseKeyStart(buffer, "rgb");
        // "%" announces a variable. Its declared colour goes into the key now and its name is
        // kept, so that an instance can replace the colour with a parameter in its own copy of the
        // keys.
        if (buffer.AdvanceToNextToken() == '%') {
            buffer.ParseExpectedToken('%');
            key.m_variableName = buffer.ParseAlphaNumericUnderscore();
            if (m_effectDefinition.GetVariables().GetParam(key.m_variableName, &key.m_color) !=
                NamedParams::PARAM_FOUND)
                throw GameDataParser::ValidationError(
                    "RGB key was assigned to an unknown variable name '%" + key.m_variableName +
                    "' - variables must be declared in a \"Variables\" section at the top of the file.");
        } else {
            key.m_color = buffer.ParseRgbaBytes();
        }
        m_rgbKeys.push_back(key);
    });
}

void ParticleEffectDefinition::ParseAlphaKeys(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        ParticleAlphaControlKey key;
        key.m_age = ParseKeyStart(buffer, "alpha");
        // Clamped as an int before the cast: 300 becomes 255, whereas the cast alone would wrap it
        // round to 44.
        key.m_alpha = static_cast<uint8_t>(std::clamp(buffer.ParseInt(), 0, 255));
        m_alphaKeys.push_back(key);
    });
}

void ParticleEffectDefinition::ParseScaleKeys(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        ParticleScaleControlKey key;
        key.m_age = ParseKeyStart(buffer, "scale");
        // An opening bracket means separate x and y scales. Otherwise one number serves both axes,
        // so "scale 2" is stored as (2, 2). The look ahead leaves the bracket for ParseVector2.
        if (buffer.AdvanceToNextToken() == '(') {
            key.m_scale = buffer.ParseVector2();
        } else {
            const float scale = buffer.ParseFloat();
            key.m_scale = Vector2(scale, scale);
        }
        m_scaleKeys.push_back(key);
    });
}

// The factor is stored as written, without clamping.
void ParticleEffectDefinition::ParseMoveWithEmitterKeys(ParseBuffer& buffer)
{
    ParseParticleEntryBlock(buffer, [this, &buffer] {
        ParticleMoveWithEmitterControlKey key;
        key.m_age = ParseKeyStart(buffer, "movewithemitter");
        key.m_moveWithEmitter = buffer.ParseFloat();
        m_moveWithEmitterKeys.push_back(key);
    });
}

// Runs after the whole block is read, so the message can give the full count. 64 entries pass and
// 65 are refused; when several lists are too long, the first in the table below is the one named.
// A new list in the block needs a row there.
void ParticleEffectDefinition::CheckBlockSize() const
{
    const std::pair<std::size_t, const char*> lists[] = {
        {m_particleTypes.size(), "particle types"},     {m_spawnEvents.size(), "SpawnParticles blocks"},
        {m_dynamics.size(), "Dynamics entries"},        {m_signalEvents.size(), "SignalEvents entries"},
        {m_rgbKeys.size(), "RGB keys"},                 {m_alphaKeys.size(), "Alpha keys"},
        {m_scaleKeys.size(), "Scale keys"},             {m_moveWithEmitterKeys.size(), "MoveWithEmitter keys"},
    };
    for (const auto& [size, what] : lists) {
        if (size > MAX_BLOCK_ENTRIES)
            throw GameDataParser::ValidationError(
                "Failed to load effect file \"" + m_effectDefinition.GetFileName() + "\"; its particle effect \"" +
                m_name + "\" has " + std::to_string(size) + " " + what + ", more than the " +
                std::to_string(MAX_BLOCK_ENTRIES) +
                " it may have.\n\nThis effect file will not be loaded; playing this effect will do nothing.");
    }
}

void ParticleEffectDefinition::PrepareAnimationTypes() const
{
    for (const ParticleTypeDescriptor& type : m_particleTypes) {
        // Only animation types need a sequence. A sub-effect's name belongs to another effect, and
        // a text's name is empty.
        if (type.m_type != PARTICLE_TYPE_ANIMATION)
            continue;
        theAnimSystem->SetSequenceToAlwaysInMemory(type.m_name);
        // If no sequence has this name, the name is taken as a picture's path and a sequence of a
        // single frame is made from it. A name that is already a sequence is left as it is, so
        // types sharing a picture do not build it again.
        if (!theAnimSystem->HasSequence(type.m_name))
            theAnimSystem->CreateSingleFrameAnim(QuilPath("GameDataPath", type.m_name), AnimSystem::LOAD_ALWAYS_IN_MEMORY,
                                                 theTextureManager->GetDefaultTextureConfiguration(), true);
    }
}

const ParticleEffectDefinition::ParticleTypeDescriptor* ParticleEffectDefinition::GetRandomParticleType() const
{
    if (m_totalWeight <= 0)
        return nullptr;
    // The pick lies below the total, and the walk subtracts each weight it passes. With weights 2
    // and 3 the picks 0 and 1 give the first type, and 2, 3 and 4 the second. The pick reaches 0
    // or falls inside a weight before the list runs out, because the weights add up to the total.
    int pick = Random::Next() % m_totalWeight;
    std::size_t index = 0;
    while (pick >= 1) {
        if (pick < m_particleTypes[index].m_weight)
            break;
        pick -= m_particleTypes[index].m_weight;
        ++index;
    }
    return &m_particleTypes[index];
}

// Without a span to read, as when the effect has no scale keys, the particle keeps its natural
// size.
Vector2 ParticleEffectDefinition::GetScaleForLifespanFraction(float fraction) const
{
    ParticleKeySpan span;
    if (!span.Find(m_scaleKeys, fraction))
        return Vector2(1.0f, 1.0f);
    return m_scaleKeys[span.m_low].m_scale.Lerp(m_scaleKeys[span.m_high].m_scale, span.m_fraction);
}

// Without a span the factor is 0 and the particle does not follow the emitter. Otherwise it is a
// straight blend: from 1 to 0 with a span fraction of 0.25 gives 1 + 0.25 * (0 - 1) = 0.75.
float ParticleEffectDefinition::GetMoveWithEmitterForLifespanFraction(float fraction) const
{
    ParticleKeySpan span;
    if (!span.Find(m_moveWithEmitterKeys, fraction))
        return 0.0f;
    const float low = m_moveWithEmitterKeys[span.m_low].m_moveWithEmitter;
    const float high = m_moveWithEmitterKeys[span.m_high].m_moveWithEmitter;
    return low + span.m_fraction * (high - low);
}
