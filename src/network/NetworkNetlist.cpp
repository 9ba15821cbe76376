// Netlist files: one line per part, CR LF line ends, '.' decimals, prefixed values.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "datasets/TextFile.h"
#include "network/Network.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/FileIO.h"
#include "resources/Strings.h"

namespace {
// Gives the file's birth time where the file system reports one, otherwise its modification time.
// On failure t is not set, so callers must check the result.
bool CreationTime(const std::string& path, int64_t& t) {
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return false;
    t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    return true;
}
}  // namespace

// Joins the lines of the parts in GetAllParts order; a part that answers non-zero is left out,
// along with anything it put in its line.
std::string CNetwork::WriteNetlist() const {
    std::string text;
    for (ZpPassive* p : GetAllParts()) {
        std::string line;
        if (p->WriteNetlistLine(line) != 0) continue;
        text += line;
        text += "\r\n";
    }
    return text;
}

int CNetwork::Export(const std::string& path) {
    // A failed export leaves any old file's bytes as they were.
    return WriteFileReplacing(path, WriteNetlist());
}

void CNetwork::ReadNetlistLines(const std::vector<std::string>& lines) {
    // The old parts go first, so lines that yield no part leave the network empty.
    RemoveAllParts();
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        std::unique_ptr<ZpPassive> part;
        // The first character alone picks the kind of part, in upper case only; other lines are
        // skipped.
        switch (line[0]) {
        case 'C': part = CreatePart(kPartCapacitor); break;
        case 'D': part = CreatePart(kPartDriver); break;
        case 'L': part = CreatePart(kPartInductor); break;
        case 'R': part = CreatePart(kPartResistor); break;
        case 'V': part = CreatePart(kPartGenerator); break;
        default: continue;
        }
        // A part that cannot read its line is destroyed here and the import goes on.
        if (part->ReadNetlistLine(line) != 0) continue;
        if (part->GetType() == kPartDriver)
            m_drivers.emplace_back(static_cast<ZpDriver*>(part.release()));
        else
            m_parts.push_back(std::move(part));
    }
}

// Answers 1 with the network untouched when the file cannot be opened, but 2 (read error) and 3
// (no parts) leave it empty. Parsing starts only once the whole file has been read.
int CNetwork::Import(const std::string& path) {
    CTextFile file;
    if (!file.Open(path)) return 1;
    std::vector<std::string> lines;
    try {
        char buffer[kLineBufferSize];
        int64_t left = file.GetLength();
        while (left > 0) {
            left = ReadFileLine(file, buffer, left);
            lines.emplace_back(buffer);
        }
    } catch (const CFileException&) {
        RemoveAllParts();
        return 2;
    }
    file.Close();
    ReadNetlistLines(lines);
    // A file that gave no part is not a netlist.
    if (m_parts.empty() && m_drivers.empty()) return 3;
    MarkModified();
    // Read after MarkModified, so the description carries the time of this import.
    const int64_t now = GetModified();
    SetDescription(CFormat("Imported from file: %s on %s", path.c_str(),
                           FormatLocalTime(now, "%a %b %e %H:%M:%S %Y\n").c_str()));
    int64_t created;
    if (CreationTime(path, created)) SetCreated(static_cast<int32_t>(created));
    return 0;
}
