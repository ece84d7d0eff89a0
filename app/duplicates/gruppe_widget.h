#pragma once
// One duplicate group on the duplicate page: header with the savings text and
// "Übernehmen", a band of file cards (best first), a separator. The group's
// decision set is the page's own object, rewritten here in place.
//
// A group may hold thousands of files: only the cards in and near the band's
// view exist, built as they come into view and dropped when far out of it.
// The decision set holds the state of every file, built or not.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

#include "engine/gruppen.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace zv::app {

class DateiKarte;
class ThumbCache;

using GruppePtr = std::shared_ptr<const index::Gruppe>;
// The ids of a group's files that are set to delete.
using Entscheidung = std::shared_ptr<QSet<qint64>>;
// Path -> the cards showing that file. Guarded: cards of a deleted row become null.
using KartenRegister = QHash<QString, QList<QPointer<DateiKarte>>>;

class GruppeWidget : public QWidget {
    Q_OBJECT
public:
    // Cards built before the band knows its width: enough for a wide screen.
    static constexpr int KARTEN_ANFANG = 16;
    // Cards kept built on either side beyond the band's view.
    static constexpr int KARTEN_RAND = 4;

    GruppeWidget(int nr, GruppePtr g, Entscheidung entscheidung, ThumbCache& cache, KartenRegister& karten_register,
                 QWidget* eltern = nullptr);

    const GruppePtr g;
    const Entscheidung entscheidung;
    QLabel* spar;
    // The cards built now, in the group's order; the first shows file `erste`.
    QList<DateiKarte*> karten;
    int erste = 0;
    // The band of cards; the page watches its scrolling for previews.
    QScrollArea* band;

public slots:
    void _neu();
    // Builds the cards that came into the band's view and drops those far out of it.
    void _karten_bauen();

signals:
    void uebernehmen(zv::app::GruppeWidget* gw);
    void geaendert();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    DateiKarte* karte_bauen(int i);
    void karte_weg(DateiKarte* k);
    void platzieren(DateiKarte* k, int i) const;
    void reihenfolge();

    ThumbCache& cache_;
    KartenRegister& register_;
    QPushButton* knopf_;
    QWidget* traeger_;
    int schritt_ = 0;  // a card's width and the gap to the next
};

}  // namespace zv::app
