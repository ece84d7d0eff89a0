/*
 * Checks the flat list model of files: what each role returns, which row is redrawn for a path,
 * and what a drag carries. Records go in through setzen, which replaces the rows together with the
 * lookup from path to row. neu_zeichnen uses that lookup to turn a path into a single dataChanged
 * signal, so content has to be set first. Signals are counted with QSignalSpy, which is cleared
 * before a call when earlier signals would blur the count.
 */
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "app/grid/datei_model.h"
#include "app/shell/konstanten.h"

using namespace zv;
using app::DateiModel;

namespace {

// The path need not exist on disk; the tests compare it only as text.
index::Datei datei(qint64 id, const QString& pfad) {
    index::Datei f;
    f.id = id;
    f.path = pfad;
    f.kind = QStringLiteral("image");
    return f;
}

}  // namespace

class DateiModelTest : public QObject {
    Q_OBJECT

private slots:
    void zeilenUndRollen() {
        DateiModel m;
        QCOMPARE(m.rowCount(), 0);
        QSignalSpy zurueck(&m, &QAbstractItemModel::modelReset);
        QSignalSpy eingefuegt(&m, &QAbstractItemModel::rowsInserted);
        m.setzen({datei(7, QStringLiteral("/fotos/2020/a.jpg")), datei(8, QStringLiteral("/fotos/b c.png"))});
        QCOMPARE(m.rowCount(), 2);
        // New content is announced as one reset and not as inserted rows, so views drop their old
        // indexes and selection.
        QCOMPARE(zurueck.count(), 1);
        QCOMPARE(eingefuegt.count(), 0);
        QCOMPARE(m.rowCount(m.index(0)), 0);  // a flat list

        const QModelIndex i = m.index(1);
        const auto f = m.data(i, Qt::UserRole).value<index::Datei>();
        QCOMPARE(f.id, 8);
        QCOMPARE(f.path, QStringLiteral("/fotos/b c.png"));
        // The shown text is what follows the last slash, blank included; the full path is in the
        // tooltip.
        QCOMPARE(m.data(i).toString(), QStringLiteral("b c.png"));
        QCOMPARE(m.data(i, Qt::ToolTipRole).toString(), QStringLiteral("/fotos/b c.png"));
        QCOMPARE(m.data(i, Qt::AccessibleTextRole).toString(), QStringLiteral("b c.png"));
        // Roles the model does not serve give an invalid value. UserRole + 1 is among them, so the
        // record is found under exactly UserRole.
        for (int rolle : {int(Qt::DecorationRole), int(Qt::SizeHintRole), int(Qt::UserRole) + 1, int(Qt::EditRole)})
            QVERIFY2(!m.data(i, rolle).isValid(), qPrintable(QString::number(rolle)));
        for (int rolle : {int(Qt::DisplayRole), int(Qt::UserRole), int(Qt::ToolTipRole)})
            QVERIFY(!m.data(QModelIndex(), rolle).isValid());

        QVERIFY(!(m.flags(QModelIndex()) & Qt::ItemIsDragEnabled));
        QCOMPARE(m.flags(i), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled);
        QVERIFY(!(m.flags(i) & Qt::ItemIsDropEnabled));

        m.setzen({});
        QCOMPARE(m.rowCount(), 0);
        // The lookup has to be emptied with the rows, or an old path would lead to a row that is
        // gone.
        QVERIFY(m.pos.isEmpty());
    }

