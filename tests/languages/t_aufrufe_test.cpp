// Every literal text the program hands to t() is a key of both tables, so no
// text a user sees stays German in English or Spanish.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "languages/sprache.h"
#include "languages/texte.h"
#include "tests/hilfen/qt_druck.h"

using namespace zv;

namespace {

QString entschluesseln(const QString& roh) {
    QString aus;
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] != u'\\' || i + 1 == roh.size()) {
            aus += roh[i];
            continue;
        }
        const QChar c = roh[++i];
        aus += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
    }
    return aus;
}

// The keys of the t() calls in a source text whose first argument is a literal
// (adjacent literals joined, as the compiler joins them).
QStringList t_schluessel(const QString& quelle) {
    static const QRegularExpression aufruf(QStringLiteral(
        R"re((?<![A-Za-z0-9_])t\(\s*(?:QStringLiteral\(\s*|QString::fromUtf8\(\s*|u8?(?="))?((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression stueck(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList schluessel;
    for (const auto& m : aufruf.globalMatch(quelle)) {
        QString text;
        for (const auto& s : stueck.globalMatch(m.captured(1))) text += entschluesseln(s.captured(1));
        schluessel.append(text);
    }
    return schluessel;
}

QSet<QString> tabelle(std::span<const sprache::TextPaar> zeilen) {
    QSet<QString> menge;
    for (const auto& z : zeilen) menge.insert(QString::fromUtf8(z.de));
    return menge;
}

TEST(TAufrufe, DerSucherFindetWasDerCompilerSieht) {
    const QString probe = QStringLiteral(
        "a = sprache::t(QStringLiteral(\"Eins\"));\n"
        "b = t(QStringLiteral(\"Zwei \"\n        \"Teile\"), {{\"n\", 1}});\n"
        "c = t(u\"Drei\\n\\\"x\\\"\");\n"
        "QTime t(0, 0); d = t(variable); e = gut(QStringLiteral(\"nein\"));\n");
    EXPECT_EQ(t_schluessel(probe),
              (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei Teile"), QStringLiteral("Drei\n\"x\"")}));
}

// The keys of every t() call of the program with the file that holds it.
QList<std::pair<QString, QString>> programm_schluessel() {
    QList<std::pair<QString, QString>> alle;
    for (const char* ordner : {"app", "crashlog", "engine", "languages", "phone", "platform"}) {
        QDirIterator it(QStringLiteral(ZV_QUELLEN "/") + QLatin1String(ordner), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << pfad.toStdString();
                continue;
            }
            for (const QString& k : t_schluessel(QString::fromUtf8(f.readAll()))) alle.append({pfad, k});
        }
    }
    return alle;
}

TEST(TAufrufe, JederTextDesProgrammsStehtInBeidenTabellen) {
    const QSet<QString> en = tabelle(sprache::_EN()), es = tabelle(sprache::_ES());
    const auto alle = programm_schluessel();
    for (const auto& [pfad, k] : alle) {
        EXPECT_TRUE(en.contains(k)) << pfad.toStdString() << ": no English text for \"" << k.toStdString() << '"';
        EXPECT_TRUE(es.contains(k)) << pfad.toStdString() << ": no Spanish text for \"" << k.toStdString() << '"';
    }
    EXPECT_GT(alle.size(), 30);  // the search did look at the program
}

// What a Linux user reads: no Windows program names and no "\" between the
// parts of a path, in any of the three languages.
TEST(TAufrufe, KeinWindowsWortInDenTextenDesProgramms) {
    static const QRegularExpression windows(
        QStringLiteral("Explorer|Explorador|Microsoft|Windows|Recycle Bin|[\\w}]\\\\[\\w{]"));
    for (const auto& [pfad, k] : programm_schluessel())
        for (const char* code : {"de", "en", "es"}) {
            sprache::setzen(QString::fromLatin1(code));
            const QString text = sprache::t(k);
            EXPECT_FALSE(windows.match(text).hasMatch()) << pfad.toStdString() << " (" << code << "): " << text.toStdString();
        }
    sprache::setzen(QStringLiteral("de"));
}

// The texts that took the place of Windows words and of symbols no installed font draws.
TEST(TAufrufe, LinuxTexteInDenDreiSprachen) {
    const struct {
        const char *de, *en, *es;
    } faelle[] = {
        {"Im Dateimanager öffnen", "Open in the file manager", "Abrir en el gestor de archivos"},
        {"Zielordner im Dateimanager öffnen", "Open the target folder in the file manager",
         "Abrir la carpeta de destino en el gestor de archivos"},
        {"Markierten Ordner im Dateimanager öffnen – Doppelklick auf einen Ordner zeigt ihn hier zum Feinsortieren",
         "Open the selected folder in the file manager – double-click a folder to show it here for fine sorting",
         "Abrir la carpeta marcada en el gestor de archivos; doble clic en una carpeta la muestra aquí para ordenarla "
         "en detalle"},
        {"Updates kommen automatisch über die Softwareverwaltung (Flatpak)",
         "Updates come automatically through the software center (Flatpak)",
         "Las actualizaciones llegan automáticamente a través del centro de software (Flatpak)"},
        {"nach Monat unterteilen (Thema/JJJJ-MM)", "split by month (Topic/YYYY-MM)", "dividir por mes (Tema/AAAA-MM)"},
        {"🔎 Doppelte in diesem Ordner", "🔎 Duplicates in this folder", "🔎 Duplicados en esta carpeta"},
        {"🔎 Doppelte in „{o}“", "🔎 Duplicates in “{o}”", "🔎 Duplicados en «{o}»"},
        {"+ Neuer Ordner", "+ New folder", "+ Nueva carpeta"},
        {"{n} in den Papierkorb gelegt", "{n} moved to the Trash", "{n} movidos a la Papelera"},
        {"In den Papierkorb", "To the Trash", "A la Papelera"},
    };
    for (const auto& f : faelle) {
        for (const auto& [code, soll] : {std::pair{"de", f.de}, std::pair{"en", f.en}, std::pair{"es", f.es}}) {
            sprache::setzen(QString::fromLatin1(code));
            EXPECT_EQ(sprache::t(QString::fromUtf8(f.de)), QString::fromUtf8(soll)) << code;
        }
    }
    sprache::setzen(QStringLiteral("de"));
}

}  // namespace
