#pragma once
// The browse view's reads off the GUI thread, on a catalogue connection of its
// own that stays open for the window's life. Requests are numbered by the
// window; the newest one wins: a request not yet begun is replaced by a newer
// one, and a read overtaken while it runs is not offered. A result stays here
// until the window takes it, so one it no longer wants is freed on this thread.

#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWaitCondition>

#include <functional>
#include <optional>

#include "app/browse/ansicht_lesen.h"
#include "app/workers/arbeits_thread.h"

namespace zv::app {

class AnsichtThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Lesen = std::function<AnsichtDaten(index::Verbindung&, const AnsichtAnfrage&, const std::function<bool()>&)>;

    // `lesen` stands in for the reads in tests. The thread ends once
    // `besitzer` is destroyed (after the read in progress).
    explicit AnsichtThread(QObject* besitzer, Lesen lesen = &ansicht_lesen);

    // From the GUI thread: `a` is read next, in place of any request waiting.
    void anfragen(quint64 nr, AnsichtAnfrage a);
    // From the GUI thread: the result of request `nr`, once `fertig(nr)` said
    // it is there; nothing when a newer one has replaced it.
    std::optional<AnsichtDaten> abholen(quint64 nr);
    // Ends the thread after the read in progress, offering nothing more.
    void beenden();

    index::Abbruch abbruch;

signals:
    void fertig(quint64 nr);
    // The reads stopped on an error, with its text; the crash log has the details.
    void gescheitert(const QString& text);

protected:
    void run() override;

private:
    bool ueberholt(quint64 nr);

    Lesen lesen_;
    QMutex sperre_;
    QWaitCondition wecker_;
    std::optional<std::pair<quint64, AnsichtAnfrage>> wartend_;
    std::optional<std::pair<quint64, AnsichtDaten>> ergebnis_;
};

// A rebuild on the window's thread costs 2.5–4.5 µs per catalogued file of
// the kind (measured with zv-bench-fenster --alt at 167,393: 0.43–0.76 s):
// below this many it stays there, under 0.1 s, and is done when the call
// returns, as the window's callers expect of a small catalogue.
inline constexpr qint64 HINTERGRUND_AB = 20000;
// The pause in typing after which a search starts.
inline constexpr int TIPP_PAUSE_MS = 150;

// The window's side of its rebuilds.
struct AnsichtAuftrag {
    // The newest rebuild, on either path; a result of an older one is dropped.
    quint64 nr = 0;
    AnsichtAnfrage anfrage;  // that of `nr`, while it goes to the worker
    // A left-list rebuild was asked for and not shown yet: a grid-only one
    // that follows it rebuilds the list as well.
    bool links_offen = false;
    // The same for a window-wide refresh (tab counts, year box, left list, grid).
    bool alles_offen = false;
    QPointer<AnsichtThread> thread;
    // Catalogued files of the current kind, sorted or not, at the last
    // window-wide refresh: what decides between the two paths.
    qint64 zeilen = 0;
    // From this many the worker reads (a test lowers it).
    qint64 ab = HINTERGRUND_AB;
    // Typed keys wait for it to run out; made at the first key on the worker's path.
    QTimer* pause = nullptr;
};

}  // namespace zv::app
