/*
 * Builds the header panel of fine sorting and works out, without touching a widget, what opening a
 * folder should show. The panel's name and path labels start empty; the texts for them come from
 * kopf_texte, by way of ordner_ansicht_fuer. That function turns a folder and the mode flag into
 * header texts or a chip text, but not both. The buttons only call back through the copied
 * FeinAnschluss and hold no folder of their own.
 */
#include "app/fine/kopf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fine/anschluss.h"
#include "app/shell/farben.h"
#include "app/shell/klartext.h"
#include "app/target/ordner_aktionen.h"
#include "engine/einstellungen.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// Both strings are passed through t() here, so callers hand over the German source text; an empty
// tipp sets no tooltip.
QPushButton* knopf(const QString& text, const QString& tipp) {
    auto* b = new QPushButton(t(text));
    if (!tipp.isEmpty()) b->setToolTip(t(tipp));
    return b;
}

}  // namespace

FeinKopf _fein_kopf(const FeinAnschluss& a) {
    FeinKopf k;
    k.kopf = new QWidget;
    k.kopf->setStyleSheet(QStringLiteral("background: ") + PANEL + u';');
    k.kopf->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QVBoxLayout(k.kopf);
    l->setContentsMargins(10, 10, 10, 8);

    auto* titel = new QLabel(t(QStringLiteral("🔍 Feinsortieren")));
    titel->setStyleSheet(QStringLiteral("font-weight: 600; color: ") + ACC + u';');
    k.fein_name = new QLabel;
    // Folder names come from the disk; as plain text a name holding something like <b> is shown
    // literally and not rendered as markup.
    k.fein_name->setTextFormat(Qt::PlainText);
    k.fein_name->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 700; color: ") + TXT + u';');
    k.fein_name->setWordWrap(true);
    k.fein_pfad = new QLabel;
    k.fein_pfad->setTextFormat(Qt::PlainText);
    k.fein_pfad->setObjectName(QStringLiteral("mut"));
    k.fein_pfad->setWordWrap(true);

    auto* neu = knopf(QStringLiteral("+ Neuer Ordner"), QStringLiteral("Neuen Ordner im geöffneten Ordner anlegen"));
    // k.kopf as context ends the connection with the panel. The copied `a` still holds plain
    // pointers, so what they point to must live as long as the panel.
    QObject::connect(neu, &QPushButton::clicked, k.kopf, [a] {
        const std::optional<QString> offen = a.offen ? a.offen() : std::nullopt;
        // The open folder is asked for at the click, not when the panel is built; without one the
        // click does nothing.
        if (!offen || !a.baum) return;
        _neuer_ordner(a.dienste.fenster, *a.dienste.con, *a.baum, offen);
        if (a.filter_neu) a.filter_neu();
    });
    auto* doppelte =
        knopf(QStringLiteral("🔎 Doppelte"),
              QStringLiteral("Gleiche und sehr ähnliche Bilder in diesem Ordner (mit Unterordnern) suchen"));
    QObject::connect(doppelte, &QPushButton::clicked, k.kopf, [a] {
        if (a.doppelte_zeigen) a.doppelte_zeigen();
    });
    auto* fertig = knopf(QStringLiteral("‹ Fertig"), QStringLiteral("Zurück zum normalen Sortieren"));
    QObject::connect(fertig, &QPushButton::clicked, k.kopf, [a] {
        // No folder means leaving the mode: ordner_ansicht_fuer then gives fein = false and
        // schnitt_weg = true.
        if (a.dienste.ordner_zeigen) a.dienste.ordner_zeigen(std::nullopt);
    });
    auto* hinweis = new QLabel(
        t(QStringLiteral("Ordner anklicken = öffnen · Bilder auf einen Ordner ziehen = verschieben · Rechtsklick = "
                         "ausschneiden/einfügen (auch markierte Bilder), als fertig markieren, umbenennen, "
                         "Unterordner, Doppelte, löschen")));
    hinweis->setObjectName(QStringLiteral("mut"));
    hinweis->setWordWrap(true);
    hinweis->setStyleSheet(QStringLiteral("font-size: 8pt;"));

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(neu, 1);
    zeile->addWidget(doppelte, 1);
    l->addWidget(titel);
    l->addWidget(k.fein_name);
    l->addWidget(k.fein_pfad);
    l->addLayout(zeile);
    l->addWidget(fertig);
    l->addWidget(hinweis);
    k.kopf->hide();
    return k;
}

// The root is cut off by length, not by comparison, so `ordner` has to lie at or below `wurzel_`.
// With "/" as separator, root "/d/Sammlung" (11 characters) and folder "/d/Sammlung/A/B" leave
// "/A/B", then "A/B", which gives the path "Sammlung › A › B" and the name "B".
KopfTexte kopf_texte(const QString& wurzel_, const QString& ordner) {
    const QString wurzel = pfad::normalisieren(wurzel_);
    // For the root itself mid() starts at the end and yields an empty rest, which selects the root
    // texts below.
    QString rest = pfad::normalisieren(ordner).mid(wurzel.size());
    while (rest.startsWith(u'/') || rest.startsWith(u'\\')) rest.remove(0, 1);
    while (rest.endsWith(u'/') || rest.endsWith(u'\\')) rest.chop(1);
    const QString trenner = QStringLiteral(" › ");
    KopfTexte k;
    k.pfad = pfad::basisname(wurzel);
    if (!rest.isEmpty()) k.pfad += trenner + QString(rest).replace(pfad::TRENNER, trenner);
    k.name =
        rest.isEmpty() ? t(QStringLiteral("Alle sortierten Bilder")) : pfad::basisname(pfad::normalisieren(ordner));
    return k;
}

QString chip_text(const QString& ordner) {
    return QStringLiteral("📁 ") + ohne_kuerzel(pfad::basisname(pfad::normalisieren(ordner))) + QStringLiteral("   ✕");
}

OrdnerAnsicht ordner_ansicht_fuer(index::Verbindung& con, const std::optional<QString>& pfad_, bool fein) {
    OrdnerAnsicht a;
    if (pfad_ && !pfad_->isEmpty()) a.ordner = pfad::normalisieren(*pfad_);
    // The flag survives only together with a folder: fein = true without a path still ends in the
    // normal view.
    a.fein = a.ordner && fein;
    // Depends on the folder alone, so a cut outlives a change between fine sorting and the chip
    // view.
    a.schnitt_weg = !a.ordner;
    if (a.fein)
        a.kopf = kopf_texte(index::ziel_wurzel(con), *a.ordner);
    else if (a.ordner)
        a.chip = chip_text(*a.ordner);
    return a;
}

// The given path is returned as it stands; ordner_ansicht_fuer does the normalising. An empty path
// counts as none.
QString fein_start_ordner(index::Verbindung& con, const std::optional<QString>& pfad_) {
    if (pfad_ && !pfad_->isEmpty()) return *pfad_;
    return index::ziel_wurzel(con);
}

}  // namespace zv::app
