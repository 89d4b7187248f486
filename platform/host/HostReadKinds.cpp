/*
 * Boils the paths that are listed and opened down to a log of distinct patterns. Listed paths
 * gather in one set; each opened path is looked up there, reduced to a pattern, and written the
 * first time that pattern turns up. A listing must be noted before its files are opened, or they
 * count as asked for by name.
 */
#include "platform/host/HostReadKinds.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

std::unique_ptr<HostReadKinds> HostReadKinds::CreateFromEnvironment()
{
    const char* path = std::getenv("QUIL_READ_KINDS");
    if (!path || !*path)
        return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "Host settings: QUIL_READ_KINDS=\"%s\" cannot be written (%s); no kinds of file read.\n",
                     path, std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<HostReadKinds>(new HostReadKinds(file));
}

HostReadKinds::~HostReadKinds()
{
    std::fclose(m_file);
}

void HostReadKinds::NoteListed(std::string_view folder, std::string_view path)
{
    // The search gives npos for a folder that is empty or all slashes; min turns that into the
    // whole length, as removing more than there is would be undefined.
    folder.remove_prefix(std::min(folder.find_first_not_of('/'), folder.size()));
    SystemString relative(folder);
    if (!relative.empty())
        relative += '/';
    m_listed.insert(relative.append(path));
}

void HostReadKinds::NoteOpened(std::string_view relative)
{
    const std::size_t slash = relative.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    SystemString kind;
    if (m_listed.find(relative) != m_listed.end()) {
        // Any name a mod gives: only its folder and its extension tell it.
        const std::size_t dot = relative.rfind('.');
        kind.append("listed ").append(relative.substr(0, nameStart)).append("*");
        if (dot != std::string_view::npos && dot >= nameStart)
            kind.append(relative.substr(dot));
    } else {
        kind.append("named ");
        // Only the first digit of a run adds a '#': "stage12/a3.bin" becomes "named
        // stage#/a#.bin".
        for (std::size_t at = 0; at < relative.size(); ++at) {
            const bool isDigit = std::isdigit(static_cast<unsigned char>(relative[at])) != 0;
            if (!isDigit)
                kind += relative[at];
            else if (at == 0 || !std::isdigit(static_cast<unsigned char>(relative[at - 1])))
                kind += '#';
        }
    }
    if (!m_written.insert(kind).second)
        return;
    // Written at once: a run may end by a kill, or by the game ending
    // itself over a mod's file.
    std::fprintf(m_file, "%s\n", kind.c_str());
    std::fflush(m_file);
}
