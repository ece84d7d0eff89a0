#include "engine/scan_stapel_intern.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/katalog_intern.h"
#include "engine/medien_intern.h"

namespace zv::index {

namespace {

// Batches per transaction at most: each commit waits for the disk several
// times, which costs more than writing a batch.
constexpr size_t GRUPPE = 4;

}  // namespace

void _stapelweise_schreiben(Verbindung& con, const std::vector<const MedienDatei*>& dateien, const Abbruch& abbruch,
                            const DatumLeser& leser,
                            const std::function<void(size_t i, const DatumErgebnis& e)>& schreiben,
                            const std::function<void(qint64 n)>& melden) {
    _Vorleser vorleser(dateien, _SCAN_STAPEL, abbruch, leser);
    std::vector<qint64> offen;  // reports of full batches written but not yet committed
    const auto abschliessen = [&] {
        con.commit();
        if (offen.empty()) return;
        _vortritt_lassen();
        const std::vector<qint64> jetzt = std::exchange(offen, {});
        for (const qint64 n : jetzt) melden(n);
    };
    for (size_t von = 0; von < dateien.size(); von += _SCAN_STAPEL) {
        std::vector<DatumErgebnis> daten;
        try {
            daten = vorleser.naechster();
        } catch (...) {
            abschliessen();
            throw;
        }
        // A sort run moves a file only under the write lock: what is still
        // there once the lock is held stays there until the commit.
        _schreibsperre(con);
        for (size_t i = 0; i < daten.size(); ++i)
            if (_noch_da(*dateien[von + i])) schreiben(von + i, daten[i]);
        const size_t erwartet = std::min(_SCAN_STAPEL, dateien.size() - von);
        if (daten.size() < erwartet) break;  // the readers stopped
        if (daten.size() == _SCAN_STAPEL) offen.push_back(static_cast<qint64>(von + _SCAN_STAPEL));
        if (offen.size() >= GRUPPE || !vorleser.bereit() || _schreiber_wartet()) abschliessen();
    }
    abschliessen();
}

}  // namespace zv::index
