#pragma once
// Thumbnails ahead of the user: once every painted tile has its picture, the
// cache makes the pictures of the rows after the last painted one, a batch at
// a time, so scrolling on finds them ready. A view that scrolls elsewhere
// starts over from its new last row; a model that changes its rows stops the
// work at once, so no request for an old row follows the change.

#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <climits>

class QAbstractItemModel;

namespace zv::app {

class ThumbCache;

class Vorarbeit : public QObject {
    Q_OBJECT
public:
    // Rows handed to the cache at a time.
    static constexpr int STUECK = 48;
    // How far past the last painted row the work goes; below the cache's
    // memory, so what is made ahead does not push out what is shown.
    static constexpr int WEITE = 1200;

    // The cache must outlive this object.
    explicit Vorarbeit(ThumbCache* cache);
    ~Vorarbeit() override;

    // The painter drew this tile.
    void gemalt(const QModelIndex& idx);

private:
    void model_wechseln(const QAbstractItemModel* m);
    void stoppen();
    void runde_ende();
    void weiter();

    ThumbCache* const cache_;
    QPointer<const QAbstractItemModel> model_;
    QList<QMetaObject::Connection> verbindungen_;
    // The rows painted in the paint now running.
    bool runde_offen_ = false;
    int runde_erste_ = INT_MAX, runde_letzte_ = -1;
    // The rows known to be in view.
    int erste_ = INT_MAX, letzte_ = -1;
    // The next row to offer and the row the work stops before.
    int naechste_ = 0, ende_ = 0;
};

}  // namespace zv::app
