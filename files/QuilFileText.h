#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "files/QuilFile.h"

#include <ostream>

// A file opened as text: the binary flag is always taken off the mode.
class QuilFileText : public QuilFile
{
public:
    QuilFileText() = default;
    QuilFileText(const QuilPath& path, std::ios_base::openmode mode);
    ~QuilFileText() override;

    void Open(const QuilPath& path, std::ios_base::openmode mode);
};

// Formatted output through the file's stream, with the stream's width, fill,
// base and format.
template <class T>
QuilFileText& operator<<(QuilFileText& file, const T& value)
{
    file.GetStream() << value;
    return file;
}

QuilFileText& operator<<(QuilFileText& file, const BasicCaseInsensitiveString<>& text);
QuilFileText& operator<<(QuilFileText& file, const QuilPath& path);
