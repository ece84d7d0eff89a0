/*
 * Keeps pixmaps in a list ordered by use and a hash from path to list node, and changes both
 * together. Nothing here limits the size; the owner trims with vorne_entfernen.
 */
#include "app/grid/pixmap_speicher.h"

namespace zv::app {

const QPixmap* PixmapSpeicher::finden(const QString& pfad) {
    const auto it = index_.constFind(pfad);
    if (it == index_.cend()) return nullptr;
    // Relinks the node without copying, so the iterator in the hash stays valid.
    eintraege_.splice(eintraege_.end(), eintraege_, it.value());
    return &it.value()->second;
}

const QPixmap* PixmapSpeicher::wert(const QString& pfad) const {
    const auto it = index_.constFind(pfad);
    return it == index_.cend() ? nullptr : &it.value()->second;
}

void PixmapSpeicher::speichern(const QString& pfad, const QPixmap& bild) {
    const auto it = index_.constFind(pfad);
    if (it != index_.cend()) {
        it.value()->second = bild;
        return;
    }
    eintraege_.emplace_back(pfad, bild);
    index_.insert(pfad, std::prev(eintraege_.end()));
}

void PixmapSpeicher::vorne_entfernen() {
    if (eintraege_.empty()) return;
    // The hash entry goes first, as its key is read from the node.
    index_.remove(eintraege_.front().first);
    eintraege_.pop_front();
}

void PixmapSpeicher::entfernen(const QString& pfad) {
    const auto it = index_.constFind(pfad);
    if (it == index_.cend()) return;
    // The node goes first, while `it` still leads to it.
    eintraege_.erase(it.value());
    index_.erase(it);
}

void PixmapSpeicher::leeren() {
    index_.clear();
    eintraege_.clear();
}

}  // namespace zv::app
