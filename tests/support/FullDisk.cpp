/*
 * Mounts a size-limited tmpfs on a temporary folder when running as root, so a test can exhaust
 * its space with a ballast file or remount it read-only, and detaches the mount on destruction.
 * Without root or a valid temporary folder nothing is mounted and the folder path stays empty.
 */
#include "tests/support/FullDisk.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>


namespace fixture {

FullDisk::FullDisk(int kilobytes)
{
    if (!m_tmp.isValid() || ::geteuid() != 0)
        return;
    m_dir = m_tmp.path() + u'/';
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    // m_mounted is true only when the mount succeeds; available(), makeReadOnly() and the
    // destructor's unmount all depend on it.
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_tmp.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_tmp.path()).constData(), MNT_DETACH);
}

void FullDisk::fill()
{
    const QByteArray path = QFile::encodeName(m_dir + QStringLiteral(".ballast"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    // Whole blocks until none is left, then single bytes for the last one.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

bool FullDisk::makeReadOnly()
{
    return m_mounted
           && ::mount("tmpfs", QFile::encodeName(m_tmp.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void FullDisk::free()
{
    QFile::remove(m_dir + QStringLiteral(".ballast"));
}

} // namespace fixture
