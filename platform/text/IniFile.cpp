/*
 * Keeps an INI file as its list of lines, so saving writes comments, blank lines and unrecognised
 * lines back unchanged. The constructor decodes the file as GBK and classifies each line as a
 * section header, a key=value pair or other text. Lookups match names without regard to case and
 * look for keys only up to the next header. writeString edits or inserts lines and marks the file
 * dirty, or records a refusal. save writes every line back as GBK with CRLF through SafeFile, or
 * reports the first refusal instead of writing.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Gbk.h"
#include "platform/text/SafeFile.h"

#include <QDir>
#include <QFile>

namespace text {

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile f(m_path);
    // A file that cannot be opened leaves no lines and m_existed false, so save writes it even
    // with no change.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_existed = true;
    const QString text = gbk::fromBytes(f.readAll());
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // "a\r\n" splits into "a" and an empty last piece; only that final empty piece is dropped.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;   // the file's final line break
        Line l;
        l.raw = raw;
        const QString t = TrimBlank(raw);
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            // "[ Name ]" gives the section "Name".
            l.section = TrimBlank(t.mid(1, t.size() - 2));
        } else if (!t.startsWith(u';') && t.contains(u'=')) {
            const qsizetype eq = t.indexOf(u'=');
            l.key = TrimBlank(t.left(eq));
            // A control character cannot be part of a value (writeString
            // refuses one): a value hand-edited or written with one reads
            // without it, so it never blocks the next save of the file.
            l.value = TrimBlank(DropControlChars(t.mid(eq + 1)));
        }
        m_lines.push_back(std::move(l));
    }
}

int IniFile::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].section.isEmpty() && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    int s = findSection(section);
    if (s < 0)
        return -1;
    for (size_t i = size_t(s) + 1; i < m_lines.size(); ++i) {
        if (!m_lines[i].section.isEmpty())
            break;
        if (!m_lines[i].key.isEmpty() && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    int k = findKey(section, key);
    return k < 0 ? def : m_lines[size_t(k)].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int k = findKey(section, key);
    if (k < 0)
        return def;
    QString v = m_lines[size_t(k)].value;
    bool ok = false;
    // "0x1F" reads as 31; text that does not convert gives def.
    int r = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? r : def;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList r;
    int s = findSection(section);
    if (s < 0)
        return r;
    for (size_t i = size_t(s) + 1; i < m_lines.size(); ++i) {
        if (!m_lines[i].section.isEmpty())
            break;
        if (!m_lines[i].key.isEmpty())
            r << m_lines[i].key;
    }
    return r;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (HasControlChar(section) || HasControlChar(key) || HasControlChar(value)) {
        // Only the first refusal is kept for save to report, and the lines stay unchanged.
        if (m_refused.isEmpty())
            m_refused = QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(m_path) + QStringLiteral("”：[")
                      + section + QStringLiteral("] ") + key + QStringLiteral(" 的值含有换行符、制表符等控制字符");
        return;
    }
    m_dirty = true;
    int k = findKey(section, key);
    if (k >= 0) {
        Line &l = m_lines[size_t(k)];
        l.value = value;
        // The line is rebuilt from the stored key, so its spacing around '=' is lost while the
        // key's case in the file is kept.
        l.raw = l.key + u'=' + value;
        return;
    }
    int s = findSection(section);
    Line nl;
    nl.key = key;
    nl.value = value;
    nl.raw = key + u'=' + value;
    if (s < 0) {
        // A new section is set off by a blank line unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !TrimBlank(m_lines.back().raw).isEmpty()) {
            Line blank;
            m_lines.push_back(blank);
        }
        Line sl;
        sl.section = section;
        sl.raw = u'[' + section + u']';
        m_lines.push_back(sl);
        m_lines.push_back(nl);
        return;
    }
    // After the section's last key (before trailing blank lines of the section).
    size_t pos = size_t(s) + 1;
    size_t insertAt = pos;
    for (; pos < m_lines.size() && m_lines[pos].section.isEmpty(); ++pos)
        if (!TrimBlank(m_lines[pos].raw).isEmpty())
            insertAt = pos + 1;
    m_lines.insert(m_lines.begin() + long(insertAt), nl);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::save()
{
    if (!m_refused.isEmpty()) {
        m_error = m_refused;
        return false;
    }
    // An unchanged existing file is not rewritten; a new file is written even when nothing was
    // set.
    if (!m_dirty && m_existed)
        return true;
    QString text;
    for (const Line &l : m_lines)
        text += l.raw + QStringLiteral("\r\n");
    m_error.clear();
    // m_mode is passed only when m_forceMode is set; otherwise SafeFile receives no permissions.
    if (!SafeFile::writeAll(m_path, gbk::bytes(text), &m_error,
                            m_forceMode ? std::optional<QFileDevice::Permissions>(m_mode) : std::nullopt))
        return false;
    // The dirty flag is cleared only after a successful write, so a failed save can be retried.
    m_dirty = false;
    m_existed = true;
    return true;
}

} // namespace text
