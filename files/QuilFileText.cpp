/*
 * Takes the binary flag off before the base class opens the file, and writes strings and paths to
 * its stream.
 */
#include "files/QuilFileText.h"

QuilFileText::QuilFileText(const QuilPath& path, std::ios_base::openmode mode)
{
    // Picks this class's Open, which hides the base's.
    Open(path, mode);
}

QuilFileText::~QuilFileText() = default;

void QuilFileText::Open(const QuilPath& path, std::ios_base::openmode mode)
{
    QuilFile::Open(path, mode & ~std::ios_base::binary);
}

QuilFileText& operator<<(QuilFileText& file, const BasicCaseInsensitiveString<>& text)
{
    file.GetStream() << std::string(text.data(), text.size());
    return file;
}

QuilFileText& operator<<(QuilFileText& file, const QuilPath& path)
{
    file.GetStream() << path;
    return file;
}
