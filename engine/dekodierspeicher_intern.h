#pragma once
// The memory the perceptual hash may spend on decoding, for the whole process.
// Each hash thread takes its picture's share, once the header told the size,
// before the decode allocates anything, and waits while the others hold too
// much: a few decompression bombs side by side cost what one costs, and one
// that alone would need more than the whole is not decoded at all.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

namespace zv::index {

// A picture of 128 megapixels in 32 bits (Qt's own limit is 512 MB per image)
// with its grey copies fits.
inline constexpr qint64 _DEKODIER_SPEICHER = qint64{768} << 20;

class _Dekodierspeicher {
public:
    explicit _Dekodierspeicher(qint64 gesamt) : gesamt_(gesamt), frei_(gesamt) {}
    _Dekodierspeicher(const _Dekodierspeicher&) = delete;
    _Dekodierspeicher& operator=(const _Dekodierspeicher&) = delete;

    // Takes `bytes` once they are free, in the order the requests came, so a
    // large one is not passed over by small ones for ever. A request above the
    // whole is refused at once (false).
    bool nehmen(qint64 bytes);
    void zurueckgeben(qint64 bytes);

    qint64 gesamt() const { return gesamt_; }
    qint64 frei() const;

private:
    const qint64 gesamt_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    qint64 frei_;
    quint64 naechste_marke_ = 0;  // handed to the next request
    quint64 an_der_reihe_ = 0;    // the request that may take next
};

// The process's, of _DEKODIER_SPEICHER bytes.
_Dekodierspeicher& _dekodierspeicher();

// One decode's share: taken once, given back on leaving.
class _Speicheranteil {
public:
    explicit _Speicheranteil(_Dekodierspeicher& von) : von_(von) {}
    ~_Speicheranteil() { von_.zurueckgeben(bytes_); }
    _Speicheranteil(const _Speicheranteil&) = delete;
    _Speicheranteil& operator=(const _Speicheranteil&) = delete;

    // Waits for `bytes` (below 0: not known, the whole); false, and nothing
    // taken, when that is above the whole. Once per share: holding a part while
    // waiting for more could wait for ever. Never throws.
    bool nehmen(qint64 bytes) noexcept;
    qint64 bytes() const { return bytes_; }

private:
    _Dekodierspeicher& von_;
    qint64 bytes_ = 0;
};

}  // namespace zv::index
