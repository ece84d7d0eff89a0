#pragma once
// The search for photos and videos on a device.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/geraete.h"

namespace zv::index {
class Abbruch;
}

namespace zv::handy {

// One file found on a device.
struct GeraetDatei {
    QStringList rel;  // folders from the device down to the file, outermost first
    QString name;     // with its extension, as the device names it
    qint64 size = 0;  // 0 when the device does not tell
    std::shared_ptr<platform::GeraetEintrag> eintrag;
};

// The import key: the device-relative path and the size, exactly as found.
using ImportSchluessel = std::pair<QString, qint64>;
QString _import_pfad(const GeraetDatei& d);
inline ImportSchluessel _schluessel(const GeraetDatei& d) { return {_import_pfad(d), d.size}; }

using Melde = std::function<void(qint64 gefunden)>;

QString _dateiname(const platform::GeraetEintrag& it);  // failures of the name itself are thrown on
qint64 _groesse(const platform::GeraetEintrag& it);     // 0 on any failure
platform::GeraetEintraege _kinder(const platform::GeraetOrdner& ordner);  // empty on any failure
std::shared_ptr<platform::GeraetOrdner> _unterordner(const platform::GeraetOrdner& ordner, const QString& name);

// Appends the media below `ordner` depth first; a file whose import key is in
// `schon` is not listed again (a search path may lie inside another one).
void _sammeln(const platform::GeraetOrdner& ordner, const QStringList& rel, std::vector<GeraetDatei>& aus,
              QSet<ImportSchluessel>& schon, const index::Abbruch* abbruch, const Melde& melde);

std::vector<GeraetDatei> _finden(const platform::GeraetOrdner& geraet, const index::Abbruch* abbruch,
                                 const Melde& melde);

}  // namespace zv::handy
