#include "app/shell/fehler_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

#include "languages/sprache.h"

namespace zv::app {

namespace {

// What the box needs beside its text: the window frame, the margins and the
// row of buttons, in lines of its font; and twice the details area (Qt's 100
// pixels and their spacing), since a box placed in the middle of the screen
// grows downwards by it when the details open.
constexpr int UEBRIGE_ZEILEN = 8;
constexpr int DETAILS = 120;
// The text column is at least this much narrower than the box: icon and margins.
constexpr int ICON_RAND = 100;
constexpr int MIN_BREITE = 120;

// The height of one line as the box wraps it in a column of `breite`: by
// words or, for a long name without spaces, anywhere.
int hoehe(const QFontMetrics& fm, int breite, const QString& zeile) {
    const QRect feld(0, 0, breite, 1 << 20);
    return std::max({fm.height(), fm.boundingRect(feld, Qt::TextWordWrap, zeile).height(),
                     fm.boundingRect(feld, Qt::TextWrapAnywhere, zeile).height()});
}

// The line with every run of characters without a space cut in its middle
// to at most `grenze` pixels.
QString kurz(const QFontMetrics& fm, const QString& zeile, int grenze) {
    QStringList teile = zeile.split(u' ');
    for (QString& t : teile)
        if (fm.horizontalAdvance(t) > grenze) t = fm.elidedText(t, Qt::ElideMiddle, grenze);
    return teile.join(u' ');
}

}  // namespace

void fehler_zeilen_setzen(QMessageBox& box, const QStringList& zeilen, const QRect& platz) {
    box.setTextFormat(Qt::PlainText);
    box.ensurePolished();
    const auto* feld = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics fm = feld ? feld->fontMetrics() : box.fontMetrics();
    // A box whose text wraps is at least half the screen wide, at most 500.
    const int spalte = std::max(MIN_BREITE, std::min(platz.width() / 2, 500) - ICON_RAND);
    // A longer run makes Qt widen the box to the whole width of a screen of up
    // to 1024 pixels (else to the width less 480, at most 1000), and its frame
    // beyond the screen.
    const int breitester = platz.width() <= 1024 ? platz.width() : std::min(platz.width() - 480, 1000);
    const int grenze = std::max(MIN_BREITE, breitester - 2 * ICON_RAND);
    const int frei = platz.height() - UEBRIGE_ZEILEN * fm.lineSpacing() - 2 * DETAILS;

    QStringList gezeigt;
    int summe = 0;
    for (const QString& z : zeilen) {
        gezeigt << kurz(fm, z, grenze);
        summe += hoehe(fm, spalte, gezeigt.last());
    }
    const bool gekuerzt = gezeigt != zeilen;
    if (summe <= frei) {
        box.setText(gezeigt.join(u'\n'));
        box.setDetailedText(gekuerzt ? zeilen.join(u'\n') : QString());
        return;
    }
    const auto rest = [&](qsizetype n) {
        return sprache::t(QStringLiteral("… und {n} weitere – alle Zeilen unter „Details“"),
                          {{QStringLiteral("n"), n}});
    };
    int bleibt = frei - hoehe(fm, spalte, rest(zeilen.size()));
    qsizetype k = 0;
    while (k < gezeigt.size()) {
        bleibt -= hoehe(fm, spalte, gezeigt[k]);
        if (bleibt < 0) break;
        ++k;
    }
    // The first line is always shown, even on a screen too small for it.
    k = std::max<qsizetype>(k, 1);
    box.setText(QStringList(gezeigt.mid(0, k)).join(u'\n') + u'\n' + rest(zeilen.size() - k));
    box.setDetailedText(zeilen.join(u'\n'));
}

}  // namespace zv::app
