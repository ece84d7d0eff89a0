// The style sheets: their text form, and that what they select on is what Qt
// calls the classes, including this program's own namespaced widgets.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/shell/farben.h"
#include "app/shell/konstanten.h"
#include "app/shell/laufbalken.h"
#include "app/shell/stil.h"
#include "languages/texte.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// Checks the style sheets twice over: as text, against fixed strings and patterns, and as pixels,
// by drawing real widgets and reading their colours. The free functions do the groundwork: one
// group picks names out of sheet text, the other draws a widget and turns its colours into a
// contrast ratio. The slots share no data of their own, but the application's style sheet is
// common to them all, so a slot that sets it empties it again at its end.
const QStringList FARBNAMEN = {"BG",   "BAR",   "PANEL", "CARD", "LINE",    "TXT",        "MUT",
                               "ACC",  "BLUE",  "RED",   "GRUEN", "ACC_AUS", "ACC_AUS_TXT", "RED_AUS"};

// The word boundaries make each name count only when it stands alone. An underscore belongs to a
// word, so "ACC" is not found inside "ACC_AUS", which is why the longer names are listed too. Case
// matters, so "QTabBar" does not count as "BAR".
bool hat_farbnamen(const QString& s) {
    for (const QString& n : FARBNAMEN)
        if (s.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(n)))) return true;
    return false;
}

// The class names in a rule's selector list, without object names, sub-controls and states.
QStringList klassen(const QString& auswahl) {
    QStringList namen;
    // A name counts only at the start or after a blank or comma, and ends at the first character
    // that is no letter. "QComboBox:disabled, QLineEdit:disabled" gives QComboBox and QLineEdit,
    // "QPushButton#akzent:disabled" gives QPushButton, and "*" gives nothing.
    static const QRegularExpression wort(QStringLiteral("(?:^|[ ,])(Q[A-Za-z]+)"));
    for (const auto& m : wort.globalMatch(auswahl)) namen.append(m.captured(1));
    return namen;
}

// Relative luminance, from 0 for black to 1 for white: each channel is made linear first, then
// weighted, and the weights add up to 1.
double luminanz(const QColor& c) {
    const auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}

