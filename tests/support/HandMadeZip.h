#pragma once

// Zip files written byte by byte, so that a test can make the directory claim
// what it likes (sizes no writer would put there).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <optional>

namespace handzip {

struct Entry {
    QString name;
    QByteArray data;
    // What the headers say the inflated size is; the true size when unset.
    std::optional<quint64> claimedSize;
};

inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Raw deflate (no zlib header or trailer), as a zip entry holds it.
inline QByteArray rawDeflate(const QByteArray &data)
{
    const QByteArray zlib = qCompress(data, 9); // 4 bytes of length, 2 of header, ..., 4 of Adler-32
    return zlib.mid(6, zlib.size() - 10);
}

inline void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
inline void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
inline void put64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Every entry deflated and described with zip64 sizes.
inline QByteArray build(const QList<Entry> &entries)
{
    QByteArray out;
    QByteArray directory;
    for (const Entry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        const QByteArray packed = rawDeflate(e.data);
        const quint64 size = e.claimedSize.value_or(quint64(e.data.size()));
        const quint32 crc = crc32(e.data);
        QByteArray extra;
        put16(extra, 0x0001);
        put16(extra, 16);
        put64(extra, size);
        put64(extra, quint64(packed.size()));

        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 45);
        put16(out, 0x0800); // UTF-8 names
        put16(out, 8);      // deflate
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, 0xFFFFFFFFu);
        put32(out, 0xFFFFFFFFu);
        put16(out, quint16(name.size()));
        put16(out, quint16(extra.size()));
        out += name + extra + packed;

        put32(directory, 0x02014b50);
        put16(directory, 45);
        put16(directory, 45);
        put16(directory, 0x0800);
        put16(directory, 8);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, 0xFFFFFFFFu);
        put32(directory, 0xFFFFFFFFu);
        put16(directory, quint16(name.size()));
        put16(directory, quint16(extra.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name + extra;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace handzip
