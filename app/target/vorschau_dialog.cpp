/*
 * Lets the user check and adjust a sorting plan before it is carried out. The constructor builds
 * the widgets, sets the option boxes from the stored settings and ends with a first planning run.
 * From then on a toggled box leads back to the same function, which replaces the plan and redraws
 * the summary line, the confirm button and the table from it. Confirming writes the options back
 * to the settings and closes the dialog, leaving the plan and the copy box for the caller to read.
 */
#include "app/target/vorschau_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shell/farben.h"
#include "engine/einstellungen.h"
#include "engine/monatsordner.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// The hint under the target tree reads the same setting, so a changed key here must be changed
// there too.
const QString MONAT_KEY = QStringLiteral("monatsordner_thema");
const QString UMB_KEY = QStringLiteral("umbenennen");
// Bounds the folder list in the summary line: with ten target folders, eight names are shown and
// then an ellipsis.
constexpr int HOECHSTENS_ORDNERNAMEN = 8;

bool gesetzt(index::Verbindung& con, const QString& key) { return index::einstellung(con, key, false).toBool(); }

// The text goes into the markup as it is, so callers must escape whatever comes from paths or
// folder names beforehand.
QString farbig(const QString& farbe, const QString& text) {
    return QStringLiteral("<span style='color:") + farbe + QStringLiteral("'>") + text + QStringLiteral("</span>");
}

QString fett(qint64 n) { return QStringLiteral("<b>") + QString::number(n) + QStringLiteral("</b>"); }

// `neu` below the target folder's parent, so it begins with the folder's own name.
QString unter_basis(const QString& basis, const QString& neu) {
    // With `basis` D:/Bilder, D:/Bilder/Ziel/a.jpg becomes Ziel/a.jpg. The added slash keeps
    // D:/Bilder from matching D:/Bilder2/a.jpg, and is left out where the base already ends in
    // one, as D:/ does. A path outside the base is shown in full.
    if (basis.isEmpty()) return pfad::nativ(neu);
    const QString vorne = basis.endsWith(u'/') ? basis : basis + u'/';
    return pfad::nativ(neu.startsWith(vorne) ? neu.mid(vorne.size()) : neu);
}

}  // namespace

// The connection is kept as a reference and used by each planning run and on confirming, so it
// must outlive the dialog.
VorschauDialog::VorschauDialog(QWidget* parent, index::Verbindung& con_, QList<index::Datei> dateien_, QString ziel)
    : QDialog(parent), con(con_), dateien(std::move(dateien_)), zielordner(std::move(ziel)) {
    setWindowTitle(t(QStringLiteral("Verschieben – Vorschau")));
    resize(980, 560);
    auto* lay = new QVBoxLayout(this);

    kopf = new QLabel;
    kopf->setWordWrap(true);
    kopf->setTextFormat(Qt::RichText);
    lay->addWidget(kopf);

    c_monat = new QCheckBox(t(QStringLiteral("nach Monat unterteilen (Thema/JJJJ-MM)")));
    c_umb = new QCheckBox(t(QStringLiteral("umbenennen nach Klardatum (JJJJ-MM-TT_hh-mm-ss)")));
    c_kopie = new QCheckBox(t(QStringLiteral("kopieren statt verschieben")));
    // Asked with the user's preference given as false, so a yes comes from the target folder
    // itself and the box must not offer a choice.
    if (index::monate_noetig(con, zielordner, false)) {
        // The target root is always split by month.
        c_monat->setChecked(true);
        c_monat->setEnabled(false);
        c_monat->setToolTip(t(QStringLiteral("Im Hauptverzeichnis wird immer nach Monat unterteilt")));
    } else {
        c_monat->setChecked(gesetzt(con, MONAT_KEY));
    }
    c_umb->setChecked(gesetzt(con, UMB_KEY));
    auto* optionen = new QHBoxLayout;
    for (QCheckBox* c : {c_monat, c_umb, c_kopie}) {
        // Connected only after the boxes have their starting state. Earlier, `setChecked` could
        // call `_neu` while the table and the confirm button are still null.
        connect(c, &QCheckBox::toggled, this, [this] { _neu(); });
        optionen->addWidget(c);
    }
    optionen->addStretch();
    lay->addLayout(optionen);

    tabelle = new QTableWidget(0, 2);
    tabelle->setHorizontalHeaderLabels({t(QStringLiteral("Vorher")), t(QStringLiteral("Nachher"))});
    tabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tabelle->verticalHeader()->hide();
    tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabelle->setStyleSheet(QStringLiteral("QTableWidget { background: ") + PANEL + QStringLiteral("; gridline-color: ") +
                           LINE + QStringLiteral("; }QHeaderView::section { background: ") + CARD +
                           QStringLiteral("; border: none; padding: 4px; }"));
    lay->addWidget(tabelle, 1);

    auto* hinweis = new QLabel(
        t(QStringLiteral("Nichts wird überschrieben (Konflikt → _1, _2 …). Liegt genau dasselbe Bild schon am Ziel, "
                         "entsteht keine Kopie – das überzählige wird zum Löschen vorgemerkt. Danach: „Rückgängig“ "
                         "unten rechts.")));
    hinweis->setObjectName(QStringLiteral("mut"));
    hinweis->setWordWrap(true);
    lay->addWidget(hinweis);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok = knoepfe->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("akzent"));
    ok->setDefault(true);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(t(QStringLiteral("Abbrechen")));
    // This reaches the override below, which stores the options before the dialog closes.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &VorschauDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &VorschauDialog::reject);
    lay->addWidget(knoepfe);

    // Must stay last, as it fills the label, button and table created above. Without it the dialog
    // would open with an empty plan.
    _neu();
}

