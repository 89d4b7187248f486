#include "files/StringReferenceResolver.h"

#include "core/LogSystem.h"
#include "files/LocalizedStringTable.h"

#include <algorithm>
#include <new>

namespace
{
const char* const KEPT = "; it is kept as written, and so is every text that refers to it.";
const char* const STOPPED = "; it and every text not yet resolved are kept as written.";

bool MayHoldReferences(const UnicodeString& text)
{
    return text.find(static_cast<unsigned short>('[')) != UnicodeString::npos;
}
}

StringReferenceResolver::StringReferenceResolver(Table& table) : m_table(table)
{
}

void StringReferenceResolver::BeginFile(const std::string& name)
{
    m_files.push_back(name);
}

void StringReferenceResolver::NotePlace(const Entry& entry, int line)
{
    if (MayHoldReferences(entry.second))
        m_places[&entry] = Place{m_files.size() - 1, line};
}

void StringReferenceResolver::Resolve()
{
    try {
        for (Entry& entry : m_table) {
            if (m_isStopped)
                return;
            if (MayHoldReferences(entry.second) && m_resolutions.count(&entry) == 0)
                ResolveFrom(entry);
        }
    } catch (const std::bad_alloc&) {
        // Only the bookkeeping gets here: each text is replaced whole or not at all.
        m_stack.clear();
        theLog->Printf(Rgba::RED, "ERROR: There is not enough memory to resolve the references in the string files' "
                                  "texts; the texts not yet resolved keep them as written.\n");
    }
}

// Depth first without recursion: a chain of references may be as long as
// the table.
void StringReferenceResolver::ResolveFrom(Entry& root)
{
    Push(root);
    while (!m_stack.empty()) {
        Frame& frame = m_stack.back();
        if (frame.next == frame.references.size()) {
            Finish(frame);
            m_stack.pop_back();
            continue;
        }
        Entry* target = frame.references[frame.next].target;
        const auto found = m_resolutions.find(target);
        if (found == m_resolutions.end() && MayHoldReferences(target->second)) {
            Push(*target);
            continue;
        }
        if (found != m_resolutions.end() && found->second.state == State::RESOLVING && !frame.isOnLoop) {
            // Kept as written, this text takes every text between it and
            // the one it names along, as they all refer to it.
            frame.isOnLoop = true;
            const std::string loop =
                target == frame.entry ? "refers to itself" : "refers to '" + target->first + "', which leads back to it";
            Report(*frame.entry, loop + KEPT);
        }
        ++frame.next;
    }
}

void StringReferenceResolver::Push(Entry& entry)
{
    m_resolutions[&entry] = Resolution{State::RESOLVING, 0};
    m_stack.push_back(Frame{&entry, FindReferences(entry.second), 0, false});
}

void StringReferenceResolver::Finish(const Frame& frame)
{
    bool isKept = frame.isOnLoop;
    int nesting = 0;
    std::size_t length = frame.entry->second.size();
    for (const Reference& reference : frame.references) {
        const auto found = m_resolutions.find(reference.target);
        if (found != m_resolutions.end() && found->second.state == State::KEPT_AS_WRITTEN)
            isKept = true;
        nesting = std::max(nesting, 1 + (found != m_resolutions.end() ? found->second.nesting : 0));
        length = length - (reference.end - reference.start) + reference.target->second.size();
    }
    if (!isKept && !frame.references.empty())
        isKept = !MayBuild(frame, nesting, length);
    m_resolutions[frame.entry] = isKept ? Resolution{State::KEPT_AS_WRITTEN, 0} : Resolution{State::RESOLVED, nesting};
}

bool StringReferenceResolver::MayBuild(const Frame& frame, int nesting, std::size_t length)
{
    if (m_isStopped)
        return false;
    if (nesting > LocalizedStringTable::MAX_REFERENCE_NESTING) {
        Report(*frame.entry, "nests its references more than " +
                                 std::to_string(LocalizedStringTable::MAX_REFERENCE_NESTING) + " deep" + KEPT);
        return false;
    }
    if (length > LocalizedStringTable::MAX_TEXT_LENGTH) {
        Report(*frame.entry, "would hold " + std::to_string(length) + " characters with its references, more than " +
                                 std::to_string(LocalizedStringTable::MAX_TEXT_LENGTH) + KEPT);
        return false;
    }
    if (m_made + length > LocalizedStringTable::MAX_RESOLVED_TEXTS_LENGTH) {
        m_isStopped = true;
        Report(*frame.entry, "would take the texts made with references past the " +
                                 std::to_string(LocalizedStringTable::MAX_RESOLVED_TEXTS_LENGTH) +
                                 " characters they may hold together" + STOPPED);
        return false;
    }
    try {
        Build(frame, length);
    } catch (const std::bad_alloc&) {
        Report(*frame.entry,
               std::string("could not be made with its references: there is not enough memory for it") + KEPT);
        return false;
    }
    return true;
}

void StringReferenceResolver::Build(const Frame& frame, std::size_t length)
{
    const UnicodeString& written = frame.entry->second;
    UnicodeString made;
    made.reserve(length);
    std::size_t from = 0;
    for (const Reference& reference : frame.references) {
        made.append(written, from, reference.start - from);
        made += reference.target->second;
        from = reference.end;
    }
    made.append(written, from, UnicodeString::npos);
    frame.entry->second.swap(made);
    m_made += length;
}

// A reference runs from the last "[" before a "]" to it, so no character is
// looked at twice and no key holds a bracket.
std::vector<StringReferenceResolver::Reference> StringReferenceResolver::FindReferences(const UnicodeString& text) const
{
    std::vector<Reference> references;
    std::size_t open = UnicodeString::npos;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '[') {
            open = at;
        } else if (text[at] == ']' && open != UnicodeString::npos) {
            if (Entry* target = FindKey(text, open + 1, at))
                references.push_back(Reference{open, at + 1, target});
            open = UnicodeString::npos;
        }
    }
    return references;
}

// Keys are narrow and a text's characters are matched against them widened
// byte by byte: a character no byte widens to names no key.
StringReferenceResolver::Entry* StringReferenceResolver::FindKey(const UnicodeString& text, std::size_t from,
                                                                       std::size_t to) const
{
    std::string key;
    key.reserve(to - from);
    for (std::size_t at = from; at < to; ++at) {
        const char byte = static_cast<char>(text[at]);
        if (UnicodeString::Widen(byte) != text[at])
            return nullptr;
        key.push_back(byte);
    }
    const auto found = m_table.find(key);
    return found != m_table.end() ? &*found : nullptr;
}

std::string StringReferenceResolver::DescribePlace(const Entry& entry) const
{
    const auto found = m_places.find(&entry);
    if (found == m_places.end())
        return "The string table";
    return "Line " + std::to_string(found->second.line) + " of '" + m_files[found->second.file] + "'";
}

void StringReferenceResolver::Report(const Entry& entry, const std::string& fault) const
{
    theLog->Printf(Rgba::RED, "ERROR: %s: the text of '%s' %s\n", DescribePlace(entry).c_str(), entry.first.c_str(),
                   fault.c_str());
}
