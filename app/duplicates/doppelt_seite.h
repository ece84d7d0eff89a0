#pragma once
// The duplicate review page behind the window's third tab: duplicate groups as
// rows of file cards, a preselection of what to delete, and the decisions
// handed to the deletion marks. Nothing here moves or deletes a file.
//
// The window sets `ordner` and calls `suchen` on every change to the tab, and
// reads `pruefer`: it starts no pass of its own, refuses a language switch
// while it is set, and on closing cancels and awaits it (up to 5000 ms) when
// it is not its own `abdruck`.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/duplicates/doppelt_fenster.h"
#include "app/duplicates/gruppe_widget.h"
#include "app/workers/pruef_thread.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace zv::app {

class LaufBalken;

class DoppeltSeite : public QWidget {
    Q_OBJECT
public:
    explicit DoppeltSeite(DoppeltFenster fenster, QWidget* eltern = nullptr);

    // The window asked for its checksum pass while the page's own one ran:
    // it is started once that one has ended.
    void abdruck_gewuenscht();

    const DoppeltFenster fenster;
    index::Verbindung* const con;
    ThumbCache* const cache;
    // The groups of the last listing; null where a group was applied on its row.
    QList<GruppePtr> gruppen;
    // Parallel to `gruppen`: the decision set of each group.
    QList<Entscheidung> entscheidungen;
    // How many leading groups have a row.
    int gezeigt = 0;
    KartenRegister karten;
    // The pass the page waits for: its own, or the window's that it joined.
    QPointer<PruefThread> pruefer;
    // Folder mode: only this folder tree; empty for the whole catalogue.
    QString ordner;

    QLabel* titel;
    QPushButton* b_zurueck;
    QComboBox* art;
    QComboBox* aehnl;
    QPushButton* b_suchen;
    QLabel* info;
    QPushButton* b_alle;
    QLabel* fort_text;
    LaufBalken* fort;
    QScrollArea* flaeche;
    QWidget* inhalt;
    QVBoxLayout* liste;

public slots:
    void suchen();
    void kopf();
    void zurueck();
    void _fortschritt(const QString& text, int i, int n);
    void _geprueft(bool _ok);
    void _zeigen_neu();
    void _leeren();
    void _weitere();
    void _info();
    void _vorschau_da(const QString& pfad);
    void _vormerken(const QSet<qint64>& ids_);
    void _gruppe_uebernehmen(zv::app::GruppeWidget* gw);
    void _alle_uebernehmen();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void warten_auf(PruefThread* pass);
    void pass_ende(PruefThread* pass, bool ok);
    int position(const GruppePtr& g) const;
    // Cards that came into view without a preview ask the cache again, soon.
    void nachfragen_bald();
    void nachfragen();

    bool eigener_pass_ = false;
    bool abdruck_gewuenscht_ = false;
    // Counts the listings, so an answer to a question can tell one came meanwhile.
    quint64 listung_ = 0;
    QTimer* nachfrage_;
};

}  // namespace zv::app
