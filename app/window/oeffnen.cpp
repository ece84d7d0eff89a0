// Opening a tile's file with the desktop's default application.

#include <QFileInfo>
#include <QListView>

#include "app/window/hauptfenster.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

void Hauptfenster::_gross_ansehen() {
    const QModelIndex idx = raster->currentIndex();
    if (idx.isValid()) _datei_ansehen(idx);
}

void Hauptfenster::_datei_ansehen(const QModelIndex& idx) {
    const QString pfad = idx.data(Qt::UserRole).value<index::Datei>().path;
    // Moved or deleted outside the program, or no application for it: say so.
    // Checked first: a desktop's launcher accepts a missing file as well.
    if (!QFileInfo(pfad).isFile() || !platform::gui::datei_oeffnen(pfad))
        _melden(sprache::t(QStringLiteral("„{name}“ lässt sich nicht öffnen"),
                           {{QStringLiteral("name"), pfad::basisname(pfad)}}));
}

}  // namespace zv::app
