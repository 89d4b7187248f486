#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/QuilException.h"
#include "files/ParseBuffer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QuilPath;

// The keyed reader of definition files: a sequence of entries, each a key word
// and its value text, to the end of a file or inside one brace block. A reader
// binds the keys it accepts, then reads once:
//
//     GameDataParser parser(QuilPath("GameDataPath", "GameSounds.txt"));
//     parser.AddRequiredValue("Name", &m_name)
//           .AddOptionalValue("Weight", &m_weight, ValidateWeight)
//           .AddOptionalHandler("Sound", [this](ParseBuffer& buffer) { ParseSound(buffer); });
//     parser.ParseToEndOfFile();
//
// A handler reads the value text itself; nested blocks are a second parser
// over the same buffer, which it does not own:
//
//     GameDataParser(buffer).AddRequiredValue("Tint", &tint).ParseBlock();
//
// Rules:
// - Keys match without regard to ASCII case. A key bound as a handler and as
//   a value is served by its handler.
// - A value key may occur once; its destination is the caller's variable,
//   written when read, so what the caller put there is the key's default. A
//   validator runs after the write and rejects by raising ValidationError.
// - A handler key may occur any number of times.
// - The first error ends the read. It is logged in red with line, file and
//   key put in front of its message, and raised on to the reader: syntax
//   errors as SyntaxErrorException, everything else of this class as
//   ValidationError. Each enclosing entry and block adds its own prefix.
// - After the last entry, every required key that never came is logged, and
//   the first of them is raised.
class GameDataParser
{
public:
    // Data that reads well but is wrong ("Weight must be bigger than 0").
    class ValidationError : public QuilException
    {
    public:
        explicit ValidationError(const std::string& message);
        ~ValidationError() override;
        void raise() const override;
    };

    using Handler = std::function<void(ParseBuffer&)>;
    template <class T>
    using Validator = std::function<void(const T&)>;

    // How a value key's text becomes a T: one static Read(ParseBuffer&, T&)
    // that assigns only a value read whole. Specialised below for bool, int,
    // float, std::string, std::vector<std::string> (a braced word list,
    // appended to), FloatInterval, Vector2 and Rgba. A subsystem adds its own
    // value type by specialising it beside that type, for example
    //     template <> struct GameDataParser::ValueReader<Texture*> { ... };
    template <class T>
    struct ValueReader;

    class HandlerContainer
    {
    public:
        HandlerContainer(Handler handler, bool required);
        // Counts as called even when the handler raises.
        void Call(ParseBuffer& buffer);
        bool HasBeenCalled() const { return m_called; }
        bool IsRequired() const { return m_required; }

    private:
        Handler m_handler;
        bool m_required;
        bool m_called = false;
    };

    class ValueStorageBase
    {
    public:
        explicit ValueStorageBase(bool required) : m_required(required) {}
        virtual ~ValueStorageBase();
        virtual void CheckValidation() = 0;

        // True, with the rest of the line consumed, when the value was set
        // before; a failed read leaves the storage unset.
        bool SetFromBuffer(ParseBuffer& buffer);
        bool HasBeenSet() const { return m_hasBeenSet; }
        bool IsRequired() const { return m_required; }

    private:
        virtual void DoSetFromBuffer(ParseBuffer& buffer) = 0;

        bool m_hasBeenSet = false;
        bool m_required;
    };

    template <class T>
    class ValueStorage : public ValueStorageBase
    {
    public:
        ValueStorage(T* destination, bool required, Validator<T> validator)
            : ValueStorageBase(required), m_destination(destination), m_validator(std::move(validator))
        {
        }

        void CheckValidation() override
        {
            if (m_validator)
                m_validator(*m_destination);
        }

    private:
        void DoSetFromBuffer(ParseBuffer& buffer) override { ValueReader<T>::Read(buffer, *m_destination); }

        T* m_destination;
        Validator<T> m_validator;
    };

