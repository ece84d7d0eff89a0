// The workflow guide: one heading, fourteen paragraphs, twelve bold runs, in
// the language active at the call.

#include <QRegularExpression>
#include <QTest>

#include "app/shell/farben.h"
#include "app/shell/workflow.h"
#include "languages/sprache.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

// Builds the guide under a chosen language and examines the returned HTML as plain text. The first
// slot fixes the German wording and the markup around it; the second checks that Spanish and
// English keep the paragraph count and carry no German headings. Each slot sets the language
// before it asks for the text.
class WorkflowTest : public QObject {
    Q_OBJECT

private slots:
    // The language outlives a slot, so it goes back to German after each one, even after a failed
    // check.
    void cleanup() { sprache::setzen(QStringLiteral("de")); }

    void aufbau() {
        sprache::setzen(QStringLiteral("de"));
        const QString html = app::WORKFLOW();
        QVERIFY(html.startsWith(QStringLiteral("<h2 style='color:") + app::ACC + QStringLiteral("; margin:0 0 6px'>So gehst du am besten vor</h2>")));
        QVERIFY(html.endsWith(QStringLiteral("<p style='color:") + app::MUT +
                              QStringLiteral("'>Tipp: Mit „?“ oben rechts startest du jederzeit die Einführung, die jeden Bereich zeigt.</p>")));
        QCOMPARE(html.count(QStringLiteral("<h2")), 1);
        // The blank limits this count to paragraphs with attributes. A bare "<p>" would raise only
        // the count of closing tags, and the two would differ.
        QCOMPARE(html.count(QStringLiteral("<p ")), 14);
        QCOMPARE(html.count(QStringLiteral("</p>")), 14);
        // Matches "<b>" and "<b style" alike: six steps with a bold number and a bold title make
        // 12. A "<br" would count too, so there is none.
        QCOMPARE(html.count(QStringLiteral("<b")), 12);
        QVERIFY(!html.contains(u'\n'));
        const QStringList titel = {"Alle Quellen verbinden", "Doppelte aufräumen", "Ziel festlegen und grob vorsortieren",
                                   "Sortieren", "Feinsortieren", "Aufräumen"};
        // Steps count from 1, the list from 0: step 3 looks for "3." followed by "Ziel festlegen
        // und grob vorsortieren".
        for (int n = 1; n <= 6; ++n)
            QVERIFY2(html.contains(QStringLiteral("<b style='color:%1'>%2.</b> <b>%3</b></p><p style='margin:0 0 14px 18px'>")
                                       .arg(app::ACC)
                                       .arg(n)
                                       .arg(titel[n - 1])),
                     qPrintable(titel[n - 1]));
        QVERIFY(html.contains(QStringLiteral("Vom Durcheinander zur fertigen Sammlung in 6 Schritten.")));
    }

    void folgtDerSprache() {
        sprache::setzen(QStringLiteral("es"));
        const QString es = app::WORKFLOW();
        sprache::setzen(QStringLiteral("en"));
        const QString en = app::WORKFLOW();
        // Two languages falling back to the same text would pass the checks below, but not this
        // one.
        QVERIFY(es != en);
        for (const QString& html : {es, en}) {
            QCOMPARE(html.count(QStringLiteral("<p ")), 14);
            QVERIFY(!html.contains(QStringLiteral("Alle Quellen verbinden")));
            QVERIFY(!html.contains(QStringLiteral("So gehst du")));
        }
    }
};

ZV_QTEST(WorkflowTest)
#include "workflow_test.moc"
