#include "engine/scan_stapel_intern.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "engine/katalog_intern.h"
#include "engine/medien_intern.h"

namespace zv::index {

namespace {

// Each commit waits for the disk several times, which costs more than writing
// many batches; the bounds keep the lock short for writers of other programs
// and the reports coming.
constexpr size_t GRUPPE = 20;  // batches per transaction at most
constexpr qint64 GRUPPE_MS = 250;

// The statement for `n` rows, kept by the connection.
class Anweisungen {
public:
    explicit Anweisungen(const _Zeilen& z) : z_(z) {}
    const char* fuer(size_t n) {
        std::string& sql = texte_[n];
        if (sql.empty()) {
            sql = z_.kopf;
            for (size_t i = 0; i < n; ++i) (sql += i ? "," : "") += z_.platz;
            sql += z_.schluss;
        }
        return sql.c_str();
    }

private:
    const _Zeilen& z_;
    std::map<size_t, std::string> texte_;
};

}  // namespace

void _stapelweise_schreiben(Verbindung& con, const std::vector<const MedienDatei*>& dateien, const Abbruch& abbruch,
                            const DatumLeser& leser, const _Zeilen& zeilen,
                            const std::function<void(qint64 n)>& melden) {
    _Vorleser vorleser(dateien, _SCAN_STAPEL, abbruch, leser, _LESE_THREADS, GRUPPE);
    Anweisungen anweisungen(zeilen);
    std::vector<qint64> offen;  // reports of full batches written but not yet committed
    size_t stapel_offen = 0;
    QElapsedTimer seit;  // since the transaction's first batch
    const auto abschliessen = [&] {
        con.commit();
        stapel_offen = 0;
        if (offen.empty()) return;
        _vortritt_lassen();
        const std::vector<qint64> jetzt = std::exchange(offen, {});
        for (const qint64 n : jetzt) melden(n);
    };
    QVariantList werte;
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
        if (stapel_offen++ == 0) seit.start();
        werte.clear();
        size_t n = 0;
        for (size_t i = 0; i < daten.size(); ++i)
            if (_noch_da(*dateien[von + i])) zeilen.zeile(von + i, daten[i], werte), ++n;
        if (n > 0) {
            werte += zeilen.schluss_werte;
            con.wiederholen(anweisungen.fuer(n), werte);
        }
        const size_t erwartet = std::min(_SCAN_STAPEL, dateien.size() - von);
        if (daten.size() < erwartet) break;  // the readers stopped
        if (daten.size() == _SCAN_STAPEL) offen.push_back(static_cast<qint64>(von + _SCAN_STAPEL));
        if (stapel_offen >= GRUPPE || seit.elapsed() >= GRUPPE_MS || !vorleser.bereit() || _schreiber_wartet())
            abschliessen();
    }
    abschliessen();
}

}  // namespace zv::index
