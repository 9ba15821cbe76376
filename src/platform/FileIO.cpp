/*
 * Reads regular files whole, in part or as an archive source, and replaces files so that a failed
 * write leaves the old contents in place. Writing goes to a temporary file beside the target,
 * which takes over the target's name as the last step. Readers open through OpenRegularFile, which
 * turns away directories, pipes and devices. Interrupted reads and writes are retried, and other
 * failures reach the caller as errno values.
 */
#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>

namespace {
std::atomic<size_t> g_spaceLeft{SIZE_MAX};

void SetError(int* error, int value) {
    if (error) *error = value;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write() with the test's space limit applied.
ssize_t WriteSome(int fd, const uint8_t* data, size_t size) {
    size_t left = g_spaceLeft.load();
    if (left != SIZE_MAX) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        // A write that crosses the limit is cut short, as on a disk filling up: with 10 bytes
        // left, a write of 16 stores at most 10, and once none are left the next call fails with
        // ENOSPC.
        if (size > left) size = left;
    }
    ssize_t n = ::write(fd, data, size);
    if (n > 0 && left != SIZE_MAX) g_spaceLeft.store(left - static_cast<size_t>(n));
    return n;
}
}  // namespace

void SetFileSpaceLimitForTesting(size_t bytes) { g_spaceLeft.store(bytes); }

std::string ResolveFileLinks(const std::string& path) {
    std::string current = path;
    // A loop of links ends the search where it stands; the write then fails on it.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A path that does not exist is answered as it stands, so a new file, or the missing
        // target of a link, can still be created.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // One byte more than the reported length: a completely filled buffer means the target may
        // have been cut off, and the link is then not followed.
        std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current;
        std::string next(target.data(), static_cast<size_t>(n));
        // A relative target counts from the directory of the link, so "/a/b" pointing to "c" gives
        // "/a/c".
        current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return current;
}

int WriteFileReplacing(const std::string& path, const void* data, size_t size, int* error) {
    const std::string target = ResolveFileLinks(path);
    // Renaming over the target would replace a file its owner made read-only; writing in
    // place would not, so neither does this.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
        SetError(error, EACCES);
        return kFileNotCreated;
    }
    struct stat st;
    // Renaming would put a regular file in the place of a device or pipe.
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        SetError(error, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
        return kFileNotCreated;
    }
    const std::string dir = DirectoryOf(target);
    size_t slash = target.find_last_of('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file lies in the target's own directory because rename cannot cross file
    // systems.
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        SetError(error, errno);
        return kFileNotCreated;
    }
    if (stat(target.c_str(), &st) == 0) {
        // mkstemp creates the file for its owner alone, so the permissions of the file being
        // replaced are carried over.
        fchmod(fd, st.st_mode & 07777);
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    int failure = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (!failure && done < size) {
        ssize_t n = WriteSome(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = errno;
        else if (n == 0) failure = EIO;
        else done += static_cast<size_t>(n);
    }
    // The data is forced to disk before the rename, or a crash could leave the target's name on a
    // file with missing contents.
    if (!failure && fsync(fd) != 0) failure = errno;
    // The descriptor is closed even after a failure, and the first error is the one reported.
    if (close(fd) != 0 && !failure) failure = errno;
    if (!failure && std::rename(name.data(), target.c_str()) != 0) failure = errno;
    if (failure) {
        unlink(name.data());
        SetError(error, failure);
        return kFileNotWritten;
    }
    return kFileWritten;
}

// The caller must close the descriptor it gets. The type is checked on the open descriptor rather
// than the path, so the file checked is the file read.
int OpenRegularFile(const std::string& path, int64_t* size, int* error) {
    // Non-blocking, or opening a pipe would wait for a writer; regular files ignore it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(error, errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        close(fd);
        SetError(error, e);
        return -1;
    }
    if (size) *size = st.st_size;
    return fd;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes, int* error) {
    int64_t size = 0;
    int fd = OpenRegularFile(path, &size, error);
    if (fd < 0) return false;
    // The size is checked before anything is allocated.
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        close(fd);
        SetError(error, EFBIG);
        return false;
    }
    // A size the memory cannot hold (a huge sparse file) is a read failure, not a crash.
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        close(fd);
        SetError(error, ENOMEM);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, errno);
            ok = false;
            break;
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<size_t>(n);
    }
    close(fd);
    // Cuts the buffer to what was really read, so a file that shrank gives fewer bytes and still
    // succeeds.
    bytes.resize(done);
    return ok;
}

// Makes one successful read, which may give fewer than n bytes; the caller has to ask again for
// the rest. The errno value is kept in m_error before the exception leaves.
size_t CFileArchiveSource::Read(void* p, size_t n) {
    for (;;) {
        const ssize_t got = read(m_fd, p, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno == EINTR) continue;
        m_error = errno;
        throw CArchiveException("the file could not be read");
    }
}

long ReadFileHead(const std::string& path, void* data, size_t size, int* error) {
    int fd = OpenRegularFile(path, nullptr, error);
    if (fd < 0) return -1;
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(data);
    // Goes on until size bytes are in or the file ends, so an answer below size means a shorter
    // file, not an error.
    while (done < size) {
        ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, errno);
            close(fd);
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return static_cast<long>(done);
}
