#include "datasets/TextFile.h"

#include <unistd.h>

#include "platform/FileIO.h"

namespace {
constexpr size_t kChunk = 64 * 1024;
}

CTextFile::~CTextFile() { Close(); }

bool CTextFile::Open(const std::string& path) {
    Close();
    // Checked before anything is read, and opened without waiting: a pipe or a device
    // chosen as a file is refused, never read without end.
    int64_t size = 0;
    int fd = OpenRegularFile(path, &size);
    if (fd < 0) return false;
    m_file = fdopen(fd, "rb");
    if (!m_file) {
        close(fd);
        return false;
    }
    m_length = size;
    m_buffer.resize(kChunk);
    m_pos = m_end = 0;
    return true;
}

void CTextFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_pos = m_end = 0;
}

bool CTextFile::Fill() {
    if (!m_file) return false;
    m_pos = 0;
    m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (m_end == 0 && std::ferror(m_file)) throw CFileException("read error");
    return m_end > 0;
}

int64_t ReadFileLine(CTextFile& file, char* buffer, int64_t bytesLeft) {
    int stored = 0;
    while (bytesLeft > 0 && stored < kMaxLineChars) {
        char c;
        // The length said more bytes follow; a file that shrank meanwhile ends here.
        if (!file.ReadByte(c)) {
            bytesLeft = 0;
            break;
        }
        --bytesLeft;
        if (c == '\n') break;
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return bytesLeft;
}