void VorschauDialog::_neu() {
    // The plan is replaced first because both the summary and the table read it. Copying is not an
    // input to planning, so the third box changes nothing but the button's text.
    plan = index::plan(con, dateien, zielordner, c_monat->isChecked(), c_umb->isChecked());
    kopf->setText(_kopf_text());
    ok->setText(c_kopie->isChecked() ? t(QStringLiteral("Kopieren")) : t(QStringLiteral("Verschieben")));
    _tabelle_fuellen();
}

QString VorschauDialog::_kopf_text() const {
    qint64 konflikte = 0, unsicher = 0, gleich = 0, begleiter = 0;
    QSet<QString> ordner_menge;
    for (const index::PlanEintrag& e : plan) {
        // The flags are added up as numbers, one per affected entry, whereas companions count by
        // file: an entry with two of them adds two. One entry can count in several of these sums.
        konflikte += e.konflikt;
        unsicher += e.unsicher;
        gleich += e.doppelt;
        begleiter += e.begleiter.size();
        ordner_menge.insert(pfad::eltern(e.neu));
    }
    QStringList ordner(ordner_menge.begin(), ordner_menge.end());
    // A QSet has no dependable order; sorting keeps the names steady from one planning run to the
    // next and decides which ones fall within the limit.
    std::sort(ordner.begin(), ordner.end());

    // Paths and folder names are text, never markup: a folder named "<b>" shows as such.
    QStringList teile{t(QStringLiteral("{n} Dateien → {ziel}"),
                        {{QStringLiteral("n"), fett(plan.size())},
                         {QStringLiteral("ziel"), QStringLiteral("<b>") + pfad::nativ(zielordner).toHtmlEscaped() +
                                                      QStringLiteral("</b>")}})};
    // The folder list is left out when everything lands directly in the target folder, which the
    // line already names. If all files go to its subfolder 2020-05, that single name is shown. The
    // comparison is plain text, so `zielordner` must be spelled the way the plan spells its paths.
    if (ordner.size() > 1 || (ordner.size() == 1 && ordner.front() != zielordner)) {
        QStringList namen;
        for (const QString& o : ordner.mid(0, HOECHSTENS_ORDNERNAMEN)) namen << pfad::basisname(o).toHtmlEscaped();
        QString liste = namen.join(QStringLiteral(", "));
        if (ordner.size() > HOECHSTENS_ORDNERNAMEN) liste += QStringLiteral(" …");
        teile << t(QStringLiteral("in {ordner}"), {{QStringLiteral("ordner"), liste}});
    }
    if (konflikte > 0)
        teile << farbig(ACC, t(QStringLiteral("{n} Namenskonflikte (→ _1)"), {{QStringLiteral("n"), konflikte}}));
    if (unsicher > 0)
        teile << farbig(RED, t(QStringLiteral("{n} mit unsicherem Datum → „{ordner}“"),
                               {{QStringLiteral("n"), unsicher},
                                {QStringLiteral("ordner"), t(QStringLiteral("Datum unklar")).toHtmlEscaped()}}));
    if (begleiter > 0)
        teile << t(QStringLiteral("{n} RAW-Dateien wandern mit"), {{QStringLiteral("n"), begleiter}});
    if (gleich > 0)
        teile << farbig(RED, t(QStringLiteral("{n} schon identisch vorhanden → zum Löschen vorgemerkt"),
                               {{QStringLiteral("n"), gleich}}));
    return teile.join(QStringLiteral(" · "));
}

void VorschauDialog::_tabelle_fuellen() {
    // Shrinking the row count deletes surplus rows, and `setItem` below deletes the item it
    // replaces, so the table can be refilled without clearing it. The table owns the new items.
    tabelle->setRowCount(static_cast<int>(plan.size()));
    const QString basis = pfad::eltern(zielordner);
    for (int i = 0; i < plan.size(); ++i) {
        const index::PlanEintrag& e = plan[i];
        tabelle->setItem(i, 0, new QTableWidgetItem(pfad::nativ(e.alt)));
        QString nachher = unter_basis(basis, e.neu);
        if (e.doppelt) nachher = t(QStringLiteral("schon vorhanden: ")) + nachher;
        auto* item = new QTableWidgetItem(nachher);
        // Red wins over the accent colour: an entry with both an unsure date and a name conflict
        // appears red.
        if (e.unsicher || e.doppelt)
            item->setForeground(QColor(RED));
        else if (e.konflikt)
            item->setForeground(QColor(ACC));
        tabelle->setItem(i, 1, item);
    }
}

void VorschauDialog::accept() {
    // A disabled box was ticked by the constructor, not by the user. Storing it would overwrite
    // the preference that applies to other folders.
    if (c_monat->isEnabled()) index::einstellung_setzen(con, MONAT_KEY, c_monat->isChecked());
    index::einstellung_setzen(con, UMB_KEY, c_umb->isChecked());
    QDialog::accept();
}

}  // namespace zv::app
