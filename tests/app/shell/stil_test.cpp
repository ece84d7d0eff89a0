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

const QStringList FARBNAMEN = {"BG", "BAR", "PANEL", "CARD", "LINE", "TXT", "MUT", "ACC", "BLUE", "RED", "GRUEN"};

bool hat_farbnamen(const QString& s) {
    for (const QString& n : FARBNAMEN)
        if (s.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(n)))) return true;
    return false;
}

// The class names in a rule's selector list, without object names, sub-controls and states.
QStringList klassen(const QString& auswahl) {
    QStringList namen;
    static const QRegularExpression wort(QStringLiteral("(?:^|[ ,])(Q[A-Za-z]+)"));
    for (const auto& m : wort.globalMatch(auswahl)) namen.append(m.captured(1));
    return namen;
}

QColor mitte(QWidget& w) {
    w.ensurePolished();
    return w.grab().toImage().pixelColor(w.width() / 2, w.height() / 2);
}

}  // namespace

class StilTest : public QObject {
    Q_OBJECT

private slots:
    void stilHat28RegelnUndNurFarbwerte() {
        QVERIFY(app::STIL.startsWith(u'\n'));
        QVERIFY(app::STIL.endsWith(QStringLiteral("}\n")));
        const QStringList zeilen = app::STIL.mid(1).chopped(1).split(u'\n');
        QCOMPARE(zeilen.size(), 28);
        static const QRegularExpression form(QStringLiteral("^[^{};]*[^ {};] \\{ (?:[a-z-]+: [^;{}]+; )+\\}$"));
        for (const QString& z : zeilen) QVERIFY2(form.match(z).hasMatch(), qPrintable(z));
        QVERIFY(!hat_farbnamen(app::STIL));
        QCOMPARE(zeilen[0], QStringLiteral("* { font-family: 'Segoe UI'; font-size: 10pt; color: #e8e6e1; }"));
        QCOMPARE(zeilen[3], QStringLiteral("QToolTip { background: #1f2228; color: #e8e6e1; border: 1px solid #2a2e35; padding: 4px; }"));
        QCOMPARE(zeilen[14], QStringLiteral("QPushButton#akzent { background: #f2a541; color: #1a1a1a; border: none; font-weight: 600; }"));
        QCOMPARE(zeilen[21], QStringLiteral("QTabBar::tab:selected { color: #f2a541; border-bottom: 2px solid #f2a541; }"));
        QCOMPARE(zeilen[27], QStringLiteral("QScrollBar::handle:vertical { background: #2a2e35; border-radius: 5px; min-height: 30px; }"));
    }

    void gefahrUndLoeschfeld() {
        QCOMPARE(app::GEFAHR, QStringLiteral("QPushButton { color: #f0a59c; border-color: #f0a59c; }"
                                             "QPushButton:hover { background: #f0a59c; color: #1a1a1a; }"));
        QCOMPARE(app::LOESCHFELD_STIL.count(u'%'), 1);
        QCOMPARE(app::LOESCHFELD_STIL.count(QStringLiteral("%s")), 1);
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
        for (const auto tabelle : {sprache::_EN(), sprache::_ES()}) {
            QStringList schluessel;
            for (const auto& z : tabelle) schluessel.append(QString::fromUtf8(z.de));
            for (const QString& l : labels) QVERIFY2(schluessel.contains(l), qPrintable(l));
        }
        for (const QString& f : {app::BG, app::BAR, app::PANEL, app::CARD, app::LINE, app::TXT, app::MUT, app::ACC,
                                 app::BLUE, app::RED, app::GRUEN})
            QVERIFY2(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$")).match(f).hasMatch(), qPrintable(f));
    }

    // A misspelt class in a selector styles nothing and goes unnoticed: every
    // one must be the name Qt's meta-object system gives a real class.
    void jedeKlasseGibtEsUnterDiesemNamen() {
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
        for (const QString& zeile : app::STIL.trimmed().split(u'\n') + app::GEFAHR.split(u'}') + QStringList{app::LOESCHFELD_STIL}) {
            const QString auswahl = zeile.section(u'{', 0, 0);
            for (const QString& k : klassen(auswahl)) {
                gesehen.append(k);
                if (k == QLatin1String("QToolTip")) continue;  // Qt's own name for tool tips in style sheets
                QVERIFY2(bauen.contains(k), qPrintable(QStringLiteral("unknown class ") + k));
                std::unique_ptr<QObject> o(bauen[k]());
                QVERIFY2(o->inherits(k.toLatin1().constData()), qPrintable(k));
                if (k != QLatin1String("QAbstractItemView")) QCOMPARE(QString::fromLatin1(o->metaObject()->className()), k);
            }
        }
        QVERIFY(gesehen.size() > 25);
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