// The lighter colour always goes on top of the fraction, so the order of the arguments does not
// matter. The result runs from 1 for equal colours to 21 for black on white (1.05 / 0.05); the
// added 0.05 keeps the divisor above zero.
double kontrast(const QColor& a, const QColor& b) {
    const double x = luminanz(a), y = luminanz(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// What a button shows: its ground (the colour at its centre row's edge) and
// its lettering (the pixel that stands out most from that ground).
struct Knopfbild {
    QImage bild;
    QColor grund, schrift;
};

Knopfbild ansehen(QPushButton& b) {
    // The button is never shown, so the sheet has to be applied here, before sizeHint is asked;
    // otherwise the size could miss the sheet's font and padding.
    b.ensurePolished();
    // The 20 extra pixels leave at least 10 on either side of the centred text, so the ground
    // sampled at column 8 below cannot hit a letter.
    b.resize(b.sizeHint().width() + 20, b.sizeHint().height());
    Knopfbild k{b.grab().toImage(), {}, {}};
    k.grund = k.bild.pixelColor(8, k.bild.height() / 2);
    // A contrast is at least 1, so the first pixel already beats this start value and the
    // lettering colour is always set. Smoothed letter edges lie between the two colours and lose
    // to the full strokes.
    double bester = 0;
    for (int y = 0; y < k.bild.height(); ++y)
        for (int x = 0; x < k.bild.width(); ++x)
            if (const double c = kontrast(k.bild.pixelColor(x, y), k.grund); c > bester) {
                bester = c;
                k.schrift = k.bild.pixelColor(x, y);
            }
    return k;
}

// Reads one pixel only, so the caller must first give the widget its size and a state in which the
// centre shows the colour in question.
QColor mitte(QWidget& w) {
    w.ensurePolished();
    return w.grab().toImage().pixelColor(w.width() / 2, w.height() / 2);
}

}  // namespace

class StilTest : public QObject {
    Q_OBJECT

private slots:
    // The 28 rules of the original sheet, then the disabled accent button and
    // disabled input fields.
    void stilHat30RegelnUndNurFarbwerte() {
        QVERIFY(app::STIL.startsWith(u'\n'));
        QVERIFY(app::STIL.endsWith(QStringLiteral("}\n")));
        // Takes off the two outer line breaks checked above. Left in, they would add an empty
        // entry at each end and the count would be 32.
        const QStringList zeilen = app::STIL.mid(1).chopped(1).split(u'\n');
        QCOMPARE(zeilen.size(), 30);
        // One rule per line: a selector, one blank before the brace, then declarations that each
        // end in "; ". A last declaration without its semicolon fails.
        static const QRegularExpression form(QStringLiteral("^[^{};]*[^ {};] \\{ (?:[a-z-]+: [^;{}]+; )+\\}$"));
        for (const QString& z : zeilen) QVERIFY2(form.match(z).hasMatch(), qPrintable(z));
        // A constant's name in the text would mean that the name got into the sheet instead of its
        // colour value.
        QVERIFY(!hat_farbnamen(app::STIL));
        // The index fixes the position as well as the text. Order counts in a style sheet: of two
        // equally specific rules the later one wins.
        QCOMPARE(zeilen[0], QStringLiteral("* { font-family: 'Segoe UI'; font-size: 10pt; color: #e8e6e1; }"));
        QCOMPARE(zeilen[3], QStringLiteral("QToolTip { background: #1f2228; color: #e8e6e1; border: 1px solid #2a2e35; padding: 4px; }"));
        QCOMPARE(zeilen[14], QStringLiteral("QPushButton#akzent { background: #f2a541; color: #1a1a1a; border: none; font-weight: 600; }"));
        QCOMPARE(zeilen[21], QStringLiteral("QTabBar::tab:selected { color: #f2a541; border-bottom: 2px solid #f2a541; }"));
        QCOMPARE(zeilen[12], QStringLiteral("QPushButton:disabled { color: #80858d; background: #1b1e23; border-color: #2a2e35; }"));
        QCOMPARE(zeilen[27], QStringLiteral("QScrollBar::handle:vertical { background: #2a2e35; border-radius: 5px; min-height: 30px; }"));
        // An object name outranks a state, so the accent rule at index 14 beats the general
        // disabled rule at index 12. Without this rule a disabled accent button would keep its
        // bright ground.
        QCOMPARE(zeilen[28], QStringLiteral("QPushButton#akzent:disabled { background: #4a3b25; color: #c4b18f; }"));
        QCOMPARE(zeilen[29], QStringLiteral("QComboBox:disabled, QLineEdit:disabled { color: #80858d; background: #1b1e23; }"));
    }

    void gefahrUndLoeschfeld() {
        QCOMPARE(app::GEFAHR, QStringLiteral("QPushButton { color: #f0a59c; border-color: #f0a59c; }"
                                             "QPushButton:hover { background: #f0a59c; color: #1a1a1a; }"
                                             "QPushButton:disabled { color: #a07a74; border-color: #2a2e35; background: #1b1e23; }"));
        // The two counts together prove that the only percent sign is the one placeholder.
        QCOMPARE(app::LOESCHFELD_STIL.count(u'%'), 1);
        QCOMPARE(app::LOESCHFELD_STIL.count(QStringLiteral("%s")), 1);
        // Works on a copy, because replace changes the string it is called on.
        const QString gefuellt = QString(app::LOESCHFELD_STIL).replace(QStringLiteral("%s"), QStringLiteral("#3a2422"));
        QCOMPARE(gefuellt, QStringLiteral("QLabel { border: 2px dashed #f0a59c; border-radius: 8px; padding: 10px; "
                                          "color: #f0a59c; font-weight: 600; background: #3a2422; }"));
    }

    void konstanten() {
        QCOMPARE(app::KACHEL.width(), 196);
        QCOMPARE(app::KACHEL.height(), 236);
        QCOMPARE(app::QUELLE_FARBE.keys(), (QStringList{"datei", "exif", "name"}));
        QCOMPARE(app::QUELLE_TEXT.keys(), app::QUELLE_FARBE.keys());
        QCOMPARE(app::QUELLE_FARBE.value(QStringLiteral("exif")), app::GRUEN);
        QCOMPARE(app::AEHNLICHKEIT.first().second, 0);
        QCOMPARE(app::AEHNLICHKEIT.last().second, 9);
        // The labels are translated where they are shown, so both tables must know them.
        QStringList labels = app::QUELLE_TEXT.values();
        for (const auto& [label, abstand] : app::AEHNLICHKEIT) labels.append(label);
        // The German text is the key of a table entry, so a label must match one exactly, down to
        // its punctuation.
        for (const auto tabelle : {sprache::_EN(), sprache::_ES()}) {
            QStringList schluessel;
            for (const auto& z : tabelle) schluessel.append(QString::fromUtf8(z.de));
            for (const QString& l : labels) QVERIFY2(schluessel.contains(l), qPrintable(l));
        }
        for (const QString& f : {app::BG, app::BAR, app::PANEL, app::CARD, app::LINE, app::TXT, app::MUT, app::ACC,
                                 app::BLUE, app::RED, app::GRUEN, app::AUS, app::ACC_AUS, app::ACC_AUS_TXT, app::RED_AUS})
            QVERIFY2(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$")).match(f).hasMatch(), qPrintable(f));
    }

    // A misspelt class in a selector styles nothing and goes unnoticed: every
    // one must be the name Qt's meta-object system gives a real class.
    void jedeKlasseGibtEsUnterDiesemNamen() {
        // Functions rather than finished widgets, so that a class is built only when a selector
        // names it. QAbstractItemView is abstract, so a QListView stands in for it.
        const QMap<QString, std::function<QObject*()>> bauen = {
            {"QMainWindow", [] { return new QMainWindow; }},   {"QWidget", [] { return new QWidget; }},
            {"QDialog", [] { return new QDialog; }},           {"QMessageBox", [] { return new QMessageBox; }},
            {"QInputDialog", [] { return new QInputDialog; }}, {"QProgressDialog", [] { return new QProgressDialog; }},
            {"QListView", [] { return new QListView; }},       {"QListWidget", [] { return new QListWidget; }},
            {"QPushButton", [] { return new QPushButton; }},   {"QComboBox", [] { return new QComboBox; }},
            {"QLineEdit", [] { return new QLineEdit; }},       {"QPlainTextEdit", [] { return new QPlainTextEdit; }},
            {"QTextEdit", [] { return new QTextEdit; }},       {"QTabBar", [] { return new QTabBar; }},
            {"QProgressBar", [] { return new QProgressBar; }}, {"QSplitter", [] { return new QSplitter; }},
            {"QLabel", [] { return new QLabel; }},             {"QScrollBar", [] { return new QScrollBar; }},
            {"QAbstractItemView", [] { return new QListView; }},
        };
        QStringList gesehen;
        // Each sheet is cut to suit its form: STIL has a rule per line, GEFAHR runs its rules
        // together and is split at the closing brace, LOESCHFELD_STIL is a single rule. The empty
        // piece after GEFAHR's last brace names no class.
        for (const QString& zeile : app::STIL.trimmed().split(u'\n') + app::GEFAHR.split(u'}') + QStringList{app::LOESCHFELD_STIL}) {
            const QString auswahl = zeile.section(u'{', 0, 0);
            for (const QString& k : klassen(auswahl)) {
                gesehen.append(k);
                if (k == QLatin1String("QToolTip")) continue;  // Qt's own name for tool tips in style sheets
                // Must come before the lookup: a missing key would yield an empty function, and
                // calling that throws.
                QVERIFY2(bauen.contains(k), qPrintable(QStringLiteral("unknown class ") + k));
                std::unique_ptr<QObject> o(bauen[k]());
                QVERIFY2(o->inherits(k.toLatin1().constData()), qPrintable(k));
                if (k != QLatin1String("QAbstractItemView")) QCOMPARE(QString::fromLatin1(o->metaObject()->className()), k);
            }
        }
        // Guards against an empty pass: if the pattern found no names, the loop above would check
        // nothing and still succeed.
        QVERIFY(gesehen.size() > 25);
    }

    // A disabled button of each kind looks different from the enabled one and
    // its text still reads on its ground.
    void ausgeschalteteKnoepfeSehenAusUndBleibenLesbar() {
        qApp->setStyleSheet(app::STIL);
        // The kinds differ in how the style reaches them: accent through the object name, danger
        // through a sheet on the button itself, plain through neither.
        struct Fall {
            const char* art;
            QString objekt, stil;
        } const faelle[] = {
            {"plain", QString(), QString()},
            {"accent", QStringLiteral("akzent"), QString()},
            {"danger", QString(), app::GEFAHR},
        };
        for (const Fall& f : faelle) {
            QWidget traeger;
            auto* b = new QPushButton(QStringLiteral("Verschieben nach „Urlaub“"), &traeger);
            b->setObjectName(f.objekt);
            b->setStyleSheet(f.stil);
            const Knopfbild an = ansehen(*b);
            b->setEnabled(false);
            const Knopfbild aus = ansehen(*b);
            QVERIFY2(an.bild != aus.bild, f.art);
            // A single changed pixel satisfies the check above; this one asks for a different
            // ground or clearly different lettering.
            QVERIFY2(an.grund != aus.grund || kontrast(an.schrift, aus.schrift) > 1.5, f.art);
            // By the sheet's colours, the accent button falls from about 8.5 enabled to about 5.2
            // disabled, which meets this limit and the comparison below.
            QVERIFY2(kontrast(aus.schrift, aus.grund) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(QLatin1String(f.art), aus.schrift.name(), aus.grund.name())));
            // Less striking than the enabled one, so it does not invite a click.
            QVERIFY2(kontrast(aus.schrift, aus.grund) < kontrast(an.schrift, an.grund),
                     qPrintable(QStringLiteral("%1: %2 on %3, enabled %4 on %5")
                                    .arg(QLatin1String(f.art), aus.schrift.name(), aus.grund.name(), an.schrift.name(),
                                         an.grund.name())));
        }
        qApp->setStyleSheet(QString());
    }

    // The program's own classes live in a namespace; a selector on their Qt base still reaches them.
    void eigeneKlassenBekommenDenStil() {
        qApp->setStyleSheet(app::STIL);
        app::LaufBalken balken;
        balken.resize(200, 8);
        balken.setRange(0, 100);
        balken.setValue(0);  // only the groove shows
        QCOMPARE(mitte(balken), QColor(app::CARD));
        qApp->setStyleSheet(QString());
    }
};

ZV_QTEST(StilTest)
#include "stil_test.moc"
