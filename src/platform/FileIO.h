// Files as the program reads and writes them. Only regular files are read, never past the
// size they had when opened, and opening never waits (a pipe or a device is refused before
// anything is read). A file is replaced whole or not at all: the bytes go to a temporary file
// beside the target, which is renamed over it when complete; through a symbolic link the
// file the link points to is replaced and the link stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"

// Results of WriteFileReplacing.
enum : int { kFileWritten = 0, kFileNotCreated = 1, kFileNotWritten = 2 };

// Writes `size` bytes as the new content of `path`. On failure any old file's bytes stay as
// they were and `error` holds the errno value: kFileNotCreated when no file could be made
// there (a missing or read-only folder, a read-only target), kFileNotWritten when writing or
// renaming it failed (a full disk).
int WriteFileReplacing(const std::string& path, const void* data, size_t size, int* error = nullptr);
inline int WriteFileReplacing(const std::string& path, const std::string& text, int* error = nullptr) {
    return WriteFileReplacing(path, text.data(), text.size(), error);
}
inline int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                              int* error = nullptr) {
    return WriteFileReplacing(path, bytes.data(), bytes.size(), error);
}

// The file a path names once every symbolic link on its last component is followed (the path
// itself when it is no link, or when a link points nowhere yet).
std::string ResolveFileLinks(const std::string& path);

// Opens a regular file for reading without ever blocking; answers the descriptor, or -1 with
// `error` set (EISDIR, ENODEV for pipes, devices and sockets, or the open's own errno).
int OpenRegularFile(const std::string& path, int64_t* size, int* error = nullptr);

// Reads a regular file whole, refusing one larger than `maxBytes`. Answers false with
// `error` set on failure.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                     size_t maxBytes = SIZE_MAX, int* error = nullptr);

// An open file's bytes for a loading archive, read as the archive needs them; a failing
// read throws (CArchiveException) and is remembered. The descriptor stays the caller's.
class CFileArchiveSource : public CArchiveSource {
public:
    explicit CFileArchiveSource(int fd) : m_fd(fd) {}
    size_t Read(void* p, size_t n) override;
    // The errno value of a failed read, 0 when none failed.
    int GetError() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

// Reads up to `size` bytes from the start of a regular file; answers how many were read, or
// -1 when it is no readable regular file.
long ReadFileHead(const std::string& path, void* data, size_t size, int* error = nullptr);

// Tests only: every later write fails with ENOSPC once this many bytes have been written in
// all (SIZE_MAX, the default, turns it off), as on a full file system.
void SetFileSpaceLimitForTesting(size_t bytes);
