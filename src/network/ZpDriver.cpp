/*
 * Models a loudspeaker in a network by looking up measured data: the impedance dataset supplies
 * its load on the circuit, the on-axis dataset its acoustic response. The part stores only the
 * driver's id; LinkDriver turns that into pointers, and has to run again after loading,
 * duplicating or changing the id. Evaluation then finds the data point for a frequency and reuses
 * the last result if that point is unchanged. The checks and grid queries look things up by id
 * instead, so they work without a link.
 */
#include "network/ZpDriver.h"

#include <cmath>
#include <cstring>

#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "network/NetworkText.h"
#include "platform/Archive.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

CALV_IMPLEMENT_CLASS(ZpDriver, ZpPassive, 2, true, 192)

namespace {
// Phase turn per centimetre of offset and hertz: the offset's delay in seconds times 360.
constexpr double kSecondsPerCm = 0.00002901334323655449;

// Id 0 means no driver. An id that belongs to another kind of object also gives null, so a caller
// needs only the one test.
CDriver* FindDriver(CFolder* root, uint32_t id) {
    if (!root || id == 0) return nullptr;
    CNamed* found = root->FindById(id, true);
    return found && found->GetType() == kTypeDriver ? dynamic_cast<CDriver*>(found) : nullptr;
}

const CDataSet* FindDataSet(CFolder* root, uint32_t id) {
    if (!root || id == 0) return nullptr;
    CNamed* found = root->FindById(id, true);
    return found && found->GetType() == kTypeDataSet ? dynamic_cast<const CDataSet*>(found) : nullptr;
}

}  // namespace

// Starts upright: with orientation 1 the second pin lies 28 below the first.
ZpDriver::ZpDriver() { m_orientation = 1; }

void ZpDriver::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        SerializeBody(ar);
        ar.WriteDWord(m_driverId);
        ar.WriteWord(static_cast<uint16_t>(m_individual));
        ar.WriteWord(static_cast<uint16_t>(m_flip));
        uint32_t bits;
        // The archive is given the float's bit pattern as a 32-bit word, so the offset comes back
        // exactly as it was.
        std::memcpy(&bits, &m_offset, 4);
        ar.WriteDWord(bits);
    } else {
        SerializeBody(ar);
        m_driverId = ar.ReadDWord();
        m_individual = ar.ReadWord();
        m_flip = ar.ReadWord();
        // The older layout ends before the offset; reading it there would consume bytes that
        // belong to whatever follows.
        if (static_cast<uint32_t>(schema) == kSchemaWithoutOffset) {
            m_offset = 0.0f;
        } else {
            uint32_t bits = ar.ReadDWord();
            std::memcpy(&m_offset, &bits, 4);
        }
        // Pointers from before the load may belong to another driver id, so the part stays
        // unlinked until LinkDriver runs.
        m_driver = nullptr;
        m_response = nullptr;
        m_impedance = nullptr;
    }
}

// Copies the id but not the resolved pointers, so the copy needs its own LinkDriver call before it
// has data. The base version would copy only the fields common to all parts.
std::unique_ptr<ZpPassive> ZpDriver::Duplicate() const {
    auto copy = std::make_unique<ZpDriver>();
    copy->CopyPartFrom(*this);
    copy->m_driverId = m_driverId;
    copy->m_individual = m_individual;
    copy->m_flip = m_flip;
    copy->m_offset = m_offset;
    return copy;
}

// The key is the point's raw numbers, not its index or the frequency, so a neighbouring point with
// equal numbers also matches. The const getters write these memos, so one part must not be
// evaluated by two threads at once.
bool ZpDriver::Memo::Holds(const CDataSet& d, int i, int flipped) const {
    return valid && amplitude == d.GetRawAmplitude(i) && phase == d.GetRawPhase(i) && mode == d.GetModeValue() &&
           flip == flipped;
}

void ZpDriver::Memo::Keep(const CDataSet& d, int i, int flipped, const CComplex& v) {
    valid = true;
    amplitude = d.GetRawAmplitude(i);
    phase = d.GetRawPhase(i);
    mode = d.GetModeValue();
    flip = flipped;
    value = v;
}

// Without a dataset, out keeps what the caller put there.
void ZpDriver::GetImpedance(CComplex& out, double f) const {
    if (!m_impedance) return;
    // One lookup serves both: the point at or just below f.
    const int i = m_impedance->IndexOf(f);
    if (m_impedanceMemo.Holds(*m_impedance, i, 0)) {
        out = m_impedanceMemo.value;
        return;
    }
    out.SetPolar(m_impedance->GetAmplitude(i, 1), m_impedance->GetPhase(i));
    m_impedanceMemo.Keep(*m_impedance, i, 0, out);
}

