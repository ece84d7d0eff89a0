/*
 * Keeps the active language as one atomic index and looks up interface texts by their German
 * wording. t() picks the table for that index, falls back to the German text where an entry is
 * missing, and fills placeholders only after the lookup, so translations must use the same
 * placeholder names. Each table is built on first use and then only read, which lets worker
 * threads translate without a lock.
 */
#include "languages/sprache.h"

#include <QHash>

#include <atomic>
#include <stdexcept>

#include "languages/texte.h"
#include "platform/plattform.h"

namespace zv::sprache {

namespace {

// Index into SPRACHEN. Worker threads translate their progress texts while the
// UI thread may switch languages, so the value is atomic.
std::atomic<int> aktiv_index{0};

using Tabelle = QHash<QString, QString>;

// If a key occurs twice, the later pair wins.
Tabelle laden(std::span<const TextPaar> paare) {
    Tabelle t;
    t.reserve(static_cast<qsizetype>(paare.size()));
    for (const TextPaar& p : paare) t.insert(QString::fromUtf8(p.de), QString::fromUtf8(p.uebersetzt));
    return t;
}

// Built once, read-only afterwards; function-local statics make the first use thread-safe.
const Tabelle& tabelle_en() {
    static const Tabelle t = laden(_EN());
    return t;
}
const Tabelle& tabelle_es() {
    static const Tabelle t = laden(_ES());
    return t;
}

// The numbers are positions in SPRACHEN and must follow its order. German has no table, as its
// texts are the keys themselves.
const Tabelle* tabelle(int index) {
    switch (index) {
        case 1: return &tabelle_en();
        case 2: return &tabelle_es();
        default: return nullptr;
    }
}

// Compares exactly, so "DE" is not found; _code_fuer lowers the case beforehand.
int index_von(const QString& code) {
    for (int i = 0; i < SPRACHEN.size(); ++i)
        if (SPRACHEN[i].first == code) return i;
    return -1;
}

bool namenszeichen(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// One pass over the text: a filled-in value is never scanned for placeholders again.
QString fuellen(const QString& text, const Werte& werte) {
    QString aus;
    aus.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            qsizetype j = i + 1;
            while (j < text.size() && namenszeichen(text[j])) ++j;
            // Only a closed, non-empty name counts. "{}", "{a b}" or a lone "{" is copied as
            // ordinary text.
            if (j > i + 1 && j < text.size() && text[j] == u'}') {
                const QString name = text.mid(i + 1, j - i - 1);
                const Wert* gefunden = nullptr;
                // The first value with the name is used; values no placeholder asks for are
                // ignored.
                for (const auto& [n, w] : werte)
                    if (n == name) { gefunden = &w; break; }
                if (!gefunden)
                    throw std::invalid_argument("no value for placeholder {" + name.toStdString() + "}");
                aus += gefunden->text;
                i = j + 1;
                continue;
            }
        }
        aus += text[i];
        ++i;
    }
    return aus;
}

}  // namespace

QString _code_fuer(const QString& locale_name) {
    const QString code = locale_name.left(2).toLower();
    // An empty or one-letter locale name also ends here as "en".
    return index_von(code) >= 0 ? code : QStringLiteral("en");
}

QString system() { return _code_fuer(platform::ui_sprache()); }

void setzen(const QString& code) {
    const int i = index_von(code);
    // 1 is the position of English in SPRACHEN. Storing only valid positions lets aktiv() index
    // the list without a check.
    aktiv_index.store(i >= 0 ? i : 1);
}

QString aktiv() { return SPRACHEN[aktiv_index.load()].first; }

QString t(const QString& text) {
    const Tabelle* tab = tabelle(aktiv_index.load());
    if (!tab) return text;
    // The second argument is the fallback: a text without a translation appears in German.
    return tab->value(text, text);
}

QString t(const QString& text, const Werte& werte) {
    const QString gefunden = t(text);
    return werte.isEmpty() ? gefunden : fuellen(gefunden, werte);
}

// Does not depend on the active language and builds both tables if needed. A translation equal to
// the German text adds nothing, so the set holds one to three entries.
QSet<QString> alle(const QString& text) {
    QSet<QString> menge{text};
    for (const Tabelle* tab : {&tabelle_en(), &tabelle_es()}) {
        if (auto it = tab->constFind(text); it != tab->constEnd()) menge.insert(*it);
    }
    return menge;
}

}  // namespace zv::sprache
