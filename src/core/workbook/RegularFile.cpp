/*
 * Reads a workbook file into memory only when it is a regular file no larger than a given limit,
 * and words each refusal for the user. The descriptor is owned by a small wrapper that closes it
 * on every exit, throws included. The type and size come from fstat on that same descriptor.
 */
#include "core/workbook/RegularFile.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/PackageLimits.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

// The C library's text for an errno value, decoded in the local 8-bit encoding.
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Owns one descriptor and closes it on scope exit; a negative value from a failed open is never
// closed. Copying is deleted, so one descriptor is never closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QByteArray readRegularFile(const QString &path, qint64 maxBytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // the type is then taken from the open descriptor, not from the name.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw ExportError(QStringLiteral("无法读取文件 %1: %2").arg(shown, systemError(errno)));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw ExportError(QStringLiteral("无法读取文件 %1: %2").arg(shown, systemError(errno)));
    if (!S_ISREG(info.st_mode))
        throw ExportError(notRegularFileMessage(path));
    const auto tooLarge = [&] {
        return ExportError(QStringLiteral("文件 %1 超过 %2 MB，不能作为工作簿打开").arg(shown, megabytesText(maxBytes)));
    };
    // The size in st_size is tested first, so an oversized file is refused before any read; the
    // loop tests again as it goes.
    if (info.st_size > maxBytes)
        throw tooLarge();

    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        // Reads in 64 KiB chunks until end of file; a read cut short by a signal (EINTR) is
        // retried.
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ExportError(QStringLiteral("无法读取文件 %1: %2").arg(shown, systemError(errno)));
        if (got == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + got > maxBytes)
            throw tooLarge();
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

QString notRegularFileMessage(const QString &path)
{
    return QStringLiteral("%1 不是普通文件，不能作为工作簿打开").arg(QDir::toNativeSeparators(path));
}

bool existsButIsNotRegularFile(const QString &path)
{
    struct stat info {};
    // A path stat cannot reach counts as not existing. stat follows links, so a link to a regular
    // file reports as regular.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode);
}

} // namespace kestrova
