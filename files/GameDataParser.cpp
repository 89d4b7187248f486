#include "files/GameDataParser.h"

#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/StringUtils.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"

#include <new>
#include <optional>

namespace
{
// The rest of the entry's line as a message shows it: without the blanks
// after the key or a carriage return of a CR LF line end.
std::string RestOfLine(ParseBuffer& buffer)
{
    std::string line = buffer.ParseStringToEndOfLine();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    line.erase(0, line.find_first_not_of(" \t"));
    return ParseBuffer::QuoteForMessage(line);
}
}

GameDataParser::ValidationError::ValidationError(const std::string& message)
    : QuilException(message, "Validation Error")
{
}

GameDataParser::ValidationError::~ValidationError() = default;

void GameDataParser::ValidationError::raise() const
{
    throw ValidationError(*this);
}

GameDataParser::HandlerContainer::HandlerContainer(Handler handler, bool required)
    : m_handler(std::move(handler)), m_required(required)
{
}

void GameDataParser::HandlerContainer::Call(ParseBuffer& buffer)
{
    m_called = true;
    m_handler(buffer);
}

GameDataParser::ValueStorageBase::~ValueStorageBase() = default;

bool GameDataParser::ValueStorageBase::SetFromBuffer(ParseBuffer& buffer)
{
    if (m_hasBeenSet) {
        buffer.ParseStringToEndOfLine();
        return true;
    }
    DoSetFromBuffer(buffer);
    m_hasBeenSet = true;
    return false;
}

