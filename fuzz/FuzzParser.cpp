// libFuzzer target: the text data tokenizer, every typed read chosen by the
// input's first bytes, then the keyed data parser over the whole text with a
// key of each value type and a nested block.
#include "core/QuilException.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Each byte of choices runs one read on the same buffer, so every read starts where the last one
// left off. The byte '0' (48) gives 48 % 22 = 4, a read to the end of the line.
void ReadTokens(const std::string& text, const std::string& choices)
{
    ParseBuffer buffer(text, "fuzz", ParseBuffer::REPORT_EXCEPTION);
    // The low bit of the first byte also decides on comment stripping: '1' (49) strips, '0' (48)
    // does not.
    if (!choices.empty() && choices[0] & 1)
        buffer.StripComments();
    // Unsigned, since a byte above 127 held in a signed char would give a negative remainder and
    // match no case.
    for (unsigned char choice : choices) {
        try {
            switch (choice % 22) {
            case 0: buffer.ParseContiguousString(); break;
            case 1: buffer.ParseWord(); break;
            case 2: buffer.ParseAlphaNumericUnderscore(); break;
            case 3: buffer.ParseStringToToken("{};\"", ParseBuffer::SKIP_WHITESPACE); break;
            case 4: buffer.ParseStringToEndOfLine(); break;
            // The top bit sets the flag: bytes 5 and 137 both land here, but only 137 passes true.
            case 5: buffer.ParseQuotedString(choice & 0x80); break;
            case 6: buffer.ParseQuotedUTF8String(choice & 0x80); break;
            case 7: buffer.ParseUTF8Char(); break;
            case 8: buffer.ParseInt(); break;
            case 9: buffer.ParseDouble(); break;
            case 10: buffer.ParseFloat(); break;
            case 11: buffer.ParseBool(); break;
            case 12: buffer.ParseVector2(); break;
            case 13: buffer.ParseVector3(); break;
            case 14: buffer.ParseVector4(); break;
            case 15: buffer.ParseRgbaBytes(); break;
            case 16: buffer.ParseFloatInterval(); break;
            case 17: buffer.ParseExpectedToken('{'); break;
            case 18: buffer.ParseExpectedToken(std::string("Key")); break;
            case 19: buffer.SkipPastBlock(); break;
            case 20: buffer.AdvanceUntil("}"); break;
            case 21: buffer.GetLineNum(); break;
            }
        } catch (const SyntaxErrorException&) {
        }
        // Checked after the read, so the first choice runs even on an empty text.
        if (buffer.IsAtEndOfFile())
            break;
    }
}

// The parser is given the addresses of these locals, so the parse has to run before this function
// returns.
void ParseKeyed(GameDataParser& parser, int depth)
{
    bool on = false;
    int count = 0;
    float scale = 0.0f;
    std::string name;
    std::vector<std::string> list;
    FloatInterval range;
    Vector2 position;
    Rgba tint;
    parser.AddOptionalValue("On", &on)
        .AddOptionalValue("Count", &count, [](const int& value) {
            if (value < 0)
                throw GameDataParser::ValidationError("Count is negative");
        })
        .AddOptionalValue("Scale", &scale)
        .AddRequiredValue("Name", &name)
        .AddOptionalValue("List", &list)
        .AddOptionalValue("Range", &range)
        .AddOptionalValue("Position", &position)
        .AddOptionalValue("Tint", &tint)
        .AddOptionalHandler("Block", [depth](ParseBuffer& buffer) {
            // The whole text is depth 0, so nine nested blocks are parsed and a tenth is skipped,
            // which bounds the recursion.
            if (depth > 8) {
                buffer.SkipPastBlock();
                return;
            }
            // Shares the outer parser's buffer, so what the inner one consumes is already behind
            // the outer one when it resumes.
            GameDataParser inner(buffer);
            ParseKeyed(inner, depth + 1);
        });
    if (depth == 0)
        parser.ParseToEndOfFile();
    else
        parser.ParseBlock();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
        const size_t split = input.find('\n');
    // The first line holds the choices, at most 256 of them, and the rest is the text: "089", a
    // line feed and "abc" make three choices over "abc". Without a line feed both are empty and no
    // read runs.
    ReadTokens(split == std::string::npos ? std::string() : input.substr(split + 1),
               input.substr(0, split == std::string::npos ? 0 : std::min<size_t>(split, 256)));

    try {
        // A fresh buffer over the whole input, the line of choices included.
        ParseBuffer buffer(input, "fuzz", ParseBuffer::REPORT_EXCEPTION);
        GameDataParser parser(buffer);
        ParseKeyed(parser, 0);
    } catch (const QuilException&) {
    }
    return 0;
}
