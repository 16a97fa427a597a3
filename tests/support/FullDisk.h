#pragma once
// A small file system of its own (a tmpfs mounted on a temporary folder)
// that a test can fill up, to see what every file write does when the disk
// is full. Mounting needs root: where it fails, available() is false and the
// test skips.
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class FullDisk {
public:
    explicit FullDisk(int kilobytes = 256);
    ~FullDisk();   // unmounts
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool available() const { return m_mounted; }
    // The mounted folder, ending with "/".
    const QString &dir() const { return m_dir; }
    QString file(const QString &name) const { return m_dir + name; }
    // Fills every free block with a ballast file; free() removes it again.
    void fill();
    void free();
    // Mounts the file system again read-only; false when that fails.
    bool makeReadOnly();
private:
    QTemporaryDir m_tmp;
    QString m_dir;
    bool m_mounted = false;
};

} // namespace fixture

// In a test function: skips when no small file system can be mounted here.
#define REQUIRE_FULL_DISK(disk) \
    do { if (!(disk).available()) QSKIP("a tmpfs cannot be mounted here (needs root)"); } while (0)
