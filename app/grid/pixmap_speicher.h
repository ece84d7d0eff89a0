#pragma once
// The thumbnail cache's memory: path -> pixmap, ordered from least recently
// used (front) to most recently used (back). Every operation is O(1).
// GUI thread only.

#include <QHash>
#include <QPixmap>
#include <QString>

#include <list>
#include <utility>

namespace zv::app {

class PixmapSpeicher {
public:
    // The stored pixmap, made the most recently used; nullptr when absent.
    const QPixmap* finden(const QString& pfad);
    // A plain lookup that leaves the order alone.
    const QPixmap* wert(const QString& pfad) const;
    bool enthaelt(const QString& pfad) const { return index_.contains(pfad); }
    // A new path goes to the back; a stored one gets the new pixmap and keeps its place.
    void speichern(const QString& pfad, const QPixmap& bild);
    void vorne_entfernen();
    void entfernen(const QString& pfad);
    void leeren();
    qsizetype size() const { return index_.size(); }

private:
    using Eintraege = std::list<std::pair<QString, QPixmap>>;
    Eintraege eintraege_;
    QHash<QString, Eintraege::iterator> index_;
};

}  // namespace zv::app
