// A project that holds every kind of resource stores, loads and stores again to the same
// bytes; it is also the fuzz seed that lets the project reader reach every stored form.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <iterator>

#include "app/ModelClasses.h"
#include "charts/Chart.h"
#include "charts/SubChart.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "drivers/Room.h"
#include "measure/Generator.h"
#include "network/Network.h"
#include "network/NetworkOps.h"
#include "support/TestEnv.h"

namespace {
// Builds a document in memory, stores it, loads the bytes into a second document and stores that
// again to compare the two byte strings. The fill step goes from referenced resources to those
// that refer to them, because a chart line or an enclosure holds the id of a dataset or driver
// that must already exist. The stored bytes and a clipboard block of the network are also handed
// on as fuzz seeds.
class EveryKindProjectTest : public EnvTest {
protected:
    void SetUp() override { RegisterAllModelClasses(); }

    // The folder takes ownership, so the raw pointer is read before the move and stays usable only
    // while the folder keeps the child.
    template <class T>
    T* Add(CFolder& folder, const std::string& name) {
        auto owned = std::make_unique<T>();
        owned->SetName(name);
        T* raw = owned.get();
        folder.AddChild(std::move(owned));
        return raw;
    }

    CDataSet* AddData(CFolder& folder, const std::string& name, DatasetDomain domain, bool phase) {
        CDataSet* set = Add<CDataSet>(folder, name);
        set->SetDomain(domain);
        set->SetPointCounts(32, phase ? 32 : 0);
        // Raw amplitudes run from -7000 to 24000 and phases from 179000 down to -162000, so values
        // of both signs go through the store.
        for (int i = 0; i < 32; ++i) set->SetRawAmplitude(i, 1000 * i - 7000);
        if (phase)
            for (int i = 0; i < 32; ++i) set->SetRawPhase(i, 179000 - 11000 * i);
        return set;
    }

    // Every resource kind, every signal type and every part kind, in nested folders.
    void Fill(CDaxlabDoc& doc) {
        CFolder& root = doc.GetRootFolder();
        CFolder* data = Add<CFolder>(root, "Data");
        CFolder* inner = Add<CFolder>(*data, "Inner");
        CDataSet* response = AddData(*data, "Response", DatasetDomain::Frequency, true);
        CDataSet* impedance = AddData(*inner, "Impedance", DatasetDomain::Impedance, true);
        AddData(*inner, "Pulse", DatasetDomain::Time, false);
        CChart* chart = Add<CChart>(root, "Both.chart");
        chart->CreateChart(response);
        // The second line refers by id to a dataset in a nested folder, not in the chart's own.
        if (CSubChart* sub = chart->GetSubChart()) sub->AddLine(impedance->GetID(), true);
        // Counting through the types needs the signal constants to be consecutive, with the
        // user-defined one last.
        for (int type = kSignalMls; type <= kSignalUserDefined; ++type) {
            CGenerator* g = Add<CGenerator>(root, "Signal " + std::to_string(type));
            g->type = type;
            // The file need not exist: no wave is made here, and the path is only stored.
            if (type == kSignalUserDefined) g->wavePath = "/nonexistent/take.wav";
        }
        CDriver* driver = Add<CDriver>(root, "Woofer");
        driver->SetDescription("a driver with its measured datasets");
        CEnclosure* box = Add<CEnclosure>(root, "Box");
        box->Chamber1.DriverId = driver->GetID();
        Add<CRoom>(root, "Lounge");
        CNetwork* net = Add<CNetwork>(root, "Crossover");
        std::ifstream in(std::string(CALVENOR_TEST_DATA) + "/network/crossover.cir", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        size_t start = 0;
        // Blank lines inside the text are kept, but a final newline adds no empty line. "R1\r\nC1"
        // gives end 3 and "R1" once the carriage return is dropped, then start 4, end 6 and "C1";
        // start 7 ends the loop.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        net->ReadNetlistLines(lines);
    }
};
}  // namespace

TEST_F(EveryKindProjectTest, StoresLoadsAndStoresTheSameBytes) {
    CDaxlabDoc doc;
    Fill(doc);
    CNetwork* net = static_cast<CNetwork*>(doc.GetRootFolder().FindByName("Crossover", false));
    ASSERT_NE(net, nullptr);
    // Source, resistor, capacitor, inductor and driver: every part kind is there.
    std::set<int> kinds;
    // The set drops repeated types, so its size counts distinct kinds, not parts.
    for (ZpPassive* p : net->GetAllParts()) kinds.insert(p->GetType());
    EXPECT_EQ(kinds.size(), 5u);

    std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("fuzz_project", "every-kind.cvd", bytes);
    CDaxlabDoc again;
    ASSERT_TRUE(again.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(again.GetRootFolder().GetChildCount(true), doc.GetRootFolder().GetChildCount(true));
    // Equal bytes also catch a changed order or value that the child count above would miss.
    EXPECT_EQ(Hex(again.SaveToBytes()), Hex(bytes));

    // The network selection with its driver part, as the clipboard holds it.
    std::vector<uint8_t> block = NetworkClipboardBytes(*net->MakeSubset(true, true), &doc);
    WriteFuzzSeed("fuzz_network_clipboard", "crossover-with-driver", block);
}
