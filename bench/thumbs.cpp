// zv-bench thumbs FILE... [--threads N]: thumbnails of the given files into
// the data folder's thumbnail folder, as the grid's pool makes them. A file
// whose thumbnail is there already counts as "vorhanden", not as made.

#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/befehl.h"
#include "engine/index.h"
#include "engine/qt_hauptthread.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::bench {
namespace {

int thumbs_befehl(const QStringList& args, QJsonObject& aus) {
    int threads = 4;
    QList<index::Datei> dateien;
    // Options and files may be mixed in any order, and the last --threads wins.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--threads") {
            bool ok = false;
            // A missing value leaves ok false, so it is refused on the next line just like text
            // that is not a number.
            threads = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || threads < 1) return 2;
            continue;
        }
        index::Datei f;
        f.path = pfad::normalisieren(QFileInfo(args[i]).absoluteFilePath());
        // A file without readable details stays in the list with its size and mtime unset; what
        // comes of it shows in the worker's counts.
        if (const auto info = platform::datei_info(f.path)) {
            f.size = info->size;
            f.mtime = info->mtime;
        }
        // Decided by the extension alone, in lower case, so ".MP4" and ".mp4" are treated alike.
        // Whatever is not in VIDEO_EXT counts as an image.
        f.kind = index::VIDEO_EXT.contains(pfad::endung(pfad::basisname(f.path)).toLower()) ? QStringLiteral("video")
                                                                                           : QStringLiteral("image");
        dateien.append(f);
    }
    if (dateien.isEmpty()) return 2;

    // Recorded before the workers start, since afterwards a new thumbnail could not be told from
    // an old one. The threads only read it.
    std::vector<char> vorhanden(dateien.size());
    for (qsizetype i = 0; i < dateien.size(); ++i) vorhanden[i] = QFileInfo::exists(index::thumb_pfad(dateien[i]));
    index::qt_hauptthread_festlegen();
    // Shared position in the list: the increment is atomic, so each index goes to exactly one
    // thread. With 3 files and 4 threads, one thread draws 3 at once and ends.
    std::atomic<qsizetype> naechste{0};
    std::atomic<int> gemacht{0}, leer{0}, fehler{0};
    QElapsedTimer uhr;
    uhr.start();
    std::vector<std::thread> arbeiter;
    for (int t = 0; t < threads; ++t)
        arbeiter.emplace_back([&] {
            for (qsizetype i; (i = naechste++) < dateien.size();) {
                try {
                    const QImage bild = index::thumb_erzeugen(dateien[i]);
                    // A valid picture whose thumbnail already existed raises none of the three
                    // counters; it shows up only in the sum over vorhanden.
                    if (bild.isNull())
                        ++leer;
                    else if (!vorhanden[i])
                        ++gemacht;
                } catch (const std::exception&) {
                    // Caught inside the loop, so the thread goes on with the next file; an
                    // exception leaving a std::thread would end the process.
                    ++fehler;
                }
            }
        });
    // The workers hold references to locals of this function, so all must have ended before the
    // totals are read and the function returns.
    for (std::thread& t : arbeiter) t.join();
    const double sekunden = uhr.nsecsElapsed() / 1e9;
    int schon = 0;
    for (char v : vorhanden) schon += v;
    aus[QStringLiteral("threads")] = threads;
    aus[QStringLiteral("dateien")] = int(dateien.size());
    aus[QStringLiteral("gemacht")] = gemacht.load();
    aus[QStringLiteral("vorhanden")] = schon;
    aus[QStringLiteral("ohne_bild")] = leer.load();
    aus[QStringLiteral("fehler")] = fehler.load();
    aus[QStringLiteral("thumb_sekunden")] = sekunden;
    // Only new thumbnails count: 90 made in 3 s give 30, however many were there before.
    aus[QStringLiteral("thumbs_pro_s")] = sekunden > 0 ? gemacht.load() / sekunden : 0.0;
    return 0;
}

ZV_BEFEHL("thumbs", "FILE... [--threads N]", thumbs_befehl);

}  // namespace
}  // namespace zv::bench
