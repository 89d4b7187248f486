#include "files/StringReferenceResolver.h"

#include "core/LogSystem.h"
#include "files/LocalizedStringTable.h"

#include <algorithm>
#include <functional>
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

void StringReferenceResolver::NotePlace(Entry& entry, int line)
{
    if (MayHoldReferences(entry.second))
        m_texts.push_back(Text{&entry, line, static_cast<unsigned short>(m_files.size() - 1), State::UNSEEN, 0});
}

void StringReferenceResolver::Resolve()
{
    try {
        // An entry read again keeps the place of its last text: files are
        // read in order, and lines in order within a file.
        std::sort(m_texts.begin(), m_texts.end(), [](const Text& a, const Text& b) {
            if (a.entry != b.entry)
                return std::less<>()(a.entry, b.entry);
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        const auto last = std::unique(m_texts.rbegin(), m_texts.rend(),
                                      [](const Text& a, const Text& b) { return a.entry == b.entry; });
        m_texts.erase(m_texts.begin(), last.base());
        for (Entry& entry : m_table) {
            if (m_isStopped)
                return;
            Text* text = FindText(&entry);
            if (text && text->state == State::UNSEEN)
                ResolveFrom(*text);
        }
    } catch (const std::bad_alloc&) {
        // Only the bookkeeping gets here: each text is replaced whole or not at all.
        m_stack.clear();
        theLog->Printf(Rgba::RED, "ERROR: There is not enough memory to resolve the references in the string files' "
                                  "texts; the texts not yet resolved keep them as written.\n");
    }
}

void StringReferenceResolver::ResolveFrom(Text& root)
{
    m_hasDropped = false;
    Push(root);
    while (!m_stack.empty()) {
        Frame& frame = m_stack.back();
        const Reference reference = FindReference(frame.text->entry->second, frame.at);
        if (!reference.target) {
            Finish(frame);
            m_stack.pop_back();
            continue;
        }
        Text* target = FindText(reference.target);
        if (target && target->state == State::UNSEEN) {
            // Read again once the text it names is resolved.
            Push(*target);
            continue;
        }
        if (target && target->state == State::RESOLVING) {
            // Kept as written, this text takes every text between it and
            // the one it names along, as they all refer to it.
            if (!frame.isKept) {
                const std::string loop = target == frame.text ? "refers to itself"
                                                              : "refers to '" + target->entry->first +
                                                                    "', which leads back to it";
                Report(*frame.text, loop + KEPT);
            }
            frame.isKept = true;
        } else if (target && target->state == State::KEPT_AS_WRITTEN) {
            frame.isKept = true;
        } else {
            frame.nesting = std::max(frame.nesting, 1 + (target ? target->nesting : 0));
            frame.length = frame.length - (reference.end - reference.start) + reference.target->second.size();
        }
        frame.at = reference.end;
    }
}

// Each text on the stack refers to the one above it, so the bottom one of
// more than the bound nests too deep whatever lies further: it is let go,
// which keeps the stack short however long a chain of references is.
void StringReferenceResolver::Push(Text& text)
{
    text.state = State::RESOLVING;
    m_stack.push_back(Frame{&text, 0, text.entry->second.size(), 0, false});
    if (m_stack.size() <= static_cast<std::size_t>(LocalizedStringTable::MAX_REFERENCE_NESTING) + 1)
        return;
    Text& bottom = *m_stack.front().text;
    bottom.state = State::KEPT_AS_WRITTEN;
    m_stack.pop_front();
    if (!m_hasDropped)
        Report(bottom, "nests its references more than " + std::to_string(LocalizedStringTable::MAX_REFERENCE_NESTING) +
                           " deep, or they lead back to it" + KEPT);
    m_hasDropped = true;
}

void StringReferenceResolver::Finish(const Frame& frame)
{
    Text& text = *frame.text;
    if (frame.isKept || (frame.nesting > 0 && !MayBuild(frame))) {
        text.state = State::KEPT_AS_WRITTEN;
        return;
    }
    text.state = State::RESOLVED;
    text.nesting = static_cast<unsigned char>(frame.nesting);
}

bool StringReferenceResolver::MayBuild(const Frame& frame)
{
    if (m_isStopped)
        return false;
    if (frame.nesting > LocalizedStringTable::MAX_REFERENCE_NESTING) {
        Report(*frame.text, "nests its references more than " +
                                std::to_string(LocalizedStringTable::MAX_REFERENCE_NESTING) + " deep" + KEPT);
        return false;
    }
    if (frame.length > LocalizedStringTable::MAX_TEXT_LENGTH) {
        Report(*frame.text, "would hold " + std::to_string(frame.length) +
                                " characters with its references, more than " +
                                std::to_string(LocalizedStringTable::MAX_TEXT_LENGTH) + KEPT);
        return false;
    }
    if (m_made + frame.length > LocalizedStringTable::MAX_RESOLVED_TEXTS_LENGTH) {
        m_isStopped = true;
        Report(*frame.text, "would take the texts made with references past the " +
                                std::to_string(LocalizedStringTable::MAX_RESOLVED_TEXTS_LENGTH) +
                                " characters they may hold together" + STOPPED);
        return false;
    }
    try {
        Build(frame);
    } catch (const std::bad_alloc&) {
        Report(*frame.text,
               std::string("could not be made with its references: there is not enough memory for it") + KEPT);
        return false;
    }
    return true;
}

void StringReferenceResolver::Build(const Frame& frame)
{
    UnicodeString& written = frame.text->entry->second;
    UnicodeString made;
    made.reserve(frame.length);
    std::size_t from = 0;
    for (Reference reference = FindReference(written, 0); reference.target;
         reference = FindReference(written, reference.end)) {
        made.append(written, from, reference.start - from);
        made += reference.target->second;
        from = reference.end;
    }
    made.append(written, from, UnicodeString::npos);
    written.swap(made);
    m_made += frame.length;
}

// A reference runs from the last "[" before a "]" to it, so no character is
// looked at more than twice and no key holds a bracket.
StringReferenceResolver::Reference StringReferenceResolver::FindReference(const UnicodeString& text,
                                                                          std::size_t from) const
{
    std::size_t open = UnicodeString::npos;
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == '[') {
            open = at;
        } else if (text[at] == ']' && open != UnicodeString::npos) {
            if (Entry* target = FindKey(text, open + 1, at))
                return Reference{open, at + 1, target};
            open = UnicodeString::npos;
        }
    }
    return Reference{text.size(), text.size(), nullptr};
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

StringReferenceResolver::Text* StringReferenceResolver::FindText(const Entry* entry)
{
    const auto found =
        std::lower_bound(m_texts.begin(), m_texts.end(), entry,
                         [](const Text& text, const Entry* key) { return std::less<>()(text.entry, key); });
    return found != m_texts.end() && found->entry == entry ? &*found : nullptr;
}

void StringReferenceResolver::Report(const Text& text, const std::string& fault) const
{
    theLog->Printf(Rgba::RED, "ERROR: Line %d of '%s': the text of '%s' %s\n", text.line, m_files[text.file].c_str(),
                   text.entry->first.c_str(), fault.c_str());
}
