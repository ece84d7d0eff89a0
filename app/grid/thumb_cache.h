#pragma once
// The in-memory cache of the grid's small pictures, fed by a pool of its own.
//
// Painters ask `holen` on every paint; a miss queues the record and the pool
// runs the generator on it. Records given to `voraus_setzen` wait in a second
// queue that the workers serve only when no painted tile waits. Each finished QImage travels back to the GUI
// thread through the messenger, becomes a pixmap there, is stored, and the
// listeners are told its path.
//
// What the pool threads share with the cache lives in a _Kern that the
// workers hold, so destroying the cache never waits for a running generator:
// the queue is dropped, the messenger goes, and results still on their way
// end in a closed letter box.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRunnable>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/grid/pixmap_speicher.h"
#include "engine/datensaetze.h"

namespace zv::app {

// Makes the picture of a file record in a pool thread; a null image means there is none.
using Erzeuger = std::function<QImage(const index::Datei&)>;

// The default generator: the file's thumbnail.
QImage _thumb_erzeugen(const index::Datei& f);
// The generator of the film-strip cache.
QImage _streifen_erzeugen(const index::Datei& f);

// Carries a finished picture from a pool thread into the GUI thread.
class _Bote : public QObject {
    Q_OBJECT
signals:
    void fertig(const QString& pfad, const QImage& bild);
};

struct _Kern;

// A listener, told the path of each arrived picture. One bound to an object
// is skipped once that object is gone.
struct Hoerer {
    Hoerer(std::function<void(const QString&)> ruf) : ruf(std::move(ruf)) {}
    Hoerer(QObject* besitzer, std::function<void(const QString&)> ruf)
        : ruf(std::move(ruf)), besitzer(besitzer), gebunden(true) {}
    std::function<void(const QString&)> ruf;
    QPointer<QObject> besitzer;
    bool gebunden = false;
};

class ThumbCache {
public:
    static constexpr int MAX_WARTEND = 400;
    static constexpr int MAX_SPEICHER = 3000;
    static constexpr int STANDARD_THREADS = 4;

    explicit ThumbCache(Erzeuger erzeuger = _thumb_erzeugen, int threads = STANDARD_THREADS);
    // One thread per core but one, which stays with the window; at least one.
    static int threads_nach_kernen();
    ~ThumbCache();
    ThumbCache(const ThumbCache&) = delete;
    ThumbCache& operator=(const ThumbCache&) = delete;

    // The stored pixmap (a null one for a picture that could not be made),
    // or nothing while it is not made yet; a miss makes sure it is on its way.
    std::optional<QPixmap> holen(const index::Datei& f);
    // Work ahead on these records, in their order, after every painted tile:
    // they replace the records still waiting from the last call (the newest
    // wish wins). Stored ones and ones on their way are left out.
    void voraus_setzen(const std::vector<index::Datei>& dateien);
    // Drops the records waiting ahead; the ones being made still arrive.
    void voraus_abbrechen() { voraus_setzen({}); }

    // The newest waiting record, else the next one ahead, or nothing (then the worker stops). Pool threads.
    std::optional<index::Datei> _naechster();
    // A finished picture, in the GUI thread.
    void _angekommen(const QString& pfad, const QImage& bild);

    // The file changed on disk (a rotation): its pixmap goes, and a picture
    // of the old content still being made is thrown away and made again.
    void entfernen(const QString& pfad);
    // The same for every file (undoing a rotation).
    void leeren();

    // The window's close: drops every waiting request, so the workers stop
    // after the pictures they are making now.
    void anhalten();
    // Waits at most `ms` for the workers to stop; true when none runs any more.
    bool warten(int ms);

    // What the workers share, as a copy taken under their lock; for tests.
    struct _Lage {
        std::deque<index::Datei> wartend;
        std::deque<index::Datei> voraus;
        int arbeiter = 0;
        QThreadPool* pool = nullptr;
    };
    _Lage _lage() const;

private:
    std::shared_ptr<_Kern> kern_;

public:
    const Erzeuger erzeuger;
    std::unique_ptr<_Bote> bote;
    // GUI thread only. The rotation drops entries through entfernen/leeren.
    PixmapSpeicher speicher;
    // Requests waiting or being made, with their records. GUI thread only.
    QHash<QString, index::Datei> in_arbeit;
    std::vector<Hoerer> hoerer;

private:
    void anfragen(const index::Datei& f);
    void arbeiter_starten();
    void veralten(const QSet<QString>& pfade);
    // Paths made by a worker from content a rotation has replaced since.
    QSet<QString> veraltet_;
};

// The pool worker: serves the queues, newest painted first, until both are empty.
class _Arbeiter : public QRunnable {
public:
    explicit _Arbeiter(std::shared_ptr<_Kern> kern) : cache(std::move(kern)) {}
    void run() override;

    std::shared_ptr<_Kern> cache;
};

}  // namespace zv::app
