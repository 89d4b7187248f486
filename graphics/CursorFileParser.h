#pragma once
// Reads the cursor file: "Cursor" blocks of "name", "texture" or
// "animation" (the one read last decides), and an optional
// "pointerPosition". Each block read whole goes to the cursor system's
// AddCustomCursor. A block without a name, with an empty name or without a
// picture is reported with its place and skipped; any other error in the
// file is reported by the data parser and ends the read, raised on to the
// caller.
class ParseBuffer;
class PlatformCursorSystem;
class QuilPath;

class CursorFileParser
{
public:
    explicit CursorFileParser(PlatformCursorSystem& cursorSystem) : m_cursorSystem(cursorSystem) {}

    // The file must exist: a missing one is a fault of the shipped data.
    // Memory running out ends the read as an error of the block it ran out
    // in.
    void ParseFile(const QuilPath& path);

private:
    void ParseCursor(ParseBuffer& buffer);

    PlatformCursorSystem& m_cursorSystem;
};