GameDataParser::GameDataParser(const QuilPath& path)
{
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    auto file = std::make_unique<ParseFile>(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    // A file the memory had no room for is not at fault itself: the reader
    // leaves it out or ends the game saying what filled the memory.
    if (!file->IsValid() && DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore)
        throw std::bad_alloc();
    // A file that is there but gave no text says why, where the question
    // below would have its reader look for a missing one.
    if (!file->IsValid() && !file->GetReadFailure().empty())
        QUIL_FAIL("GameDataParser", "'%s' could not be read: %s.", file->GetNameForMessages().c_str(),
                  file->GetReadFailure().c_str());
    m_ownedBuffer = std::move(file);
    m_parseBuffer = m_ownedBuffer.get();
    QUIL_ASSERT(m_parseBuffer->IsValid(), "GameDataParser", "Failed creating parsebuffer of file '%s', does it exist?",
                path.GetStringVersion().c_str());
}

GameDataParser::GameDataParser(ParseBuffer& buffer) : m_parseBuffer(&buffer)
{
    // A block's key as the last word of a file leaves the block's reader a
    // buffer read to its end: a syntax error for readers that report them,
    // not the end of the program.
    if (!buffer.IsValid() && buffer.GetReportingType() == ParseBuffer::REPORT_EXCEPTION)
        buffer.SyntaxError("The text ends where a block was due.");
    QUIL_ASSERT(m_parseBuffer->IsValid(), "GameDataParser", "%s", "");
}

GameDataParser::~GameDataParser()
{
    m_values.clear();
    m_handlers.clear();
}

GameDataParser& GameDataParser::AddHandler(const std::string& key, Handler handler, bool required)
{
    // Erased first so that the key keeps the spelling of its latest binding.
    m_handlers.erase(key);
    m_handlers.emplace(key, std::make_unique<HandlerContainer>(std::move(handler), required));
    return *this;
}

GameDataParser& GameDataParser::AddOptionalHandler(const std::string& key, Handler handler)
{
    return AddHandler(key, std::move(handler), false);
}

GameDataParser& GameDataParser::AddRequiredHandler(const std::string& key, Handler handler)
{
    return AddHandler(key, std::move(handler), true);
}

void GameDataParser::BindValue(const std::string& key, std::unique_ptr<ValueStorageBase> storage)
{
    m_values[LowerCase(key)] = std::move(storage);
}

std::string GameDataParser::DescribeLocation(const char* kind)
{
    return DescribeLocation(kind, m_parseBuffer->GetLineNumForReport());
}

std::string GameDataParser::DescribeLocation(const char* kind, int line)
{
    return std::string(kind) + " occured on line number " + std::to_string(line) + " in file '" +
           m_parseBuffer->GetName() + "'";
}

void GameDataParser::ParseToEndOfFile()
{
    while (!m_parseBuffer->IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
        ParseNextKey();
    CheckRequiredValues();
}

void GameDataParser::ParseBlock()
{
    try {
        m_parseBuffer->ParseExpectedToken('{');
        while (m_parseBuffer->AdvanceToNextToken() != '}')
            ParseNextKey();
        m_parseBuffer->ParseExpectedToken('}');
    } catch (SyntaxErrorException& error) {
        const std::string location = DescribeLocation("Syntax error");
        // The read ends here either way: a block that cannot be skipped
        // (a word in it too long to read) must not replace this report.
        try {
            m_parseBuffer->SkipPastBlock();
        } catch (const SyntaxErrorException&) {
        }
        error.SetMessage(location + ": \n" + error.GetMessage());
        error.Show();
    }
    CheckRequiredValues();
}

void GameDataParser::ParseNextKey()
{
    // A value found wrong is reported on its key's line: by then the read
    // has gone on to the next one.
    const int keyLine = m_parseBuffer->GetLineNumForReport();
    std::string key;
    try {
        key = m_parseBuffer->ParseWord();
    } catch (SyntaxErrorException& error) {
        error.SetMessage(DescribeLocation("Syntax error") + ": \n" + error.GetMessage());
        error.Show();
    }

    try {
        UseParsedKey(key);
    } catch (ValidationError& error) {
        error.SetMessage(DescribeLocation("Validation error", keyLine) + " on key '" +
                         ParseBuffer::QuoteForMessage(key) + "': \n" + error.GetMessage());
        error.Show();
    } catch (SyntaxErrorException& error) {
        error.SetMessage(DescribeLocation("Syntax error") + " on key '" + ParseBuffer::QuoteForMessage(key) + "': \n" +
                         error.GetMessage());
        error.Show();
    } catch (const std::bad_alloc&) {
        // Outside data asked for more than the heap holds: reported as a
        // file too big for the game, with where it happened. A mod's file
        // that the mods' part refused is told in one line, the file's name
        // with why.
        char why[DataFileMemory::WHY_SIZE];
        const bool isModPartFull =
            DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory to read it");
        const ValidationError error(DescribeLocation("Validation error", keyLine) + " on key '" +
                                    ParseBuffer::QuoteForMessage(key) + "': " + (isModPartFull ? "" : "\n") +
                                    "the file is too big for the game: " + why + ".");
        error.LogToConsole();
        error.raise();
    }
}

void GameDataParser::UseParsedKey(const std::string& key)
{
    if (const auto handler = m_handlers.find(key); handler != m_handlers.end()) {
        handler->second->Call(*m_parseBuffer);
        return;
    }
    if (const auto value = m_values.find(key); value != m_values.end()) {
        if (value->second->SetFromBuffer(*m_parseBuffer))
            throw ValidationError("Tried to set key '" + ParseBuffer::QuoteForMessage(key) +
                                  "' more than once, ignoring.");
        value->second->CheckValidation();
        return;
    }
    const std::string rest = RestOfLine(*m_parseBuffer);
    throw ValidationError("Unknown key '" + ParseBuffer::QuoteForMessage(key) + "' with value '" + rest + "'.");
}

void GameDataParser::CheckRequiredValues()
{
    std::vector<std::string> missing;
    for (const auto& [key, storage] : m_values) {
        if (storage->IsRequired() && !storage->HasBeenSet())
            missing.push_back(key.GetAsString());
    }
    for (const auto& [key, handler] : m_handlers) {
        if (handler->IsRequired() && !handler->HasBeenCalled())
            missing.push_back(key.GetAsString());
    }
    if (missing.empty())
        return;

    // Every missing key is logged, so one run shows all of them; the first
    // ends the read as any other error does.
    const std::string location = DescribeLocation("Requirement check failure error");
    std::optional<ValidationError> first;
    for (const std::string& key : missing) {
        ValidationError error(location + ": \nRequired key '" + key + "' has not been set!");
        error.LogToConsole();
        if (!first)
            first = error;
    }
    first->raise();
}

void GameDataParser::ValueReader<bool>::Read(ParseBuffer& buffer, bool& value)
{
    value = buffer.ParseBool();
}

void GameDataParser::ValueReader<int>::Read(ParseBuffer& buffer, int& value)
{
    value = buffer.ParseInt();
}

void GameDataParser::ValueReader<float>::Read(ParseBuffer& buffer, float& value)
{
    value = buffer.ParseFloat();
}

void GameDataParser::ValueReader<std::string>::Read(ParseBuffer& buffer, std::string& value)
{
    value = buffer.ParseWord();
}

void GameDataParser::ValueReader<std::vector<std::string>>::Read(ParseBuffer& buffer, std::vector<std::string>& value)
{
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '}' && next != '\0'; next = buffer.AdvanceToNextToken())
        value.push_back(buffer.ParseWord());
    buffer.ParseExpectedToken('}');
}

void GameDataParser::ValueReader<FloatInterval>::Read(ParseBuffer& buffer, FloatInterval& value)
{
    value = buffer.ParseFloatInterval();
}

void GameDataParser::ValueReader<Vector2>::Read(ParseBuffer& buffer, Vector2& value)
{
    value = buffer.ParseVector2();
}

void GameDataParser::ValueReader<Rgba>::Read(ParseBuffer& buffer, Rgba& value)
{
    value = buffer.ParseRgbaBytes();
}
