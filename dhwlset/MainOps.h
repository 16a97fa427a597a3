#pragma once
// The setup program's logic without a window: which pages a database needs,
// the packing of the fee parameters, the short-name rules and the confirm
// sequence that writes the rows, "rarezi.ini" and the login settings.
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

namespace dhwlset {

// The pages that ask for what is missing. The connection page is always there.
struct SetupPages {
    bool company = false;   // no local branch row in t_netinfo
    bool fees = false;      // no row in t_setting
    bool login = false;     // "rarezi.ini" holds no complete login settings
    bool any() const { return company || fees || login; }
};

// The company page, as typed.
struct CompanyInfo {
    QString companyName;
    QString netName;
    QString shortName;
    QString netCode = QStringLiteral("2001");
    QString mnemonicCode;
    QString gsShortName;
};

// One fee group: mode index (0 "见数涨", 1 "值判断"), rate in yuan per 1000,
// the threshold of "值判断" and the least fee, all whole yuan.
struct FeeGroup {
    int mode = 0;
    int rate = 2;
    int threshold = 500;
    int minimum = 2;
};

// The fee page: handling fee of cash on delivery and valuation fee.
struct FeeParams {
    FeeGroup cod;
    bool collmonnoin = true;   // "转入货物不扣手续费"
    FeeGroup valuation;
};

// The upper bounds of the number boxes. Threshold and minimum stay below 1024
// so that the two parts of each packed column stay apart.
constexpr int RateMax = 10;
constexpr int ThresholdMax = 1000;
constexpr int MinimumMax = 1000;

// The fields of the company page, for the check at "确认".
enum class CompanyField { None, CompanyName, NetName, ShortName, NetCode, Mnemonic, GsShortName };

// The first company field whose text breaks the rules of its box (the
// limits and characters of the branch dialog for the branch columns: no
// control character, GBK only, the byte or character limit, the code's
// digits), and the message saying why; None when all are sound. Every
// text is judged trimmed, as it is written.
CompanyField CompanyFieldRefused(const CompanyInfo &c, QString *message = nullptr);

// The operator name goes into "rarezi.ini" and into every log row: at most
// as many GBK bytes as the narrowest operator column (t_Payment.opername).
constexpr int OperatorNameBytes = 20;

// The login page, as typed.
struct LoginInput {
    QString operatorName = QStringLiteral("岱禾公司");
    QString password;
    QString password2;
};

// The packed fee columns of t_setting.
struct PackedFees {
    int collmonperrate = 0;
    int collmonmin = 0;
    bool collmonnoin = false;
    int Maintenancefeerate = 0;
    int Maintenancefeemin = 0;
};

PackedFees PackFees(const FeeParams &f);

// The two entries of the mode lists and the note each one shows.
QStringList FeeModeNames();
QString FeeModeNote(int mode);
// The threshold box is shown only in mode "值判断".
inline bool FeeModeShowsThreshold(int mode) { return mode == 1; }

// The pages a connected database needs. Raises db::DbError when the tables
// cannot be read.
SetupPages PagesToShow(db::Connection &c, const QString &iniPath);

// "页号：" + (index of the active page among all pages + 1) + "/" + visible pages.
QString PageLabelText(int activeIndex, int visibleCount);

// Characters of a text; a Chinese character counts as one.
int CharCount(const QString &text);
// The short name takes no further character once it holds `limit` characters;
// keys that type nothing (Enter, Backspace, shortcuts) are never refused.
bool ShortNameRefusesKey(const QString &current, int limit, const QString &typed);
// Leaving the short name: trimmed and left-padded with "0" to `limit`
// characters; an empty box stays empty (a required field).
QString PadShortName(const QString &text, int limit);

// How "确认" ended.
enum class ConfirmOutcome {
    Done,                 // everything written: start the main program and end
    NotConnected,         // "由于连接测试未通过，参数设置未保存"
    MissingCompanyField,  // "参数未输入，不能保存数据！": back to the company page
    CompanyRefused,       // a company field breaks its box's rules: back to the company page
    LoginRefused,         // the login page's input is refused: back to it
    NameTaken,            // another branch has the local branch's name: nothing written
    WriteFailed,          // a file or database write failed: nothing of the rows written
};

// Whether a branch other than the local one has this name (the names
// compare without case, as the column does).
bool OtherBranchHasName(db::Connection &c, const QString &netName);
// The refusal of a local branch name that another branch has.
QString NameTakenText(const QString &netName);

// The confirm sequence:
// 1. "rarezi.ini": [database] databasetype = 1, at every press;
// 2. refused without an open connection;
// 3. the company page's required fields and the rules of its boxes
//    (CompanyFieldRefused), and the login page's name and the password
//    typed twice, checked before anything is written;
// 4./5. the local branch row and the settings row, in one transaction,
//    refused when another branch has the local branch's name;
// 6. the login settings (name and salted hash) into "rarezi.ini".
// Every message goes through the message sink.
ConfirmOutcome ConfirmSetup(db::Connection *c, const QString &appDir, const SetupPages &pages,
                            const CompanyInfo &company, const FeeParams &fees, const LoginInput &login);

// Messages and titles of the setup program.
namespace msg {
inline const QString AlreadySet = QStringLiteral("数据已经设定，不能修改！");
inline const QString AlreadySetTitle = QStringLiteral("提示");
inline const QString NoDatabase = QStringLiteral("请确认数据库是否存在！");
inline const QString NotSaved = QStringLiteral("由于连接测试未通过，参数设置未保存");
inline const QString NotSavedTitle = QStringLiteral("设置未保存");
inline const QString MissingField = QStringLiteral("参数未输入，不能保存数据！");
inline const QString ErrorTitle = QStringLiteral("错误");
inline const QString EmptyOperator = QStringLiteral("操作员名称不能为空！");
inline const QString OperatorCaption = QStringLiteral("操作员名称");
inline const QString EmptyPassword = QStringLiteral("登录密码不能为空！");
inline const QString PasswordMismatch = QStringLiteral("两次输入的登录密码不一致，请重新输入！");
inline const QString IniWriteFailed = QStringLiteral("无法写入配置文件 rarezi.ini，设置未保存！");
inline const QString DbWriteFailed = QStringLiteral("数据保存失败，设置未保存：");
} // namespace msg

} // namespace dhwlset
