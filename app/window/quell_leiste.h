#pragma once
// The source bar: one chip per source folder with its catalogue count and an
// offline mark, then the buttons to add a folder, fetch from a phone, open
// fine sorting and scan. Every rebuild makes the whole content anew.

#include <QHBoxLayout>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>

#include "engine/datensaetze.h"
#include "engine/katalog.h"

namespace zv::app {

// The last component of the normalised path; the whole normalised path for a root.
QString kurz(const QString& pfad);

// The display names of the chips, one per path in the same order: the short
// name, with its parent folder in front where another path has the same short
// name (exact text). One parent level only, so two names may still coincide.
QStringList chip_namen(const QStringList& pfade);

// "name  ·  count[  · offline]   ✕"
QString chip_text(const QString& name, qint64 zahl, bool online);

// What the buttons of the bar lead to.
struct QuellLeisteAufrufe {
    std::function<void(const index::Quelle&)> weg;  // a chip, with the record it was built with
    std::function<void()> dazu;                     // "+ Ordner"
    std::function<void()> handy;                    // "Vom Smartphone holen"
    std::function<void()> fein;                     // "🔍 Feinsortieren", without a folder
    std::function<void()> scannen;                  // "Scannen"
};

// The widgets of one build that the window keeps. They may go with the next
// rebuild, so they are held weakly.
struct QuellLeiste {
    QPointer<QPushButton> b_handy;
    QPointer<QPushButton> b_scan;
    QList<QPointer<QPushButton>> chips;
    QPointer<QWidget> behaelter;  // the wrapping part: chips, add, phone and fine-sort buttons
};

// Rebuilds the content of `quell_lay` from the catalogue. The new content is
// made first and the old one then scheduled for deletion, never deleted at
// once: the rebuild runs inside the click of a chip or button it removes, and
// a failing catalogue read leaves the old bar standing.
QuellLeiste quellen_neu(QHBoxLayout* quell_lay, index::Verbindung& con, bool scan_laeuft, bool handy_laeuft,
                        const QuellLeisteAufrufe& aufrufe);

}  // namespace zv::app
