/*
 * Opens a HEIF container from a path or from bytes in memory and hands the libheif context to one
 * shared reader, which takes size and EXIF from the primary image's handle. A container that
 * cannot be opened, or one without a primary image, gives nullopt; missing or unusable EXIF still
 * gives the size, with tiff left empty. Context and handle sit in unique_ptrs, so every return
 * releases them, the handle before its context.
 */
#include "engine/heif_kopf_intern.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>
#include <vector>

namespace zv::index {

namespace {

using Kontext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Griff = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

std::optional<HeifKopf> lesen(heif_context* ctx) {
    heif_image_handle* roh = nullptr;
    if (heif_context_get_primary_image_handle(ctx, &roh).code != heif_error_Ok || !roh) return std::nullopt;
    const Griff griff(roh, &heif_image_handle_release);
    HeifKopf k;
    k.breite = heif_image_handle_get_ispe_width(griff.get());
    k.hoehe = heif_image_handle_get_ispe_height(griff.get());
    const int n = heif_image_handle_get_number_of_metadata_blocks(griff.get(), "Exif");
    if (n > 0) {
        std::vector<heif_item_id> ids(static_cast<size_t>(n));
        heif_image_handle_get_list_of_metadata_block_IDs(griff.get(), "Exif", ids.data(), n);
        const size_t groesse = heif_image_handle_get_metadata_size(griff.get(), ids[0]);
        QByteArray block(static_cast<qsizetype>(groesse), Qt::Uninitialized);
        // At least four bytes must be there for the offset below, and the unsigned subtraction of
        // 4 would wrap on a shorter block.
        if (groesse >= 4 && heif_image_handle_get_metadata(griff.get(), ids[0], block.data()).code == heif_error_Ok) {
            // The block starts with the big-endian offset of the TIFF header behind it.
            const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
            const quint64 versatz = (quint64(b[0]) << 24) | (quint64(b[1]) << 16) | (quint64(b[2]) << 8) | b[3];
            // An offset of 6 skips the four offset bytes and six more, so tiff starts at byte 10.
            if (versatz <= quint64(block.size()) - 4) k.tiff = block.mid(static_cast<qsizetype>(4 + versatz));
        }
    }
    return k;
}

}  // namespace

std::optional<HeifKopf> _heif_kopf(const QString& pfad) {
    const Kontext ctx(heif_context_alloc(), &heif_context_free);
    if (!ctx || heif_context_read_from_file(ctx.get(), QFile::encodeName(pfad).constData(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    return lesen(ctx.get());
}

std::optional<HeifKopf> _heif_kopf_aus(const QByteArray& inhalt) {
    const Kontext ctx(heif_context_alloc(), &heif_context_free);
    // libheif keeps pointing into inhalt, so the bytes must stay unchanged until ctx is gone; here
    // ctx ends with the call.
    if (!ctx || heif_context_read_from_memory_without_copy(ctx.get(), inhalt.constData(), static_cast<size_t>(inhalt.size()),
                                                            nullptr)
                    .code != heif_error_Ok)
        return std::nullopt;
    return lesen(ctx.get());
}

}  // namespace zv::index
