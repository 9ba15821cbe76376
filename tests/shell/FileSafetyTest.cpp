// Saving and exporting replace a file whole or not at all, through symbolic links too;
// importing never waits on, or reads without end from, something that is not a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "measure/Generator.h"
#include "measure/MMWave.h"
#include "network/Network.h"
#include "platform/FileIO.h"
#include "platform/simcard/SimSoundCard.h"
#include "shell/ResourceImport.h"
#include "uisupport/ShellTestEnv.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A folder that refuses new files. Root ignores file modes, so for root it is a read-only
// mount; answers false where neither can be had.
struct ReadOnlyFolder {
    explicit ReadOnlyFolder(const std::string& dir) : dir(dir) {
        fs::create_directories(dir);
        if (geteuid() == 0) {
            mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
        }
    }
    // Makes the folder read-only once its old file is in place.
    bool Seal() {
        if (mounted) return mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
        if (geteuid() == 0) return false;
        return chmod(dir.c_str(), 0555) == 0;
    }
    ~ReadOnlyFolder() {
        if (mounted) umount(dir.c_str());
        else chmod(dir.c_str(), 0755);
    }
    std::string dir;
    bool mounted = false;
};

enum class Target { Regular, Symlink, MissingFolder, ReadOnlyFolder, FullDisk };
const char* Name(Target t) {
    switch (t) {
    case Target::Regular: return "regular";
    case Target::Symlink: return "symlink";
    case Target::MissingFolder: return "missing folder";
    case Target::ReadOnlyFolder: return "read-only folder";
    case Target::FullDisk: return "full file system";
    }
    return "";
}
}  // namespace

class FileSafetyTest : public ShellTest {
protected:
    // A signal is built in the card's format, so exporting one needs a card.
    void SetUp() override {
        ShellTest::SetUp();
        SetSoundDevice(&card);
        ResetSampleRates();
    }
    void TearDown() override {
        SetFileSpaceLimitForTesting(SIZE_MAX);
        ShellTest::TearDown();
        SetSoundDevice(nullptr);
        ResetSampleRates();
    }
    SimSoundCard card;

    // A project with a frequency, an impedance and a time dataset, a network and a generator.
    CDaxlabDoc* Project() {
        CDaxlabDoc* doc = Frame().NewDocument();
        CFolder& root = doc->GetRootFolder();
        const int domains[] = {1, 2, 0};
        const char* names[] = {"Resp", "Imp", "Pulse"};
        for (int i = 0; i < 3; ++i) {
            auto* set = static_cast<CDataSet*>(AddDataSet(root, names[i], domains[i]));
            set->SetSize(64);
            for (int k = 0; k < 64; ++k) set->SetPoint(k, 1.0 + k, 0.0);
        }
        auto network = std::make_unique<CNetwork>();
        network->SetName("Net");
        network->ReadNetlistLines({"R_R1 $N_0001 $N_0000 8.00 120 40 0", "C_C1 $N_0001 $N_0002 10.00u 180 60 1"});
        root.AddChild(std::move(network));
        auto generator = std::make_unique<CGenerator>();
        generator->SetName("Sig");
        root.AddChild(std::move(generator));
        doc->SetModifiedFlag(true);
        return doc;
    }
};

