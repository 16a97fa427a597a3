#pragma once
// Replacing a file whole: the new content is written to a private file beside
// the target, every write and the close are checked, the file is synced and
// then renamed over the target, and the folder is synced. On any failure up
// to the rename the temporary file is removed and the old file stays as it
// was. A target that is a symbolic link has its link target replaced, so the
// link keeps working.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace text {

class SafeFile {
public:
    // mode: the permissions the file gets; without one the permissions of
    // the file being replaced are kept, and a new file gets 0644.
    explicit SafeFile(QString path, std::optional<QFileDevice::Permissions> mode = std::nullopt);
    ~SafeFile();   // removes the temporary file unless committed
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary file (0600). False on failure (see errorText()).
    bool open();
    // Appends; false once any write failed (later writes do nothing).
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // The file being written, for writers that seek back to patch a header.
    QFile *device() const;
    // Flushes, syncs, closes, renames over the target and syncs the folder.
    // False on a failure up to the rename: the old file is intact and the
    // temporary one gone. Once the rename has replaced the file, the new
    // content is in place and synced, and commit() returns true; should the
    // folder's sync fail after that, warningText() says so and the line goes
    // to the warning log (the replacement cannot be undone, and only a crash
    // before the folder reaches the disk could bring the old file back).
    bool commit();
    // Drops what was written.
    void cancel();

    // The target as given, and where it is really written (a link resolved).
    const QString &path() const { return m_path; }
    // "无法写入文件“<name>”：<reason>" once something failed.
    const QString &errorText() const { return m_error; }
    // "文件“<name>”已写入，但所在文件夹未能同步到磁盘：<reason>" when the file
    // was replaced but its folder could not be synced; empty otherwise.
    const QString &warningText() const { return m_warning; }

    // Where warnings go (the program's error log); qWarning until set.
    using WarningLog = std::function<void(const QString &)>;
    static void setWarningLog(WarningLog log);
    // The call that syncs a folder (fsync on its descriptor); replaceable so
    // that a test can make it fail. Returns 0 or sets errno and returns -1.
    using FolderSync = int (*)(int fd);
    static void setFolderSync(FolderSync sync);

    // One call: the whole content, then commit. On failure *error is set.
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         std::optional<QFileDevice::Permissions> mode = std::nullopt);

    // Private to the owner: 0600.
    static QFileDevice::Permissions ownerOnly();

private:
    bool fail(const QString &reason);

    QString m_path;
    QString m_target;   // the link target for a symbolic link
    std::optional<QFileDevice::Permissions> m_mode;
    std::unique_ptr<QFile> m_file;
    QString m_tempPath;
    QString m_error;
    QString m_warning;
    bool m_failed = false;
};

} // namespace text