CComplex ZpDriver::GetAdmittance(double f) const {
    if (!m_impedance) return ZpPassive::GetAdmittance(f);
    return AdmittanceAt(m_impedance->IndexOf(f), f);
}

// Needs a linked impedance dataset and i equal to IndexOf(f). On a miss the base method calls back
// into GetImpedance for the value to invert; a hit saves the complex division.
CComplex ZpDriver::AdmittanceAt(int i, double f) const {
    if (m_admittanceMemo.Holds(*m_impedance, i, 0)) return m_admittanceMemo.value;
    const CComplex y = ZpPassive::GetAdmittance(f);
    m_admittanceMemo.Keep(*m_impedance, i, 0, y);
    return y;
}

void ZpDriver::GetAdmittances(const double* f, double* re, double* im) const {
    if (!m_impedance) {
        FillAdmittances(*this, f, re, im);
        return;
    }
    // The lookups go first, so that their divisions overlap.
    int index[kAdmittanceBlock];
    for (int l = 0; l < kAdmittanceBlock; ++l) index[l] = m_impedance->IndexOf(f[l]);
    for (int l = 0; l < kAdmittanceBlock; ++l) {
        // A lane on the point of the one before finds the value that one kept.
        if (l > 0 && index[l] == index[l - 1]) {
            re[l] = re[l - 1];
            im[l] = im[l - 1];
            continue;
        }
        const CComplex y = AdmittanceAt(index[l], f[l]);
        re[l] = y.Re();
        im[l] = y.Im();
    }
}

void ZpDriver::GetResponse(CComplex& out, double f) const {
    if (!m_response) return;
    const int i = m_response->IndexOf(f);
    // Without an offset (and at a positive frequency, where the offset's term is +0) the
    // value is the point's alone.
    const bool plain = m_offset == 0.0f && !std::signbit(m_offset) && f > 0 && std::isfinite(f);
    if (plain && m_responseMemo.Holds(*m_response, i, m_flip)) {
        out = m_responseMemo.value;
        return;
    }
    const double m = m_response->GetAmplitude(i, 1);
    double p = m_response->GetPhase(i);
    // Half a turn in the direction that keeps a phase within -180 to 180 there: 30 becomes -150,
    // and 0 or -30 become 180 and 150.
    if (m_flip) p = p > 0 ? p - 180 : p + 180;
    // An offset of 10 cm at 1000 Hz adds 10 * 0.000029013 * 1000 * 360, about 104 degrees.
    p += m_offset * kSecondsPerCm * f * 360;
    out.SetPolar(m, p);
    if (plain) m_responseMemo.Keep(*m_response, i, m_flip, out);
}

void ZpDriver::LinkDriver(CFolder* root) {
    // Links of an earlier call may name datasets deleted since; none outlives a relink.
    m_driver = nullptr;
    m_response = nullptr;
    m_impedance = nullptr;
    if (m_driverId == 0) return;
    m_driver = FindDriver(root, m_driverId);
    if (!m_driver) return;
    m_response = FindDataSet(root, m_driver->OnAxisId);
    m_impedance = FindDataSet(root, m_driver->ImpedanceId);
}

// Reports the first problem found, so a driver lacking both datasets gives 3. Codes 1 and 2 show
// no message even when asked.
int ZpDriver::CheckData(CFolder* root, bool showMessages) {
    if (m_driverId == 0) return 1;
    CDriver* driver = FindDriver(root, m_driverId);
    if (!driver) return 2;
    if (!FindDataSet(root, driver->OnAxisId)) {
        if (showMessages) ShowMessage(NetworkMessage(7002, driver->GetName()), UserInterface::kWarning);
        return 3;
    }
    if (!FindDataSet(root, driver->ImpedanceId)) {
        if (showMessages) ShowMessage(NetworkMessage(7003, driver->GetName()), UserInterface::kWarning);
        return 4;
    }
    return 0;
}

const CDataSet* ZpDriver::FindResponseData(CFolder* root) const {
    CDriver* driver = FindDriver(root, m_driverId);
    return driver ? FindDataSet(root, driver->OnAxisId) : nullptr;
}

void ZpDriver::GetResponseGrid(CFolder* root, float& start, float& step) const {
    if (const CDataSet* data = FindResponseData(root)) {
        start = data->GetXStart();
        step = data->GetXStep();
    } else {
        start = 10.0f;
        step = 1.0f;
    }
}

int ZpDriver::GetResponseCount(CFolder* root) const {
    const CDataSet* data = FindResponseData(root);
    return data ? data->GetCount() : 0;
}

// Turned to orientation 1, these offsets become {28, 0} and {-28, 28}, a 28 by 28 box right of the
// line between the pins.
void ZpDriver::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    first = {0, -28};
    second = {28, 28};
}
