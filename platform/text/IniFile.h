#pragma once
// A small INI file in the GBK code page ("rarezi.ini", "dezu.ini"). Keeps the
// order of sections, keys and comment lines; section and key names compare
// without case, so a file edited by hand as "[Login]" still reads. Values are
// read with surrounding blanks and any control character removed.
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <vector>

namespace text {

class IniFile {
public:
    explicit IniFile(QString path);   // reads the file when it exists

    const QString &path() const { return m_path; }
    bool exists() const { return m_existed; }

    bool contains(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    QStringList keys(const QString &section) const;
    bool hasSection(const QString &section) const;

    // A section, key or value holding a line break, a tab or another control
    // character (IsControlChar) would split its line and change other keys
    // when the file is read again: it is not taken, and save() then refuses
    // to write the file at all.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // The permissions the file is written with (default: those it has, 0644
    // for a new one). "rarezi.ini" holds the login's hash: 0600.
    void setPermissions(QFileDevice::Permissions mode) { m_mode = mode; m_forceMode = true; }

    // Writes the file (GBK, CRLF line ends) when something changed, replacing
    // it whole; false on failure, the old file intact and errorText() set.
    // After a refused write nothing is written and errorText() names the
    // file, the section and the key.
    bool save();
    const QString &errorText() const { return m_error; }

private:
    struct Line {
        QString raw;        // the line as read, kept for comments and blanks
        QString section;    // set on a "[section]" line
        QString key;        // set on a "key=value" line
        QString value;
    };
    int findSection(const QString &section) const;
    int findKey(const QString &section, const QString &key) const;

    QString m_path;
    bool m_existed = false;
    bool m_dirty = false;
    bool m_forceMode = false;
    QFileDevice::Permissions m_mode;
    QString m_error;
    QString m_refused;   // the message for the first refused write, if any
    std::vector<Line> m_lines;
};

} // namespace text
