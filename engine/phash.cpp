#include "engine/phash_intern.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dekodierspeicher_intern.h"

namespace zv::index {

namespace {

// Element (k, n) = cos(π·k·(2n + 1) / 64), without any normalisation: a scaled
// variant would weigh row 0 differently and change the bits. The first caller
// builds it; C++ guarantees no one sees it half built.
const _Matrix32& _DCT() {
    static const _Matrix32 matrix = [] {
        _Matrix32 m{};
        for (int k = 0; k < 32; ++k)
            for (int n = 0; n < 32; ++n) m[k * 32 + n] = std::cos(std::numbers::pi * k * (2 * n + 1) / 64.0);
        return m;
    }();
    return matrix;
}

double lanczos3(double x) {
    x = std::abs(x);
    if (x >= 3.0) return 0.0;
    if (x < 1e-12) return 1.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Weights of one axis from `ein` samples down (or up) to 32. Each output
// sample covers `ein / 32` inputs; when shrinking, the kernel is widened by
// that factor so every input contributes (the antialiasing).
struct Gewichte {
    std::array<int, 32> anfang{};
    std::array<std::vector<double>, 32> w;
};

Gewichte gewichte(int ein) {
    const double faktor = ein / 32.0;
    const double breite = std::max(faktor, 1.0);
    const double reichweite = 3.0 * breite;
    Gewichte g;
    for (int i = 0; i < 32; ++i) {
        const double mitte = (i + 0.5) * faktor;
        const int von = std::max(0, static_cast<int>(std::floor(mitte - reichweite + 0.5)));
        const int bis = std::min(ein, static_cast<int>(std::floor(mitte + reichweite + 0.5)));
        std::vector<double> w;
        double summe = 0;
        for (int x = von; x < bis; ++x) {
            w.push_back(lanczos3((x + 0.5 - mitte) / breite));
            summe += w.back();
        }
        if (summe != 0)
            for (double& v : w) v /= summe;
        g.anfang[i] = von;
        g.w[i] = std::move(w);
    }
    return g;
}

}  // namespace

_Matrix32 _auf_32(const _Graubild& bild) {
    const Gewichte gx = gewichte(bild.breite);
    const Gewichte gy = gewichte(bild.hoehe);
    // Rows first, kept unrounded, then the columns of that.
    std::vector<double> zeilen(static_cast<std::size_t>(bild.hoehe) * 32);
    for (int y = 0; y < bild.hoehe; ++y) {
        const std::uint8_t* z = bild.werte.data() + static_cast<std::size_t>(y) * bild.breite;
        for (int i = 0; i < 32; ++i) {
            double s = 0;
            const std::uint8_t* p = z + gx.anfang[i];
            for (double w : gx.w[i]) s += w * *p++;
            zeilen[static_cast<std::size_t>(y) * 32 + i] = s;
        }
    }
    _Matrix32 a{};
    for (int j = 0; j < 32; ++j) {
        for (int x = 0; x < 32; ++x) {
            double s = 0;
            int y = gy.anfang[j];
            for (double w : gy.w[j]) s += w * zeilen[static_cast<std::size_t>(y++) * 32 + x];
            a[j * 32 + x] = std::clamp(std::nearbyint(s), 0.0, 255.0);
        }
    }
    return a;
}

QString _phash_aus(const _Matrix32& a) {
    const _Matrix32& c = _DCT();
    // (C·A)·Cᵀ, of which only the 8 × 8 low corner is needed: first down the
    // columns of A, then along the rows.
    std::array<double, 8 * 32> ca{};
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 32; ++x) {
            double s = 0;
            for (int y = 0; y < 32; ++y) s += c[u * 32 + y] * a[y * 32 + x];
            ca[u * 32 + x] = s;
        }
    std::array<double, 64> b{};
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double s = 0;
            for (int x = 0; x < 32; ++x) s += ca[u * 32 + x] * c[v * 32 + x];
            b[u * 8 + v] = s;
        }
    std::array<double, 64> sortiert = b;
    std::sort(sortiert.begin(), sortiert.end());
    const double median = (sortiert[31] + sortiert[32]) / 2.0;
    quint64 bits = 0;
    for (int i = 0; i < 64; ++i)
        if (b[i] > median) bits |= quint64{1} << (63 - i);
    return QStringLiteral("%1").arg(bits, 16, 16, QLatin1Char('0'));
}

QString _phash(const QString& pfad) {
    // However many threads hash at once, their pictures share one budget.
    _Speicheranteil anteil(_dekodierspeicher());
    return _phash_aus(_auf_32(_graubild(pfad, &anteil)));
}

}  // namespace zv::index
