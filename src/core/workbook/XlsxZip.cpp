/*
 * Moves Office Open XML packages between zip bytes and lists of named parts, with libzip working
 * entirely in memory. readZipEntries reads a size-capped regular file and passes its bytes to
 * unpackZip. unpackZip inflates each non-folder entry under per-part and whole-package limits.
 * buildZip adds each entry deflated and copies the finished archive out. libzip failures become
 * ExportError, and damage found while reading is reported as the file not being a workbook.
 */
#include "core/workbook/XlsxZip.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/RegularFile.h"

#include <QDir>

#include <zip.h>

#include <memory>

namespace kestrova {

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Deleters for std::unique_ptr: the read-only archive is discarded without writing, and each
// opened entry is closed on every exit, exceptions included.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

QList<ZipEntry> readZipEntries(const QString &path, const PackageLimits &limits)
{
    return unpackZip(readRegularFile(path, limits.fileBytes), QDir::toNativeSeparators(path), limits);
}

QList<ZipEntry> unpackZip(const QByteArray &bytes, const QString &shownName, const PackageLimits &limits)
{
    const QString notWorkbook = QStringLiteral("文件 %1 不是Excel工作簿(.xlsx)").arg(shownName);

    zip_error_t error;
    zip_error_init(&error);
    // The buffer source borrows `bytes` (freep 0), which outlives it because the archive is
    // discarded before this function returns.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        throw ExportError(zipErrorText(&error));
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    // On a failed open libzip leaves the source to the caller, so it is freed here; on success
    // zip_discard frees both.
    if (!archive) {
        zip_source_free(source);
        zip_error_fini(&error);
        throw ExportError(notWorkbook);
    }

    QList<ZipEntry> entries;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw ExportError(notWorkbook);
        ZipEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        if (entry.name.endsWith(QLatin1Char('/')))
            continue; // a folder entry carries no part
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!file)
            throw ExportError(notWorkbook);
        // The size in the directory is only a claim: the part is inflated
        // piece by piece and stopped at the limits, and libzip checks the
        // claimed size and checksum against what really came out.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size <= zip_uint64_t(qMin<qint64>(limits.partBytes, 1 << 24)))
            entry.data.reserve(qsizetype(stat.size));
        // Each zip_fread inflates at most 64 KiB into this buffer; the reservation above stops at
        // 1 << 24 bytes even when partBytes is larger.
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0)
                throw ExportError(notWorkbook);
            if (got == 0)
                break;
            // Checked before appending, so a part never exceeds partBytes: with partBytes 1000, a
            // part already at 990 bytes whose next read yields 20 throws, since 1010 > 1000.
            if (entry.data.size() + got > limits.partBytes)
                throw ExportError(QStringLiteral("工作簿 %1 的部件 %2 解压后超过 %3 MB，不能打开")
                                      .arg(shownName, entry.name, megabytesText(limits.partBytes)));
            // The total runs across all parts, so many small parts still stop the unpacking once
            // their sum passes totalBytes.
            total += got;
            if (total > limits.totalBytes)
                throw ExportError(QStringLiteral("工作簿 %1 解压后超过 %2 MB，不能打开")
                                      .arg(shownName, megabytesText(limits.totalBytes)));
            entry.data.append(buffer, qsizetype(got));
        }
        if ((stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(entry.data.size()) != stat.size)
            throw ExportError(notWorkbook);
        entries.append(std::move(entry));
    }
    return entries;
}

QByteArray buildZip(const QList<ZipEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        throw ExportError(zipErrorText(&error));
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        throw ExportError(zipErrorText(&error));
    }
    zip_source_keep(target); // read the finished bytes after zip_close
    // zip_source_keep adds a reference so zip_close leaves the buffer alive; this unique_ptr drops
    // that reference on every exit.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(target, &zip_source_free);

    // Used only while the archive is open: it reads the archive's error, discards the archive
    // without writing and throws.
    auto fail = [archive]() {
        const QString text = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        throw ExportError(text);
    };
    for (const ZipEntry &entry : entries) {
        // The entries outlive zip_close, so the data need not be copied.
        zip_source_t *data = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!data)
            fail();
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        // A failed add leaves the data source to the caller, so it is freed before failing.
        if (index < 0) {
            zip_source_free(data);
            fail();
        }
        // Deflate's fastest level: worksheets are repetitive markup that
        // compresses well at any level, and the higher levels cost several
        // times the time for a few percent of size.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0)
            fail();
    }
    // zip_close writes the archive into `target` and frees `archive`, so failures after this throw
    // without touching it.
    if (zip_close(archive) != 0)
        fail();

    QByteArray bytes;
    if (zip_source_open(target) != 0)
        throw ExportError(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(target))));
    // The length is found by seeking to the end; the whole archive is then read back in one call,
    // and a short read fails.
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    bytes.resize(qsizetype(size));
    const zip_int64_t got = zip_source_read(target, bytes.data(), zip_uint64_t(size));
    zip_source_close(target);
    if (got != size)
        throw ExportError(QStringLiteral("无法生成工作簿数据"));
    return bytes;
}

} // namespace kestrova
