#include "app/duplicates/datei_karte.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/farben.h"
#include "app/shell/groesse.h"
#include "app/shell/klartext.h"
#include "app/shell/modal.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

namespace {

constexpr int BREITE = 200;
constexpr QSize VORSCHAU{188, 150};
constexpr int PFAD_BREITE = 186;

QString masse(const index::Datei& f) {
    if (!f.width || *f.width == 0) return QStringLiteral("?");
    return QStringLiteral("%1×%2").arg(*f.width).arg(f.height.value_or(0));
}

// Style sheets name a class in a namespace with "--" for "::".
QString karten_stil(bool weg) {
    return QStringLiteral("zv--app--DateiKarte { background: ") + (weg ? QStringLiteral("#2a1f1e") : CARD) +
           QStringLiteral("; border-radius: 8px; }");
}

// Setting a sheet restyles the widget and all below it, even when the text
// stays the same.
void setze_stil(QWidget* w, const QString& stil) {
    if (w->styleSheet() != stil) w->setStyleSheet(stil);
}

}  // namespace

DateiKarte::DateiKarte(const index::Datei& f_, bool weg_, bool beste, QWidget* eltern)
    : QWidget(eltern), f(f_), weg(weg_) {
    setFixedWidth(BREITE);
    // The sheet first: set once the children exist, it would restyle them all.
    setStyleSheet(karten_stil(weg));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(3);

    bild = new QLabel(QStringLiteral("…"), this);
    bild->setFixedSize(VORSCHAU);
    bild->setAlignment(Qt::AlignCenter);
    bild->setCursor(Qt::PointingHandCursor);
    bild->setToolTip(t(QStringLiteral("Klick = groß öffnen")));
    // A picture says nothing to a screen reader; the file's name does.
    bild->setAccessibleName(pfad::basisname(f.path));
    bild->installEventFilter(this);
    lay->addWidget(bild);

    auto* groesse = new QLabel(masse(f) + QStringLiteral(" · ") + _groesse(static_cast<double>(f.size)) +
                               (beste ? QStringLiteral("  ★") : QString()),
                               this);
    groesse->setStyleSheet(QStringLiteral("color: ") + (beste ? GRUEN : TXT) + u';');
    if (beste) groesse->setToolTip(t(QStringLiteral("★ = beste Fassung (Auflösung, Größe, sinnvoller Ordner)")));
    lay->addWidget(groesse);

    QString datum = sprache::datum(f.taken_at);
    // Too long for the card, the line breaks before the "·", never inside the mark.
    if (f.status == index::STATUS_EINSORTIERT)
        datum += t(QStringLiteral("  · einsortiert")).replace(QStringLiteral("· "), QStringLiteral("·\u00a0"));
    auto* datum_zeile = new QLabel(datum, this);
    datum_zeile->setObjectName(QStringLiteral("mut"));
    datum_zeile->setWordWrap(true);
    lay->addWidget(datum_zeile);

    const QString pfad = pfad::nativ(f.path);
    auto* pfad_zeile = new QLabel(this);
    pfad_zeile->setObjectName(QStringLiteral("mut"));
    pfad_zeile->setTextFormat(Qt::PlainText);
    pfad_zeile->setText(pfad_zeile->fontMetrics().elidedText(pfad, Qt::ElideMiddle, PFAD_BREITE));
    pfad_zeile->setToolTip(klartext_tipp(pfad));
    lay->addWidget(pfad_zeile);

    knopf = new QPushButton(this);
    connect(knopf, &QPushButton::clicked, this, &DateiKarte::_umschalten);
    lay->addWidget(knopf);

    _zeichnen();
}

void DateiKarte::vorschau(const std::optional<QPixmap>& pm) {
    if (!pm || pm->isNull()) return;
    bild->setPixmap(pm->scaled(VORSCHAU, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    hat_vorschau_ = true;
}

bool DateiKarte::sichtbar() const { return isVisible() && !visibleRegion().isEmpty(); }

void DateiKarte::_umschalten() {
    weg = !weg;
    _zeichnen();
    emit umgeschaltet();
}

void DateiKarte::_zeichnen() {
    const QString farbe = weg ? RED : GRUEN;
    setze_stil(knopf, QStringLiteral("QPushButton { color: ") + farbe + QStringLiteral("; border-color: ") + farbe +
                          QStringLiteral("; }"));
    knopf->setText(weg ? t(QStringLiteral("🗑  löschen")) : t(QStringLiteral("✓  behalten")));
    setze_stil(this, karten_stil(weg));
    // A plain QWidget paints no style-sheet background without it.
    setAttribute(Qt::WA_StyledBackground, true);
}

bool DateiKarte::eventFilter(QObject* obj, QEvent* e) {
    if (obj == bild && e->type() == QEvent::MouseButtonPress) {
        oeffnen();
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

void DateiKarte::oeffnen() {
    // A file moved or deleted since the listing is the user's everyday case,
    // not a fault of the program: a warning, and the card stays as it is.
    const QFileInfo info(f.path);
    if (info.isFile() && platform::gui::datei_oeffnen(f.path)) return;
    standard_box(this, QMessageBox::Warning, t(QStringLiteral("Öffnen nicht möglich")),
                 t(QStringLiteral("Die Datei lässt sich nicht öffnen:\n{pfad}"),
                   {{QStringLiteral("pfad"), pfad::nativ(f.path)}}));
}

}  // namespace zv::app
