/*
 * Turns the text of one effect file into a definition in a single forward pass: format version,
 * variable defaults, then the components. The constructor runs the pass and catches the faults it
 * raises, logging them and emptying the component list. Each component is built by a reader found
 * in a shared map under its kind word, so a kind has to be registered before a file that uses it
 * is read. The private parse methods share the ParseFile's read position, so their order is the
 * order of the file's grammar.
 */
#include "animation/EffectDefinition.h"

#include "animation/EffectComponentDefinition.h"
#include "animation/EffectFileShare.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"

#include <map>

namespace
{
using EffectComponentReaderMap = std::map<BasicCaseInsensitiveString<>, EffectDefinition::ComponentReader>;

// Made on first use, so kinds may register from any static initialiser.
EffectComponentReaderMap& EffectComponentReaders()
{
    static EffectComponentReaderMap s_readers;
    return s_readers;
}

// The three faults of a file's outer grammar. They are reported like every
// other fault of the file, so one bad file never ends the program.
[[noreturn]] void RaiseEffectParseError(ParseFile& file, int line, const char* what, const std::string& word)
{
    std::string message;
    Sprintf(message, "Parse error in %s, line %d: %s \"%s\"", file.GetName().c_str(), line, what, word.c_str());
    std::string title;
    Sprintf(title, "Effect \"%s\" could not be read", file.GetName().c_str());
    throw QuilException(message, title);
}

bool IsEffectKeyword(const std::string& word, const char* keyword)
{
    // Whole words are compared, ignoring case: "version" matches "Version", "Versions" does not.
    return stricmp(word, keyword) == 0;
}
}

void EffectDefinition::RegisterComponentKind(const std::string& kind, ComponentReader reader)
{
    // Registering a kind a second time, in whatever casing, replaces its earlier reader.
    EffectComponentReaders()[BasicCaseInsensitiveString<>(kind)] = std::move(reader);
}

EffectDefinition::EffectDefinition(const std::string& name, ParseFile& file)
    : m_name(name), m_fileName(file.GetName()), m_isModFile(file.IsModFile()),
      m_share(std::make_shared<EffectFileShare>())
{
    try {
        PopulateFromFileBuffer(file);
    } catch (const SyntaxErrorException& error) {
        // The token reader's message names neither file nor line.
        const int line = file.GetLineNum();
        // A line of -1 means the reader has no current line left, so the message speaks of the end
        // of the file instead.
        if (line == -1)
            theLog->Printf(Rgba::RED, "Syntax error at the end of \"%s\": %s\n", file.GetName().c_str(),
                           error.GetMessage().c_str());
        else
            theLog->Printf(Rgba::RED, "Syntax error on line %d of \"%s\": %s\n", line, file.GetName().c_str(),
                           error.GetMessage().c_str());
        // Components built before the fault go too, so a half-read effect is never played. The
        // version and variables read so far stay.
        m_components.clear();
    } catch (const QuilException& error) {
        // These exceptions already carry their full text and title, so nothing is added here.
        error.LogToConsole();
        m_components.clear();
    }
}

EffectDefinition::~EffectDefinition() = default;

void EffectDefinition::PopulateFromFileBuffer(ParseFile& file)
{
    // The word variable holds the keyword not yet dealt with. Each optional part that matches is
    // read and then replaces it with the word that follows, so a file with neither part arrives at
    // the EffectDefinition test with its first word.
    std::string word = file.ParseWord();
    if (IsEffectKeyword(word, "Version")) {
        m_versionNumber = file.ParseInt();
        word = file.ParseWord();
    }
    // Runs without a Version line as well: the version is then still 1, which loads with a
    // warning. Checking here stops a refused file before the rest of its text is parsed.
    CheckVersion(file);

    if (IsEffectKeyword(word, "Variables")) {
        ParseVariables(file);
        word = file.ParseWord();
    }

    // Parts in the wrong order end up here too: a Version line after the Variables block is taken
    // for a missing EffectDefinition.
    if (!IsEffectKeyword(word, "EffectDefinition")) {
        std::string message;
        Sprintf(message,
                "Failed to load effect file \"%s\"; effect files must have an \"EffectDefinition\" block\n(even an "
                "empty one) in order to be valid.\n\nThis effect file will not be loaded; playing this effect will "
                "do nothing.",
                file.GetFileNameWithPath().GetTextForm().c_str());
        std::string title;
        Sprintf(title, "Effect \"%s\" had no EffectDefinition", file.GetName().c_str());
        throw QuilException(message, title);
    }
    // Reading stops at the block's closing brace; text after it is not looked at.
    ParseComponents(file);
}

