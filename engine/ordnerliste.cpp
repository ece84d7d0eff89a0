/*
 * Lists a folder once and answers name lookups from that copy. The first question about a folder
 * reads the disk, and the result is kept even for a missing folder, so later changes go unseen.
 * Lookups fold the given name, find indices under it and turn them back into the real spellings.
 */
#include "engine/ordnerliste_intern.h"

#include <QDirIterator>
#include <QFileInfo>

#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

const _Ordnerliste::Liste& _Ordnerliste::liste(const QString& ordner) {
    // Keyed by the exact path: two folders that differ only in case are two folders here.
    const QString schluessel = pfad::normalisieren(ordner);
    auto it = listen_.find(schluessel);
    if (it != listen_.end()) return *it;
    Liste l;
    const auto info = platform::datei_info(ordner);
    // A missing folder leaves the lists empty and gelesen false, which sends treffer to the disk.
    if (info && info->ist_ordner) {
        QDirIterator dir(ordner, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // A listing that cannot be opened yields nothing; gelesen tells it from an empty folder.
        l.gelesen = QFileInfo(ordner).isReadable();
        while (dir.hasNext()) {
            dir.next();
            const QString name = dir.fileName();
            const int i = static_cast<int>(l.namen.size());
            l.namen << name;
            // One key can hold several indices: a.jpg and A.jpg may lie side by side.
            l.nach_name[pfad::falten(name)] << i;
            l.nach_stamm[pfad::falten(pfad::stamm_endung(name).first)] << i;
        }
    }
    // The reference holds only until another folder is inserted, as a growing QHash may move its
    // values.
    return *listen_.insert(schluessel, std::move(l));
}

QStringList _Ordnerliste::treffer(const QString& ordner, const QString& name) {
    const Liste& l = liste(ordner);
    QStringList aus;
    for (int i : l.nach_name.value(pfad::falten(name))) aus << l.namen[i];
    if (aus.isEmpty() && !l.gelesen) {
        const QString p = pfad::verbinden(ordner, name);
        // exists() follows links and denies a dangling one, yet its name is taken; isSymLink()
        // catches that.
        if (QFileInfo::exists(p) || QFileInfo(p).isSymLink()) aus << name;
    }
    return aus;
}

bool _Ordnerliste::vorhanden(const QString& ordner, const QString& name) { return !treffer(ordner, name).isEmpty(); }

QStringList _Ordnerliste::namen_mit_stamm(const QString& ordner, const QString& stamm) {
    const Liste& l = liste(ordner);
    QStringList aus;
    for (int i : l.nach_stamm.value(pfad::falten(stamm))) aus << l.namen[i];
    return aus;
}

}  // namespace zv::index
