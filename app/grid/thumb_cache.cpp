#include "app/grid/thumb_cache.h"

#include <QThread>

#include <algorithm>

#include <cxxabi.h>

#include "app/shell/konstanten.h"
#include "crashlog/absturz.h"
#include "engine/thumb_erzeugen.h"

namespace zv::app {

static_assert(THUMB == index::THUMB_KANTE, "the grid's box and the thumbnails' box are one size");

QImage _thumb_erzeugen(const index::Datei& f) { return index::thumb_erzeugen(f); }
QImage _streifen_erzeugen(const index::Datei& f) { return index::streifen_erzeugen(f); }

// What the cache shares with its workers; they keep it alive past the cache.
struct _Kern {
    explicit _Kern(Erzeuger e) : erzeuger(std::move(e)), pool(new QThreadPool) {}
    ~_Kern() {
        // A pool cannot be destroyed by one of its own threads: the last
        // worker out hands it to the GUI thread.
        if (QThread::currentThread() == pool->thread())
            delete pool;
        else
            pool->deleteLater();
    }

    const Erzeuger erzeuger;
    std::mutex lock;
    std::deque<index::Datei> wartend;
    // In the grid's order, served only while nothing painted waits.
    std::deque<index::Datei> voraus;
    int arbeiter = 0;
    QThreadPool* pool;

    // The messenger while the cache lives, then nothing.
    std::mutex briefkasten_lock;
    _Bote* briefkasten = nullptr;

    std::optional<index::Datei> naechster() {
        std::lock_guard<std::mutex> g(lock);
        if (!wartend.empty()) {
            index::Datei f = std::move(wartend.back());
            wartend.pop_back();
            return f;
        }
        if (!voraus.empty()) {
            index::Datei f = std::move(voraus.front());
            voraus.pop_front();
            return f;
        }
        --arbeiter;
        return std::nullopt;
    }

