/*
 * Stores and checks the login password as a salted PBKDF2-SHA256 key, kept as hexadecimal text in
 * an ini section. MakeLoginSettings draws a salt and derives the hash, and WriteLoginSettings
 * saves the four values. ReadLoginSettings loads them back, and matches derives the key again from
 * a typed password with the stored salt and rounds and compares it byte by byte.
 */
#include "freight/common/LoginSettings.h"

#include "platform/text/IniFile.h"
#include "platform/text/SafeFile.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

using namespace text;

namespace common {

namespace {

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    // Gives 32 bytes, that is 64 hex digits, the hash length isComplete requires.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, 32);
}

// Constant-time comparison of two byte strings of equal length.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Equal lengths are required first; the loop then ORs every byte's difference without stopping
    // at the first one.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= (unsigned char)(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool LoginSettings::isComplete() const
{
    // A section that was never written reads rounds as 0 and fails here; the 16-digit salt minimum
    // is half of the 32 hex digits MakeLoginSettings writes.
    return !operatorName.isEmpty() && salt.size() >= 16 && hash.size() == 64 && rounds >= 100000;
}

bool LoginSettings::matches(const QString &password) const
{
    if (!isComplete())
        return false;
    // Salt and hash are stored as hex but derived and compared as raw bytes, so both are decoded
    // the way MakeLoginSettings encoded them.
    const QByteArray expected = QByteArray::fromHex(hash.toLatin1());
    return sameBytes(derive(password, QByteArray::fromHex(salt.toLatin1()), rounds), expected);
}

LoginSettings ReadLoginSettings(const QString &iniPath)
{
    IniFile ini(iniPath);
    LoginSettings s;
    s.operatorName = ini.readString(QStringLiteral("login"), QStringLiteral("operator"));
    s.salt = ini.readString(QStringLiteral("login"), QStringLiteral("salt"));
    s.hash = ini.readString(QStringLiteral("login"), QStringLiteral("hash"));
    s.rounds = ini.readInteger(QStringLiteral("login"), QStringLiteral("rounds"), 0);
    return s;
}

LoginSettings MakeLoginSettings(const QString &operatorName, const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator *rng = QRandomGenerator::system();
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = char(rng->bounded(256));
    LoginSettings s;
    s.operatorName = operatorName;
    s.rounds = LoginHashRounds;
    s.salt = QString::fromLatin1(salt.toHex());
    s.hash = QString::fromLatin1(derive(password, salt, s.rounds).toHex());
    return s;
}

bool WriteLoginSettings(const QString &iniPath, const LoginSettings &s)
{
    IniFile ini(iniPath);
    // The owner-only permissions are set before the values are written; the result is whatever
    // save reports.
    ini.setPermissions(SafeFile::ownerOnly());
    ini.writeString(QStringLiteral("login"), QStringLiteral("operator"), s.operatorName);
    ini.writeString(QStringLiteral("login"), QStringLiteral("salt"), s.salt);
    ini.writeString(QStringLiteral("login"), QStringLiteral("hash"), s.hash);
    ini.writeInteger(QStringLiteral("login"), QStringLiteral("rounds"), s.rounds);
    return ini.save();
}

} // namespace common