    void einKachelNeuZeichnen() {
        DateiModel m;
        // "/a.jpg" stands in rows 0 and 2. The last one wins, so row 2 is expected below.
        m.setzen({datei(1, QStringLiteral("/a.jpg")), datei(2, QStringLiteral("/b.jpg")), datei(3, QStringLiteral("/a.jpg")),
                  datei(4, QStringLiteral("/c.jpg"))});
        QSignalSpy geaendert(&m, &QAbstractItemModel::dataChanged);
        m.neu_zeichnen(QStringLiteral("/fehlt.jpg"));
        QCOMPARE(geaendert.count(), 0);
        const struct {
            const char* pfad;
            int zeile;
        } faelle[] = {{"/b.jpg", 1}, {"/a.jpg", 2}, {"/c.jpg", 3}};
        for (const auto& f : faelle) {
            geaendert.clear();
            m.neu_zeichnen(QString::fromLatin1(f.pfad));
            QCOMPARE(geaendert.count(), 1);
            // First and last index are the same, so one tile is redrawn and not a range.
            QCOMPARE(geaendert[0][0].toModelIndex(), m.index(f.zeile));
            QCOMPARE(geaendert[0][1].toModelIndex(), m.index(f.zeile));
            // In Qt an empty role list means that all roles may have changed.
            QVERIFY(geaendert[0][2].value<QList<int>>().isEmpty());
        }
        // Row 0 is a row like any other.
        m.setzen({datei(1, QStringLiteral("/erste.jpg"))});
        geaendert.clear();
        m.neu_zeichnen(QStringLiteral("/erste.jpg"));
        QCOMPARE(geaendert.count(), 1);
        QCOMPARE(geaendert[0][0].toModelIndex().row(), 0);
    }

    // Enough rows that lookups probe past taken places and wrap around the
    // table; the next content never finds the rows of the one before.
    void vieleZeilenUndNeuerInhalt() {
        DateiModel m;
        QList<index::Datei> zeilen;
        // 5000 rows share 4000 paths: rows 4000 to 4999 repeat the paths of rows 0 to 999. Path 5
        // is therefore found in row 4005, path 1500 in row 1500.
        for (int i = 0; i < 5000; ++i) zeilen.append(datei(i, QStringLiteral("/f/%1.jpg").arg(i % 4000)));
        m.setzen(zeilen);
        QSignalSpy geaendert(&m, &QAbstractItemModel::dataChanged);
        for (int k = 0; k < 4000; ++k) {
            geaendert.clear();
            m.neu_zeichnen(QStringLiteral("/f/%1.jpg").arg(k));
            QCOMPARE(geaendert.count(), 1);
            QCOMPARE(geaendert[0][0].toModelIndex().row(), k < 1000 ? k + 4000 : k);
        }
        geaendert.clear();
        // 4000 is the first number that i % 4000 never gives.
        m.neu_zeichnen(QStringLiteral("/f/4000.jpg"));
        QCOMPARE(geaendert.count(), 0);

        // "/f/7.jpg" is in both contents. It was found in row 4007 before and must now give row 1;
        // an entry left over would point far beyond the two rows.
        m.setzen({datei(1, QStringLiteral("/neu.jpg")), datei(2, QStringLiteral("/f/7.jpg"))});
        for (const char* alt : {"/f/0.jpg", "/f/3999.jpg"}) m.neu_zeichnen(QString::fromLatin1(alt));
        QCOMPARE(geaendert.count(), 0);
        m.neu_zeichnen(QStringLiteral("/f/7.jpg"));
        QCOMPARE(geaendert.count(), 1);
        QCOMPARE(geaendert[0][0].toModelIndex().row(), 1);
    }

    void ziehenTraegtNurDieAnzahlUndEntferntNichts() {
        DateiModel m;
        QList<index::Datei> zeilen;
        for (int i = 0; i < 12; ++i) zeilen.append(datei(i, QStringLiteral("/f%1.jpg").arg(i)));
        m.setzen(zeilen);
        QCOMPARE(m.mimeTypes(), QStringList{app::MIME});
        // The payload is the number of dragged rows as decimal text; no paths are in it.
        const struct {
            int anzahl;
            QByteArray nutzlast;
        } faelle[] = {{1, "1"}, {12, "12"}};
        for (const auto& f : faelle) {
            QModelIndexList indexe;
            for (int i = 0; i < f.anzahl; ++i) indexe.append(m.index(i));
            // mimeData hands the object to the caller, who has to delete it.
            std::unique_ptr<QMimeData> d(m.mimeData(indexe));
            QCOMPARE(d->formats(), QStringList{app::MIME});
            QCOMPARE(d->data(app::MIME), f.nutzlast);
        }
        // What a Move drop asks of the source model afterwards.
        QVERIFY(!m.removeRows(0, 3));
        QCOMPARE(m.rowCount(), 12);
    }
};

QTEST_MAIN(DateiModelTest)
#include "datei_model_test.moc"