// With the supported range 1 to 2, version 0 is refused as too old and 3 as too new, 1 loads with
// a warning and 2 loads silently.
void EffectDefinition::CheckVersion(ParseFile& file) const
{
    const std::string path = file.GetFileNameWithPath().GetTextForm();
    std::string message;
    std::string title;
    if (m_versionNumber < OLDEST_SUPPORTED_VERSION) {
        Sprintf(message,
                "Failed to load effect file \"%s\"; this file is of an older version (Version %d) which is no "
                "longer supported.\nEffect files prior to Version %d will not load.\nThis build supports effect "
                "files up to Version %d.\n\nThis effect file will not be loaded; playing this effect will do nothing.",
                path.c_str(), m_versionNumber, OLDEST_SUPPORTED_VERSION, CURRENT_VERSION);
        Sprintf(title, "Effect \"%s\" is out of date", file.GetName().c_str());
        throw QuilException(message, title);
    }
    if (m_versionNumber > CURRENT_VERSION) {
        Sprintf(message,
                "Failed to load effect file \"%s\"; this file is of a newer version (Version %d) than the one "
                "supported by this build!\nThis build supports effect files up to Version %d.\n\nThis effect file "
                "will not be loaded; playing this effect will do nothing.",
                path.c_str(), m_versionNumber, CURRENT_VERSION);
        Sprintf(title, "Effect \"%s\" is of a version not yet supported by this build", file.GetName().c_str());
        throw QuilException(message, title);
    }
    // Only a warning, so parsing goes on. In the format each pair of percent signs prints as one.
    if (m_versionNumber < CURRENT_VERSION)
        theLog->Printf(Rgba::RED,
                       "%%%%%% EffectsSystem %%%%%% Warning: effect \"%s\" was loaded, but it uses an obsolete effect "
                       "file format (Version %d; latest is Version %d).",
                       m_name.c_str(), m_versionNumber, CURRENT_VERSION);
}

void EffectDefinition::ParseVariables(ParseFile& file)
{
    file.ParseExpectedToken('{');
    // AdvanceToNextToken only looks at the next character and leaves it unread, which is why the
    // closing brace is still there to be consumed after the loop.
    for (char next = file.AdvanceToNextToken(); next != '}'; next = file.AdvanceToNextToken()) {
        // At the end of the text, asking for the brace that is missing raises the syntax error;
        // without this the loop would go on to parse nothing as a declaration.
        if (next == '\0')
            file.ParseExpectedToken('}');
        ParseVariableDeclaration(file);
    }
    file.ParseExpectedToken('}');
}

// Reads a sigil, a name and a value: % is followed by a colour, $ by a quoted string. The sigil is
// not part of the stored name, so %a and $a are both set under "a".
void EffectDefinition::ParseVariableDeclaration(ParseFile& file)
{
    const int line = file.GetLineNumForReport();
    const char sigil = file.AdvanceToNextToken();
    if (sigil != '%' && sigil != '$')
        RaiseEffectParseError(file, line, "bad variable declaration", file.ParseWord());
    file.ParseExpectedToken(sigil);
    const std::string name = file.ParseAlphaNumericUnderscore();
    // The sigil is already consumed, so it is put back in front of the word to show the text as
    // written.
    if (name.empty())
        RaiseEffectParseError(file, line, "bad variable declaration", sigil + file.ParseWord());

    if (sigil == '%')
        m_variables.SetParam(name, file.ParseRgbaBytes());
    else
        m_variables.SetParam(name, LocalizedString(file.ParseQuotedString(false)));
}

void EffectDefinition::ParseComponents(ParseFile& file)
{
    file.ParseExpectedToken('{');
    for (char next = file.AdvanceToNextToken(); next != '}'; next = file.AdvanceToNextToken()) {
        if (next == '\0')
            file.ParseExpectedToken('}');
        int line = file.GetLineNumForReport();
        // Tested before the block is read: with 64 components built, the start of a 65th raises,
        // and the constructor then drops all 64.
        if (m_components.size() == MAX_COMPONENTS) {
            std::string message;
            Sprintf(message,
                    "Failed to load effect file \"%s\"; line %d starts its component number %d, more than the %d "
                    "an effect may have.\n\nThis effect file will not be loaded; playing this effect will do "
                    "nothing.",
                    file.GetName().c_str(), line, static_cast<int>(MAX_COMPONENTS) + 1,
                    static_cast<int>(MAX_COMPONENTS));
            std::string title;
            Sprintf(title, "Effect \"%s\" has too many components", file.GetName().c_str());
            throw QuilException(message, title);
        }
        const std::string blockType = file.ParseWord();
        if (!IsEffectKeyword(blockType, "EffectComponent"))
            RaiseEffectParseError(file, line, "unknown effect definition block type", blockType);

        // Taken afresh, as the kind word may stand on a later line than the block word.
        line = file.GetLineNumForReport();
        const std::string kind = file.ParseWord();
        const EffectComponentReaderMap& readers = EffectComponentReaders();
        const auto reader = readers.find(BasicCaseInsensitiveString<>(kind));
        if (reader == readers.end())
            RaiseEffectParseError(file, line, "unknown EffectComponent type", kind);
        // The reader must consume exactly its kind's text, as the loop expects the next block or
        // the closing brace right after it. The list takes ownership of the pointer returned. The
        // definition handed over is still being read, but its version and variables are complete
        // by now.
        m_components.emplace_back(reader->second(*this, file));
    }
    file.ParseExpectedToken('}');
}

void EffectDefinition::DropComponents()
{
    // Frees the component definitions, so pointers to them taken from GetComponents dangle
    // afterwards.
    m_components.clear();
}
