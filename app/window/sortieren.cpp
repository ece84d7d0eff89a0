// Sorting a selection into a folder, rotation, undo and the deletion marks.
// They come with the sorting work; until then they change nothing.

#include <QListWidget>

#include "app/browse/links_liste.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

bool Hauptfenster::_im_papierkorb() {
    for (const QListWidgetItem* it : monate->selectedItems())
        if (it->data(Qt::UserRole).toString() == index::STATUS_LOESCHEN) return true;
    return false;
}

void Hauptfenster::_vormerken() {}
void Hauptfenster::_zurueckholen() {}
void Hauptfenster::_drehen(int) {}
void Hauptfenster::_rueckgaengig() {}
void Hauptfenster::_einsortieren(const std::optional<QString>&, const std::optional<QList<index::Datei>>&) {}
void Hauptfenster::_wohin_hinweis() {}
void Hauptfenster::_korb_zeigen() {}
void Hauptfenster::_endgueltig() {}

}  // namespace zv::app
