#pragma once
// The login settings: the operator name the login puts into OperatorName and
// the password that opens the main program. Kept in "rarezi.ini", section
// "login", as the name and a salted PBKDF2-SHA256 hash; the clear password is
// never stored.
#include <QString>

namespace common {

struct LoginSettings {
    QString operatorName;
    QString salt;        // hexadecimal
    QString hash;        // hexadecimal
    int rounds = 0;

    bool isComplete() const;
    // Compares a typed password with the stored hash.
    bool matches(const QString &password) const;
};

constexpr int LoginHashRounds = 120000;

// Reads the section; an incomplete one reads as not complete.
LoginSettings ReadLoginSettings(const QString &iniPath);
// A new random salt and the hash of password.
LoginSettings MakeLoginSettings(const QString &operatorName, const QString &password);
bool WriteLoginSettings(const QString &iniPath, const LoginSettings &s);

} // namespace common