    // False once the cache is gone: the result has nowhere to go.
    bool abgeben(const QString& pfad, const QImage& bild) {
        {
            std::lock_guard<std::mutex> g(briefkasten_lock);
            if (briefkasten) {
                emit briefkasten->fertig(pfad, bild);
                return true;
            }
        }
        std::lock_guard<std::mutex> g(lock);
        --arbeiter;
        return false;
    }
};

void _Arbeiter::run() {
    absturz::bewachen([this] {
        static const QString NAME = QStringLiteral("ThumbCache");
        if (QThread::currentThread()->objectName() != NAME) QThread::currentThread()->setObjectName(NAME);
        while (std::optional<index::Datei> f = cache->naechster()) {
            QImage bild;
            try {
                bild = cache->erzeuger(*f);
            } catch (abi::__forced_unwind&) {
                throw;
            } catch (...) {
                bild = QImage();  // a picture that cannot be made counts as none
            }
            if (!cache->abgeben(f->path, bild)) return;
        }
    });
}

int ThumbCache::threads_nach_kernen() { return std::max(1, QThread::idealThreadCount() - 1); }

ThumbCache::ThumbCache(Erzeuger e, int threads)
    : kern_(std::make_shared<_Kern>(std::move(e))),
      erzeuger(kern_->erzeuger),
      bote(std::make_unique<_Bote>()) {
    QObject::connect(
        bote.get(), &_Bote::fertig, bote.get(), [this](const QString& pfad, const QImage& bild) { _angekommen(pfad, bild); },
        Qt::QueuedConnection);
    kern_->pool->setMaxThreadCount(std::max(1, threads));
    std::lock_guard<std::mutex> g(kern_->briefkasten_lock);
    kern_->briefkasten = bote.get();
}

ThumbCache::~ThumbCache() {
    anhalten();
    {
        std::lock_guard<std::mutex> g(kern_->briefkasten_lock);
        kern_->briefkasten = nullptr;
    }
    // Takes every arrival still queued for the GUI thread with it.
    bote.reset();
}

std::optional<QPixmap> ThumbCache::holen(const index::Datei& f) {
    if (const QPixmap* bild = speicher.finden(f.path)) return *bild;
    anfragen(f);
    return std::nullopt;
}

void ThumbCache::anfragen(const index::Datei& f) {
    std::lock_guard<std::mutex> g(kern_->lock);
    auto& wartend = kern_->wartend;
    auto& voraus = kern_->voraus;
    if (in_arbeit.contains(f.path)) {
        // Waiting ahead and now painted: it goes first.
        const auto it = std::find_if(voraus.begin(), voraus.end(),
                                     [&](const index::Datei& v) { return v.path == f.path; });
        if (it != voraus.end()) {
            voraus.erase(it);
            wartend.push_back(f);
        }
    } else {
        in_arbeit.insert(f.path, f);
        wartend.push_back(f);
        while (wartend.size() > static_cast<std::size_t>(MAX_WARTEND)) {
            in_arbeit.remove(wartend.front().path);
            veraltet_.remove(wartend.front().path);
            wartend.pop_front();
        }
    }
    arbeiter_starten();
}

void ThumbCache::arbeiter_starten() {
    if (kern_->arbeiter < kern_->pool->maxThreadCount()) {
        ++kern_->arbeiter;
        kern_->pool->start(new _Arbeiter(kern_));
    }
}

void ThumbCache::voraus_setzen(const std::vector<index::Datei>& dateien) {
    std::lock_guard<std::mutex> g(kern_->lock);
    auto& voraus = kern_->voraus;
    for (const index::Datei& v : voraus) {
        in_arbeit.remove(v.path);
        veraltet_.remove(v.path);
    }
    voraus.clear();
    for (const index::Datei& f : dateien) {
        if (speicher.enthaelt(f.path) || in_arbeit.contains(f.path)) continue;
        in_arbeit.insert(f.path, f);
        voraus.push_back(f);
    }
    // One worker per record at most: a short list ahead starts no idle threads.
    for (std::size_t i = 0; i < voraus.size() && kern_->arbeiter < kern_->pool->maxThreadCount(); ++i)
        arbeiter_starten();
}

std::optional<index::Datei> ThumbCache::_naechster() { return kern_->naechster(); }

void ThumbCache::anhalten() {
    std::lock_guard<std::mutex> g(kern_->lock);
    kern_->wartend.clear();
    kern_->voraus.clear();
}

bool ThumbCache::warten(int ms) { return kern_->pool->waitForDone(ms); }

ThumbCache::_Lage ThumbCache::_lage() const {
    std::lock_guard<std::mutex> g(kern_->lock);
    return {kern_->wartend, kern_->voraus, kern_->arbeiter, kern_->pool};
}

void ThumbCache::_angekommen(const QString& pfad, const QImage& bild) {
    const auto it = in_arbeit.find(pfad);
    std::optional<index::Datei> f;
    if (it != in_arbeit.end()) {
        f = it.value();
        in_arbeit.erase(it);
    }
    if (veraltet_.remove(pfad)) {
        // Made from what the file held before it was turned.
        if (f) anfragen(*f);
        return;
    }
    speicher.speichern(pfad, bild.isNull() ? QPixmap() : QPixmap::fromImage(bild));
    while (speicher.size() > MAX_SPEICHER) speicher.vorne_entfernen();
    // By index: a listener may add another.
    for (std::size_t i = 0; i < hoerer.size(); ++i) {
        const Hoerer& h = hoerer[i];
        if (!h.gebunden || h.besitzer) h.ruf(pfad);
    }
}

void ThumbCache::veralten(const QSet<QString>& pfade) {
    // Only a request a worker has taken can bring old content; a waiting one
    // is made after the change anyway.
    QSet<QString> warten;
    {
        std::lock_guard<std::mutex> g(kern_->lock);
        for (const index::Datei& f : kern_->wartend) warten.insert(f.path);
        for (const index::Datei& f : kern_->voraus) warten.insert(f.path);
    }
    for (const QString& p : pfade)
        if (in_arbeit.contains(p) && !warten.contains(p)) veraltet_.insert(p);
}

void ThumbCache::entfernen(const QString& pfad) {
    speicher.entfernen(pfad);
    veralten({pfad});
}

void ThumbCache::leeren() {
    speicher.leeren();
    const QList<QString> alle = in_arbeit.keys();
    veralten(QSet<QString>(alle.begin(), alle.end()));
}

}  // namespace zv::app
