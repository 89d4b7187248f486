#pragma once
#include "core/UnicodeString.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

// Puts into every text of a string table the texts that its references
// ("[", a key of the table, "]") name, through any depth. Each text is
// resolved once, after the texts it names, so the time and memory taken
// follow the table and the texts made, whatever the shape of the references.
// A text whose references lead back to it, nest too deep or make it too long
// (the bounds of LocalizedStringTable) is reported with its file and line
// and kept as written, and so is every text that refers to it: the
// reference a player then sees names the key to mend; so is a text that
// memory runs out for. Once the texts made together would pass their bound,
// the texts not yet resolved are kept as written.
class StringReferenceResolver
{
public:
    using Table = std::map<std::string, UnicodeString>;
    using Entry = Table::value_type;

    explicit StringReferenceResolver(Table& table);

    // The texts noted from here on were read from this file (its name for
    // messages).
    void BeginFile(const std::string& name);
    // Where an entry's text was read. Only a text noted while it holds a "["
    // has its references resolved.
    void NotePlace(Entry& entry, int line);

    void Resolve();

private:
    enum class State : unsigned char
    {
        UNSEEN,
        RESOLVING,
        RESOLVED,
        KEPT_AS_WRITTEN,
    };
    // A text that may hold references, and where it was read; small, as a
    // table may hold many (the files one region can list are far fewer than
    // a short counts, and the bound on nesting fits a byte).
    struct Text
    {
        Entry* entry;
        int line;
        unsigned short file;
        State state;
        unsigned char nesting;
    };
    // A text on the way: its references before `at` are resolved.
    struct Frame
    {
        Text* text;
        std::size_t at;
        std::size_t length;
        int nesting;
        bool isKept;
    };
    struct Reference
    {
        std::size_t start;
        std::size_t end;
        Entry* target;
    };

    void ResolveFrom(Text& root);
    void Push(Text& text);
    void Finish(const Frame& frame);
    // False when the text must stay as written; says why.
    bool MayBuild(const Frame& frame);
    void Build(const Frame& frame);
    // The first reference from `from` on, or one with no target.
    Reference FindReference(const UnicodeString& text, std::size_t from) const;
    Entry* FindKey(const UnicodeString& text, std::size_t from, std::size_t to) const;
    Text* FindText(const Entry* entry);
    void Report(const Text& text, const std::string& fault) const;

    Table& m_table;
    std::vector<std::string> m_files;
    // By entry once resolving starts; in one block, which leaves one hole
    // when it goes.
    std::vector<Text> m_texts;
    std::deque<Frame> m_stack;
    // Whether the text this depth-first walk began with was let go.
    bool m_hasDropped = false;
    // Units of the texts built so far.
    std::size_t m_made = 0;
    bool m_isStopped = false;
};
