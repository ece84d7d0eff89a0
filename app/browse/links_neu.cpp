/*
 * Turns the filter row into an index::Filter and rebuilds the left list for browsing. links_neu
 * reads months, marks and current selection itself and hands them to links_fuellen, which also
 * takes values read elsewhere. The selection survives the rebuild as keys, because the items
 * themselves are destroyed; schluessel_danach decides which keys come back.
 */
#include "app/browse/links_neu.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "app/browse/ansicht_lesen.h"
#include "app/browse/monat_delegate.h"
#include "app/shell/farben.h"
#include "engine/datensaetze.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

std::optional<QString> gewaehlt(const QVariant& daten) {
    if (!daten.isValid() || daten.isNull() || daten.toString().isEmpty()) return std::nullopt;
    return daten.toString();
}

// The item is created without a list; the caller must add it to one, which then owns it.
QListWidgetItem* eintrag(const QString& text, const QVariant& schluessel, qint64 anzahl) {
    auto* it = new QListWidgetItem(text);
    it->setData(ROLLE_SCHLUESSEL, schluessel);
    it->setData(MonatDelegate::ANZAHL, anzahl);
    // What a screen reader says: the label alone would hide the count.
    it->setData(Qt::AccessibleTextRole, QStringLiteral("%1, %2").arg(text).arg(anzahl));
    return it;
}

}  // namespace

index::Filter filter_kw(const QVariant& jahr, const QVariant& quelle, const QString& suche,
                        const std::optional<QString>& ordner, const QString& art, const QVariant& dauer) {
    index::Filter f;
    f.jahr = gewaehlt(jahr);
    f.quelle = gewaehlt(quelle);
    if (const QString s = suche.trimmed(); !s.isEmpty()) f.suche = s;
    if (ordner && !ordner->isEmpty()) f.ordner = ordner;
    // Any valid value counts as a choice here, even 0, unlike the text fields, where an empty
    // value means not chosen.
    if (art == index::ART_VIDEO && dauer.isValid() && !dauer.isNull()) f.max_dauer = dauer.toDouble();
    return f;
}

QList<QVariant> gewaehlte_schluessel(const QListWidget& liste) {
    QList<QVariant> schluessel;
    for (const QListWidgetItem* it : liste.selectedItems()) schluessel.append(it->data(ROLLE_SCHLUESSEL));
    return schluessel;
}

LoeschStand links_neu(QListWidget& liste, index::Verbindung& con, const QString& art, const index::Filter& filter) {
    // The selected keys are collected as an argument, so they are read before links_fuellen clears
    // the list.
    return links_fuellen(liste, art, index::monate(con, art, filter), index::vorgemerkt_je_art(con),
                         gewaehlte_schluessel(liste));
}

LoeschStand links_fuellen(QListWidget& liste, const QString& art, const index::MonatsListe& monate,
                          const QHash<QString, qint64>& markiert, const QList<QVariant>& vorher) {
    const qint64 im_korb = markiert.value(art);
    const QList<QVariant> danach = schluessel_danach(vorher, monate, im_korb);

    const QSignalBlocker still(&liste);
    liste.clear();
    qint64 summe = 0;
    for (const auto& [schluessel, n] : monate) {
        summe += n;
        const bool unklar = schluessel == SCHLUESSEL_UNKLAR;
        QListWidgetItem* it =
            eintrag(unklar ? t(QStringLiteral("Datum unklar")) : sprache::monat(schluessel), schluessel, n);
        if (unklar) it->setForeground(QColor(RED));
        // The item must be in the list before setSelected, which has no effect on an item without
        // a view.
        liste.addItem(it);
        it->setSelected(danach.contains(QVariant(schluessel)));
    }
    // Created after the loop because its count is the sum of the months, 12 and 5 giving 17, then
    // inserted at the top. Its invalid key is what gewaehlte_schluessel later returns for it.
    QListWidgetItem* alle = eintrag(t(QStringLiteral("Alle")), QVariant(), summe);
    liste.insertItem(0, alle);

    if (im_korb > 0) {
        QListWidgetItem* it = eintrag(t(QStringLiteral("🗑 Zum Löschen")), SCHLUESSEL_LOESCHEN, im_korb);
        it->setForeground(QColor(RED));
        liste.addItem(it);
        it->setSelected(danach.contains(QVariant(SCHLUESSEL_LOESCHEN)));
    }
    alle->setSelected(danach.contains(QVariant()));

    qint64 beide = 0;
    // Adds up the marks of every kind, while the list entry counts its own kind only: with 3
    // images and 2 videos marked, the image list shows 3 and this text 5.
    for (qint64 n : markiert) beide += n;
    LoeschStand stand;
    stand.text = t(QStringLiteral("🗑  Zum Löschen  ({n})"), {{QStringLiteral("n"), beide}});
    if (beide > 0) stand.text += t(QStringLiteral("\nansehen: anklicken"));
    stand.endgueltig_sichtbar = beide > 0;
    return stand;
}

}  // namespace zv::app
