#pragma once
#include "files/FileSystem.h"
#include "files/FileTree.h"
#include "files/StringStreamQuilFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace FileTestSupport
{
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        m_path = Root() / ("quil-files-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        const fs::path file = m_path / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // A file of that many NUL bytes, made without holding them: the test
    // program's heap is the game's, which a big text would fill.
    void WriteOfSize(const std::string& relative, std::uintmax_t size) const
    {
        Write(relative, "");
        fs::resize_file(m_path / relative, size);
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream stream(m_path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

private:
    // A death test's child process runs the test again and dies before its
    // folders can go: they are made where its parent removes them as it ends.
    static fs::path Root()
    {
        return GTEST_FLAG_GET(internal_run_death_test).empty() ? fs::temp_directory_path()
                                                                : ChildrenRoot(getppid());
    }

    static fs::path ChildrenRoot(pid_t parent)
    {
        return fs::temp_directory_path() / ("quil-files-children-of-" + std::to_string(parent));
    }

    struct ChildrenSweep
    {
        ~ChildrenSweep()
        {
            std::error_code error;
            fs::remove_all(ChildrenRoot(getpid()), error);
        }
    };
    static inline ChildrenSweep s_childrenSweep;

    fs::path m_path;
};

// A tree held in memory; every file it opens holds the tree's name as its
// first bytes, so a test sees which tree answered.
class FakeTree : public FileTree
{
public:
    FakeTree(const BasicCaseInsensitiveString<>& basePathName, std::string name, bool writable = false)
        : FileTree(basePathName), m_name(std::move(name))
    {
        m_isWritable = writable;
    }

    void Add(const std::string& file, const std::string& bytes = "") { m_files[file] = m_name + bytes; }

    const NativePath& GetNativePath() const override { return m_nativePath; }
    bool DoesFileExist(const BasicPath<>& path) override { return m_files.count(path.GetAsString()) != 0; }
    bool DoesDirectoryExist(const BasicPath<>& path) override { return m_folders.count(path.GetAsString()) != 0; }
    void GetDirectoryContents(const BasicPath<>&, std::set<BasicPath<>>*, std::set<BasicPath<>>*) override {}
    int64_t GetTimeFileModified(const BasicPath<>&) override { return 42; }
    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) override
    {
        m_lastOpenMode = mode;
        const auto found = m_files.find(path.GetAsString());
        if (found == m_files.end() && !(mode & std::ios_base::out))
            return nullptr;
        return new StringStreamQuilFile(fullPath, mode, found == m_files.end() ? m_name : found->second);
    }
    int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size) override
    {
        const auto found = m_files.find(path.GetStringVersion());
        if (found == m_files.end())
            return -1;
        buffer = found->second;
        size = static_cast<unsigned int>(buffer.size());
        return 0;
    }
    void GetRealFileNameWithStartAndSize(const BasicPath<>&, NativePath* file, unsigned long*, unsigned long*) override
    {
        if (file)
            *file = NativePath(m_name);
    }
    bool RemoveFile(const BasicPath<>& path) override { return m_files.erase(path.GetAsString()) != 0; }
    bool RemoveEmptyDirectory(const BasicPath<>& path) override { return m_folders.erase(path.GetAsString()) != 0; }
    bool MakeSingleDirectory(const BasicPath<>& path) override
    {
        m_madeFolders.push_back(path.GetAsString());
        m_folders.insert(path.GetAsString());
        return path.GetAsString() != "fail";
    }

    std::ios_base::openmode m_lastOpenMode{};
    std::vector<std::string> m_madeFolders;

private:
    std::string m_name;
    NativePath m_nativePath;
    std::map<std::string, std::string> m_files;
    std::set<std::string> m_folders;
};

// The file-system holder with a fresh implementation and no trees mounted;
// each test mounts what it needs.
class FileSystemTest : public testing::Test
{
protected:
    void SetUp() override { theFileSystem.DoCreate(); }
    void TearDown() override
    {
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }
};

// The log writes its lines to the standard error stream as well.
class LogCapture
{
public:
    LogCapture() { testing::internal::CaptureStderr(); }
    ~LogCapture()
    {
        if (!m_taken)
            testing::internal::GetCapturedStderr();
    }
    std::string Take()
    {
        m_taken = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool m_taken = false;
};
}
