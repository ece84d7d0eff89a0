#pragma once
// One duplicate group on the duplicate page: header with the savings text and
// "Übernehmen", a band of file cards (best first), a separator. The group's
// decision set is the page's own object, rewritten here in place.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

#include "engine/gruppen.h"

class QLabel;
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
    GruppeWidget(int nr, GruppePtr g, Entscheidung entscheidung, ThumbCache& cache, KartenRegister& karten_register,
                 QWidget* eltern = nullptr);

    const GruppePtr g;
    const Entscheidung entscheidung;
    QLabel* spar;
    QList<DateiKarte*> karten;
    // The band of cards; the page watches its scrolling for previews.
    QScrollArea* band;

public slots:
    void _neu();

signals:
    void uebernehmen(zv::app::GruppeWidget* gw);
    void geaendert();
};

}  // namespace zv::app