// Every way of writing a file, against every kind of target: on failure the old bytes stay
// and the user is told; through a link the file it points to is replaced and the link stays.
TEST_F(FileSafetyTest, SaveAndEveryExportReplaceWholeOrNotAtAll) {
    CDaxlabDoc* doc = Project();
    CFolder& root = doc->GetRootFolder();
    struct Writer {
        const char* ext;
        std::function<bool(const std::string&)> write;
    };
    auto exporter = [&](const char* name) {
        return [&, name](const std::string& path) {
            env.ui.files.push_back(path);
            return ExportResource(*root.FindByName(name, false));
        };
    };
    const std::vector<Writer> writers = {
        {"cvd", [&](const std::string& path) { return doc->OnSaveDocument(path); }},
        {"frd", exporter("Resp")},
        {"zma", exporter("Imp")},
        {"imp", exporter("Pulse")},
        {"cir", exporter("Net")},
        {"wav", exporter("Sig")},
    };
    const std::string old = "old bytes that must survive a failed write";
    for (Target target : {Target::Regular, Target::Symlink, Target::MissingFolder,
                          Target::ReadOnlyFolder, Target::FullDisk}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(Name(target)) + " / ." + w.ext);
            const std::string dir = TempPath(std::string("t") + std::to_string(int(target)) + w.ext);
            fs::create_directories(dir);
            std::string path = dir + "/out." + w.ext;
            std::string real = path;
            std::unique_ptr<ReadOnlyFolder> sealed;
            if (target == Target::Symlink) {
                real = dir + "/real." + w.ext;
                WriteAll(real, old);
                fs::create_symlink("real." + std::string(w.ext), path);
            } else if (target == Target::MissingFolder) {
                path = real = dir + "/absent/out." + w.ext;
            } else if (target == Target::ReadOnlyFolder) {
                sealed = std::make_unique<ReadOnlyFolder>(dir + "/ro");
                path = real = sealed->dir + "/out." + w.ext;
                WriteAll(real, old);
                if (!sealed->Seal()) {
                    ADD_FAILURE() << "no read-only folder could be made";
                    continue;
                }
            } else {
                WriteAll(real, old);
            }
            if (target == Target::FullDisk) SetFileSpaceLimitForTesting(8);
            doc->SetModifiedFlag(true);
            env.ui.messages.clear();
            const bool ok = w.write(path);
            SetFileSpaceLimitForTesting(SIZE_MAX);
            const bool expectOk = target == Target::Regular || target == Target::Symlink;
            EXPECT_EQ(ok, expectOk);
            if (expectOk) {
                EXPECT_NE(ReadAll(real), old);
                EXPECT_GT(ReadAll(real).size(), 8u);
                EXPECT_TRUE(env.ui.messages.empty());
                if (target == Target::Symlink) EXPECT_TRUE(fs::is_symlink(path));
            } else {
                EXPECT_EQ(env.ui.messages.size(), 1u);
                if (target != Target::MissingFolder) EXPECT_EQ(ReadAll(real), old);
                EXPECT_TRUE(doc->IsModified());
                // No temporary file is left beside the target.
                const std::string folder = fs::path(real).parent_path().string();
                if (fs::exists(folder)) {
                    int files = 0;
                    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
                    EXPECT_EQ(files, 1);
                }
            }
        }
    }
}

// Things that are not regular files, and files that hold nothing readable, are refused at
// once with the import message, and nothing joins the project. A pipe would block a plain open; a device would read forever.
TEST_F(FileSafetyTest, ImportRefusesWhatIsNoRegularFile) {
    CDaxlabDoc* doc = Project();
    CFolder& root = doc->GetRootFolder();
    const size_t before = root.GetChildCount(false);
    const std::string fifo = TempPath("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = TempPath("folder.frd");
    fs::create_directories(folder);
    struct Source {
        const char* name;
        std::string path;
    };
    const std::string empty = TempPath("empty.frd");
    WriteAll(empty, "");
    const std::string binary = TempPath("binary.zma");
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
    WriteAll(binary, noise);
    const std::vector<Source> sources = {{"fifo", fifo},   {"device", "/dev/zero"}, {"directory", folder},
                                         {"empty", empty}, {"binary", binary}};
    // The filter entries: All Files, then the netlist, the three dataset kinds and waves.
    for (const Source& s : sources) {
        for (int filter : {-1, 0, 1, 2, 4, 3}) {
            SCOPED_TRACE(std::string(s.name) + " filter " + std::to_string(filter));
            env.ui.messages.clear();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(ImportFile(*doc, s.path, filter), 0u);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_EQ(env.ui.messages.size(), 1u);
            EXPECT_EQ(root.GetChildCount(false), before);
        }
    }
    // A user-defined generator whose stored wave path names a device builds no wave from it.
    CMMWave wave;
    EXPECT_NE(wave.ReadWaveFile("/dev/zero"), 0);
    EXPECT_NE(wave.ReadWaveFile(fifo), 0);
}

// A file that is no project is refused from its first bytes, before it is read whole.
TEST_F(FileSafetyTest, OpenChecksTheVersionWordFirst) {
    CDaxlabDoc doc;
    const std::string path = TempPath("big.cvd");
    {
        std::ofstream out(path, std::ios::binary);
        out << "PK";
    }
    // Sparse: 4 GB on paper, nothing on disk; reading it whole would take that much memory.
    ASSERT_EQ(truncate(path.c_str(), int64_t(4) << 30), 0);
    env.ui.messages.clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "Unexpected file format: \u201c" + path + "\u201d is not a Calvenor project.");
}
