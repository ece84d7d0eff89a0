#pragma once
// Parts of the device layer that its tests reach directly.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "platform/geraete.h"

namespace zv::platform {

// A folder of a mounted file system seen as a device folder: files and
// folders only (links and special files are left out, a link could lead out
// of the device or a pipe block a copy forever), sorted by name; sizes are
// read only when asked for. `dateisystem` is what its items report.
std::shared_ptr<GeraetOrdner> dateisystem_ordner(const QString& pfad, bool dateisystem);

// A device or drive at a mount point; nothing is read from it until it is listed.
std::shared_ptr<GeraetEintrag> einhaengung_eintrag(const QString& pfad, const QString& name, bool dateisystem);

// Copies `von` to `nach` with the checked copy on a thread of its own, so a
// transfer that hangs cannot hold up the caller.
std::shared_ptr<GeraetKopie> dateisystem_kopie(const QString& von, const QString& nach);

struct Einhaengung {
    QString punkt;   // the mount point, unescaped
    QString typ;     // "fuse.jmtpfs", "ext4", …
    QString quelle;  // "jmtpfs", "/dev/sda1", …
};
// The lines of /proc/self/mountinfo; broken lines are passed over.
std::vector<Einhaengung> einhaengungen(const QByteArray& mountinfo);

// The display name of a gvfs mount that is a phone or camera ("mtp:host=…",
// "gphoto2:host=…", percent escapes decoded), else empty.
QString gvfs_geraetename(const QString& eintrag);

// The mounted layer's root listing over the given gvfs folder and mount table.
GeraetEintraege eingehaengte_wurzel(const QString& gvfs_ordner, const QByteArray& mountinfo);

}  // namespace zv::platform
