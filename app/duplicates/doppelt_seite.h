#pragma once
// The duplicate review page, the main window's third tab.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/workers/pruef_thread.h"

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class Hauptfenster;
class ThumbCache;

class DoppeltSeite : public QWidget {
    Q_OBJECT
public:
    // Takes the window's connection and thumbnail cache and listens to the cache.
    explicit DoppeltSeite(Hauptfenster* fenster);

    // Lists the duplicate groups (of `ordner` when set).
    void suchen();
    // A picture arrived in the window's cache.
    void _vorschau_da(const QString& pfad);

    Hauptfenster* const fenster;
    index::Verbindung& con;
    ThumbCache& cache;
    // The checksum pass the page waits for, its own or the window's.
    QPointer<PruefThread> pruefer;
    std::optional<QString> ordner;
};

}  // namespace zv::app
