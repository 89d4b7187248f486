#pragma once
#include "core/UnicodeString.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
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
    // Where an entry's text was read, for reports; kept only for texts that
    // may hold references.
    void NotePlace(const Entry& entry, int line);

    void Resolve();

private:
    enum class State
    {
        RESOLVING,
        RESOLVED,
        KEPT_AS_WRITTEN,
    };
    struct Reference
    {
        std::size_t start;
        std::size_t end;
        Entry* target;
    };
    struct Resolution
    {
        State state;
        int nesting;
    };
    // A text on the way, waiting for the texts it names.
    struct Frame
    {
        Entry* entry;
        std::vector<Reference> references;
        std::size_t next;
        bool isOnLoop;
    };
    struct Place
    {
        std::size_t file;
        int line;
    };

    void ResolveFrom(Entry& root);
    void Push(Entry& entry);
    void Finish(const Frame& frame);
    // False when the text must stay as written; says why once.
    bool MayBuild(const Frame& frame, int nesting, std::size_t length);
    void Build(const Frame& frame, std::size_t length);
    std::vector<Reference> FindReferences(const UnicodeString& text) const;
    Entry* FindKey(const UnicodeString& text, std::size_t from, std::size_t to) const;
    // "Line N of 'file'" for a report.
    std::string DescribePlace(const Entry& entry) const;
    void Report(const Entry& entry, const std::string& fault) const;

    Table& m_table;
    std::vector<std::string> m_files;
    std::unordered_map<const Entry*, Place> m_places;
    std::unordered_map<const Entry*, Resolution> m_resolutions;
    std::vector<Frame> m_stack;
    // Units of the texts built so far.
    std::size_t m_made = 0;
    bool m_isStopped = false;
};
