// The progress row of the background jobs and the filter row.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/farben.h"
#include "app/shell/laufbalken.h"
#include "app/window/hauptfenster.h"
#include "engine/datensaetze.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

// Gives both rows the same style name and margins. The layout is installed on `w` and belongs to
// it, so callers only fill it.
QHBoxLayout* leiste(QWidget* w) {
    w->setObjectName(QStringLiteral("leiste"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(12, 6, 12, 6);
    return l;
}

// Builds a box from source texts that are translated once, here; the data behind an entry does not
// depend on the language. The texts are read as UTF-8 because they contain umlauts. An entry with
// an empty QVariant leaves currentData() invalid, like "alle" in the year box.
QComboBox* auswahl(const QList<std::pair<const char*, QVariant>>& eintraege, const char* tipp) {
    auto* box = new QComboBox;
    for (const auto& [text, daten] : eintraege) box->addItem(t(QString::fromUtf8(text)), daten);
    box->setToolTip(t(QString::fromUtf8(tipp)));
    return box;
}

}  // namespace

// Builds the progress row without a parent, so the caller has to place it. The members set here
// let the running jobs' text and progress be changed later.
QWidget* Hauptfenster::_fort_zeile_bauen() {
    fort_box = new QWidget;
    QHBoxLayout* fl = leiste(fort_box);
    fort_text = new QLabel;
    // The scan names the source folder it reads.
    fort_text->setTextFormat(Qt::PlainText);
    fort_text->setObjectName(QStringLiteral("mut"));
    fort_balken = new LaufBalken;
    fort_balken->setFixedWidth(320);
    auto* abbr = new QPushButton(t(QStringLiteral("Abbrechen")));
    connect(abbr, &QPushButton::clicked, this, [this] { _hintergrund_abbrechen(); });
    // The text takes the width that is left, since the bar is fixed at 320 pixels.
    fl->addWidget(fort_text, 1);
    fl->addWidget(fort_balken);
    fl->addWidget(abbr);
    // An explicit hide also holds when the surrounding window is shown, so the row stays away
    // until someone shows it.
    fort_box->hide();
    return fort_box;
}

QWidget* Hauptfenster::_filter_zeile_bauen() {
    auto* fz = new QWidget;
    QHBoxLayout* fzl = leiste(fz);
    // Left empty here; _kopf_zahlen fills it with the years of the current kind.
    f_jahr = new QComboBox;
    f_quelle = auswahl({{"alle Datumsquellen", QVariant()},
                        {"Bildinfo", index::QUELLE_EXIF},
                        {"Dateiname", index::QUELLE_NAME},
                        {"unsicher", index::QUELLE_DATEI}},
                       "Woher das Datum stammt: Bildinfo = vom Handy bzw. der Kamera ins Foto geschrieben "
                       "(zuverlässig), Dateiname = aus dem Namen gelesen, unsicher = nur das Dateidatum");
    f_dauer = auswahl({{"alle Längen", QVariant()},
                       {"bis 3 Sekunden", 3},
                       {"bis 5 Sekunden", 5},
                       {"bis 10 Sekunden", 10},
                       {"bis 15 Sekunden", 15}},
                      "Kurze Videos – oft aus Versehen statt eines Fotos aufgenommen. Jedes zeigt einen "
                      "Filmstreifen mit einem Bild je Sekunde.");
    // Only the video tab uses the length filter; _reiter_wechsel shows and hides it.
    f_dauer->hide();
    f_suche = new QLineEdit;
    f_suche->setPlaceholderText(t(QStringLiteral("Dateiname / Pfad suchen …")));
    f_suche->setFixedWidth(260);
    // Connected once every box holds its items, so filling them calls no slot.
    for (QComboBox* box : {f_jahr, f_quelle, f_dauer})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { _filter_neu(); });
    // textChanged fires with each keystroke, so typing has a slot of its own instead of going
    // straight to _filter_neu.
    connect(f_suche, &QLineEdit::textChanged, this, [this] { _suche_getippt(); });

    // Needs no member: adding it to the row's layout makes it a child of the row, which deletes
    // it.
    auto* jahr = new QLabel(t(QStringLiteral("Jahr")));
    jahr->setObjectName(QStringLiteral("mut"));
    fzl->addWidget(jahr);
    fzl->addWidget(f_jahr);
    fzl->addWidget(f_quelle);
    fzl->addWidget(f_dauer);

    b_ordner_ansicht = new QPushButton;
    b_ordner_ansicht->setObjectName(QStringLiteral("chip"));
    b_ordner_ansicht->setStyleSheet(QStringLiteral("QPushButton { color: ") + ACC + QStringLiteral("; border-color: ") +
                                    ACC + QStringLiteral("; }"));
    b_ordner_ansicht->setToolTip(
        t(QStringLiteral("Nur dieser Ordner wird angezeigt – Klick zeigt wieder alle unsortierten Bilder")));
    // nullopt stands for no folder, so the click leaves the single-folder view.
    connect(b_ordner_ansicht, &QPushButton::clicked, this, [this] { _ordner_zeigen(std::nullopt); });
    b_ordner_ansicht->hide();
    fzl->addWidget(b_ordner_ansicht);
    // Hidden widgets take no room in the layout; the stretch absorbs the difference, and the
    // search field stays at the right edge whether or not the length box and the folder button are
    // visible.
    fzl->addStretch();
    fzl->addWidget(f_suche);
    return fz;
}

}  // namespace zv::app
