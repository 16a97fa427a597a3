/*
 * Replaces a file through a temporary file beside its target: open() creates it, write() appends
 * and commit() flushes, syncs, sets the mode, closes, renames it over the target and syncs the
 * folder. The first failure is latched in m_failed and its message kept until the next open();
 * after a failure every path through cancel() removes the temporary file. The folder sync call and
 * the warning log are shared by all instances.
 */
#include "platform/text/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {

namespace {

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Replaceable through setFolderSync; a null pointer there puts fsync back.
SafeFile::FolderSync folderSync = ::fsync;

SafeFile::WarningLog &warningLog()
{
    static SafeFile::WarningLog log;
    return log;
}

// The folder's entry for a renamed file is only durable once the folder
// itself is synced.
bool syncFolder(const QString &dir, int *err)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    // errno is read before close(), which could change it.
    const bool ok = folderSync(fd) == 0;
    if (!ok)
        *err = errno;
    ::close(fd);
    return ok;
}

} // namespace

void SafeFile::setWarningLog(WarningLog log)
{
    warningLog() = std::move(log);
}

void SafeFile::setFolderSync(FolderSync sync)
{
    folderSync = sync ? sync : ::fsync;
}

SafeFile::SafeFile(QString path, std::optional<QFileDevice::Permissions> mode)
    : m_path(std::move(path)), m_mode(mode)
{
}

SafeFile::~SafeFile()
{
    // An uncommitted temporary file is removed; after a commit there is nothing left to remove.
    cancel();
}

QFileDevice::Permissions SafeFile::ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QFile *SafeFile::device() const
{
    return m_file.get();
}

bool SafeFile::fail(const QString &reason)
{
    // Only the first reason is kept; later failures return false without changing the message.
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(m_path) + QStringLiteral("”：") + reason;
    }
    return false;
}

bool SafeFile::open()
{
    // Reopening drops any earlier temporary file and clears the previous error and warning.
    cancel();
    m_failed = false;
    m_error.clear();
    m_warning.clear();
    // A symbolic link: replace what it points to, the link stays.
    const QFileInfo fi(m_path);
    m_target = fi.isSymLink() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    // canonicalFilePath() is empty for a link whose target does not exist yet, so the link's own
    // target path is used.
    if (m_target.isEmpty())
        m_target = QFileInfo(fi.symLinkTarget()).absoluteFilePath();
    const QFileInfo ti(m_target);
    if (ti.exists() && !ti.isFile())
        return fail(QStringLiteral("不是普通文件"));
    // mkstemp creates the file 0600 and exclusively: nobody else can read
    // the content while it is written, and no existing file is followed.
    QByteArray templ = QFile::encodeName(m_target + QStringLiteral(".tmp-XXXXXX"));
    // mkstemp overwrites the "XXXXXX" in templ, so templ then holds the real name.
    const int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return fail(systemError(errno));
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_tempPath = QFile::decodeName(templ);
    m_file = std::make_unique<QFile>();
    // With m_tempPath already set, cancel() unlinks the created file.
    if (!m_file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        const QString reason = m_file->errorString();
        cancel();
        return fail(reason);
    }
    return true;
}

bool SafeFile::write(const char *data, qint64 size)
{
    if (m_failed)
        return false;
    if (!m_file)
        return fail(QStringLiteral("文件没有打开"));
    qint64 done = 0;
    // A write may take fewer bytes than asked, so it is repeated; a result of 0 or less fails.
    while (done < size) {
        const qint64 n = m_file->write(data + done, size - done);
        if (n <= 0)
            return fail(m_file->errorString());
        done += n;
    }
    return true;
}

bool SafeFile::write(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool SafeFile::commit()
{
    if (!m_file)
        return m_failed ? false : fail(QStringLiteral("文件没有打开"));
    if (m_failed) {
        cancel();
        return false;
    }
    // Everything Qt still buffers, then the data to the disk.
    if (!m_file->flush()) {
        const QString reason = m_file->errorString();
        cancel();
        return fail(reason);
    }
    const int fd = m_file->handle();
    if (::fsync(fd) != 0) {
        const int err = errno;
        cancel();
        return fail(systemError(err));
    }
    // The permissions: as asked, else those of the file being replaced.
    mode_t mode = 0644;
    struct stat st {};
    if (m_mode) {
        mode = 0;
        const QFileDevice::Permissions p = *m_mode;
        if (p & QFileDevice::ReadOwner) mode |= S_IRUSR;
        if (p & QFileDevice::WriteOwner) mode |= S_IWUSR;
        if (p & QFileDevice::ExeOwner) mode |= S_IXUSR;
        if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
        if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
        if (p & QFileDevice::ExeGroup) mode |= S_IXGRP;
        if (p & QFileDevice::ReadOther) mode |= S_IROTH;
        if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
        if (p & QFileDevice::ExeOther) mode |= S_IXOTH;
    } else if (::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is restored at once; umask 022 gives 0666 &
        // ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The mode is set on the temporary file, which mkstemp made 0600, so the target never shows up
    // with other permissions.
    if (::fchmod(fd, mode) != 0) {
        const int err = errno;
        cancel();
        return fail(systemError(err));
    }
    m_file->close();
    // Errors that only surface when the file is closed still count as failures here.
    if (m_file->error() != QFileDevice::NoError) {
        const QString reason = m_file->errorString();
        cancel();
        return fail(reason);
    }
    // The temporary file is in the target's folder, so the rename replaces the target in one step.
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int err = errno;
        cancel();
        return fail(systemError(err));
    }
    m_file.reset();
    // Clearing the name keeps a later cancel() or the destructor from unlinking the file now in
    // place.
    m_tempPath.clear();
    // The new file is in place: a folder that cannot be synced does not
    // make it a failure (the old content is gone), only worth a warning.
    int err = 0;
    if (!syncFolder(QFileInfo(m_target).absolutePath(), &err)) {
        m_warning = QStringLiteral("文件“") + QDir::toNativeSeparators(m_path)
                    + QStringLiteral("”已写入，但所在文件夹未能同步到磁盘：") + systemError(err);
        if (warningLog())
            warningLog()(m_warning);
        else
            qWarning("%s", qPrintable(m_warning));
    }
    return true;
}

void SafeFile::cancel()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
}

bool SafeFile::writeAll(const QString &path, const QByteArray &bytes, QString *error,
                        std::optional<QFileDevice::Permissions> mode)
{
    SafeFile f(path, mode);
    // Each step runs only if the previous one succeeded; errorText() names the first failure.
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorText();
    return ok;
}

} // namespace text