    // Reads the file with comments stripped and includes expanded, syntax
    // errors raised as exceptions. The file must exist: callers test first.
    explicit GameDataParser(const QuilPath& path);
    // Reads the caller's buffer from where it stands; the buffer outlives the
    // parser and keeps its own reporting type.
    explicit GameDataParser(ParseBuffer& buffer);
    virtual ~GameDataParser();

    GameDataParser(const GameDataParser&) = delete;
    GameDataParser& operator=(const GameDataParser&) = delete;

    ParseBuffer& GetParseBuffer() { return *m_parseBuffer; }

    // Binding. A later binding of a key in the same table replaces the
    // earlier one. Each returns the parser, so bindings chain.
    GameDataParser& AddHandler(const std::string& key, Handler handler, bool required);
    GameDataParser& AddOptionalHandler(const std::string& key, Handler handler);
    GameDataParser& AddRequiredHandler(const std::string& key, Handler handler);

    template <class T>
    GameDataParser& AddValue(const std::string& key, T* destination, std::type_identity_t<Validator<T>> validator,
                             bool required)
    {
        CheckKeyValidity(key);
        BindValue(key, std::make_unique<ValueStorage<T>>(destination, required, std::move(validator)));
        return *this;
    }
    template <class T>
    GameDataParser& AddOptionalValue(const std::string& key, T* destination)
    {
        return AddValue<T>(key, destination, nullptr, false);
    }
    template <class T>
    GameDataParser& AddRequiredValue(const std::string& key, T* destination)
    {
        return AddValue<T>(key, destination, nullptr, true);
    }
    // The validator is anything callable with the value: a plain function,
    // a lambda, a bound member.
    template <class T, class F>
    GameDataParser& AddOptionalValue(const std::string& key, T* destination, F validator)
    {
        return AddValue<T>(key, destination, Validator<T>(std::move(validator)), false);
    }
    template <class T, class F>
    GameDataParser& AddRequiredValue(const std::string& key, T* destination, F validator)
    {
        return AddValue<T>(key, destination, Validator<T>(std::move(validator)), true);
    }

    // Every key text is accepted.
    void CheckKeyValidity(const std::string& key) {}

    // Reading.
    void ParseToEndOfFile();
    void ParseBlock();
    void ParseNextKey();
    void UseParsedKey(const std::string& key);
    void CheckRequiredValues();

private:
    using Key = BasicCaseInsensitiveString<>;

    void BindValue(const std::string& key, std::unique_ptr<ValueStorageBase> storage);
    // "<kind> occured on line number <n> in file '<name>'" at the next token.
    std::string DescribeLocation(const char* kind);
    std::string DescribeLocation(const char* kind, int line);

    std::unique_ptr<ParseBuffer> m_ownedBuffer;
    ParseBuffer* m_parseBuffer = nullptr;
    std::map<Key, std::unique_ptr<ValueStorageBase>> m_values;
    std::map<Key, std::unique_ptr<HandlerContainer>> m_handlers;
};

template <>
struct GameDataParser::ValueReader<bool>
{
    static void Read(ParseBuffer& buffer, bool& value);
};

// The word's leading digits: "7.5" gives 7 and leaves ".5" for the next entry.
template <>
struct GameDataParser::ValueReader<int>
{
    static void Read(ParseBuffer& buffer, int& value);
};

template <>
struct GameDataParser::ValueReader<float>
{
    static void Read(ParseBuffer& buffer, float& value);
};

// One word or one quoted string, quotes removed.
template <>
struct GameDataParser::ValueReader<std::string>
{
    static void Read(ParseBuffer& buffer, std::string& value);
};

// "{", words, "}"; the words are appended to what the list holds.
template <>
struct GameDataParser::ValueReader<std::vector<std::string>>
{
    static void Read(ParseBuffer& buffer, std::vector<std::string>& value);
};

template <>
struct GameDataParser::ValueReader<FloatInterval>
{
    static void Read(ParseBuffer& buffer, FloatInterval& value);
};

template <>
struct GameDataParser::ValueReader<Vector2>
{
    static void Read(ParseBuffer& buffer, Vector2& value);
};

template <>
struct GameDataParser::ValueReader<Rgba>
{
    static void Read(ParseBuffer& buffer, Rgba& value);
};
