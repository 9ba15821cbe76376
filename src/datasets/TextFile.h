// A file read through a buffer, and the line reader of the dataset and netlist readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// A read or write failure of the file layer.
class CFileException : public std::runtime_error {
public:
    explicit CFileException(const std::string& what) : std::runtime_error(what) {}
};

class CTextFile {
public:
    CTextFile() = default;
    ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Opens for reading; false when the file cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // The file's length in bytes when it was opened.
    int64_t GetLength() const { return m_length; }
    // The next byte; false at the end of the file. Throws CFileException on a read error.
    bool ReadByte(char& c) {
        if (m_pos == m_end && !Fill()) return false;
        c = m_buffer[m_pos++];
        return true;
    }

private:
    bool Fill();

    std::FILE* m_file = nullptr;
    int64_t m_length = 0;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
};

// Reads one line of at most kMaxLineChars characters into `buffer` (which holds
// kLineBufferSize bytes) and answers the bytes left after it. Pass the file's length to the
// first call and each answer to the next; stop when a call answers 0. A line feed ends a
// line and is dropped; a carriage return before it stays. A longer line comes back in
// pieces of at most kMaxLineChars characters.
constexpr int kLineBufferSize = 200;
constexpr int kMaxLineChars = kLineBufferSize - 1;
int64_t ReadFileLine(CTextFile& file, char* buffer, int64_t bytesLeft);
